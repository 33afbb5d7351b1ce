#pragma once

#include <cstdint>

#include "util/json.h"

// One parallel byte-range part of a direct download. `start` and `end` are
// the first and the last byte of the range, both included.
struct DownloadSegment {
    int64_t index = 0;
    int64_t start = 0;
    int64_t end = 0;
    int64_t downloaded = 0;

    // Numbers with their fraction cut; absent or null give 0.
    static DownloadSegment fromJson(const Json& json);

    // The bytes of the range; 0 when its end lies before its start.
    int64_t size() const;

    bool operator==(const DownloadSegment& other) const = default;
};
