/*
 * Plays a download manager whose jobs are plain records: requests create, remove or relabel them,
 * and no bytes are fetched. The path is matched from the fixed names to the general ones, since a
 * job id may stand where "settings" or a bulk action does. Single-job actions and settings changes
 * edit a copy of the record and then write it back, so a refused request stores nothing. Malformed
 * bodies are parsed without exceptions and refused by the type checks that follow.
 */
#include "peers/download_routes.h"

#include <algorithm>
#include <cctype>

namespace {

RestAnswer downloadAnswer(int status, const Json& body) {
    return {status, body.dump()};
}

std::string upperStatus(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

const Json kOfferedQualities = Json::parse(R"([
    {"key": "BEST", "label": "En iyi kalite"},
    {"key": "Q1080", "label": "1080p"},
    {"key": "Q720", "label": "720p"},
    {"key": "AUDIO_ONLY", "label": "Yalnızca ses"}])");

}  // namespace

Json DownloadRoutes::settingsInfo() const {
    // Whatever the stored record holds wins, and defaults fill only the keys it lacks. They go
    // into a copy, so a GET does not store them.
    Json info = m_collections.find(kSettings, "current").value_or(Json::object());
    info.erase("id");
    if (!info.contains("settings")) {
        info["settings"] = {{"connectionsPerDownload", 3}, {"maxConcurrentDownloads", 2},
                            {"speedLimitKBps", 0}};
    }
    if (!info.contains("canEdit")) {
        info["canEdit"] = true;
    }
    if (!info.contains("qualities")) {
        info["qualities"] = kOfferedQualities;
    }
    return info;
}

RestAnswer DownloadRoutes::jobAction(const std::string& id, const std::string& action) {
    std::optional<Json> job = m_collections.find(kJobs, id);
    if (!job) {
        return downloadAnswer(404, Json{{"message", "İndirme bulunamadı."}});
    }
    if (action == "pause") {
        (*job)["status"] = "PAUSED";
    } else if (action == "cancel") {
        (*job)["status"] = "CANCELED";
    } else if (action == "resume" || action == "retry") {
        (*job)["status"] = "QUEUED";
        // A job queued again drops the message of its earlier failure but keeps its byte count,
        // unlike "redownload", which starts again from zero.
        job->erase("errorMessage");
    } else if (action == "redownload") {
        (*job)["status"] = "QUEUED";
        (*job)["downloadedBytes"] = 0;
        job->erase("completedAt");
    } else {
        // Returning before the replace leaves the stored job untouched by an unknown action.
        return downloadAnswer(404, Json::object());
    }
    m_collections.replace(kJobs, *job);
    return {204, ""};
}

void DownloadRoutes::changeAll(const std::vector<std::string>& from, const std::string& to) {
    // Each `job` is a copy, so a change reaches the collection only through replace.
    for (Json job : m_collections.all(kJobs)) {
        // Statuses are compared in upper case, so a job seeded as "paused" counts as "PAUSED"; one
        // without a status matches none of the lists.
        const std::string status = upperStatus(job.value("status", ""));
        if (std::find(from.begin(), from.end(), status) != from.end()) {
            job["status"] = to;
            m_collections.replace(kJobs, job);
        }
    }
}

std::optional<RestAnswer> DownloadRoutes::answer(const RecordedRequest& request,
                                                 const std::vector<std::string>& segments) {
    const size_t n = segments.size();
    if (n < 2 || segments[0] != "media" || segments[1] != "downloads") {
        return std::nullopt;
    }
    const std::string& method = request.method;
    if (n == 2) {
        if (method == "GET") {
            return downloadAnswer(200, Json(m_collections.all(kJobs)));
        }
        if (method == "DELETE") {
            m_collections.seed(kJobs, {});
            return RestAnswer{204, ""};
        }
        if (method == "POST") {
            const Json body = Json::parse(request.body, nullptr, false);
            if (!body.is_object() || !body.contains("url") || !body["url"].is_string()) {
                return downloadAnswer(400, Json{{"message", "URL gerekli."}});
            }
            const std::string url = body["url"];
            std::string name = body.value("fileName", "");
            if (name.empty()) {
                // "files/a.zip" gives "a.zip". Without a slash find_last_of answers npos, and npos
                // + 1 wraps to 0, so the whole text becomes the name.
                name = url.substr(url.find_last_of('/') + 1);
            }
            // Only "YTDLP" changes the job's kind; "AUTO" and anything else become "DIRECT".
            const std::string engine = body.value("engine", "AUTO");
            Json job = {{"url", url},
                        {"fileName", name},
                        {"status", "QUEUED"},
                        {"kind", engine == "YTDLP" ? "YTDLP" : "DIRECT"},
                        {"totalBytes", 0},
                        {"downloadedBytes", 0},
                        {"speedBytesPerSec", 0},
                        {"segments", Json::array()},
                        {"visibility", body.value("visibility", "PRIVATE")}};
            return downloadAnswer(201, m_collections.save(kJobs, std::move(job)));
        }
        return std::nullopt;
    }
    // Comes before the job routes and returns for every method, so "settings" is not taken for a
    // job id by the DELETE below.
    if (n == 3 && segments[2] == "settings") {
        if (method == "GET") {
            return downloadAnswer(200, settingsInfo());
        }
        if (method == "PUT") {
            Json info = settingsInfo();
            // settingsInfo fills in true when the record says nothing, so a change is refused only
            // where the record itself holds false.
            if (!info.value("canEdit", false)) {
                return downloadAnswer(403, Json{{"message", "Bu ayarları yalnızca yönetici değiştirebilir."}});
            }
            const Json body = Json::parse(request.body, nullptr, false);
            if (!body.is_object()) {
                return downloadAnswer(400, Json::object());
            }
            // The body replaces the settings as a whole: a key it leaves out is gone, not filled
            // from the earlier settings or the defaults.
            info["settings"] = body;
            // settingsInfo removed the id; without it the saved record could not be found again as
            // "current".
            info["id"] = "current";
            m_collections.save(kSettings, info);
            return downloadAnswer(200, body);
        }
        return std::nullopt;
    }
    // Must stand before the general job action, which would take "ytdlp" for a job id and answer
    // 404.
    if (n == 4 && segments[2] == "ytdlp" && segments[3] == "update" && method == "POST") {
        return downloadAnswer(200, Json{{"output", "yt-dlp güncel."}});
    }
    if (n == 3 && method == "POST") {
        const std::string& bulk = segments[2];
        if (bulk == "pause-all") {
            changeAll({"QUEUED", "CONNECTING", "DOWNLOADING"}, "PAUSED");
        } else if (bulk == "resume-all") {
            changeAll({"PAUSED"}, "QUEUED");
        } else if (bulk == "download-all") {
            changeAll({"PAUSED", "QUEUED"}, "DOWNLOADING");
        } else {
            // Leaves other three-part POST paths unanswered here, before the 204 shared by the
            // bulk actions.
            return std::nullopt;
        }
        return RestAnswer{204, ""};
    }
    if (n == 3 && method == "DELETE") {
        return m_collections.remove(kJobs, segments[2]) ? RestAnswer{204, ""}
                                                         : downloadAnswer(404, Json::object());
    }
    if (n == 4 && method == "POST") {
        return jobAction(segments[2], segments[3]);
    }
    return std::nullopt;
}
