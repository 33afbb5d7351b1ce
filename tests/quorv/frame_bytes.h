// Builds and edits raw frame bytes the way a test of the format wants to:
// by hand, independent of the writer under test.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace quorv::test {

using ByteVector = std::vector<std::uint8_t>;

inline void appendUint32(ByteVector& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

inline std::uint32_t crcOf(const std::uint8_t* data, std::size_t n, std::uint32_t seed = 0) {
    return static_cast<std::uint32_t>(crc32_z(seed, data, n));
}

// A whole frame around `body` (key and value bytes): length, body, checksum.
inline ByteVector sealFrame(const ByteVector& body, std::uint32_t seed = 0) {
    ByteVector frame;
    appendUint32(frame, static_cast<std::uint32_t>(body.size() + 8));
    frame.insert(frame.end(), body.begin(), body.end());
    appendUint32(frame, crcOf(frame.data(), frame.size(), seed));
    return frame;
}

// Recomputes the checksum of the frame at `offset` after its bytes were edited.
inline void resealFrame(ByteVector& file, std::size_t offset, std::uint32_t seed = 0) {
    const std::uint32_t length = static_cast<std::uint32_t>(file[offset]) |
                                 static_cast<std::uint32_t>(file[offset + 1]) << 8 |
                                 static_cast<std::uint32_t>(file[offset + 2]) << 16 |
                                 static_cast<std::uint32_t>(file[offset + 3]) << 24;
    const std::uint32_t crc = crcOf(&file[offset], length - 4, seed);
    for (int i = 0; i < 4; ++i) {
        file[offset + length - 4 + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(crc >> (8 * i));
    }
}

inline ByteVector stringKey(const std::string& key) {
    ByteVector out{1, static_cast<std::uint8_t>(key.size())};
    out.insert(out.end(), key.begin(), key.end());
    return out;
}

inline ByteVector concat(std::initializer_list<ByteVector> parts) {
    ByteVector out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

}  // namespace quorv::test
