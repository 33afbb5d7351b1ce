/*
 * Holds an exclusive flock on a lock file for as long as its descriptor stays open. Acquiring
 * opens or creates the file, locks it, then checks that the path still names the same inode.
 * Destroying the object only unlocks, while releaseAndRemove also deletes the file.
 */
#include "quorv/posix_file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace quorv {

namespace {

[[noreturn]] void fail(const char* what, const std::filesystem::path& path, int error) {
    throw std::filesystem::filesystem_error(what, path,
                                            std::error_code(error, std::generic_category()));
}

}  // namespace

PosixFileLock::PosixFileLock(int fd, std::filesystem::path path)
    : m_fd(fd), m_path(std::move(path)) {}

PosixFileLock::~PosixFileLock() {
    if (m_fd >= 0) {
        ::close(m_fd);  // releases the lock, leaves the file
    }
}

std::unique_ptr<PosixFileLock> PosixFileLock::acquire(const std::filesystem::path& path) {
    // A few rounds at most: each retry means another process deleted the
    // file we had opened, which happens only while it closes the box.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            fail("Cannot open the lock file", path, errno);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Saved first, since close may overwrite errno.
            const int error = errno;
            ::close(fd);
            fail("The box is locked by another process", path, error);
        }
        struct stat locked {};
        struct stat atPath {};
        // If the old holder unlinked the file between our open and flock, this lock sits on an
        // orphaned inode while others can lock a new file at the path.
        if (::fstat(fd, &locked) == 0 && ::stat(path.c_str(), &atPath) == 0 &&
            locked.st_dev == atPath.st_dev && locked.st_ino == atPath.st_ino) {
            return std::unique_ptr<PosixFileLock>(new PosixFileLock(fd, path));
        }
        ::close(fd);
    }
    fail("The lock file keeps changing", path, EAGAIN);
}

void PosixFileLock::releaseAndRemove() {
    // Already released. Otherwise the unlink comes before the close, so a process that locks the
    // old file afterwards sees the mismatch in acquire and retries.
    if (m_fd < 0) {
        return;
    }
    ::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
}

}  // namespace quorv
