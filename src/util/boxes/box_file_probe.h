// Tells, without opening a box, whether its file was written without
// encryption. Opening a box under the wrong cipher truncates it at the first
// frame that does not check, so a box that moves from plain to encrypted must be
// recognised before it is opened.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

class BoxFileProbe {
public:
    // True when the first frame of the box's data file (or of the compaction
    // file that would replace it) checks with the plain checksum. An empty,
    // missing or torn file has nothing to carry over and is not plain.
    static bool holdsPlainFrames(const std::filesystem::path& folder, const std::string& stem);

    // How many keys the box's file holds live, read from the frames' clear
    // parts alone (lengths and keys), without checking a checksum: for a box
    // whose key is gone. Nothing when the frames do not line up, or there is
    // no file.
    static std::optional<std::size_t> liveKeys(const std::filesystem::path& folder,
                                               const std::string& stem);

    // Whether the box has a data or compaction file.
    static bool exists(const std::filesystem::path& folder, const std::string& stem);
};
