#include "LogReader.h"
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo::companydb {

namespace {

quint32 readLittleEndian32(const uchar* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// The log's running checksum over data, in the byte order its header names.
void addToChecksum(bool bigEndian, const uchar* data, qint64 size, quint32 sum[2])
{
    for (qint64 i = 0; i + 8 <= size; i += 8) {
        const uchar* p = data + i;
        sum[0] += (bigEndian ? readBigEndian32(p) : readLittleEndian32(p)) + sum[1];
        sum[1] += (bigEndian ? readBigEndian32(p + 4) : readLittleEndian32(p + 4)) + sum[0];
    }
}

} // namespace

LogReader::LogReader(int fd) : m_fd(fd), m_header(kHeaderBytes, '\0')
{
    uchar* h = reinterpret_cast<uchar*>(m_header.data());
    if (fd < 0 || ::pread(fd, h, kHeaderBytes, 0) != ssize_t(kHeaderBytes)) {
        m_header.fill('\0');
        return;
    }
    const quint32 magic = readBigEndian32(h), size = readBigEndian32(h + 8);
    if ((magic & ~1u) != 0x377f0682u || readBigEndian32(h + 4) != 3007000u) return;
    if (size < 512 || size > 65536 || (size & (size - 1)) != 0) return;
    m_bigEndian = magic & 1;
    m_readablePageSize = size;
    addToChecksum(m_bigEndian, h, kHeaderBytes - 8, m_headerSum);
    if (m_headerSum[0] != readBigEndian32(h + 24) || m_headerSum[1] != readBigEndian32(h + 28)) return;
    m_sum[0] = m_headerSum[0];
    m_sum[1] = m_headerSum[1];
    m_pageSize = size;
    m_frame.resize(size_t(frameBytes()));
}

qint64 LogReader::frameCount() const
{
    struct stat st {};
    if (!readable() || ::fstat(m_fd, &st) != 0 || st.st_size < kHeaderBytes) return 0;
    return (st.st_size - kHeaderBytes) / (kFrameHeaderBytes + m_readablePageSize);
}

bool LogReader::frameAt(qint64 n, std::vector<uchar>& frame) const
{
    return frameRead(n, frame, true);
}

bool LogReader::sumHolds(qint64 n) const
{
    std::vector<uchar> frame;
    return frameRead(n, frame, false);
}

bool LogReader::frameRead(qint64 n, std::vector<uchar>& frame, bool salts) const
{
    if (!readable() || n < 1) return false;
    frame.resize(size_t(kFrameHeaderBytes + m_readablePageSize));
    uchar* f = frame.data();
    const qint64 at = frameOffset(n, m_readablePageSize);
    if (::pread(m_fd, f, kFrameHeaderBytes, at) != kFrameHeaderBytes) return false;
    if (readBigEndian32(f) == 0 || (salts && std::memcmp(f + 8, m_header.constData() + 16, 8) != 0)) return false;
    if (::pread(m_fd, f + kFrameHeaderBytes, size_t(m_readablePageSize), at + kFrameHeaderBytes) != m_readablePageSize)
        return false;
    quint32 sum[2] = {m_headerSum[0], m_headerSum[1]};
    if (n > 1) {
        uchar before[kFrameHeaderBytes];
        if (::pread(m_fd, before, sizeof before, frameOffset(n - 1, m_readablePageSize)) != ssize_t(sizeof before))
            return false;
        sum[0] = readBigEndian32(before + 16);
        sum[1] = readBigEndian32(before + 20);
    }
    addToChecksum(m_bigEndian, f, 8, sum);
    addToChecksum(m_bigEndian, f + kFrameHeaderBytes, m_readablePageSize, sum);
    return sum[0] == readBigEndian32(f + 16) && sum[1] == readBigEndian32(f + 20);
}

bool LogReader::next()
{
    if (!valid()) return false;
    const qint64 at = frameOffset(m_number + 1);
    if (::pread(m_fd, m_frame.data(), m_frame.size(), at) != ssize_t(m_frame.size())) return false;
    const uchar* f = m_frame.data();
    if (readBigEndian32(f) == 0 || std::memcmp(f + 8, m_header.constData() + 16, 8) != 0) return false;
    quint32 sum[2] = {m_sum[0], m_sum[1]};
    addToChecksum(m_bigEndian, f, 8, sum);
    addToChecksum(m_bigEndian, data(), m_pageSize, sum);
    if (sum[0] != readBigEndian32(f + 16) || sum[1] != readBigEndian32(f + 20)) return false;
    m_sum[0] = sum[0];
    m_sum[1] = sum[1];
    ++m_number;
    if (commits()) m_taken = m_number;
    return true;
}

bool LogReader::readFrameHeader(qint64 n, uchar* header) const
{
    return readable() && n >= 1
        && ::pread(m_fd, header, kFrameHeaderBytes, frameOffset(n, m_readablePageSize)) == ssize_t(kFrameHeaderBytes);
}

bool LogReader::hasSalts(const uchar* frameHeader) const
{
    return std::memcmp(frameHeader + 8, m_header.constData() + 16, 8) == 0;
}

LogIndex readLogIndex(int fd)
{
    // Two copies of a 48-byte header in the machine's byte order, each with
    // a checksum over its first 40 bytes; a writer updates one after the other.
    constexpr int kIndexHeaderBytes = 48;
    LogIndex out;
    quint32 h[2][kIndexHeaderBytes / 4];
    if (fd < 0 || ::pread(fd, h, sizeof h, 0) != ssize_t(sizeof h) || std::memcmp(h[0], h[1], kIndexHeaderBytes) != 0)
        return out;
    const quint32* hdr = h[0];
    const uchar* bytes = reinterpret_cast<const uchar*>(hdr);
    if (hdr[0] != 3007000u || bytes[12] != 1) return out;
    quint32 s1 = 0, s2 = 0;
    for (int i = 0; i < 10; i += 2) {
        s1 += hdr[i] + s2;
        s2 += hdr[i + 1] + s1;
    }
    if (s1 != hdr[10] || s2 != hdr[11]) return out;
    quint16 size = 0;
    std::memcpy(&size, bytes + 14, 2);
    out.pageSize = qint64(size & 0xfe00) + (qint64(size & 1) << 16);
    if (out.pageSize < 512) return out;
    out.lastCommitted = hdr[4];
    out.frameSum[0] = hdr[6];
    out.frameSum[1] = hdr[7];
    std::memcpy(out.salts, bytes + 32, 8);
    out.sound = true;
    // The checkpoint's counts after the headers: what was written into the
    // file, and what a checkpoint last set out to write. Rebuilding sets the
    // first to nothing and the second to every frame counted; a writer's
    // commits move only the count past them.
    quint32 backfill[2] = {0, 0};
    if (::pread(fd, &backfill[0], 4, 2 * kIndexHeaderBytes) == 4 && ::pread(fd, &backfill[1], 4, 2 * kIndexHeaderBytes + 32) == 4) {
        out.rebuilt = out.lastCommitted > 0 && backfill[0] == 0 && backfill[1] == out.lastCommitted;
        out.backfilled = backfill[0];
    }
    return out;
}

bool indexes(const LogIndex& index, const LogReader& log)
{
    if (!index.sound) return false;
    if (log.valid()) return std::memcmp(log.header().constData() + 16, index.salts, 8) == 0;
    if (index.lastCommitted == 0) return false;
    uchar f[LogReader::kFrameHeaderBytes];
    const qint64 at = LogReader::frameOffset(index.lastCommitted, index.pageSize);
    return ::pread(log.fd(), f, sizeof f, at) == ssize_t(sizeof f) && std::memcmp(f + 8, index.salts, 8) == 0
        && readBigEndian32(f + 16) == index.frameSum[0] && readBigEndian32(f + 20) == index.frameSum[1];
}

quint32 LogReader::page() const { return readBigEndian32(m_frame.data()); }

bool LogReader::commits() const { return readBigEndian32(m_frame.data() + 4) != 0; }

namespace {
constexpr int kFileHeaderBytes = 100;
} // namespace

LogContents readLog(int fd, const LogIndex& index)
{
    LogContents out;
    LogReader log(fd);
    out.pageSize = log.pageSize();
    QByteArray pendingPageOne;
    LogContents::Links links;
    std::vector<quint32> pages;
    bool ownSave = false;
    std::optional<QByteArray> saveValue = QByteArray();
    const auto linkSeen = [&](const ChainLink& link) {
        ownSave = ownSave || programsOwn(link);
        if (out.saves.empty() && !out.valueBefore) out.valueBefore = link.previous;
        saveValue = link.value;
    };
    const auto startSave = [&] {
        ownSave = false;
        saveValue = QByteArray();
    };
    const auto endSave = [&](std::vector<quint32>&& savePages, qint64 end) {
        out.saves.push_back(std::move(savePages));
        out.ownSaves.push_back(ownSave);
        out.saveValues.push_back(saveValue);
        out.ends.push_back(end);
        startSave();
    };
    while (log.next()) {
        pages.push_back(log.page());
        out.frames.push_back({log.page(), readBigEndian32(log.frameHeader() + 4), true});
        if (log.page() == 1) pendingPageOne = QByteArray(reinterpret_cast<const char*>(log.data()), kFileHeaderBytes);
        if (std::optional<ChainLink> link = linkIn(log.data(), log.pageSize())) {
            linkSeen(*link);
            // A page written again in one transaction: its last frame holds.
            auto same = std::find_if(links.begin(), links.end(), [&](const auto& l) { return l.first == log.page(); });
            if (same != links.end()) links.erase(same);
            links.emplace_back(log.page(), std::move(*link));
        }
        if (log.commits()) {
            out.transactions.push_back(std::move(links));
            links.clear();
            endSave(std::move(pages), log.number());
            pages.clear();
            if (!pendingPageOne.isEmpty()) out.pageOneHeader = pendingPageOne;
            pendingPageOne.clear();
        }
    }
    // An index rebuilt by a reader after the crash stopped at the damage: the
    // frames past it tell what was confirmed, as without one.
    const bool indexed = indexes(index, log) && !index.rebuilt;
    out.taken = log.taken();
    if (indexed) out.backfilled = index.backfilled;
    out.frames.resize(size_t(log.taken()));
    out.takenBytes = log.taken() > 0 ? log.frameOffset(log.taken() + 1) : 0;
    // Past where SQLite stops: frames of this log whose checksums hold from
    // the frame before them (from the header's first 24 bytes for the first).
    // A checkpoint may have written them in before the damage; the saves they
    // end were confirmed (up to what the index counted).
    qint64 confirmed = indexed ? qint64(index.lastCommitted) : log.frameCount();
    // An index a power loss put back a commit or two counts less than was
    // confirmed: commits that chain on from its last frame were, as SQLite
    // would take them.
    std::vector<uchar> frame;
    for (qint64 n = confirmed + 1; indexed && confirmed > log.taken() && log.frameAt(n, frame); ++n)
        if (readBigEndian32(frame.data() + 4) != 0) confirmed = n;
    bool committedPast = false;
    pages.clear();
    startSave();
    qint64 lastSave = log.taken();
    for (qint64 n = log.taken() + 1, frames = log.frameCount(); n <= frames; ++n) {
        if (!log.frameAt(n, frame)) {
            // A damaged frame whose header is still this log's (its salts, or its checksum holds with
            // only them damaged) tells its page and whether it ends a save.
            uchar header[LogReader::kFrameHeaderBytes];
            const bool own = log.readFrameHeader(n, header) && (log.hasSalts(header) || log.sumHolds(n));
            out.frames.push_back({own ? readBigEndian32(header) : 0u, own ? readBigEndian32(header + 4) : 0u, false});
            pages.push_back(out.frames.back().page);
            // The save's record may be on it.
            if (saveValue && saveValue->isEmpty()) saveValue.reset();
            // The last save the index counted, its commit frame damaged: a save all the same.
            if (n <= confirmed && ((n == confirmed && indexed) || out.frames.back().size != 0)) {
                endSave(std::move(pages), n);
                pages.clear();
                lastSave = n;
            }
            continue;
        }
        const uchar* data = frame.data() + LogReader::kFrameHeaderBytes;
        const quint32 page = readBigEndian32(frame.data());
        const qint64 pageSize = log.readablePageSize();
        out.frames.push_back({page, readBigEndian32(frame.data() + 4), true});
        pages.push_back(page);
        if (std::optional<ChainLink> link = linkIn(data, pageSize)) {
            linkSeen(*link);
            out.beyond.emplace_back(page, std::move(*link));
        }
        if (readBigEndian32(frame.data() + 4) != 0) {
            committedPast = true;
            if (n <= confirmed) {
                lastSave = n;
                endSave(std::move(pages), n);
            }
            pages.clear();
            startSave();
        }
    }
    // The index tells what was confirmed wherever the damage lies, the log's
    // header included; without one, committed work past the point SQLite
    // stops at tells damage in the log's middle (a crash cuts only its end),
    // or behind a header whose checksum fails.
    out.damaged = indexed ? log.taken() < confirmed : committedPast;
    // A commit the index counted past the end of what is left (the log cut short).
    if (indexed && confirmed > lastSave && confirmed > log.frameCount()) {
        if (saveValue && saveValue->isEmpty()) saveValue.reset();
        endSave({0}, confirmed);
    }
    // A header whose salts are not its frames' tells nothing of the saves behind it.
    if (!log.valid() && (!log.readable() || (indexed && std::memcmp(log.header().constData() + 16, index.salts, 8) != 0))) {
        out.saves.clear();
        out.ownSaves.clear();
        out.saveValues.clear();
        out.valueBefore.reset();
        out.ends.clear();
    }
    return out;
}

} // namespace kelo::companydb
