/*
 * Looks for the end record from the back, takes the entry count and directory offset from it, and
 * walks the central directory; each entry there leads to its local header and packed bytes. Sizes
 * and CRC come from the central directory, the local header only tells where the data begins. A
 * failed check throws, so the caller gets all entries or none.
 */
#include "support/zip_reader.h"

#include <zlib.h>

#include <stdexcept>

namespace {

// Reads a little-endian number from its last byte down: 50 4b 01 02 gives 0x02014b50. The result
// holds 32 bits, so width may be 4 at most.
uint32_t zipReadLe(const QByteArray& bytes, qsizetype at, int width) {
    if (at < 0 || at + width > bytes.size()) {
        throw std::runtime_error("archive cut short");
    }
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        // Without the cast to uint8_t a byte of 0x80 or more could be sign-extended and spoil the
        // higher bits.
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    }
    return value;
}

QByteArray zipReadInflate(const QByteArray& packed, uint32_t size) {
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    z_stream stream{};
    // Negative window bits select raw deflate, as ZIP entries carry no zlib header or trailer.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        throw std::runtime_error("inflate could not start");
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // One call is enough, since the buffer has the full declared size. Longer data runs out of
    // room before Z_STREAM_END, shorter data fails the size check.
    const int status = inflate(&stream, Z_FINISH);
    const uLong written = stream.total_out;
    inflateEnd(&stream);
    if (status != Z_STREAM_END || written != size) {
        throw std::runtime_error("entry does not inflate to its size");
    }
    return out;
}

}  // namespace

std::vector<ZipReadEntry> readZip(const QByteArray& archive) {
    const qsizetype end = archive.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0) {
        throw std::runtime_error("no end of central directory");
    }
    const uint32_t count = zipReadLe(archive, end + 10, 2);
    qsizetype at = zipReadLe(archive, end + 16, 4);
    std::vector<ZipReadEntry> entries;
    for (uint32_t i = 0; i < count; ++i) {
        if (zipReadLe(archive, at, 4) != 0x02014b50) {
            throw std::runtime_error("bad central directory entry");
        }
        ZipReadEntry entry;
        entry.method = static_cast<uint16_t>(zipReadLe(archive, at + 10, 2));
        entry.dosTime = static_cast<uint16_t>(zipReadLe(archive, at + 12, 2));
        entry.dosDate = static_cast<uint16_t>(zipReadLe(archive, at + 14, 2));
        const uint32_t crc = zipReadLe(archive, at + 16, 4);
        const uint32_t packedSize = zipReadLe(archive, at + 20, 4);
        const uint32_t size = zipReadLe(archive, at + 24, 4);
        const uint32_t nameLength = zipReadLe(archive, at + 28, 2);
        const uint32_t extraLength = zipReadLe(archive, at + 30, 2);
        const uint32_t commentLength = zipReadLe(archive, at + 32, 2);
        const uint32_t local = zipReadLe(archive, at + 42, 4);
        entry.name = QString::fromUtf8(archive.mid(at + 46, nameLength));

        if (zipReadLe(archive, local, 4) != 0x04034b50) {
            throw std::runtime_error("bad local header");
        }
        // The local header has its own name and extra lengths, and the extra field may differ from
        // the directory's. With a 5-byte name and no extra field the data starts at local + 35.
        const qsizetype data =
            local + 30 + zipReadLe(archive, local + 26, 2) + zipReadLe(archive, local + 28, 2);
        const QByteArray packed = archive.mid(data, packedSize);
        // mid() silently gives less at the end of the archive.
        if (packed.size() != static_cast<qsizetype>(packedSize)) {
            throw std::runtime_error("entry cut short");
        }
        entry.data = entry.method == 8 ? zipReadInflate(packed, size) : packed;
        const uLong check = crc32(crc32(0L, Z_NULL, 0),
                                  reinterpret_cast<const Bytef*>(entry.data.constData()),
                                  static_cast<uInt>(entry.data.size()));
        if (check != crc) {
            throw std::runtime_error("CRC mismatch");
        }
        entries.push_back(std::move(entry));
        at += 46 + nameLength + extraLength + commentLength;
    }
    return entries;
}
