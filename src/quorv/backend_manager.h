#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "quorv/console_sink.h"
#include "quorv/file_system.h"
#include "quorv/quorv_cipher.h"
#include "quorv/storage_backend.h"

namespace quorv {

// Places a box's files in the home folder and makes its backend.
class BackendManager {
public:
    BackendManager(FileSystem& fileSystem, ConsoleSink console);

    // Creates the folder if needed, settles a leftover compaction file
    // (deleted when the data file exists, moved into its place when it does
    // not) and opens and locks the data file, creating it empty.
    std::unique_ptr<StorageBackend> open(const std::string& name,
                                         const std::optional<std::filesystem::path>& folder,
                                         std::shared_ptr<QuorvCipher> cipher, bool durable);

    // Deletes the data and compaction files (and a lock file of an older
    // version) of a box that is not open here, under its lock: a box open in
    // another process is left alone (the lock error is thrown).
    void deleteBox(const std::string& name, const std::optional<std::filesystem::path>& folder);

    // Renames the data file of a box that is not open here to
    // name.<tag>.quorv (name.<tag>-2.quorv, ... when taken), under its lock,
    // and removes a leftover compaction file; returns the new path. The box
    // then opens empty. A name with a dot is never a box the store opens by
    // its registry names, so the file stays out of the way until read by hand.
    std::filesystem::path moveAside(const std::string& name,
                                    const std::optional<std::filesystem::path>& folder,
                                    const std::string& tag);

    static StorageBackend::Paths pathsOf(const std::filesystem::path& folder,
                                         const std::string& name);

private:
    void findDataFileAndCleanUp(const StorageBackend::Paths& paths);

    FileSystem& m_fileSystem;
    ConsoleSink m_console;
};

}  // namespace quorv
