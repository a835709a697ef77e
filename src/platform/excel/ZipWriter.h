#pragma once
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;
struct libdeflate_compressor;

namespace kelo {

// Writes a zip package (the container of .xlsx files) to a device: each
// member is deflated whole at a fast level. Members larger than 4 GB are
// refused (the package would need zip64).
class ZipWriter {
public:
    explicit ZipWriter(QIODevice& out);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    bool add(const char* name, std::string_view data);
    // Writes the central directory; the package is complete after it.
    bool finish();
    QString errorText() const { return m_error; }

private:
    struct Entry {
        std::string name;
        uint32_t crc;
        uint32_t packed;
        uint32_t size;
        uint32_t offset;
        uint16_t method;
    };
    bool write(const void* data, size_t n);

    QIODevice& m_out;
    libdeflate_compressor* m_compressor = nullptr;
    std::vector<Entry> m_entries;
    std::unique_ptr<char[]> m_buffer;
    size_t m_bufferSize = 0;
    uint64_t m_written = 0;
    uint16_t m_dosTime = 0, m_dosDate = 0;
    QString m_error;
};

} // namespace kelo
