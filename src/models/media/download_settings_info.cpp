/*
 * Unpacks the settings answer, handing the nested settings and each quality to their own readers,
 * whose errors end the whole read.
 */
#include "models/media/download_settings_info.h"

#include "util/json_error.h"
#include "util/json_fields.h"

DownloadSettingsInfo DownloadSettingsInfo::fromJson(const Json& json) {
    DownloadSettingsInfo info;
    const Json* settings = JsonFields::find(json, "settings");
    // Without this check a broken answer would pass for the default settings.
    if (!settings) {
        throw JsonError("the settings answer has no \"settings\"");
    }
    info.settings = DownloadSettings::fromJson(*settings);
    // Left out means no: editing needs an explicit true.
    info.canEdit = JsonFields::flag(json, "canEdit").value_or(false);
    if (const Json* qualities = JsonFields::find(json, "qualities")) {
        if (!qualities->is_array()) {
            throw JsonError(std::string("\"qualities\" must be a list, found ") +
                            qualities->type_name());
        }
        for (const Json& option : *qualities) {
            info.qualities.push_back(YtdlpQualityOption::fromJson(option));
        }
    }
    return info;
}
