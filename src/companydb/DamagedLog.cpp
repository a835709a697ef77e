#include "DamagedLog.h"
#include <QFile>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo::companydb {

namespace {

constexpr int kFileHeaderBytes = 100;

QString savesWord(int n) { return n == 1 ? QStringLiteral("una grabación") : QStringLiteral("%1 grabaciones").arg(n); }

} // namespace

QString damageWords(const LogDamage& d)
{
    const int lost = d.saves - d.savesTaken;
    if (d.saves > 0 && lost <= 0)
        return d.saves == 1
            ? QStringLiteral("la grabación que guardaba no falta: el archivo ya la tenía, y está en la empresa.")
            : QStringLiteral("ninguna de las %1 grabaciones que guardaba falta: el archivo ya las tenía, y están en la "
                             "empresa.")
                  .arg(d.saves);
    if (d.saves <= 0 || lost <= 0)
        return QStringLiteral("lo último que se grabó antes de que el programa se cerrara sin terminar no se pudo aplicar "
                              "completo al archivo.\nRevise los últimos documentos que se grabaron antes de volver a "
                              "ingresar alguno.");
    const QString held = QStringLiteral("guardaba las últimas %1 hechas antes de que el programa se cerrara sin terminar")
                             .arg(savesWord(d.saves));
    if (d.saves == 1)
        return QStringLiteral("guardaba la última grabación hecha antes de que el programa se cerrara sin terminar, y no se "
                              "pudo aplicar al archivo: no está en la empresa.\nRevise los documentos de esa grabación "
                              "antes de volver a ingresar alguno.");
    if (lost == 1)
        return held
            + QStringLiteral(", y la última de ellas no se pudo aplicar al archivo: no está en la empresa.\nRevise los "
                             "documentos de esa última grabación antes de volver a ingresar alguno.");
    if (d.savesTaken == 0)
        return held
            + QStringLiteral(", y ninguna se pudo aplicar al archivo: no están en la empresa.\nRevise los documentos de "
                             "esas %1 grabaciones antes de volver a ingresar alguno.")
                  .arg(d.saves);
    return held
        + QStringLiteral(": solo %1 se %2 al archivo, y las %3 siguientes, de la grabación %4 a la %5, no están en la "
                         "empresa.\nRevise los documentos de esas %3 grabaciones antes de volver a ingresar alguno.")
              .arg(d.savesTaken == 1 ? QStringLiteral("la primera") : QStringLiteral("las primeras %1").arg(d.savesTaken),
                   d.savesTaken == 1 ? QStringLiteral("aplicó") : QStringLiteral("aplicaron"))
              .arg(lost)
              .arg(d.savesTaken + 1)
              .arg(d.saves);
}

