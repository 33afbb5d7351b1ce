/*
 * Cuts a request target into decoded path segments and joins leading segments back into a path,
 * where joining does not encode again.
 */
#include "peers/path_segments.h"

#include <httplib.h>

std::vector<std::string> decodedPathSegments(const std::string& target) {
    const std::string path = target.substr(0, target.find('?'));
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        // Splitting comes before decoding, so an encoded slash stays inside its segment:
        // "/a%2Fb/c" gives two segments, not three.
        const std::string raw =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!raw.empty()) {
            segments.push_back(httplib::detail::decode_url(raw, false));
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return segments;
}

std::string joinPath(const std::vector<std::string>& segments, size_t count) {
    std::string path;
    for (size_t i = 0; i < count && i < segments.size(); ++i) {
        path += "/" + segments[i];
    }
    return path.empty() ? "/" : path;
}
