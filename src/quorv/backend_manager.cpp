/*
 * Maps a box name to its files in a folder and opens, deletes or renames them. open settles what
 * an interrupted compaction left before it hands the paths to a StorageBackend, while deleteBox
 * and moveAside hold the lock of the data file as they change things. All three get their names
 * from pathsOf and refuse a missing folder argument before touching a file.
 */
#include "quorv/backend_manager.h"

#include <stdexcept>

#include "quorv/format.h"
#include "quorv/quorv_error.h"

namespace quorv {

BackendManager::BackendManager(FileSystem& fileSystem, ConsoleSink console)
    : m_fileSystem(fileSystem), m_console(std::move(console)) {}

StorageBackend::Paths BackendManager::pathsOf(const std::filesystem::path& folder,
                                              const std::string& name) {
    // The extension is appended to the whole name, so a dot inside the name survives.
    const auto file = [&](std::string_view extension) {
        return folder / (name + std::string(extension));
    };
    return {folder, file(format::kDataExtension), file(format::kCompactionExtension),
            file(format::kLockExtension)};
}

void BackendManager::findDataFileAndCleanUp(const StorageBackend::Paths& paths) {
    if (m_fileSystem.exists(paths.data)) {
        // A compaction that did not finish; the data file is still complete.
        m_fileSystem.remove(paths.compaction);
    } else if (m_fileSystem.exists(paths.compaction)) {
        // The process ended between deleting the old file and the rename.
        m_console("Restoring compacted file.");
        m_fileSystem.rename(paths.compaction, paths.data);
    }
}

std::unique_ptr<StorageBackend> BackendManager::open(
    const std::string& name, const std::optional<std::filesystem::path>& folder,
    std::shared_ptr<QuorvCipher> cipher, bool durable) {
    if (!folder) {
        throw QuorvError("You need to initialize Quorv or provide a path to store the box.");
    }
    m_fileSystem.createDirectories(*folder);
    StorageBackend::Paths paths = pathsOf(*folder, name);
    // This must come before the backend is made: opening creates an empty data file when there is
    // none, and a cleanup after that would delete the compaction file, the only full copy.
    findDataFileAndCleanUp(paths);
    return std::make_unique<StorageBackend>(m_fileSystem, std::move(paths), std::move(cipher),
                                            durable, m_console);
}

void BackendManager::deleteBox(const std::string& name,
                               const std::optional<std::filesystem::path>& folder) {
    if (!folder) {
        throw std::invalid_argument("path: the folder of the box is needed.");
    }
    if (!m_fileSystem.exists(*folder)) {
        return;
    }
    const StorageBackend::Paths paths = pathsOf(*folder, name);
    // Fails while another process has the box open; the files go while locked.
    const std::unique_ptr<File> locked = m_fileSystem.openLocked(paths.data);
    // The data file goes last. If it went first, an interruption could leave a compaction file
    // that the next open restores as the box.
    m_fileSystem.remove(paths.compaction);
    m_fileSystem.remove(paths.lock);
    m_fileSystem.remove(paths.data);
}

std::filesystem::path BackendManager::moveAside(const std::string& name,
                                                const std::optional<std::filesystem::path>& folder,
                                                const std::string& tag) {
    if (!folder) {
        throw QuorvError("You need to initialize Quorv or provide a path to store the box.");
    }
    // The tag becomes part of a file name, so path separators and dots are kept out.
    for (const char c : tag) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) {
            throw std::invalid_argument("tag: only a-z, 0-9 and \"-\".");
        }
    }
    const StorageBackend::Paths paths = pathsOf(*folder, name);
    // The box's lock is its data file's: held across the rename, so no other
    // process opens the box meanwhile (the lock moves with the file).
    std::unique_ptr<File> locked;
    if (m_fileSystem.exists(paths.data)) {
        locked = m_fileSystem.openLocked(paths.data);
    }
    std::filesystem::path target;
    // With the tag "old", the first try is name.old; if that is taken, n = 2 gives name.old-2, and
    // so on until a name is free.
    for (int n = 1;; ++n) {
        const std::string suffix = n == 1 ? tag : tag + "-" + std::to_string(n);
        target = *folder / (name + "." + suffix + std::string(format::kDataExtension));
        if (!m_fileSystem.exists(target)) {
            break;
        }
    }
    // The data file is complete whenever both exist, so the compaction file is used only without
    // it. With neither, nothing is renamed and the returned path names no file.
    if (m_fileSystem.exists(paths.data)) {
        m_fileSystem.rename(paths.data, target);
    } else if (m_fileSystem.exists(paths.compaction)) {
        m_fileSystem.rename(paths.compaction, target);
    }
    // Left in place, it would be restored by the next open and the box would not start empty.
    m_fileSystem.remove(paths.compaction);
    m_fileSystem.remove(paths.lock);  // left by older versions
    m_fileSystem.syncDirectory(*folder);
    return target;
}

}  // namespace quorv
