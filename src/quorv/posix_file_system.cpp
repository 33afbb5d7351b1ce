#include "quorv/posix_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "quorv/posix_file.h"
#include "quorv/posix_file_lock.h"

namespace quorv {

namespace {

[[noreturn]] void fail(const char* what, const std::filesystem::path& path) {
    throw std::filesystem::filesystem_error(what, path,
                                            std::error_code(errno, std::generic_category()));
}

}  // namespace

std::unique_ptr<File> PosixFileSystem::open(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        fail("Cannot open the file", path);
    }
    return std::make_unique<PosixFile>(fd, path);
}

bool PosixFileSystem::exists(const std::filesystem::path& path) {
    return std::filesystem::exists(path);
}

void PosixFileSystem::remove(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        fail("Cannot delete the file", path);
    }
}

void PosixFileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::rename(from, to);
}

void PosixFileSystem::createDirectories(const std::filesystem::path& path) {
    std::filesystem::create_directories(path);
}

void PosixFileSystem::syncDirectory(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        fail("Cannot open the folder", path);
    }
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0) {
        errno = error;
        fail("Cannot sync the folder", path);
    }
}

std::unique_ptr<FileLock> PosixFileSystem::lock(const std::filesystem::path& path) {
    return PosixFileLock::acquire(path);
}

}  // namespace quorv
