#pragma once

#include <vector>

#include "models/media/download_settings.h"
#include "models/media/ytdlp_quality_option.h"
#include "util/json.h"

// The answer of the settings request: the settings, whether this user may
// change them, and the video qualities in the server's order.
struct DownloadSettingsInfo {
    DownloadSettings settings;
    bool canEdit = false;
    std::vector<YtdlpQualityOption> qualities;

    // "settings" must be an object; "canEdit" and "qualities" may be left out.
    static DownloadSettingsInfo fromJson(const Json& json);

    bool operator==(const DownloadSettingsInfo& other) const = default;
};
