/*
 * Builds a ZIP archive in two buffers that grow side by side: the archive takes a local header,
 * name and packed data per entry, while the directory takes a matching record that points back to
 * that header. After the last entry the directory is appended, followed by an end record giving
 * its size and position. Header fields go through the little-endian helpers, and sizes and offsets
 * pass zipSize first, so a value beyond 32 bits throws instead of wrapping.
 */
#include "util/zip/zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

// Low byte first, whatever the machine's own byte order; bits above the lowest 16 are dropped.
void zipPut16(QByteArray& out, uint32_t value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

// The low half goes first, so 0x12345678 is written as 78 56 34 12.
void zipPut32(QByteArray& out, uint32_t value) {
    zipPut16(out, value & 0xFFFF);
    zipPut16(out, value >> 16);
}

QByteArray zipRawDeflate(const QByteArray& data) {
    z_stream stream{};
    // Negative window bits: raw deflate, as ZIP stores it (no zlib header).
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflate could not start");
    }
    // deflateBound gives the worst-case packed size, so a single deflate call with Z_FINISH has
    // room to complete and no output loop is needed.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(data.size()))),
                   Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    // The count is read before deflateEnd, which then frees the compressor's state on the failure
    // path too, as the status is tested only afterwards.
    const uLong written = stream.total_out;
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        throw std::runtime_error("deflate failed");
    }
    out.truncate(static_cast<qsizetype>(written));
    return out;
}

struct ZipDosStamp {
    uint32_t time;
    uint32_t date;
};

// MS-DOS time and date: two-second steps, years from 1980.
ZipDosStamp zipDosStamp(const QDateTime& stamp) {
    const QDate day = stamp.date();
    const QTime time = stamp.time();
    if (!day.isValid() || day.year() < 1980) {
        // An invalid date or one before 1980 can't be expressed, so it becomes midnight on 1
        // January 1980; month and day start at 1, not 0.
        return {0, (1u << 5) | 1u};
    }
    // The year has seven bits, so 1980 + 127 = 2107 is the last one that fits.
    const int year = std::min(day.year(), 2107);
    // 13:45:30 gives 26624 + 1440 + 15 = 28079, and 15 March 2024 gives 22528 + 96 + 15 = 22639.
    return {static_cast<uint32_t>((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2)),
            static_cast<uint32_t>(((year - 1980) << 9) | (day.month() << 5) | day.day())};
}

uint32_t zipSize(qsizetype size) {
    if (size < 0 || static_cast<uint64_t>(size) > std::numeric_limits<uint32_t>::max()) {
        throw std::runtime_error("archive too large");
    }
    return static_cast<uint32_t>(size);
}

}  // namespace

QByteArray zipDeflated(const std::vector<ZipEntry>& entries, const QDateTime& stamp) {
    const ZipDosStamp dos = zipDosStamp(stamp);
    QByteArray archive;
    QByteArray directory;
    for (const ZipEntry& entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        const QByteArray packed = zipRawDeflate(entry.data);
        // The checksum covers the unpacked data, so a reader can check what it has inflated.
        const uint32_t crc =
            static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0),
                                        reinterpret_cast<const Bytef*>(entry.data.constData()),
                                        static_cast<uInt>(entry.data.size())));
        // Taken before the header is written, as the directory must point at the header's first
        // byte. After a first entry with a 5-byte name and 10 packed bytes, the next offset is 30
        // + 5 + 10 = 45.
        const uint32_t offset = zipSize(archive.size());
        // bit 11: the names are UTF-8
        const uint32_t flags = name == entry.name.toLatin1() ? 0 : 0x0800;

        zipPut32(archive, 0x04034b50);
        zipPut16(archive, 20);  // version needed: deflate
        zipPut16(archive, flags);
        zipPut16(archive, 8);  // deflate
        zipPut16(archive, dos.time);
        zipPut16(archive, dos.date);
        zipPut32(archive, crc);
        zipPut32(archive, zipSize(packed.size()));
        zipPut32(archive, zipSize(entry.data.size()));
        zipPut16(archive, zipSize(name.size()));
        zipPut16(archive, 0);
        archive.append(name);
        archive.append(packed);

        // The fields shared with the local header must carry the same values in both places.
        zipPut32(directory, 0x02014b50);
        zipPut16(directory, 20);  // made by
        zipPut16(directory, 20);
        zipPut16(directory, flags);
        zipPut16(directory, 8);
        zipPut16(directory, dos.time);
        zipPut16(directory, dos.date);
        zipPut32(directory, crc);
        zipPut32(directory, zipSize(packed.size()));
        zipPut32(directory, zipSize(entry.data.size()));
        zipPut16(directory, zipSize(name.size()));
        zipPut16(directory, 0);  // extra
        zipPut16(directory, 0);  // comment
        zipPut16(directory, 0);  // disk
        zipPut16(directory, 0);  // internal attributes
        zipPut32(directory, 0);  // external attributes
        zipPut32(directory, offset);
        directory.append(name);
    }
    // The end record holds the entry count in 16 bits, so 65535 entries is the most it can state.
    if (entries.size() > 0xFFFF) {
        throw std::runtime_error("too many entries");
    }
    // Must be taken before the directory is appended, while the archive's size is still the
    // directory's start.
    const uint32_t directoryOffset = zipSize(archive.size());
    archive.append(directory);
    zipPut32(archive, 0x06054b50);
    zipPut16(archive, 0);
    zipPut16(archive, 0);
    // The count is written twice: entries on this disk and entries in all, equal for a single-part
    // archive.
    zipPut16(archive, static_cast<uint32_t>(entries.size()));
    zipPut16(archive, static_cast<uint32_t>(entries.size()));
    zipPut32(archive, zipSize(directory.size()));
    zipPut32(archive, directoryOffset);
    zipPut16(archive, 0);
    return archive;
}
