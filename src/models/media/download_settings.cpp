/*
 * Reads and writes the three download settings under the same keys in both directions.
 */
#include "models/media/download_settings.h"

#include "util/json_truncated_fields.h"

DownloadSettings DownloadSettings::fromJson(const Json& json) {
    DownloadSettings s;
    // The fallback is the value the fresh object already holds, so the defaults stand in the
    // header alone. {"speedLimitKBps": 500} gives 3 connections, 2 downloads and a limit of 500.
    s.connectionsPerDownload =
        JsonTruncatedFields::integer(json, "connectionsPerDownload").value_or(s.connectionsPerDownload);
    s.maxConcurrentDownloads =
        JsonTruncatedFields::integer(json, "maxConcurrentDownloads").value_or(s.maxConcurrentDownloads);
    s.speedLimitKBps = JsonTruncatedFields::integer(json, "speedLimitKBps").value_or(s.speedLimitKBps);
    return s;
}

Json DownloadSettings::toJson() const {
    Json json = Json::object();
    json["connectionsPerDownload"] = connectionsPerDownload;
    json["maxConcurrentDownloads"] = maxConcurrentDownloads;
    json["speedLimitKBps"] = speedLimitKBps;
    return json;
}
