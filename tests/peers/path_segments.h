#pragma once

#include <string>
#include <vector>

// The decoded, non-empty segments of a request target's path (the query cut
// off), so "/a%2Fb//c/" gives {"a/b", "c"}.
std::vector<std::string> decodedPathSegments(const std::string& target);

// "/a/b" from the first `count` of {"a", "b", ...}; "/" when there are none.
std::string joinPath(const std::vector<std::string>& segments, size_t count);
