#pragma once

#include "quorv/file_system.h"

namespace quorv {

// The real file system: open(2), rename(2), flock(2). Files are made 0600 and
// folders 0700.
class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<File> open(const std::filesystem::path& path) override;
    std::unique_ptr<File> openLocked(const std::filesystem::path& path) override;
    bool exists(const std::filesystem::path& path) override;
    void remove(const std::filesystem::path& path) override;
    void rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void createDirectories(const std::filesystem::path& path) override;
    void syncDirectory(const std::filesystem::path& path) override;
};

}  // namespace quorv
