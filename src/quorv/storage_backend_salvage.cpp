// Opening a box whose bytes must never be cut away unseen (Recovery::Salvage).
#include <string>

#include "quorv/keystore.h"
#include "quorv/storage_backend.h"

namespace quorv {

std::filesystem::path StorageBackend::keepDamagedBytes(std::span<const std::uint8_t> image) {
    const std::string stem = m_paths.data.stem().string();
    std::filesystem::path side;
    for (int n = 1;; ++n) {
        side = m_paths.folder / (stem + ".damaged-" + std::to_string(n) + ".bin");
        if (!m_fileSystem.exists(side)) {
            break;
        }
    }
    std::vector<std::uint8_t> bytes;
    for (const FrameHelper::Damage& damage : m_salvaged) {
        const auto first = image.begin() + static_cast<std::ptrdiff_t>(damage.offset);
        bytes.insert(bytes.end(), first, first + static_cast<std::ptrdiff_t>(damage.length));
    }
    const std::unique_ptr<File> file = m_fileSystem.open(side);
    file->truncate(0);
    file->writeAt(0, bytes);
    file->sync();  // kept on disk before the data file loses them
    m_fileSystem.syncDirectory(m_paths.folder);
    return side;
}

void StorageBackend::loadSalvaging(std::span<const std::uint8_t> image, Keystore& keystore) {
    m_salvaged = FrameHelper::salvageFromBytes(image, keystore, *m_registry, m_cipher.get());
    markDead(keystore.takeDeadAtLoad());
    m_writeOffset = image.size();
    if (m_salvaged.empty()) {
        return;
    }
    std::uint64_t damagedBytes = 0;
    for (const FrameHelper::Damage& damage : m_salvaged) {
        damagedBytes += damage.length;
    }
    const std::filesystem::path side = keepDamagedBytes(image);
    m_console("Salvaging damaged box: " + std::to_string(damagedBytes) + " damaged bytes kept in " +
              side.filename().string() + ".");
    const FrameHelper::Damage& last = m_salvaged.back();
    if (m_salvaged.size() == 1 && last.offset + last.length == image.size()) {
        // Only the tail: what lies before it is whole.
        m_file->truncate(last.offset);
        m_writeOffset = last.offset;
        return;
    }
    // Damage between intact frames: the file is written again without it.
    for (const FrameHelper::Damage& damage : m_salvaged) {
        m_dead.push_back(ByteRange{damage.offset, damage.length});
    }
    compact(keystore);
    keystore.resetDeletedEntries();
}

}  // namespace quorv
