/*
 * Lists, saves, removes and seeds holidays by direct server calls, with no box and no journal, so
 * failures go to the caller. Holidays stay raw Json: the list is checked only for being an array
 * and is then ordered by day, which tolerates a missing or unreadable date.
 */
#include "services/personnel/holiday_service.h"

#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/h_client.h"
#include "util/json_error.h"
#include "util/json_fields.h"
#include "util/json_integer_fields.h"
#include "util/json_qt.h"
#include "util/registry.h"
#include "util/session_context.h"

#include <algorithm>

namespace {

const QString kHolidays = QStringLiteral("/employee-holiday");

HClient holidayClient() {
    return HClient(Registry::global().find<SessionContext>());
}

}  // namespace

QCoro::Task<std::vector<Json>> HolidayService::list(int year) {
    HClient client = holidayClient();
    const QString path =
        ApiPath(kHolidays).query(QStringLiteral("year"), QString::number(year)).toString();
    // Path, limit and call are named locals of the coroutine, so they stay alive until the awaited
    // request has finished.
    const std::optional<HTimeLimit> limit;
    QCoro::Task<HResponse> call = client.get(path, limit);
    const HResponse answer = co_await std::move(call);
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    const Json list = answer.json();
    if (!list.is_array()) {
        throw JsonError("a holiday list needs an array");
    }
    std::vector<Json> holidays(list.begin(), list.end());
    // Holidays without a readable day go last. The sort is stable, so these and holidays on the
    // same day keep the server's order: none, 2024-05-01, 2024-01-01 becomes 2024-01-01,
    // 2024-05-01, none.
    std::stable_sort(holidays.begin(), holidays.end(), [](const Json& a, const Json& b) {
        const std::optional<QDate> dayA = day(a);
        const std::optional<QDate> dayB = day(b);
        return dayA && (!dayB || *dayA < *dayB);
    });
    co_return holidays;
}

std::optional<QDate> HolidayService::day(const Json& holiday) {
    const Json* value = JsonFields::find(holiday, "date");
    if (!value || !value->is_string()) {
        return std::nullopt;
    }
    // Only the first ten characters count, so "2024-05-01T00:00:00" reads as 1 May 2024. A day
    // that does not exist, such as "2024-02-30", gives nothing.
    const QDate day =
        QDate::fromString(JsonQt::toQString(value->get<std::string>()).left(10), Qt::ISODate);
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

QCoro::Task<> HolidayService::save(std::optional<QString> id, DateTime date, QString name,
                                   bool closed) {
    Json body = Json::object();
    // Without an id the key is still sent, holding null, so the body has the same four keys either
    // way.
    body["id"] = id ? Json(JsonQt::toStd(*id)) : Json(nullptr);
    // The time is cut off at the "T" and only the day is sent: "2024-05-01T00:00:00" becomes
    // "2024-05-01".
    body["date"] = JsonQt::toStd(date.toIso8601().section(u'T', 0, 0));
    body["name"] = JsonQt::toStd(name);
    body["closed"] = closed;
    HClient client = holidayClient();
    const QString path = kHolidays;
    const std::optional<Json> sent = std::move(body);
    const std::optional<HTimeLimit> limit;
    QCoro::Task<HResponse> call = client.post(path, sent, limit);
    const HResponse answer = co_await std::move(call);
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
}

QCoro::Task<> HolidayService::remove(QString id) {
    HClient client = holidayClient();
    const QString path = ApiPath(kHolidays).segment(id).toString();
    const HttpHeaders headers;
    const std::optional<HTimeLimit> limit;
    QCoro::Task<HResponse> call = client.del(path, headers, limit);
    const HResponse answer = co_await std::move(call);
    if (answer.statusCode != 200 && answer.statusCode != 204) {
        throw apiExceptionFromResponse(answer);
    }
}

QCoro::Task<int64_t> HolidayService::seedFixed(int year) {
    HClient client = holidayClient();
    const QString path = ApiPath(kHolidays)
                             .segment(QStringLiteral("seed-fixed"))
                             .query(QStringLiteral("year"), QString::number(year))
                             .toString();
    const std::optional<Json> empty;
    const std::optional<HTimeLimit> limit;
    QCoro::Task<HResponse> call = client.post(path, empty, limit);
    const HResponse answer = co_await std::move(call);
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    const Json object = answer.json();
    // The count is lenient, since the seeding was already accepted with a 200: {"added": 8} gives
    // 8, and a list or an object without that number gives 0.
    co_return object.is_object() ? JsonIntegerFields::integer(object, "added").value_or(0) : 0;
}
