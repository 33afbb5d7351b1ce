/*
 * Finds the documents folder by trying the environment, then the user's configuration file, then a
 * default under the home folder. An empty result from one source means the next is tried.
 */
#include "quorv/documents_folder.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "quorv/quorv_error.h"

namespace quorv {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one look the same to callers.
    return value ? value : "";
}

// The XDG_DOCUMENTS_DIR line of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents".
std::string fromUserDirs(const std::string& home) {
    std::string config = environment("XDG_CONFIG_HOME");
    if (config.empty()) {
        config = home + "/.config";
    }
    // A file that cannot be opened yields no lines, so the result is empty.
    std::ifstream in(config + "/user-dirs.dirs");
    const std::string prefix = "XDG_DOCUMENTS_DIR=\"";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) != 0 || line.back() != '"') {
            continue;
        }
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        // With a home of /home/u, $HOME/Docs becomes /home/u/Docs; only a leading $HOME is
        // replaced, other values are returned as written.
        if (value.rfind("$HOME", 0) == 0) {
            value = home + value.substr(5);
        }
        return value;
    }
    return "";
}

}  // namespace

std::filesystem::path documentsFolder() {
    if (const std::string fromEnvironment = environment("XDG_DOCUMENTS_DIR");
        !fromEnvironment.empty()) {
        return fromEnvironment;
    }
    const std::string home = environment("HOME");
    if (home.empty()) {
        throw QuorvError("The documents folder cannot be found: HOME is not set.");
    }
    if (const std::string configured = fromUserDirs(home); !configured.empty()) {
        return configured;
    }
    return std::filesystem::path(home) / "Documents";
}

}  // namespace quorv
