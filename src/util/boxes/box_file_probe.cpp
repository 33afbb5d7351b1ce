/*
 * Reads a box's file directly, without the store. One path stops after the first frame and tests
 * its checksum; the other walks the whole file by the length fields and replays inserts and
 * deletes on a set of keys. Both pick the data file first and the compaction file only in its
 * absence, and both give up on a length that cannot be right instead of reading past the data.
 */
#include "util/boxes/box_file_probe.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "quorv/crc32.h"
#include "quorv/format.h"

namespace {

std::filesystem::path boxProbeFile(const std::filesystem::path& folder, const std::string& stem) {
    // The store restores a compaction file when the data file is missing.
    std::filesystem::path data = folder / (stem + std::string(quorv::format::kDataExtension));
    if (std::filesystem::exists(data)) {
        return data;
    }
    return folder / (stem + std::string(quorv::format::kCompactionExtension));
}

// Builds the number byte by byte, so it does not depend on the machine's byte order or on
// alignment: 10 01 00 00 in hex gives 272.
uint32_t boxProbeLittleEndian(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

}  // namespace

bool BoxFileProbe::exists(const std::filesystem::path& folder, const std::string& stem) {
    return std::filesystem::exists(boxProbeFile(folder, stem));
}

bool BoxFileProbe::holdsPlainFrames(const std::filesystem::path& folder, const std::string& stem) {
    std::ifstream file(boxProbeFile(folder, stem), std::ios::binary);
    if (!file) {
        return false;
    }
    std::array<uint8_t, quorv::format::kLengthFieldSize> lengthField{};
    if (!file.read(reinterpret_cast<char*>(lengthField.data()), lengthField.size())) {
        return false;
    }
    const uint32_t length = boxProbeLittleEndian(lengthField.data());
    // The lower bound keeps the subtractions below from wrapping; the upper one, 64 MiB, keeps a
    // garbage length from causing a huge allocation.
    if (length < quorv::format::kMinFrameLength || length > (64u << 20)) {
        return false;
    }
    std::vector<uint8_t> frame(length);
    // The length counts the whole frame and the checksum covers the length field too, so the field
    // goes back in front before the rest is read.
    std::copy(lengthField.begin(), lengthField.end(), frame.begin());
    const auto rest = static_cast<std::streamsize>(length - lengthField.size());
    if (!file.read(reinterpret_cast<char*>(frame.data() + lengthField.size()), rest)) {
        return false;
    }
    const size_t checked = length - quorv::format::kChecksumSize;
    const uint32_t stored = boxProbeLittleEndian(frame.data() + checked);
    return quorv::Crc32::compute(std::span<const uint8_t>(frame.data(), checked), 0) == stored;
}

std::optional<std::size_t> BoxFileProbe::liveKeys(const std::filesystem::path& folder,
                                                  const std::string& stem) {
    std::ifstream file(boxProbeFile(folder, stem), std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    std::set<std::vector<uint8_t>> live;
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < quorv::format::kMinFrameLength) {
            return std::nullopt;
        }
        const uint32_t length = boxProbeLittleEndian(&bytes[at]);
        if (length < quorv::format::kMinFrameLength || length > bytes.size() - at) {
            return std::nullopt;
        }
        const std::size_t keyAt = at + quorv::format::kLengthFieldSize;
        const std::size_t keyEnd = at + length - quorv::format::kChecksumSize;
        std::size_t keySize = 0;
        if (bytes[keyAt] == quorv::format::kIntKey) {
            keySize = quorv::format::kIntKeySize;
        } else if (bytes[keyAt] == quorv::format::kStringKey && keyAt + 1 < keyEnd) {
            // The type byte and the length byte come before the characters: "abc" takes 2 + 3 = 5
            // bytes.
            keySize = 2 + std::size_t(bytes[keyAt + 1]);
        } else {
            return std::nullopt;
        }
        if (keyAt + keySize > keyEnd) {
            return std::nullopt;
        }
        // The type byte stays part of the key, so an integer key and a string key never compare
        // equal; a key written twice counts once.
        std::vector<uint8_t> key(bytes.begin() + std::ptrdiff_t(keyAt),
                                 bytes.begin() + std::ptrdiff_t(keyAt + keySize));
        if (keyAt + keySize == keyEnd) {
            live.erase(key);  // a delete frame
        } else {
            live.insert(std::move(key));
        }
        at += length;
    }
    return live.size();
}
