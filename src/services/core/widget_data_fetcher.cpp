/*
 * Turns a handful of server calls into a widget snapshot. fetchSnapshot picks the calls by module
 * and awaits them one at a time; each goes through send(), which adds the token and the business
 * headers, and each helper interprets its own answer and supplies its own fallback. Some fallbacks
 * are zeros and others are empty values, and the aggregate relies on that difference: it runs
 * fetchSnapshot for each business in turn and sums only the figures that are present.
 */
#include "services/core/widget_data_fetcher.h"

#include <QDate>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "models/core/widget_aggregate_business.h"
#include "services/core/widget_http.h"
#include "util/date_time.h"
#include "util/decimal.h"
#include "util/finance/income_per_day.h"
#include "util/http/api_path.h"
#include "util/json_error.h"
#include "util/json_fields.h"
#include "util/json_qt.h"

namespace {

// The value is wrapped in an array even when there is just one, giving for example
// {"propertyName": "passive", "filterType": "equal", "filterValue": [false]}.
Json widgetFilter(const char* property, const char* type, Json value) {
    Json filter = Json::object();
    filter["propertyName"] = property;
    filter["filterType"] = type;
    filter["filterValue"] = Json::array({std::move(value)});
    return filter;
}

QString widgetToday() {
    const DateTime now = DateTime::now().toLocal();
    return QDate(now.year(), now.month(), now.day()).toString(Qt::ISODate);
}

// Midnight at the start of the current month by the device's local clock, written without a zone
// offset: on the 17th the text still ends in -01T00:00:00.
QString widgetMonthStart() {
    const DateTime now = DateTime::now().toLocal();
    return QDate(now.year(), now.month(), 1).toString(Qt::ISODate) + u"T00:00:00";
}

// A number read from a record; absent or null is nothing, another kind fails.
std::optional<double> widgetNumber(const Json& object, const char* key) {
    const Json* value = JsonFields::find(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_number()) {
        throw std::runtime_error(std::string(key) + " is not a number");
    }
    return value->get<double>();
}

// Cuts the fraction towards zero, so 3.9 becomes 3. An absent count stays absent, and a value of
// another kind throws through widgetNumber.
std::optional<int> widgetCount(const Json& object, const char* key) {
    const std::optional<double> value = widgetNumber(object, key);
    if (!value) {
        return std::nullopt;
    }
    return int(std::trunc(*value));
}

}  // namespace

// json() parses anew on each call and can throw on a malformed body, so callers use it inside a
// try block.
struct WidgetDataFetcher::Answer {
    int status = 0;
    QByteArray body;

    Json json() const { return JsonQt::parse(body); }
};

// Passed by value to each request coroutine, so the texts live in that coroutine's frame while it
// is suspended.
struct WidgetDataFetcher::Target {
    QString token;
    QString baseUrl;
    QString businessId;
    QString corporationId;
};

