/*
 * Writes a zip package one member at a time. Each add() takes the CRC-32 of the whole member and
 * deflates it with libdeflate into a buffer kept between calls. It then writes a local header and
 * the body straight to the device and remembers the entry's sizes and offset. finish() writes the
 * central directory from those entries, then the end record that points at it. The first error is
 * kept in m_error, and every later call returns false at once, so a caller can read errorText()
 * once at the end. All members share the DOS timestamp taken at construction.
 */
#include "ZipWriter.h"
#include <QDateTime>
#include <QIODevice>
#include <libdeflate.h>
#include <new>

namespace kelo {

namespace {

// Level 1 compresses a sheet to about a sixth of its size several times
// faster than the usual level 6; a sheet is written far more often than stored.
constexpr int kLevel = 1;

void put16(std::string& s, uint16_t v)
{
    // Zip fields are little-endian, low byte first: 0x0800 goes out as the bytes 00 08.
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
}

void put32(std::string& s, uint32_t v)
{
    put16(s, uint16_t(v & 0xFFFF));
    put16(s, uint16_t(v >> 16));
}

} // namespace

ZipWriter::ZipWriter(QIODevice& out) : m_out(out)
{
    m_compressor = libdeflate_alloc_compressor(kLevel);
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // DOS time packs the hour in bits 11-15, the minute in bits 5-10 and half the second in bits
    // 0-4. For 14:30:45 this gives (14<<11)|(30<<5)|22 = 28672+960+22 = 29654.
    m_dosTime = uint16_t((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
    // DOS dates count years from 1980 in bits 9-15, so an earlier year is clamped to 1980. The
    // month sits in bits 5-8 and the day in bits 0-4.
    m_dosDate = uint16_t(((std::max(d.year(), 1980) - 1980) << 9) | (d.month() << 5) | d.day());
}

ZipWriter::~ZipWriter()
{
    if (m_compressor) libdeflate_free_compressor(m_compressor);
}

bool ZipWriter::write(const void* data, size_t n)
{
    // Once a write has failed, nothing more goes to the device, so no data follows a gap.
    if (!m_error.isEmpty()) return false;
    if (m_out.write(static_cast<const char*>(data), qint64(n)) != qint64(n)) {
        m_error = m_out.errorString();
        if (m_error.isEmpty()) m_error = QStringLiteral("no se pudo escribir");
        return false;
    }
    // m_written is the offset of the next byte; add() records it as the next member's local header
    // offset.
    m_written += n;
    return true;
}

bool ZipWriter::add(const char* name, std::string_view data)
{
    if (!m_error.isEmpty()) return false;
    if (!m_compressor) {
        m_error = QStringLiteral("falta memoria para comprimir");
        return false;
    }
    // Sizes and offsets in the headers are 32-bit, so a member or a start offset that does not fit
    // is refused rather than truncated.
    if (data.size() > 0xFFFFFFFFu || m_written > 0xFFFFFFFFu) {
        m_error = QStringLiteral("el libro excede 4 GB");
        return false;
    }
    Entry e;
    e.name = name;
    e.size = uint32_t(data.size());
    e.crc = uint32_t(libdeflate_crc32(0, data.data(), data.size()));
    e.offset = uint32_t(m_written);
    // bound is libdeflate's worst case for this input. The buffer only grows, so one allocation
    // serves every member up to the largest seen.
    const size_t bound = libdeflate_deflate_compress_bound(m_compressor, data.size());
    if (bound > m_bufferSize) {
        // Not cleared first: deflate writes what it uses.
        m_buffer.reset(new (std::nothrow) char[bound]);
        m_bufferSize = m_buffer ? bound : 0;
        if (!m_buffer) {
            m_error = QStringLiteral("falta memoria para comprimir");
            return false;
        }
    }
    size_t packed = libdeflate_deflate_compress(m_compressor, data.data(), data.size(), m_buffer.get(), bound);
    std::string_view body;
    // libdeflate answers 0 when its output does not fit. With method 0 the body is the data
    // itself, and packed equals size.
    if (packed == 0 || packed >= data.size()) {
        e.method = 0;   // stored: deflate would not make it smaller
        body = data;
    } else {
        e.method = 8;
        body = std::string_view(m_buffer.get(), packed);
    }
    e.packed = uint32_t(body.size());

    // Local header: signature, version, flags (bit 11 marks UTF-8 names), method, time, date, CRC,
    // packed and real size, name length, extra length 0, then the name.
    std::string h;
    put32(h, 0x04034b50);
    put16(h, 20);          // version needed
    put16(h, 0x0800);      // names are UTF-8
    put16(h, e.method);
    put16(h, m_dosTime);
    put16(h, m_dosDate);
    put32(h, e.crc);
    put32(h, e.packed);
    put32(h, e.size);
    put16(h, uint16_t(e.name.size()));
    put16(h, 0);
    h += e.name;
    if (!write(h.data(), h.size()) || !write(body.data(), body.size())) return false;
    // The entry is recorded only after both writes succeed, so the directory lists complete
    // members only.
    m_entries.push_back(std::move(e));
    return true;
}

bool ZipWriter::finish()
{
    if (!m_error.isEmpty()) return false;
    if (m_written > 0xFFFFFFFFu) {
        m_error = QStringLiteral("el libro excede 4 GB");
        return false;
    }
    // The central directory starts where the last member ended, and the end record must give this
    // offset.
    const uint32_t start = uint32_t(m_written);
    std::string d;
    for (const Entry& e : m_entries) {
        put32(d, 0x02014b50);
        put16(d, 20);      // made by
        put16(d, 20);      // version needed
        put16(d, 0x0800);
        put16(d, e.method);
        put16(d, m_dosTime);
        put16(d, m_dosDate);
        put32(d, e.crc);
        put32(d, e.packed);
        put32(d, e.size);
        put16(d, uint16_t(e.name.size()));
        put16(d, 0);       // extra
        put16(d, 0);       // comment
        put16(d, 0);       // disk
        put16(d, 0);       // internal attributes
        put32(d, 0);       // external attributes
        put32(d, e.offset);
        d += e.name;
    }
    // The size covers the directory entries alone, so it is taken before the end record is
    // appended.
    const uint32_t size = uint32_t(d.size());
    put32(d, 0x06054b50);
    // Two disk numbers of 0, then the entry count on this disk and in total, the directory size,
    // its offset and a comment length of 0.
    put16(d, 0);
    put16(d, 0);
    put16(d, uint16_t(m_entries.size()));
    put16(d, uint16_t(m_entries.size()));
    put32(d, size);
    put32(d, start);
    put16(d, 0);
    return write(d.data(), d.size());
}

} // namespace kelo
