/*
 * Reads the weekly digest answer into plain structs. The top-level read checks the kinds of the
 * keys it does not keep, then passes each section through a helper that turns a missing one into
 * an empty object, so the section readers need no case for absence. A wrong kind throws JsonError
 * and no partial digest is returned.
 */
#include "models/report/weekly_digest.h"

#include <string>

#include "util/json_error.h"
#include "util/json_fields.h"
#include "util/json_qt.h"
#include "util/json_real_fields.h"
#include "util/json_truncated_fields.h"
#include "util/lenient_date_time.h"

namespace {

// The section under `key`, or an empty object when it is absent or null.
Json weeklySection(const Json& json, std::string_view key) {
    const Json* found = JsonFields::find(json, key);
    if (!found || found->is_null()) {
        // An empty object gives the section readers nothing to find, so a missing revenue section
        // ends as amount 0 with no percentage.
        return Json::object();
    }
    if (!found->is_object()) {
        throw JsonError("weekly digest: \"" + std::string(key) + "\" is not an object");
    }
    return *found;
}

// Absent or null gives an empty list, but an element of another kind than text does not fail the
// read as a non-list does.
QStringList weeklySuggestions(const Json& json) {
    QStringList suggestions;
    const Json* found = JsonFields::find(json, "improvementSuggestions");
    if (!found || found->is_null()) {
        return suggestions;
    }
    if (!found->is_array()) {
        throw JsonError("weekly digest: \"improvementSuggestions\" is not a list");
    }
    for (const Json& element : *found) {
        // Text is taken by its value because dump() would keep the JSON quotes around it; other
        // elements have no such quotes, so 3 becomes "3" and true becomes "true".
        suggestions.append(element.is_string() ? JsonQt::text(element)
                                               : QString::fromStdString(element.dump()));
    }
    return suggestions;
}

// Keys the answer carries but the card does not show: only their kind is checked.
void checkWeeklyUnusedKeys(const Json& json) {
    // The result is dropped on purpose: the call is made for the JsonError it throws when the
    // value is no text.
    JsonFields::text(json, "businessId");
    const Json taxDebt = weeklySection(json, "taxDebt");
    JsonFields::flag(taxDebt, "hasDebt");
}

}  // namespace

WeeklyRevenueSummary WeeklyRevenueSummary::fromJson(const Json& json) {
    if (!json.is_object()) {
        throw JsonError("weekly revenue: not an object");
    }
    WeeklyRevenueSummary summary;
    summary.amount = JsonRealFields::real(json, "amount").value_or(0.0);
    // No fallback to 0 here, unlike the amount: 0 would claim an unchanged week, while none says
    // there is no comparison.
    summary.percentChange = JsonRealFields::real(json, "percentChange");
    return summary;
}

CountComparison CountComparison::fromJson(const Json& json) {
    if (!json.is_object()) {
        throw JsonError("count comparison: not an object");
    }
    CountComparison comparison;
    comparison.count = JsonTruncatedFields::integer(json, "count").value_or(0);
    comparison.previousCount = JsonTruncatedFields::integer(json, "previousCount").value_or(0);
    // The percentage is cut as well, so -12.7 reads as -12, not -13.
    comparison.percentChange = JsonTruncatedFields::integer(json, "percentChange");
    return comparison;
}

WeeklyDigestResponse WeeklyDigestResponse::fromJson(const Json& json) {
    if (!json.is_object()) {
        throw JsonError("weekly digest: not an object");
    }
    checkWeeklyUnusedKeys(json);
    WeeklyDigestResponse digest;
    digest.weekStart = lenientDateTime(json, "weekStart");
    digest.weekEnd = lenientDateTime(json, "weekEnd");
    digest.revenue = WeeklyRevenueSummary::fromJson(weeklySection(json, "revenue"));
    digest.attendanceIssues = CountComparison::fromJson(weeklySection(json, "attendanceIssues"));
    digest.inventoryRequests = CountComparison::fromJson(weeklySection(json, "inventoryRequests"));
    digest.assetFaults = CountComparison::fromJson(weeklySection(json, "assetFaults"));
    digest.improvementSuggestions = weeklySuggestions(json);
    digest.aiCommentary = JsonFields::text(json, "aiCommentary");
    return digest;
}