WidgetDataFetcher::WidgetDataFetcher() : m_network(new QNetworkAccessManager) {
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

// Deletion is left to the event loop, so the manager is not destroyed in the middle of handling
// one of its own events.
WidgetDataFetcher::~WidgetDataFetcher() {
    m_network->deleteLater();
}

// Gives nothing only when widgetHttpSend has no answer; an HTTP error comes back with its status,
// which is why callers test for 200 themselves. The path is appended directly to the base URL and
// must start with a slash.
QCoro::Task<std::optional<WidgetDataFetcher::Answer>> WidgetDataFetcher::send(
    Target target, QByteArray method, QString path, std::optional<QByteArray> body) {
    QNetworkRequest request(QUrl(target.baseUrl + path));
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Authorization", "Bearer " + target.token.toUtf8());
    request.setRawHeader("corporationId", target.corporationId.toUtf8());
    request.setRawHeader("businessId", target.businessId.toUtf8());
    std::optional<WidgetHttpAnswer> answer =
        co_await widgetHttpSend(*m_network, request, method, body, kCallLimit);
    if (!answer) {
        co_return std::nullopt;
    }
    Answer result{answer->status, answer->body};
    co_return result;
}

// Only existence matters, so a single row is requested. Any failure reads as no revenue hours, and
// monthlyTotals then sums the records unreduced.
QCoro::Task<bool> WidgetDataFetcher::hasRevenueHours(Target target) {
    Json grid = Json::object();
    grid["page"] = 0;
    grid["pageSize"] = 1;
    grid["filters"] =
        Json::array({widgetFilter("businessId", "equal", Json(JsonQt::toStd(target.businessId))),
                     widgetFilter("passive", "equal", false)});
    const auto answer =
        co_await send(target, "POST", u"/business-revenue-hour/grid"_qs, JsonQt::serialize(grid));
    if (!answer || answer->status != 200) {
        co_return false;
    }
    try {
        const Json rows = answer->json();
        co_return rows.is_array() && !rows.empty();
    } catch (const std::exception&) {
        co_return false;
    }
}

// Returns income first, expense second. A failed call or an unreadable record gives zeros for
// both, never a partial sum.
QCoro::Task<std::pair<double, double>> WidgetDataFetcher::monthlyTotals(Target target) {
    Json grid = Json::object();
    grid["page"] = 0;
    grid["pageSize"] = 500;
    grid["sortField"] = "date";
    grid["sortOrder"] = -1;
    grid["filters"] = Json::array(
        {widgetFilter("businessId", "equal", Json(JsonQt::toStd(target.businessId))),
         widgetFilter("passive", "equal", false),
         widgetFilter("date", "greaterThanOrEqualTo", Json(JsonQt::toStd(widgetMonthStart())))});
    const auto answer = co_await send(target, "POST", u"/business-revenue-tracking/grid"_qs,
                                      JsonQt::serialize(grid));
    if (!answer || answer->status != 200) {
        co_return std::pair<double, double>{0, 0};
    }
    try {
        const Json rows = answer->json();
        if (!rows.is_array()) {
            co_return std::pair<double, double>{0, 0};
        }
        std::vector<Json> records(rows.begin(), rows.end());
        // When the business has revenue hours, its income entries are treated as running totals of
        // the day: 100 and later 250 on the same day are meant to count as 250, not 350. The list
        // is therefore reduced before anything is summed.
        const bool runningTotals = co_await hasRevenueHours(target);
        if (runningTotals) {
            records = keepLatestIncomePerDay(
                records, [](const Json& r) { return JsonFields::dateTimeOfAnyKind(r, "date"); },
                [](const Json& r) { return isIncomeTypeName(JsonFields::text(r, "type")); });
        }
        // Summed as Decimal so that binary rounding does not build up over many records; the
        // conversion back to double happens once, at the end.
        Decimal income;
        Decimal expense;
        for (const Json& record : records) {
            const std::optional<QString> type = JsonFields::text(record, "type");
            // A missing amount counts as 0, but one that is not a number throws and discards both
            // totals.
            const Decimal amount = Decimal::fromDouble(widgetNumber(record, "amount").value_or(0));
            if (isIncomeTypeName(type)) {
                income += amount;
            } else if (type == u"Gider") {
                // A record that is neither income nor "Gider" enters neither sum.
                expense += amount;
            }
        }
        co_return std::pair<double, double>{income.toDouble(), expense.toDouble()};
    } catch (const std::exception&) {
        co_return std::pair<double, double>{0, 0};
    }
}

QCoro::Task<int> WidgetDataFetcher::attendanceProblems(Target target) {
    const QString today = widgetToday();
    const QString path = ApiPath(u"/attendance-report/daily-work"_qs)
                             .query(u"startDate"_qs, today)
                             .query(u"endDate"_qs, today)
                             .toString();
    const auto answer = co_await send(target, "GET", path, std::nullopt);
    if (!answer || answer->status != 200) {
        co_return 0;
    }
    try {
        const Json rows = answer->json();
        int problems = 0;
        for (const Json& row : rows) {
            // A row counts by what it holds; a member of another kind is no
            // problem and must not void the other rows.
            const Json* status = JsonFields::find(row, "complianceStatus");
            const Json* incomplete = JsonFields::find(row, "hasIncompletePunches");
            // Both conditions feed one increment, so an employee row that is LATE and also has
            // incomplete punches counts once, not twice.
            const bool lateOrAbsent =
                status &&
                (*status == "LATE" || *status == "LATE_AND_EARLY_EXIT" || *status == "ABSENT");
            if (lateOrAbsent || (incomplete && *incomplete == true)) {
                ++problems;
            }
        }
        // A body that is not an array reports 0, whatever the loop has counted.
        co_return rows.is_array() ? problems : 0;
    } catch (const std::exception&) {
        co_return 0;
    }
}

// A yes or no answer expressed as 1 or 0, so that the aggregate sum becomes the number of
// businesses in debt. Both flags must be true; a debt flag without a connection counts as 0.
QCoro::Task<int> WidgetDataFetcher::debtCount(Target target) {
    const auto answer = co_await send(target, "GET", u"/ivd/debt-status"_qs, std::nullopt);
    if (!answer || answer->status != 200) {
        co_return 0;
    }
    try {
        const Json status = answer->json();
        const bool owes = status.is_object() && JsonFields::flag(status, "connected") == true &&
                          JsonFields::flag(status, "hasDebt") == true;
        co_return owes ? 1 : 0;
    } catch (const std::exception&) {
        co_return 0;
    }
}

// Asset faults first, inventory requests second. Failure gives empty values rather than zeros,
// which keeps "unknown" apart from "none open"; one count of the wrong kind empties both.
QCoro::Task<std::pair<std::optional<int>, std::optional<int>>> WidgetDataFetcher::activeCounts(
    Target target) {
    using Counts = std::pair<std::optional<int>, std::optional<int>>;
    const QString path =
        ApiPath(u"/daily-digest"_qs).query(u"businessId"_qs, target.businessId).toString();
    const auto answer = co_await send(target, "GET", path, std::nullopt);
    if (!answer || answer->status != 200) {
        co_return Counts{};
    }
    try {
        const Json digest = answer->json();
        co_return Counts{widgetCount(digest, "activeAssetFaults"),
                         widgetCount(digest, "activeInventoryRequests")};
    } catch (const std::exception&) {
        co_return Counts{};
    }
}

// Three outcomes: empty when the device could not be looked up, false when its record has no
// usable connection time, and otherwise the result of the age check.
QCoro::Task<std::optional<bool>> WidgetDataFetcher::deviceOnline(Target target, QString deviceId) {
    std::optional<Answer> answer;
    try {
        const QString path = ApiPath(u"/pdks-device"_qs).segment(deviceId).toString();
        answer = co_await send(target, "GET", path, std::nullopt);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    if (!answer || answer->status != 200) {
        co_return std::nullopt;
    }
    Json device;
    try {
        device = answer->json();
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    std::optional<DateTime> last;
    try {
        last = JsonFields::dateTime(device, "lastConnectionTime");
    } catch (const std::exception&) {
        co_return false;  // not a date
    }
    if (!last) {
        co_return false;
    }
    // Both sides are in microseconds, so the 300-second window is 300,000,000. A terminal last
    // heard from exactly 300 seconds ago is still online; at 301 it is not.
    const int64_t age = DateTime::now().microsecondsSinceEpoch() - last->microsecondsSinceEpoch();
    co_return age <= std::chrono::microseconds(kOnlineWindow).count();
}

// Figures whose module is missing are never assigned, so they stay empty instead of showing 0. For
// finance the totals are always assigned, as zeros if the call fails.
QCoro::Task<WidgetSnapshot> WidgetDataFetcher::fetchSnapshot(
    QString token, QSet<QString> modules, QString baseUrl, QString businessId, QString businessName,
    QString corporationId, int pendingSyncCount, std::optional<QString> pdksDeviceId,
    std::optional<QString> pdksDeviceName) {
    const Target target{token, baseUrl, businessId, corporationId};
    const bool finance = modules.contains(u"FinanceManager"_qs);
    const bool pdks = modules.contains(u"PdksManager"_qs);
    const bool assets = modules.contains(u"AssetManager"_qs);
    const bool stock = modules.contains(u"StockManager"_qs);
    WidgetSnapshot snapshot;
    snapshot.businessName = businessName;
    snapshot.pendingSyncCount = pendingSyncCount;
    if (finance) {
        const auto [income, expense] = co_await monthlyTotals(target);
        snapshot.monthlyIncome = income;
        snapshot.monthlyExpense = expense;
    }
    if (pdks) {
        snapshot.attendanceProblemCount = co_await attendanceProblems(target);
    }
    if (finance) {
        snapshot.businessDebtCount = co_await debtCount(target);
    }
    // One request serves both modules, but each figure is copied only for the module that grants
    // it.
    if (assets || stock) {
        const auto [faults, requests] = co_await activeCounts(target);
        if (assets) {
            snapshot.activeAssetFaultCount = faults;
        }
        if (stock) {
            snapshot.activeMaterialRequestCount = requests;
        }
    }
    if (pdksDeviceId && pdks) {
        snapshot.deviceOnline = co_await deviceOnline(target, *pdksDeviceId);
        snapshot.deviceName = pdksDeviceName;
    }
    snapshot.generatedAt = DateTime::now().toLocal().toQDateTime();
    co_return snapshot;
}

namespace {

// The sum stays empty until a first value arrives: empty plus empty is empty, empty plus 0 is 0,
// and then 0 plus 3 is 3.
void widgetAdd(std::optional<int>& sum, const std::optional<int>& value) {
    if (value) {
        sum = sum.value_or(0) + *value;
    }
}

}  // namespace

QCoro::Task<WidgetSnapshot> WidgetDataFetcher::fetchAggregateSnapshot(
    QString token, QString baseUrl, QList<WidgetAggregateBusiness> businesses,
    int pendingSyncCount) {
    WidgetSnapshot total;
    total.businessName = u"Tüm İşletmeler (%1)"_qs.arg(businesses.size());
    total.pendingSyncCount = pendingSyncCount;
    // Income doubles as the marker that at least one business had finance figures; expense needs
    // no marker because it is added only together with income.
    std::optional<Decimal> income;
    Decimal expense;
    for (const WidgetAggregateBusiness& business : businesses) {
        // Each business is fetched with 0 pending records, since the caller's total is already set
        // above, and without a device, so the aggregate carries no device state.
        const WidgetSnapshot one =
            co_await fetchSnapshot(token, business.accessibleModules, baseUrl, business.id,
                                   business.name, business.corporationId, 0);
        if (one.monthlyIncome) {
            income = income.value_or(Decimal()) + Decimal::fromDouble(*one.monthlyIncome);
            expense += Decimal::fromDouble(one.monthlyExpense.value_or(0));
        }
        widgetAdd(total.attendanceProblemCount, one.attendanceProblemCount);
        widgetAdd(total.businessDebtCount, one.businessDebtCount);
        widgetAdd(total.activeAssetFaultCount, one.activeAssetFaultCount);
        widgetAdd(total.activeMaterialRequestCount, one.activeMaterialRequestCount);
    }
    // With no finance figures at all, both totals stay empty rather than becoming 0.
    if (income) {
        total.monthlyIncome = income->toDouble();
        total.monthlyExpense = expense.toDouble();
    }
    total.generatedAt = DateTime::now().toLocal().toQDateTime();
    co_return total;
}
