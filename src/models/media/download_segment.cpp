/*
 * Reads one byte range and counts its bytes without letting extreme numbers overflow.
 */
#include "models/media/download_segment.h"

#include <algorithm>
#include <cstdint>

#include "util/json_truncated_fields.h"

DownloadSegment DownloadSegment::fromJson(const Json& json) {
    DownloadSegment s;
    s.index = JsonTruncatedFields::integer(json, "index").value_or(0);
    s.start = JsonTruncatedFields::integer(json, "start").value_or(0);
    s.end = JsonTruncatedFields::integer(json, "end").value_or(0);
    s.downloaded = JsonTruncatedFields::integer(json, "downloaded").value_or(0);
    return s;
}

int64_t DownloadSegment::size() const {
    int64_t span = 0;
    // The server's numbers may be anything; a range too wide to count is full.
    if (__builtin_sub_overflow(end, start, &span) || span == INT64_MAX) {
        // A span that overflowed is useless, so the order of the ends decides the result.
        return end < start ? 0 : INT64_MAX;
    }
    // Both ends count: 0 to 99 is 100 bytes, 100 to 99 is 0.
    return std::max<int64_t>(0, span + 1);
}
