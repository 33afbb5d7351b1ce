/*
 * Generates benchmark records purely from an index and a version, so repeated runs see identical
 * data. The index alone fixes the key; a higher version changes the update time and quantity under
 * that same key, which makes a rewrite a real overwrite.
 */
#include "bench_records.h"

#include <cstdio>

namespace bench {

namespace {

// Each step is invertible, so distinct inputs stay distinct; 0 maps to 0.
std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    return x ^ (x >> 33);
}

}  // namespace

std::string keyOf(std::uint64_t index) {
    const std::uint64_t a = mix(index);
    const std::uint64_t b = mix(index + 0x9E3779B97F4A7C15ULL);
    // The text takes 36 characters plus the terminator. Index 0 starts 00000000-0000-4000-a, since
    // its first hash is 0.
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-a%03x-%012llx",
                  static_cast<unsigned>(a >> 32), static_cast<unsigned>(a >> 16 & 0xFFFF),
                  static_cast<unsigned>(a & 0xFFF), static_cast<unsigned>(b >> 52),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
    return text;
}

// Index 205 at version 3 gives amount 1455.75, quantity 5 + 3 = 8 and businessId keyOf(1000002),
// one of seven shared ids outside the keys of the first million records.
quorv::Value recordOf(std::uint64_t index, std::uint64_t version) {
    using quorv::Value;
    const auto time = static_cast<std::int64_t>(1'700'000'000'000'000 + index * 1'000'000);
    return Value::map({
        {"id", keyOf(index)},
        {"passive", false},
        {"createTime", quorv::DateTime{time, true}},
        {"updateTime", quorv::DateTime{time + static_cast<std::int64_t>(version), true}},
        {"createdBy", "ayse.yilmaz"},
        {"businessId", keyOf(index % 7 + 1'000'000)},
        {"title", "Kayıt " + std::to_string(index)},
        {"amount", 1250.75 + static_cast<double>(index % 1000)},
        {"quantity", static_cast<std::int64_t>(index % 100 + version)},
        {"status", "IN_PROGRESS"},
        {"tags", quorv::StringList{"kasa", "şube"}},
    });
}

std::vector<std::pair<quorv::Key, quorv::Value>> entries(std::uint64_t first, std::uint64_t count,
                                                         std::uint64_t version) {
    std::vector<std::pair<quorv::Key, quorv::Value>> result;
    result.reserve(count);
    // Half-open range: first 2000 with count 1000 ends at 2999, and count 0 gives an empty vector.
    for (std::uint64_t i = first; i < first + count; ++i) {
        result.emplace_back(keyOf(i), recordOf(i, version));
    }
    return result;
}

}  // namespace bench
