#include "quorv/posix_file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "quorv/posix_file.h"

namespace quorv {

namespace {

// Box files hold the user's records: the user's alone, whatever the umask.
constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path,
                       int error = errno) {
    throw std::filesystem::filesystem_error(what, path,
                                            std::error_code(error, std::generic_category()));
}

// Box files stop this many descriptors short of the process's limit: the
// rest of the program (its connections, the toolkit, the sanitizers' own
// checks) keeps working when many boxes are open.
constexpr rlim_t kSpareDescriptors = 64;

// Out of descriptors, the message says which limit was reached, so that it
// can be raised.
[[noreturn]] void failToOpen(const std::filesystem::path& path) {
    const int error = errno;
    std::string what = "Cannot open the file";
    rlimit limit{};
    if (error == EMFILE && ::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        what +=
            " (the process's open-file limit of " + std::to_string(limit.rlim_cur) + " is reached)";
    } else if (error == ENFILE) {
        what += " (the system's open-file limit is reached)";
    }
    fail(what, path, error);
}

// A file or folder of the user's that others may read (left by an earlier
// build, a copy, an archive tool) keeps only the user's part of its mode.
// One of another owner, or one that cannot be changed, stays as it is.
void narrowToUser(const struct stat& status, mode_t allowed, const auto& changeMode) {
    const mode_t mode = status.st_mode & 07777;
    if ((mode & ~allowed) != 0 && status.st_uid == ::geteuid()) {
        changeMode(mode & allowed);
    }
}

int openFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kFileMode);
    if (fd < 0) {
        failToOpen(path);
    }
    struct stat status {};
    if (::fstat(fd, &status) == 0) {
        narrowToUser(status, kFileMode, [fd](mode_t mode) { ::fchmod(fd, mode); });
    }
    // Descriptors are handed out lowest first: every one below `fd` is in use.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(fd) + kSpareDescriptors >= limit.rlim_cur) {
        ::close(fd);
        errno = EMFILE;
        failToOpen(path);
    }
    return fd;
}

}  // namespace

std::unique_ptr<File> PosixFileSystem::open(const std::filesystem::path& path) {
    return std::make_unique<PosixFile>(openFile(path), path);
}

std::unique_ptr<File> PosixFileSystem::openLocked(const std::filesystem::path& path) {
    // A few rounds at most: each retry means the holder replaced or deleted
    // the file we had opened (a compaction or a deletion) before letting go.
    for (int attempt = 0; attempt < 8; ++attempt) {
        auto file = std::make_unique<PosixFile>(openFile(path), path);
        if (::flock(file->descriptor(), LOCK_EX | LOCK_NB) != 0) {
            fail("The box is locked by another process", path);
        }
        struct stat locked {};
        struct stat atPath {};
        if (::fstat(file->descriptor(), &locked) == 0 && ::stat(path.c_str(), &atPath) == 0 &&
            locked.st_dev == atPath.st_dev && locked.st_ino == atPath.st_ino) {
            return file;
        }
    }
    fail("The box file keeps changing", path, EAGAIN);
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
    std::filesystem::path partial;
    for (const std::filesystem::path& part : path) {
        partial /= part;
        if (std::filesystem::is_directory(partial)) {
            continue;
        }
        if (::mkdir(partial.c_str(), kFolderMode) != 0 &&
            !(errno == EEXIST && std::filesystem::is_directory(partial))) {
            fail("Cannot create the folder", partial);
        }
    }
    // The folder that holds the boxes, not its parents.
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        narrowToUser(status, kFolderMode, [&path](mode_t mode) { ::chmod(path.c_str(), mode); });
    }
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
        fail("Cannot sync the folder", path, error);
    }
}

}  // namespace quorv
