// A folder of this user's alone, for the single-instance socket and locks: a
// real folder (no symbolic link), owned by the user, closed to everyone else.
// Anything less would let another local user listen in place of the running
// instance and receive the sign-in links meant for it.
#pragma once

#include <QString>

namespace PrivateFolder {

// Why `path` is not such a folder; empty when it is.
QString problemWith(const QString& path);

// Creates `path` for the user alone when it is missing (its parent must
// exist), then checks it as above: why it cannot be used, or empty.
QString ensure(const QString& path);

}  // namespace PrivateFolder
