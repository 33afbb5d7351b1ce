#pragma once

#include <filesystem>
#include <memory>

#include "quorv/file_lock.h"

namespace quorv {

// An flock(2) lock on a lock file. flock locks belong to the open file, so
// two opens conflict even inside one process.
class PosixFileLock final : public FileLock {
public:
    // Takes the lock without waiting (std::filesystem::filesystem_error when
    // another holder has it), making sure the locked file is still the one at
    // the path: a holder that was closing may have deleted it meanwhile.
    static std::unique_ptr<PosixFileLock> acquire(const std::filesystem::path& path);

    ~PosixFileLock() override;
    PosixFileLock(const PosixFileLock&) = delete;
    PosixFileLock& operator=(const PosixFileLock&) = delete;

    void releaseAndRemove() override;

private:
    PosixFileLock(int fd, std::filesystem::path path);

    int m_fd;
    std::filesystem::path m_path;
};

}  // namespace quorv