// The newest state of the company that the file and the log's intact
// frames hold whole, once a checkpoint had written pages of the log past its
// damage into the file: SQLite would write the frames before the damage over
// them. A checkpoint writes, page by page in increasing order, the newest
// committed frame of each; cut short, it leaves the pages past some point as
// they were. A page the file holds as only a frame past the damage wrote it
// shows the checkpoint got that far: one the log wrote before the damage too,
// the first page (its change counter moves at every write of it) or a page of
// the record (recordPages). Below the last such page the file holds, for each
// page, the version a frame wrote (or the damaged frame's, when the
// checkpoint got past it after that frame), or, for a page the checkpoint
// did not write, the one it had before the log; past it, what it had before.
// A save's state is held whole when every page of it is: from an intact
// frame, or as the file holds it.
//
// Sets in damage the frames to write in, by page, the file's size and how
// many saves it ends with; nothing when the file holds no page past the
// damage. When not even the first save is held whole, the newest intact
// frame of each page goes in, and the saves from the first one that lost a
// page are told missing.
void planWriteIn(int logFd, int fileFd, const LogContents& log, const std::vector<quint32>& recordPages,
                 LogDamage& damage)
{
    const LogReader reader(logFd);
    const qint64 pageSize = reader.readablePageSize();
    if (pageSize == 0 || log.ends.empty()) return;
    const qint64 confirmed = log.ends.back(), taken = log.taken;
    if (confirmed > qint64(log.frames.size())) return;
    // The frames of each page, up to the last confirmed save.
    std::map<quint32, std::vector<qint64>> byPage;
    qint64 lost = 0;   // the first damaged frame whose page cannot be told
    for (qint64 n = 1; n <= confirmed; ++n) {
        const LogFrame& f = log.frames[size_t(n - 1)];
        if (f.page != 0)
            byPage[f.page].push_back(n);
        else if (lost == 0)
            lost = n;
    }
    const bool pageLost = lost != 0;
    struct Held {
        bool present = false;   // the file reaches the page
        qint64 first = 0;       // the first intact frame whose page the file holds, 0 when none
        qint64 damaged = 0;     // the damaged frame the file holds (a checkpoint got past it)
    };
    std::map<quint32, Held> held;
    std::vector<uchar> frame, page(static_cast<size_t>(pageSize));
    for (const auto& [p, frames] : byPage) {
        Held& h = held[p];
        h.present = ::pread(fileFd, page.data(), page.size(), off_t(p - 1) * pageSize) == ssize_t(pageSize);
        if (!h.present) continue;
        for (const qint64 n : frames) {
            if (log.frames[size_t(n - 1)].intact && reader.frameAt(n, frame)
                && std::memcmp(frame.data() + LogReader::kFrameHeaderBytes, page.data(), page.size()) == 0) {
                h.first = n;
                break;
            }
        }
    }
    if (pageLost) {
        // No state past such a frame can be told whole page by page. The file
        // holds the last save whole when the index says a checkpoint wrote
        // every frame of it into the file (it says so only once the
        // checkpoint is whole), and the file holds every page the log names
        // at its newest: nothing is written in, the log goes empty.
        const quint32 size = log.frames[size_t(confirmed - 1)].size;
        struct stat file {};
        bool whole = size != 0 && log.backfilled >= confirmed && ::fstat(fileFd, &file) == 0
            && file.st_size >= qint64(size) * pageSize;
        for (auto it = byPage.begin(); whole && it != byPage.end() && it->first <= size; ++it) {
            const qint64 newest = it->second.back();
            whole = log.frames[size_t(newest - 1)].intact && reader.frameAt(newest, frame)
                && ::pread(fileFd, page.data(), page.size(), off_t(it->first - 1) * pageSize) == ssize_t(pageSize)
                && std::memcmp(frame.data() + LogReader::kFrameHeaderBytes, page.data(), page.size()) == 0;
        }
        if (whole) {
            damage.writeIn.clear();
            damage.fileBytes = qint64(size) * pageSize;
            damage.takenBytes = 0;
            damage.savesWritten = int(log.ends.size());
            return;
        }
    }
    // The file's size in pages before the damage: a page past it that the
    // file holds as a frame wrote it was written by the checkpoint. Before the
    // log, the file's first page tells it while no frame wrote that page.
    quint32 sizeBefore = taken > 0 ? log.frames[size_t(taken - 1)].size : 0;
    if (taken == 0 && held[1].first == 0) {
        uchar header[kFileHeaderBytes];
        if (::pread(fileFd, header, sizeof header, 0) == ssize_t(sizeof header)) sizeBefore = readBigEndian32(header + 28);
    }
    quint32 reachedPage = 0;
    for (const auto& [p, frames] : byPage) {
        const bool sure = frames.front() <= taken || p == 1 || p > sizeBefore
            || std::find(recordPages.begin(), recordPages.end(), p) != recordPages.end();
        if (held[p].first > taken && sure) reachedPage = p;
    }
    if (reachedPage == 0) return;
    // Where the checkpoint got to past each page: the damaged frame of a page
    // the file holds as no intact frame is in it when a later page shows the
    // checkpoint took frames past it.
    qint64 reached = 0;
    for (auto it = byPage.rbegin(); it != byPage.rend(); ++it) {
        Held& h = held[it->first];
        if (it->first <= reachedPage && h.present && h.first == 0) {
            for (auto n = it->second.rbegin(); n != it->second.rend(); ++n) {
                if (*n > reached) continue;
                if (!log.frames[size_t(*n - 1)].intact) h.damaged = *n;
                break;
            }
        }
        if (it->first <= reachedPage) reached = std::max(reached, h.first);
    }
    // The newest frame of a page up to a frame; 0 when none.
    const auto newest = [](const std::vector<qint64>& frames, qint64 upTo) {
        auto it = std::upper_bound(frames.begin(), frames.end(), upTo);
        return it == frames.begin() ? qint64(0) : *std::prev(it);
    };
    const auto sizeAfter = [&](size_t save) { return log.frames[size_t(log.ends[save] - 1)].size; };
    // A page the file holds as no frame wrote it may be the lost frame's,
    // where the checkpoint got to.
    const auto mayBeLost = [&](quint32 p) { return pageLost && p <= reachedPage && held[p].first == 0; };
    const auto heldWhole = [&](size_t save) {
        const quint32 size = sizeAfter(save);
        if (size == 0 || (pageLost && log.ends[save] >= lost)) return false;
        for (const auto& [p, frames] : byPage) {
            if (p > size) break;
            const Held& h = held[p];
            const qint64 v = newest(frames, log.ends[save]);
            const bool whole = v == 0 ? h.present && !mayBeLost(p) && (p > reachedPage || (h.first == 0 && h.damaged == 0))
                                      : log.frames[size_t(v - 1)].intact || h.damaged == v;
            if (!whole) return false;
        }
        return true;
    };
    size_t saves = log.ends.size();
    while (saves > 0 && !heldWhole(saves - 1)) --saves;
    const size_t target = saves > 0 ? saves - 1 : log.ends.size() - 1;
    if (saves == 0) {
        // The first save whose page neither the file nor the log holds.
        saves = log.ends.size();
        for (const auto& [p, frames] : byPage) {
            const qint64 v = frames.back();
            if (!log.frames[size_t(v - 1)].intact && held[p].damaged != v)
                saves = std::min(saves, size_t(std::lower_bound(log.ends.begin(), log.ends.end(), v) - log.ends.begin()));
        }
        if (sizeAfter(target) == 0) return;
        // Not one save's state: what the company holds is not told by its record.
        damage.stateWhole = false;
        // Which saves lost the page cannot be told.
        if (pageLost) damage.saves = 0;
    }
    damage.writeIn.clear();
    const quint32 size = sizeAfter(target);
    for (const auto& [p, frames] : byPage) {
        if (p > size) break;
        const qint64 v = newest(frames, log.ends[target]);
        // Never over what may be the lost frame's page, newer than v.
        if (v != 0 && log.frames[size_t(v - 1)].intact && held[p].first != v && !(mayBeLost(p) && v < lost))
            damage.writeIn.emplace_back(p, v);
    }
    damage.fileBytes = qint64(size) * pageSize;
    damage.takenBytes = 0;
    damage.savesWritten = int(saves);
}

int clerkSavesHeld(const LogContents& log, const std::vector<bool>& clerks, const std::optional<ChainLink>& held)
{
    if (!held || log.saveValues.size() != clerks.size()) return -1;
    if (std::any_of(log.saveValues.begin(), log.saveValues.end(), [](const auto& v) { return v && v->isEmpty(); }))
        return -1;
    if (log.valueBefore && held->value == *log.valueBefore) return 0;
    for (size_t j = clerks.size(); j-- > 0;)
        if (log.saveValues[j] == held->value) return int(std::count(clerks.begin(), clerks.begin() + qsizetype(j) + 1, true));
    return -1;
}


bool writeIn(const QString& path, int logFd, const LogDamage& damage)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const LogReader log(logFd);
    std::vector<uchar> frame;
    bool written = true;
    for (const auto& [page, n] : damage.writeIn) {
        const qint64 size = log.readablePageSize();
        written = written && log.frameAt(n, frame)
            && ::pwrite(fd, frame.data() + LogReader::kFrameHeaderBytes, size_t(size), off_t(page - 1) * size) == ssize_t(size);
    }
    written = written && ::ftruncate(fd, damage.fileBytes) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    return written;
}

} // namespace kelo::companydb
