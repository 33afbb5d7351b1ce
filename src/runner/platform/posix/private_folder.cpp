/*
 * Checks that a folder belongs to the current user alone, and creates it if needed. An empty
 * string means success; otherwise the text names the path and the first check that failed.
 */
#include "runner/platform/posix/private_folder.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace PrivateFolder {

QString problemWith(const QString& path) {
    struct stat info {};
    // lstat looks at the path itself; stat would follow a symbolic link and hide it from the next
    // check.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    if (S_ISLNK(info.st_mode)) {
        return path + QStringLiteral(" is a symbolic link");
    }
    if (!S_ISDIR(info.st_mode)) {
        return path + QStringLiteral(" is not a folder");
    }
    if (info.st_uid != ::geteuid()) {
        return path + QStringLiteral(" belongs to another user (uid %1)").arg(info.st_uid);
    }
    // Any group or other permission bit fails: 0750 & 077 leaves 050.
    if ((info.st_mode & 077) != 0) {
        return path + QStringLiteral(" is open to other users (mode %1)")
                          .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    }
    return {};
}

QString ensure(const QString& path) {
    // An existing path is no error here, but it must still pass problemWith().
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) {
        return path + QStringLiteral(" cannot be created: ") +
               QString::fromLocal8Bit(std::strerror(errno));
    }
    return problemWith(path);
}

}  // namespace PrivateFolder
