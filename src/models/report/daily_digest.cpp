/*
 * Builds the daily digest and the revenue breakdown from the server's JSON, from the outer object
 * inwards. The two outer records hand their nested objects and lists to shared templates, which
 * check the shape and call the inner record's own fromJson. An error thrown at any depth ends the
 * whole read, so callers get a complete record or none. Missing totals become 0, while values
 * whose absence means something stay none.
 */
#include "models/report/daily_digest.h"

#include <string>

#include "util/json_error.h"
#include "util/json_fields.h"
#include "util/json_integer_fields.h"
#include "util/json_real_fields.h"
#include "util/json_truncated_fields.h"
#include "util/lenient_date_time.h"

namespace {

// Each fromJson calls this first, so it also holds when a record is read directly and not through
// the templates below. The given name opens the message, as in "revenue: not an object".
void digestRequireObject(const Json& json, const char* what) {
    if (!json.is_object()) {
        throw JsonError(std::string(what) + ": not an object");
    }
}

// True only for the JSON true; anything else, of any kind, is false.
bool digestIsJsonTrue(const Json& object, std::string_view key) {
    const Json* value = JsonFields::find(object, key);
    // The kind is tested before get, so the number 1 or the text "true" gives false instead of an
    // error.
    return value && value->is_boolean() && value->get<bool>();
}

// A nested record read from an object; absent or null give none.
template <typename Record>
std::optional<Record> digestNested(const Json& object, std::string_view key) {
    const Json* value = JsonFields::find(object, key);
    if (!value || value->is_null()) {
        return std::nullopt;
    }
    if (!value->is_object()) {
        throw JsonError("\"" + std::string(key) + "\" is not an object");
    }
    // Works for any type with a static fromJson that takes an object and returns the record.
    return Record::fromJson(*value);
}

// A list of records, one per object; absent or null give an empty list.
template <typename Record>
std::vector<Record> digestList(const Json& object, std::string_view key) {
    const Json* value = JsonFields::find(object, key);
    if (!value || value->is_null()) {
        return {};
    }
    if (!value->is_array()) {
        throw JsonError("\"" + std::string(key) + "\" is not a list");
    }
    std::vector<Record> records;
    records.reserve(value->size());
    for (const Json& element : *value) {
        // One bad element, null included, rejects the whole list instead of being skipped, so the
        // result has as many records as the array, in the same order.
        if (!element.is_object()) {
            throw JsonError("\"" + std::string(key) + "\" holds a value that is not an object");
        }
        records.push_back(Record::fromJson(element));
    }
    return records;
}

}  // namespace

RevenueSummary RevenueSummary::fromJson(const Json& json) {
    digestRequireObject(json, "revenue");
    RevenueSummary summary;
    summary.amount = JsonRealFields::real(json, "amount").value_or(0.0);
    // Stays none when missing, so that "no comparison" is not taken for a change of 0 percent; the
    // amount above has no such distinction.
    summary.percentChange = JsonRealFields::real(json, "percentChange");
    return summary;
}

TaxDebtStatus TaxDebtStatus::fromJson(const Json& json) {
    digestRequireObject(json, "taxDebt");
    TaxDebtStatus status;
    // Only a clear true counts as connected. The debt flag below keeps three states: debt, no
    // debt, and none for not told.
    status.connected = digestIsJsonTrue(json, "connected");
    status.hasDebt = JsonFields::flag(json, "hasDebt");
    return status;
}

AttendanceIssue AttendanceIssue::fromJson(const Json& json) {
    digestRequireObject(json, "attendance issue");
    AttendanceIssue issue;
    issue.employeeName = JsonFields::text(json, "employeeName");
    issue.complianceStatus = JsonFields::text(json, "complianceStatus");
    // The three minute counts have no fallback, so a missing count is not shown as 0 minutes.
    issue.lateMinutes = JsonIntegerFields::integer(json, "lateMinutes");
    issue.earlyExitMinutes = JsonIntegerFields::integer(json, "earlyExitMinutes");
    issue.missingMinutes = JsonIntegerFields::integer(json, "missingMinutes");
    return issue;
}

DailyDigestResponse DailyDigestResponse::fromJson(const Json& json) {
    digestRequireObject(json, "daily digest");
    DailyDigestResponse digest;
    digest.date = lenientDateTime(json, "date");
    // none when the server sent no revenue, which differs from a summary whose amount is 0.
    digest.revenue = digestNested<RevenueSummary>(json, "revenue");
    digest.attendanceIssues = digestList<AttendanceIssue>(json, "attendanceIssues");
    digest.taxDebt = digestNested<TaxDebtStatus>(json, "taxDebt");
    digest.aiCommentary = JsonFields::text(json, "aiCommentary");
    // Both counts stay none when absent, unlike legacyTypeCount in RevenueDetails, which falls
    // back to 0.
    digest.activeAssetFaults = JsonTruncatedFields::integer(json, "activeAssetFaults");
    digest.activeInventoryRequests = JsonTruncatedFields::integer(json, "activeInventoryRequests");
    return digest;
}

RevenueEntry RevenueEntry::fromJson(const Json& json) {
    digestRequireObject(json, "revenue entry");
    RevenueEntry entry;
    entry.time = lenientDateTime(json, "time");
    entry.type = JsonFields::text(json, "type");
    entry.amount = JsonRealFields::real(json, "amount").value_or(0.0);
    entry.description = JsonFields::text(json, "description");
    const Json* counted = JsonFields::find(json, "counted");
    // The reverse of digestIsJsonTrue: an entry counts unless the server sends exactly the JSON
    // false. Absent, null, 0 and the text "false" all leave it counted.
    entry.counted = !(counted && counted->is_boolean() && !counted->get<bool>());
    return entry;
}

RevenueDay RevenueDay::fromJson(const Json& json) {
    digestRequireObject(json, "revenue day");
    RevenueDay day;
    day.date = lenientDateTime(json, "date");
    day.income = JsonRealFields::real(json, "income").value_or(0.0);
    day.expense = JsonRealFields::real(json, "expense").value_or(0.0);
    // Taken from the server and not worked out here: income 100 and expense 40 without a "net"
    // give 0, not 60.
    day.net = JsonRealFields::real(json, "net").value_or(0.0);
    day.entries = digestList<RevenueEntry>(json, "entries");
    return day;
}

RevenueDetails RevenueDetails::fromJson(const Json& json) {
    digestRequireObject(json, "revenue details");
    RevenueDetails details;
    details.periodStart = lenientDateTime(json, "periodStart");
    details.periodEnd = lenientDateTime(json, "periodEnd");
    details.hasHours = digestIsJsonTrue(json, "hasHours");
    details.income = JsonRealFields::real(json, "income").value_or(0.0);
    details.expense = JsonRealFields::real(json, "expense").value_or(0.0);
    details.net = JsonRealFields::real(json, "net").value_or(0.0);
    // none means there is no earlier period to compare with, whereas 0 is a real result.
    details.previousNet = JsonRealFields::real(json, "previousNet");
    details.legacyTypeCount = JsonTruncatedFields::integer(json, "legacyTypeCount").value_or(0);
    // Each day reads its own entries in turn, so a malformed entry in one day fails the details as
    // a whole.
    details.days = digestList<RevenueDay>(json, "days");
    return details;
}
