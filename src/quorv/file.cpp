/*
 * Copies a byte range from one file to another in pieces through the caller's buffer, and reports
 * how much was copied.
 */
#include "quorv/file.h"

#include <algorithm>

namespace quorv {

std::uint64_t File::copyFrom(File& source, std::uint64_t sourceOffset, std::uint64_t length,
                             std::uint64_t offset, std::span<std::uint8_t> buffer) {
    std::uint64_t done = 0;
    while (done < length) {
        // The last piece is cut to what remains: 10 bytes through a 4-byte buffer go as 4, 4 and
        // 2.
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - done));
        const std::size_t got = source.readAt(sourceOffset + done, buffer.first(want));
        if (got > 0) {
            writeAt(offset + done, std::span<const std::uint8_t>(buffer.first(got)));
        }
        done += got;
        if (got < want) {
            break;  // the source ends here
        }
    }
    return done;
}

}  // namespace quorv
