#pragma once

#include <cstdint>

#include "util/json.h"

// The server-wide settings of the download manager.
struct DownloadSettings {
    // Parallel parts of one direct download.
    int64_t connectionsPerDownload = 3;
    // Jobs the server runs at the same time.
    int64_t maxConcurrentDownloads = 2;
    // Over all active downloads; 0 is unlimited.
    int64_t speedLimitKBps = 0;

    // Numbers cut to whole numbers; absent or null keep the default.
    static DownloadSettings fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const DownloadSettings& other) const = default;
};
