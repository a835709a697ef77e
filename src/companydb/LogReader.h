#pragma once
#include <QByteArray>
#include "CommitChain.h"
#include <QtGlobal>
#include <optional>
#include <utility>
#include <vector>

namespace kelo::companydb {

// A write-ahead log as SQLite reads it back with no index beside it: a
// header whose checksum holds, then frames (a header and a page) with the
// header's salts in an unbroken checksum chain. A frame whose commit field is
// set ends a transaction; frames after the last such one were never
// committed, and frames of an earlier log that the current one did not
// overwrite yet have other salts and end the reading.
class LogReader {
public:
    // Reads the log's header; the frames are read by next().
    explicit LogReader(int fd);

    static constexpr qint64 kHeaderBytes = 32;
    static constexpr qint64 kFrameHeaderBytes = 24;

    bool valid() const { return m_pageSize != 0; }
    int fd() const { return m_fd; }
    // The page size the header gives; 0 when it is not a log's.
    qint64 pageSize() const { return m_pageSize; }
    // The header as read (32 bytes), whether it is a log's or not.
    const QByteArray& header() const { return m_header; }
    qint64 frameBytes() const { return kFrameHeaderBytes + m_pageSize; }
    qint64 frameOffset(qint64 number) const { return frameOffset(number, m_pageSize); }
    static qint64 frameOffset(qint64 number, qint64 pageSize)
    {
        return kHeaderBytes + (number - 1) * (kFrameHeaderBytes + pageSize);
    }

    // Steps to the next frame SQLite takes; false at the end of them.
    bool next();
    // The frame stepped to: its number (from 1), page number, commit, page.
    qint64 number() const { return m_number; }
    quint32 page() const;
    bool commits() const;
    const uchar* data() const { return m_frame.data() + kFrameHeaderBytes; }
    const uchar* frameHeader() const { return m_frame.data(); }

    // The header of frame number n as it lies, checked for nothing (a
    // readable() log's, its own checksum failing or not): false when it
    // cannot be read. hasSalts tells one written by this log.
    bool readFrameHeader(qint64 n, uchar* header) const;
    bool hasSalts(const uchar* frameHeader) const;

    // The frames SQLite takes, once next() is false: up to the last that
    // commits (0 when none).
    qint64 taken() const { return m_taken; }

    // A header whose first 24 bytes are a log's (magic number, version, page
    // size), whether its checksum holds or not: its frames can be read by
    // frameAt() all the same, as this log's (its salts) and unbroken.
    bool readable() const { return m_readablePageSize != 0; }
    qint64 readablePageSize() const { return m_readablePageSize; }
    // How many whole frames the file holds.
    qint64 frameCount() const;
    // Reads frame n into frame (readablePageSize() + 24 bytes): true when it
    // carries this log's salts and its checksum holds from the one the frame
    // before it stores (the header's, for the first), whatever the damage
    // around it. Past a damaged frame the chain is so taken up again: a crash
    // cuts only the last frame, and committed work past the end tells damage
    // in the middle. A frame of an earlier log (other salts) is not read whole.
    bool frameAt(qint64 n, std::vector<uchar>& frame) const;
    // Whether frame n's checksum holds from the frame before it, its salts
    // aside: its page number and page read as written (only its salts were
    // damaged since).
    bool sumHolds(qint64 n) const;

private:
    bool frameRead(qint64 n, std::vector<uchar>& frame, bool salts) const;

    int m_fd;
    QByteArray m_header;
    qint64 m_pageSize = 0;
    qint64 m_readablePageSize = 0;
    quint32 m_headerSum[2] = {0, 0};   // over the header's first 24 bytes
    bool m_bigEndian = false;
    quint32 m_sum[2] = {0, 0};
    qint64 m_number = 0;
    qint64 m_taken = 0;
    std::vector<uchar> m_frame;
};

// What the log's index (the file beside it that ends in -shm) says of the
// log, as the last writer left it: a crash leaves it so. Each commit counts
// its frames in it only once they are on the disk, so every frame up to
// lastCommitted ends a commit a writer was told went through; frames past
// it were never confirmed (a commit cut short, or an earlier log's).
struct LogIndex {
    bool sound = false;          // both copies of its header agree and check
    quint32 lastCommitted = 0;   // the last frame of the last commit counted
    qint64 pageSize = 0;
    uchar salts[8] = {};         // of the log it indexes, as the log's header has them
    quint32 frameSum[2] = {0, 0};   // the checksum the last frame counted stores
    // Built afresh from the log by a connection that found it unindexed (a
    // reader after a crash, another program's included): it counts what it
    // read up to the first damaged frame, not what writers were told.
    bool rebuilt = false;
    // How many frames a checkpoint wrote into the file, set once it wrote
    // them all and synced the file.
    quint32 backfilled = 0;
};

// Reads the index's header from the file beside the log; not sound when it
// is missing, cut or damaged.
LogIndex readLogIndex(int fd);

// Whether the index is of the log read: the log's header carries its salts;
// only when the header fails its own checksum (it may be the damage), its
// last counted frame carries them with the checksum the index keeps.
bool indexes(const LogIndex& index, const LogReader& log);

// Big-endian numbers as SQLite's files hold them.
inline quint32 readBigEndian32(const uchar* p)
{
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

inline quint16 readBigEndian16(const uchar* p) { return quint16(p[0] << 8 | p[1]); }

// The page size a database file's header gives (its 2-byte field, 1 standing for 65536).
inline qint64 headerPageSize(const uchar* header)
{
    const qint64 size = readBigEndian16(header + 16);
    return size == 1 ? 65536 : size;
}

// A frame of the log as far as it can be read: its page (0 when a damaged
// frame's header is not this log's), its commit field (the file's size in
// pages after the save it ends, 0 when it ends none), and whether it reads
// whole (its checksum holds from the frame before it).
struct LogFrame {
    quint32 page = 0;
    quint32 size = 0;
    bool intact = false;
};

// What SQLite would write from the log into the file: its committed
// transactions, each with the records of the chain it sets (by page), and
// the header of page 1 as the newest committed frame of it has it ("" when
// no committed frame holds page 1); the records frames of the log set past
// where SQLite stops; the pages each save the log held wrote (those SQLite
// takes first), for counting them, and the frame each ends at; every frame
// of the log; and whether it drops work that was confirmed (damaged), and
// how many bytes and frames of the log it takes. By save, the record value
// it set: "" when its frames read whole and set none (a tool's), none when a
// damaged frame hides it; and the value the file held before the first.
struct LogContents {
    qint64 pageSize = 0;
    QByteArray pageOneHeader;
    using Links = std::vector<std::pair<quint32, ChainLink>>;
    std::vector<Links> transactions;
    Links beyond;
    std::vector<std::vector<quint32>> saves;
    std::vector<bool> ownSaves;   // by save: its record tells it the program's own
    std::vector<std::optional<QByteArray>> saveValues;
    std::optional<QByteArray> valueBefore;
    std::vector<qint64> ends;
    std::vector<LogFrame> frames;
    bool damaged = false;
    qint64 takenBytes = 0;
    qint64 taken = 0;
    qint64 backfilled = 0;   // as its index tells (0 without one)
    bool changes() const { return !transactions.empty(); }
};

// Reads what the log holds (the index, when sound, tells what writers were
// told went through).
LogContents readLog(int fd, const LogIndex& index);

} // namespace kelo::companydb
