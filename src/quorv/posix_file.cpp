/*
 * Reads and writes at explicit offsets on one owned descriptor, so calls share no file position.
 * Transfers loop until the whole span is done, since the kernel may move fewer bytes than asked,
 * and start again after a signal. A failed size, read, write, truncate or sync throws a
 * filesystem_error built from errno and the path.
 */
#include "quorv/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace quorv {

PosixFile::PosixFile(int fd, std::filesystem::path path) : m_fd(fd), m_path(std::move(path)) {}

PosixFile::~PosixFile() {
    ::close(m_fd);
}

void PosixFile::fail(const char* what) const {
    // errno is read here, so nothing that could change it may run between the failed call and
    // fail().
    throw std::filesystem::filesystem_error(what, m_path,
                                            std::error_code(errno, std::generic_category()));
}

std::uint64_t PosixFile::size() {
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) {
        fail("Cannot read the file's size");
    }
    return static_cast<std::uint64_t>(info.st_size);
}

std::size_t PosixFile::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n =
            ::pread(m_fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            fail("Cannot read the file");
        }
        if (n == 0) {
            break;  // end of file
        }
        done += static_cast<std::size_t>(n);
    }
    // Short only at the end of the file: asking for 100 bytes with 60 left returns 60.
    return done;
}

void PosixFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::pwrite(m_fd, data.data() + done, data.size() - done,
                                   static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A pwrite that returns 0 sets no errno, so EIO is put in place of a stale code.
            if (n == 0) {
                errno = EIO;
            }
            fail("Cannot write the file");
        }
        done += static_cast<std::size_t>(n);
    }
}

void PosixFile::truncate(std::uint64_t size) {
    if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0) {
        fail("Cannot truncate the file");
    }
}

void PosixFile::sync() {
    if (::fdatasync(m_fd) != 0) {
        fail("Cannot sync the file");
    }
}

}  // namespace quorv
