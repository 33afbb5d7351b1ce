/*
 * Both calls go straight to the server through an HClient built per call, with no box and no
 * journal, so a failure reaches the caller. The id that generate returns is the text that scan
 * later takes back as its token.
 */
#include "services/personnel/attendance_qr_service.h"

#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/h_client.h"
#include "util/json_error.h"
#include "util/json_qt.h"
#include "util/lenient_date_time.h"

namespace {

const QString kAttendanceQr = QStringLiteral("/attendance-qr");

}  // namespace

QCoro::Task<AttendanceQrToken> AttendanceQrService::generate() {
    HClient client(m_session);
    const HResponse answer = co_await client.post(kAttendanceQr);
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    const Json object = answer.json();
    // Checked before anything is read: a missing, non-text or empty id raises JsonError, so a
    // token handed out has an id to show.
    if (!object.is_object() || !object.contains("id") || !object.at("id").is_string() ||
        object.at("id").get<std::string>().empty()) {
        throw JsonError("a token answer needs a text id");
    }
    AttendanceQrToken token;
    token.id = JsonQt::toQString(object.at("id").get<std::string>());
    token.expiresAt = lenientDateTimeOfAnyKind(object, "expiresAt");
    co_return token;
}

QCoro::Task<> AttendanceQrService::scan(QString token, QString logType) {
    // For the token "ab1" the path is "/attendance-qr/ab1/scan".
    const QString path = ApiPath(kAttendanceQr).segment(token).toString() + QStringLiteral("/scan");
    Json body = Json::object();
    body["logType"] = JsonQt::toStd(logType);
    HClient client(m_session);
    const HResponse answer = co_await client.post(path, body);
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
}
