#pragma once

#include <filesystem>

#include "quorv/file.h"

namespace quorv {

// A File on a POSIX descriptor with pread/pwrite.
class PosixFile final : public File {
public:
    // Takes ownership of the open descriptor.
    PosixFile(int fd, std::filesystem::path path);
    ~PosixFile() override;
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    std::uint64_t size() override;
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override;
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> data) override;
    void truncate(std::uint64_t size) override;
    void sync() override;

    int descriptor() const { return m_fd; }

private:
    [[noreturn]] void fail(const char* what) const;

    int m_fd;
    std::filesystem::path m_path;
};

}  // namespace quorv
