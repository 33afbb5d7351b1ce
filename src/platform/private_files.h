// Files and folders the program makes for the user's data: readable by the
// user alone (0600 and 0700), whatever the umask. Existing folders are left
// as they are.
#pragma once

#include <QString>

namespace PrivateFiles {

// Makes the folder and its missing parents; false when it cannot.
bool makeFolder(const QString& path);

// Makes an empty file, and its missing folders, unless the file exists;
// false when it cannot. An existing file of the user's that others may read
// (an earlier build's) is narrowed to the user.
bool makeFile(const QString& path);

}  // namespace PrivateFiles
