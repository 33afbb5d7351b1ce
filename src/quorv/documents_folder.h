// The user's documents folder on this platform.
#pragma once

#include <filesystem>

namespace quorv {

// XDG_DOCUMENTS_DIR (from the environment or the user's user-dirs.dirs),
// else ~/Documents. Throws QuorvError when there is no home folder either.
std::filesystem::path documentsFolder();

}  // namespace quorv
