#include "models/media/download_settings.h"

#include "models/media/json_numbers.h"

DownloadSettings DownloadSettings::fromJson(const Json& json) {
    DownloadSettings s;
    s.connectionsPerDownload =
        JsonNumbers::truncated(json, "connectionsPerDownload").value_or(s.connectionsPerDownload);
    s.maxConcurrentDownloads =
        JsonNumbers::truncated(json, "maxConcurrentDownloads").value_or(s.maxConcurrentDownloads);
    s.speedLimitKBps = JsonNumbers::truncated(json, "speedLimitKBps").value_or(s.speedLimitKBps);
    return s;
}

Json DownloadSettings::toJson() const {
    Json json = Json::object();
    json["connectionsPerDownload"] = connectionsPerDownload;
    json["maxConcurrentDownloads"] = maxConcurrentDownloads;
    json["speedLimitKBps"] = speedLimitKBps;
    return json;
}
