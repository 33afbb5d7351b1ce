// Opening a box whose bytes must never be cut away unseen (Recovery::Salvage).
#include <string>

#include "quorv/keystore.h"
#include "quorv/storage_backend.h"

namespace quorv {

// Joins the ranges of the image back to back in a new file beside the data file and returns its
// path. For a data file with stem "notes" and tag "damaged" it tries notes.damaged-1.bin, then -2
// and so on until a name is free, so earlier copies survive. Each range must lie inside the image:
// the iterators advance without a check.
std::filesystem::path StorageBackend::keepBytesAside(std::span<const std::uint8_t> image,
                                                     const std::vector<ByteRange>& ranges,
                                                     const std::string& tag,
                                                     const std::string& extension) {
    const std::string stem = m_paths.data.stem().string();
    std::filesystem::path side;
    for (int n = 1;; ++n) {
        side = m_paths.folder / (stem + "." + tag + "-" + std::to_string(n) + extension);
        if (!m_fileSystem.exists(side)) {
            break;
        }
    }
    std::vector<std::uint8_t> bytes;
    for (const ByteRange& range : ranges) {
        const auto first = image.begin() + static_cast<std::ptrdiff_t>(range.offset);
        bytes.insert(bytes.end(), first, first + static_cast<std::ptrdiff_t>(range.length));
    }
    const std::unique_ptr<File> file = m_fileSystem.open(side);
    file->truncate(0);
    file->writeAt(0, bytes);
    file->sync();  // kept on disk before the data file loses them
    // The new file's name lives in the folder, so the folder is synced too; otherwise a crash
    // could lose the file although its bytes were flushed.
    m_fileSystem.syncDirectory(m_paths.folder);
    return side;
}

void StorageBackend::readAhead(const TypeRegistry& registry) {
    m_readAhead = std::make_unique<ReadAhead>(readSalvaging(registry));
}

// Needs m_writeOffset to hold the length to read. Errors travel inside the result, and
// loadSalvaging rethrows them before it touches the keystore.
StorageBackend::ReadAhead StorageBackend::readSalvaging(const TypeRegistry& registry) {
    ReadAhead read;
    try {
        // One read of the whole file (not zero-filled first: it can be
        // large): damaged bytes are copied aside from it.
        read.image = std::make_unique_for_overwrite<std::uint8_t[]>(m_writeOffset);
        // A short read shrinks read.size, and only the bytes really read are scanned.
        read.size = m_file->readAt(0, std::span<std::uint8_t>(read.image.get(), m_writeOffset));
        read.found = FrameHelper::scanSalvaging(
            std::span<const std::uint8_t>(read.image.get(), read.size), registry, m_cipher.get());
    } catch (...) {
        read.error = std::current_exception();
    }
    return read;
}

void StorageBackend::loadSalvaging(ReadAhead read, Keystore& keystore) {
    if (read.error) {
        std::rethrow_exception(read.error);
    }
    // A view into the buffer that `read` owns; the damaged and set-aside offsets count from its
    // start.
    const std::span<const std::uint8_t> image(read.image.get(), read.size);
    FrameHelper::Salvage& found = read.found;
    keystore.load(std::move(found.frames));
    markDead(keystore.takeDeadAtLoad());  // the set-aside frames among them
    m_salvaged = std::move(found.damaged);
    m_setAside = std::move(found.setAside);
    // Appends continue after the last byte read, damaged or not, until the steps below shorten the
    // file.
    m_writeOffset = image.size();
    if (m_salvaged.empty() && m_setAside.empty()) {
        return;
    }
    if (!m_setAside.empty()) {
        const std::filesystem::path side = keepBytesAside(image, m_setAside, "set-aside", ".quorv");
        m_console("Frames this build cannot read set aside: " + std::to_string(m_setAside.size()) +
                  " kept in " + side.filename().string() + ".");
    }
    std::vector<ByteRange> damaged;
    for (const FrameHelper::Damage& damage : m_salvaged) {
        damaged.push_back(ByteRange{damage.offset, damage.length});
    }
    if (!damaged.empty()) {
        std::uint64_t damagedBytes = 0;
        for (const ByteRange& range : damaged) {
            damagedBytes += range.length;
        }
        const std::filesystem::path side = keepBytesAside(image, damaged, "damaged", ".bin");
        m_console("Salvaging damaged box: " + std::to_string(damagedBytes) +
                  " damaged bytes kept in " + side.filename().string() + ".");
    }
    const ByteRange last = damaged.empty() ? ByteRange{} : damaged.back();
    // In a 1000-byte image, one damaged range at 900 of length 100 ends at 1000, so cutting the
    // file to 900 is enough. A range from 400 to 500, or two ranges, needs the rewrite below.
    if (m_setAside.empty() && damaged.size() == 1 && last.offset + last.length == image.size()) {
        // Only the tail: what lies before it is whole.
        m_file->truncate(last.offset);
        m_writeOffset = last.offset;
        return;
    }
    // Damage between intact frames, or frames set aside: the file is written
    // again without them.
    markDead(damaged);
    compact(keystore);
    keystore.resetDeletedEntries();
}

}  // namespace quorv
