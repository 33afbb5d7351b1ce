// The on-disk format of a box file, and nothing else.
//
// A box file is a plain concatenation of frames; there is no header, no
// version and no index on disk. Every integer field is unsigned and
// little-endian, every real is an IEEE-754 binary64, every text is UTF-8.
//
//   frame := length:u32 key value? crc:u32
//   key   := 0x00 u32                       (integer key)
//          | 0x01 n:u8 utf8[n]              (string key)
//   value := type:u8 payload                (plain box)
//          | iv[16] aes-256-cbc(type payload, PKCS#7)   (encrypted box)
//
// `length` counts the whole frame including itself and the checksum. A frame
// whose key ends exactly at the checksum is a delete frame. The checksum is
// the CRC-32 of every byte before it, seeded with 0 in a plain box and with
// the cipher's key CRC in an encrypted one, so a frame only checks under the
// key that wrote it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorv::format {

// Frame envelope.
inline constexpr std::size_t kLengthFieldSize = 4;
inline constexpr std::size_t kChecksumSize = 4;
inline constexpr std::uint32_t kMinFrameLength = kLengthFieldSize + kChecksumSize;

// Key encodings.
inline constexpr std::uint8_t kIntKey = 0;
inline constexpr std::uint8_t kStringKey = 1;
inline constexpr std::size_t kIntKeySize = 5;  // marker + u32
inline constexpr std::int64_t kMaxIntKey = 0xFFFFFFFF;
inline constexpr std::size_t kMaxStringKeyBytes = 255;  // the length is one byte

// Type bytes of a typed value.
inline constexpr std::uint8_t kTypeNull = 0;
inline constexpr std::uint8_t kTypeInt = 1;  // stored as a binary64
inline constexpr std::uint8_t kTypeDouble = 2;
inline constexpr std::uint8_t kTypeBool = 3;
inline constexpr std::uint8_t kTypeString = 4;
inline constexpr std::uint8_t kTypeBytes = 5;
inline constexpr std::uint8_t kTypeIntList = 6;
inline constexpr std::uint8_t kTypeDoubleList = 7;
inline constexpr std::uint8_t kTypeBoolList = 8;
inline constexpr std::uint8_t kTypeStringList = 9;
inline constexpr std::uint8_t kTypeList = 10;
inline constexpr std::uint8_t kTypeMap = 11;
inline constexpr std::uint8_t kTypeLinkList = 12;
// 13 to 15 and 19 to 31 are never written.
inline constexpr std::uint8_t kTypeDateTimeWithoutTz = 16;  // legacy: ms as binary64
inline constexpr std::uint8_t kTypeBigInt = 17;             // n:u8 ascii[n]
inline constexpr std::uint8_t kTypeDateTime = 18;           // ms as binary64, utc:u8
// Records of registered types are stored under their type id plus this offset.
inline constexpr int kUserTypeOffset = 32;
inline constexpr int kMaxUserTypeId = 223;

// Payload limits that follow from one-byte length fields.
inline constexpr std::size_t kMaxBigIntDigits = 255;
inline constexpr std::size_t kMaxLinkBoxNameLength = 255;

// Dates: at most 100,000,000 days either side of the epoch.
inline constexpr std::int64_t kMaxDateMilliseconds = 8'640'000'000'000'000;

// Encryption of the value region.
inline constexpr std::size_t kAesKeySize = 32;
inline constexpr std::size_t kAesBlockSize = 16;
inline constexpr std::size_t kIvSize = 16;
inline constexpr std::size_t kMaxCipherOverhead = kIvSize + kAesBlockSize;

// File names of one box: data and compaction file. Older versions locked a
// lock file of its own; the data file is locked now, and a lock file left
// behind is only deleted with the box.
inline constexpr std::string_view kDataExtension = ".quorv";
inline constexpr std::string_view kCompactionExtension = ".quorvc";
inline constexpr std::string_view kLockExtension = ".lock";

}  // namespace quorv::format

namespace quorv::format {

// Not part of the format but of what a reader accepts: a box file is outside
// input, so nested lists and maps are followed this deep at most (the writer
// refuses deeper values, so everything it writes can be read back).
inline constexpr int kMaxNestingDepth = 256;

}  // namespace quorv::format
