// The server's download manager beside the plain collections, over the
// jobs seeded at "/media/downloads" and the settings record "current" of
// "/media/downloads/settings" (defaults when there is none):
//   GET    /media/downloads                     every job
//   POST   /media/downloads                     a queued job from the body, 201
//   POST   /media/downloads/<id>/<action>       pause, resume, cancel, retry,
//                                               redownload: the job's new status, or 404
//   DELETE /media/downloads/<id>                removed, 204 or 404
//   DELETE /media/downloads                     every job removed, 204
//   POST   /media/downloads/pause-all | resume-all | download-all
//   GET    /media/downloads/settings            {settings, canEdit, qualities}
//   PUT    /media/downloads/settings            the settings stored, 403 without canEdit
//   POST   /media/downloads/ytdlp/update        {"output": ...}
// Nothing downloads: jobs change only through these calls.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "peers/record_collections.h"
#include "peers/recorded_request.h"
#include "peers/rest_routes.h"

class DownloadRoutes {
public:
    static constexpr const char* kJobs = "/media/downloads";
    static constexpr const char* kSettings = "/media/downloads/settings";

    explicit DownloadRoutes(RecordCollections& collections) : m_collections(collections) {}

    // Nothing for a path these routes do not serve.
    std::optional<RestAnswer> answer(const RecordedRequest& request,
                                     const std::vector<std::string>& segments);

private:
    Json settingsInfo() const;
    RestAnswer jobAction(const std::string& id, const std::string& action);
    void changeAll(const std::vector<std::string>& from, const std::string& to);

    RecordCollections& m_collections;
};
