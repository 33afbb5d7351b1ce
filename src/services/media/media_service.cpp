/*
 * Lists, uploads, changes and deletes files in the server's store, finds where one can be
 * downloaded, and runs a content search and an integrity check. The three listings build a paged
 * path and share `listing`; both uploads wrap their data in a multipart part and share `upload`.
 * The calls on stored files turn a refused status into an empty result, while the integrity check
 * throws it. `recordOf` reads the record that an upload or a visibility change answers with.
 */
#include "services/media/media_service.h"

#include "models/media/media_visibility.h"
#include "services/core/fetch_rows.h"
#include "util/console.h"
#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/decode_list_json.h"
#include "util/http/h_client.h"
#include "util/http/redirect_rule.h"
#include "util/json_error.h"
#include "util/registry.h"
#include "util/timeouts.h"
#include "util/uuid.h"
#include "util/web_address.h"

namespace {

// Asked of Timeouts anew for each request instead of being stored once.
HTimeLimit mediaLimit() {
    return HTimeLimit::inactivity(Timeouts::current().mediaInactivity);
}

// Takes the path by value, so a caller can pass a temporary. Page 0 gives page=0 and size=30, page
// 2 gives page=2 and size=30: the number counts pages, not files.
QString pagedPath(ApiPath path, int page) {
    return path.query(u"page"_qs, QString::number(page))
        .query(u"size"_qs, QString::number(MediaService::kPageSize))
        .toString();
}

// A success status with a body that is no object throws instead of giving nothing: the change may
// well be stored, and an empty result would read as a refusal.
MediaFile recordOf(const HResponse& answer) {
    const Json json = answer.json();
    if (!json.is_object()) {
        throw JsonError(std::string("expected a stored file, found ") + json.type_name());
    }
    return MediaFile::fromJson(json);
}

}  // namespace

MediaService::MediaService() : MediaService(Registry::global().find<SessionContext>()) {}

// The reference must stay valid for as long as the service is used.
MediaService::MediaService(SessionContext& session) : m_session(session) {}

QCoro::Task<MediaFileListing> MediaService::getMyFiles(int page) {
    // The name passed here turns on the console line for a refusal in `listing`; the business and
    // corporation listings pass none and stay quiet.
    return listing(pagedPath(ApiPath(u"/media/files/my"_qs), page), u"getMyFiles"_qs);
}

QCoro::Task<MediaFileListing> MediaService::getBusinessFiles(QString businessId, int page) {
    // Built inside the task, so a refused id fails the task rather than the call.
    const QString path = pagedPath(ApiPath(u"/media/files/business"_qs).segment(businessId), page);
    MediaFileListing files = co_await listing(path, QString());
    co_return files;
}

QCoro::Task<MediaFileListing> MediaService::getCorporationFiles(QString corporationId, int page) {
    const QString path =
        pagedPath(ApiPath(u"/media/files/corporation"_qs).segment(corporationId), page);
    MediaFileListing files = co_await listing(path, QString());
    co_return files;
}

QCoro::Task<MediaFileListing> MediaService::listing(QString path, QString caller) {
    HClient client(m_session);
    const HResponse answer = co_await client.get(path, mediaLimit());
    MediaFileListing listing;
    if (answer.statusCode != 200) {
        listing.refusedStatus = answer.statusCode;
        if (!caller.isEmpty()) {
            AppConsole::line(caller + u": HTTP " + QString::number(answer.statusCode) + u' ' +
                             answer.text());
        }
        co_return listing;
    }
    const Json records = decodeListJson(answer.body);
    listing.files.reserve(records.size());
    // One record that can't be read throws and fails the whole page.
    for (const Json& record : records) {
        listing.files.push_back(MediaFile::fromJson(record));
    }
    co_return listing;
}

