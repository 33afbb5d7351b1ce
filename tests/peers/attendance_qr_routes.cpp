/*
 * Issues short-lived check-in tokens and judges the scans made of them. A POST to the bare path
 * draws a random token, saves it with its expiry and returns it. A POST to that token's scan path
 * looks the record up in the same collection and compares its expiry with the clock. The two calls
 * share nothing but that record, so both need the same RecordCollections.
 */
#include "peers/attendance_qr_routes.h"

#include <chrono>
#include <ctime>
#include <iomanip>
#include <random>
#include <sstream>

namespace {

constexpr std::chrono::seconds kLifetime{60};

RestAnswer qrMessage(int status, const std::string& message) {
    return {status, Json{{"message", message}}.dump()};
}

std::string randomToken() {
    std::random_device random;
    std::ostringstream text;
    // Four 32-bit draws of 8 hex digits give 32 characters. The width holds for one output only,
    // so it is set in each round, and the zero fill keeps a draw of 0x1f as "0000001f".
    for (int i = 0; i < 4; ++i) {
        text << std::hex << std::setw(8) << std::setfill('0') << random();
    }
    return text.str();
}

std::string utcText(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    std::ostringstream text;
    text << std::put_time(&parts, "%Y-%m-%dT%H:%M:%SZ");
    return text.str();
}

int64_t epochSeconds(std::chrono::system_clock::time_point when) {
    return std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
}

RestAnswer scan(const RecordCollections& collections, const std::string& token,
                const std::string& body) {
    Json request;
    try {
        request = Json::parse(body);
    } catch (const std::exception&) {
        return qrMessage(400, "Geçersiz istek.");
    }
    const std::string logType = request.is_object() ? request.value("logType", "") : "";
    if (logType != "IN" && logType != "OUT") {
        return qrMessage(400, "Geçersiz kayıt türü.");
    }
    const std::optional<Json> issued = collections.find("/attendance-qr", token);
    const auto now = std::chrono::system_clock::now();
    // A record without "expiresAtEpoch" reads as 0 and counts as expired. An expiry of 1060 still
    // passes at second 1059 and is refused at 1060. A successful scan leaves the token in place,
    // so it can be scanned again until then.
    if (!issued || issued->value("expiresAtEpoch", int64_t{0}) <= epochSeconds(now)) {
        return qrMessage(400, "QR kodu geçersiz veya süresi dolmuş.");
    }
    return {200, Json::object().dump()};
}

}  // namespace

std::optional<RestAnswer> answerAttendanceQr(RecordCollections& collections,
                                             const RecordedRequest& request,
                                             const std::vector<std::string>& segments) {
    if (request.method != "POST" || segments.empty() || segments[0] != "attendance-qr") {
        return std::nullopt;
    }
    if (segments.size() == 1) {
        const auto expiry = std::chrono::system_clock::now() + kLifetime;
        // The epoch number is kept for the comparison in scan and left out of the answer, which
        // carries the text form.
        const Json token{{"id", randomToken()},
                         {"expiresAt", utcText(expiry)},
                         {"expiresAtEpoch", epochSeconds(expiry)}};
        collections.save("/attendance-qr", token);
        return RestAnswer{200, Json{{"id", token["id"]}, {"expiresAt", token["expiresAt"]}}.dump()};
    }
    if (segments.size() == 3 && segments[2] == "scan") {
        return scan(collections, segments[1], request.body);
    }
    return std::nullopt;
}
