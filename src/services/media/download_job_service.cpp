/*
 * Drives the server's download manager over HTTP. Every call builds a client from the shared
 * session, awaits one request, and passes the answer to `ensureOk` before anything reads its body.
 * Single-job steps such as pause and retry go through `jobAction`, which adds the action to the
 * job's path and joins the whole-queue steps in `post`; deletes, settings and the downloader
 * update send their own requests. Answers that hold one record pass `objectOf` first, so a wrong
 * shape is an error.
 */
#include "services/media/download_job_service.h"

#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/decode_list_json.h"
#include "util/http/h_client.h"
#include "util/json_error.h"
#include "util/json_fields.h"
#include "util/json_qt.h"
#include "util/registry.h"
#include "util/timeouts.h"

namespace {

const QString kDownloads = QStringLiteral("/media/downloads");

// Any 2xx passes, so an answer of 201 or 204 counts as done; 199 and 300 both throw.
void ensureOk(const HResponse& answer) {
    if (answer.statusCode < 200 || answer.statusCode > 299) {
        throw apiExceptionFromResponse(answer);
    }
}

QString jobPath(const QString& id) {
    return ApiPath(kDownloads).segment(id).toString();
}

// An array or null is valid JSON but no record, so it is stopped before a fromJson sees it; the
// error names the type found.
Json objectOf(const HResponse& answer) {
    Json json = JsonQt::parse(answer.body);
    if (!json.is_object()) {
        throw JsonError(std::string("expected a JSON object, found ") + json.type_name());
    }
    return json;
}

}  // namespace

DownloadJobService::DownloadJobService()
    : DownloadJobService(Registry::global().find<SessionContext>()) {}

// Holds a reference, so the session has to outlive the service.
DownloadJobService::DownloadJobService(SessionContext& session) : m_session(session) {}

QCoro::Task<std::vector<DownloadJob>> DownloadJobService::list() {
    HClient client(m_session);
    const HResponse answer = co_await client.get(kDownloads);
    ensureOk(answer);
    const Json list = decodeListJson(answer.body);
    std::vector<DownloadJob> jobs;
    jobs.reserve(list.size());
    for (const Json& job : list) {
        jobs.push_back(DownloadJob::fromJson(job));
    }
    co_return jobs;
}

QCoro::Task<DownloadJob> DownloadJobService::add(QString url, QString visibility,
                                                 std::optional<QString> fileName,
                                                 std::optional<QString> quality,
                                                 std::optional<int> connections, QString engine) {
    Json body = Json::object();
    body["url"] = JsonQt::toStd(url);
    body["visibility"] = JsonQt::toStd(visibility);
    body["engine"] = JsonQt::toStd(engine);
    if (connections) {
        body["connections"] = *connections;
    }
    JsonFields::put(body, "quality", quality);
    // The name is trimmed before it is sent: " a.mp4 " goes out as "a.mp4".
    if (fileName && !fileName->trimmed().isEmpty()) {
        body["fileName"] = JsonQt::toStd(fileName->trimmed());
    }
    HClient client(m_session);
    const HResponse answer = co_await client.post(kDownloads, body);
    ensureOk(answer);
    co_return DownloadJob::fromJson(objectOf(answer));
}

QCoro::Task<> DownloadJobService::post(QString path) {
    HClient client(m_session);
    const HResponse answer = co_await client.post(path);
    ensureOk(answer);
}

// The path is built inside the task, so an exception raised while building it reaches whoever
// awaits the task.
QCoro::Task<> DownloadJobService::jobAction(QString id, QString action) {
    const QString path = jobPath(id) + u'/' + action;
    co_await post(path);
}

// Not a coroutine itself: it returns the task of `jobAction`, which owns the moved id in its own
// frame. The four calls below do the same.
QCoro::Task<> DownloadJobService::pause(QString id) {
    return jobAction(std::move(id), u"pause"_qs);
}

QCoro::Task<> DownloadJobService::resume(QString id) {
    return jobAction(std::move(id), u"resume"_qs);
}

QCoro::Task<> DownloadJobService::cancel(QString id) {
    return jobAction(std::move(id), u"cancel"_qs);
}

QCoro::Task<> DownloadJobService::retry(QString id) {
    return jobAction(std::move(id), u"retry"_qs);
}

QCoro::Task<> DownloadJobService::redownload(QString id) {
    return jobAction(std::move(id), u"redownload"_qs);
}

QCoro::Task<> DownloadJobService::remove(QString id) {
    const QString path = jobPath(id);
    HClient client(m_session);
    const HResponse answer = co_await client.del(path);
    ensureOk(answer);
}

// DELETE on the collection path, with no id, addresses the whole list at once; `remove` sends the
// same verb to one job's path.
QCoro::Task<> DownloadJobService::clearAll() {
    HClient client(m_session);
    const HResponse answer = co_await client.del(kDownloads);
    ensureOk(answer);
}

QCoro::Task<> DownloadJobService::downloadAll() {
    return post(kDownloads + u"/download-all");
}

QCoro::Task<> DownloadJobService::resumeAll() {
    return post(kDownloads + u"/resume-all");
}

QCoro::Task<> DownloadJobService::pauseAll() {
    return post(kDownloads + u"/pause-all");
}

QCoro::Task<DownloadSettingsInfo> DownloadJobService::settings() {
    HClient client(m_session);
    const HResponse answer = co_await client.get(kDownloads + u"/settings");
    ensureOk(answer);
    co_return DownloadSettingsInfo::fromJson(objectOf(answer));
}

QCoro::Task<DownloadSettings> DownloadJobService::saveSettings(DownloadSettings settings) {
    HClient client(m_session);
    const HResponse answer = co_await client.put(kDownloads + u"/settings", settings.toJson());
    ensureOk(answer);
    // The result is read from the answer, not copied from the argument, so a value the server
    // changed shows up in it.
    co_return DownloadSettings::fromJson(objectOf(answer));
}

QCoro::Task<QString> DownloadJobService::updateYtdlp() {
    HClient client(m_session);
    // std::nullopt takes the place of the absent body so that this call's own time limit can
    // follow it.
    const HResponse answer = co_await client.post(kDownloads + u"/ytdlp/update", std::nullopt,
                                                  Timeouts::current().downloaderUpdate);
    ensureOk(answer);
    co_return JsonFields::text(objectOf(answer), "output").value_or(QString());
}