QCoro::Task<std::optional<QString>> MediaService::getDownloadUrl(QString fileId) {
    const QString path = ApiPath(u"/media"_qs).segment(fileId).toString() + u"/url";
    HClient client(m_session);
    HResolved resolved;
    // Just the refused redirect is turned into nothing; a lost connection or a timeout passes
    // through to the caller.
    try {
        resolved = co_await client.resolve(path, mediaLimit());
    } catch (const RedirectRefused&) {
        co_return std::nullopt;
    }
    if (resolved.head.statusCode != 200 || !isWebAddress(resolved.url)) {
        co_return std::nullopt;
    }
    // Fully encoded, so blanks and non-ASCII letters in the path leave as percent escapes and the
    // text can be used as an address unchanged.
    co_return resolved.url.toString(QUrl::FullyEncoded);
}

QCoro::Task<std::optional<MediaFile>> MediaService::uploadBytes(QByteArray bytes,
                                                                QString fileName) {
    // Visibility is fixed here; `uploadSingle` lets its caller choose it.
    return upload(MultipartPart::fromBytes(std::move(bytes), std::move(fileName)),
                  MediaVisibility::kCorporation);
}

QCoro::Task<std::optional<MediaFile>> MediaService::uploadSingle(QString fileName,
                                                                 QString filePath,
                                                                 QString visibility) {
    return upload(MultipartPart::fromFile(std::move(filePath), std::move(fileName)),
                  std::move(visibility));
}

QCoro::Task<std::optional<MediaFile>> MediaService::upload(MultipartPart part,
                                                           QString visibility) {
    // The file id is generated on each call, so uploading the same data twice asks for two
    // separate files, not a replacement.
    const QString path = ApiPath(u"/media/upload/single"_qs)
                             .query(u"fileId"_qs, generateUUID())
                             .query(u"visibility"_qs, visibility)
                             .toString();
    MultipartForm form;
    form.push_back(std::move(part));
    HClient client(m_session);
    const HResponse answer = co_await client.postMultipart(path, std::move(form), mediaLimit());
    // Every upload is a new file: a 200 that holds the record stored it as
    // surely as a 201, and calling it a failure invites a second copy.
    if (answer.statusCode != 201 && answer.statusCode != 200) {
        co_return std::nullopt;
    }
    co_return recordOf(answer);
}

QCoro::Task<std::optional<MediaFile>> MediaService::updateVisibility(QString fileId,
                                                                     QString visibility) {
    // Two paths are joined so that the query ends up last: the first holds the id, the second the
    // fixed part and the parameter. For id "7" the result starts with /media/files/7/visibility,
    // followed by the query.
    const QString path = ApiPath(u"/media/files"_qs).segment(fileId).toString() +
                         ApiPath(u"/visibility"_qs).query(u"visibility"_qs, visibility).toString();
    HClient client(m_session);
    const HResponse answer = co_await client.patch(path, std::nullopt, mediaLimit());
    if (answer.statusCode != 200) {
        co_return std::nullopt;
    }
    co_return recordOf(answer);
}

QCoro::Task<bool> MediaService::deleteFile(QString fileId) {
    const QString path = ApiPath(u"/media/files"_qs).segment(fileId).toString();
    HClient client(m_session);
    // Any other status gives false, so the result alone doesn't tell a file that is already gone
    // from one that may not be deleted.
    const HResponse answer = co_await client.del(path, {}, mediaLimit());
    // 200 is a delete done as surely as 204.
    co_return answer.statusCode == 204 || answer.statusCode == 200;
}

QCoro::Task<std::vector<MediaSearchHit>> MediaService::searchContent(QString businessId,
                                                                     QString query) {
    // The server reads this query as a form: a blank is "+".
    const QString path = ApiPath(u"/media/maintenance/search"_qs)
                             .query(u"businessId"_qs, businessId, ApiPath::QueryEncoding::Form)
                             .query(u"q"_qs, query, ApiPath::QueryEncoding::Form)
                             .toString();
    std::vector<MediaSearchHit> hits = co_await fetchRows<MediaSearchHit>(m_session, path);
    co_return hits;
}

QCoro::Task<MediaIntegrityReport> MediaService::integrity() {
    HClient client(m_session);
    const HResponse answer = co_await client.get(u"/media/maintenance/integrity"_qs);
    // A default report could pass for a finished check, so a refusal is thrown here.
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    co_return MediaIntegrityReport::fromJson(answer.json());
}
