/*
 * Creates files and folders with their mode passed to the creating call itself, so no separate
 * step has to narrow them afterwards. makeFile relies on makeFolder for the parents, and both
 * succeed when the path turns out to exist already.
 */
#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace PrivateFiles {

namespace {

// What an earlier build left readable by others keeps only the user's read
// and write rights; a file of another owner stays as it is.
void narrowToOwner(const QString& path) {
#ifndef Q_OS_WIN
    constexpr QFile::Permissions kUserOnly =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    const QFileInfo info(path);
    const QFile::Permissions now = info.permissions();
    // Rights are only taken away, never added: 0644 and 0755 become 0600, while 0400 stays.
    if (info.isFile() && info.ownerId() == ::geteuid() && (now & ~kUserOnly)) {
        QFile::setPermissions(path, now & kUserOnly);
    }
#else
    Q_UNUSED(path);
#endif
}

}  // namespace

bool makeFolder(const QString& path) {
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(folder).isDir()) {
        return true;
    }
    // The root is its own parent, which ends the recursion.
    const QString parent = QFileInfo(folder).path();
    if (parent != folder && !makeFolder(parent)) {
        return false;
    }
    // mkdir also fails when the folder has appeared meanwhile, so a second look decides.
    return QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
           QFileInfo(folder).isDir();
}

bool makeFile(const QString& path) {
    if (QFileInfo::exists(path)) {
        narrowToOwner(path);
        return true;
    }
    if (!makeFolder(QFileInfo(path).absolutePath())) {
        return false;
    }
    QFile file(path);
    // NewOnly refuses an existing file, so one created since the check above is not truncated.
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                     QFile::ReadOwner | QFile::WriteOwner) ||
           QFileInfo::exists(path);
}

}  // namespace PrivateFiles
