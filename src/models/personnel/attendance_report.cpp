/*
 * Converts the attendance report's records between JSON and structs. The day summary and the daily
 * work row go both ways, the dashboard counters are built from numbers and only written, and the
 * weekly workload and the legal warning are only read. The first three finish by taking the record
 * defaults, with authors left none when nobody is signed in; the last two have no record fields to
 * fill. The summary and the work row share many key names but differ in how they read and write
 * them, so a change to one should not be copied blindly to the other.
 */
#include "models/personnel/attendance_report.h"

#include "models/core/put_always.h"
#include "models/core/record_defaults.h"
#include "util/json_fields.h"
#include "util/json_integer_fields.h"
#include "util/json_truncated_fields.h"
#include "util/lenient_date_time.h"

namespace {

// The fallback replaces an absent count, not a bad one: a value that is no number throws before
// value_or is reached. With a fallback of 0, 12.7 gives 12 and a missing key gives 0.
int64_t truncatedOr(const Json& json, std::string_view key, int64_t fallback) {
    return JsonTruncatedFields::integer(json, key).value_or(fallback);
}

// Plain integers have no none, so the key is written each time, a zero included.
void putCount(Json& json, const char* key, int64_t value) {
    json[key] = value;
}

}  // namespace

// The leniency covers date-times and minute counts alone. A "netWorkMinutes" of "450" reads as 450
// and an unreadable "actualSignIn" as none, but a number in "systemNote" still throws.
DailyAttendanceSummary DailyAttendanceSummary::fromJson(const Json& json) {
    DailyAttendanceSummary s;
    s.id = JsonFields::text(json, "id");
    s.corporationId = JsonFields::text(json, "corporationId");
    s.businessId = JsonFields::text(json, "businessId");
    s.employeeId = JsonFields::text(json, "employeeId");
    s.reportDate = lenientDateTimeOfAnyKind(json, "reportDate");
    s.actualSignIn = lenientDateTimeOfAnyKind(json, "actualSignIn");
    s.actualSignOut = lenientDateTimeOfAnyKind(json, "actualSignOut");
    s.plannedIn = lenientDateTimeOfAnyKind(json, "plannedIn");
    s.plannedOut = lenientDateTimeOfAnyKind(json, "plannedOut");
    // The four counts stay optional, so an absent or unreadable one is none and can be told from a
    // real 0. toJson then writes it as null.
    s.totalBreakMinutes = JsonIntegerFields::wholeNumber(json, "totalBreakMinutes");
    s.netWorkMinutes = JsonIntegerFields::wholeNumber(json, "netWorkMinutes");
    s.overTimeMinutes = JsonIntegerFields::wholeNumber(json, "overTimeMinutes");
    s.missingMinutes = JsonIntegerFields::wholeNumber(json, "missingMinutes");
    s.complianceStatus = JsonFields::text(json, "complianceStatus");
    s.hasIncompletePunches = JsonFields::flag(json, "hasIncompletePunches");
    s.systemNote = JsonFields::text(json, "systemNote");
    s.passive = JsonFields::flag(json, "passive");
    s.createTime = lenientDateTimeOfAnyKind(json, "createTime");
    s.updateTime = lenientDateTimeOfAnyKind(json, "updateTime");
    s.createdBy = JsonFields::text(json, "createdBy");
    s.updatedBy = JsonFields::text(json, "updatedBy");
    s.aiDescription = JsonFields::text(json, "aiDescription");
    s.aiComment = JsonFields::text(json, "aiComment");
    s.aiDecision = JsonFields::text(json, "aiDecision");
    s.aiProcessed = JsonFields::flag(json, "aiProcessed");
    // Must come after the reads, so that values from the JSON are in place before the gaps are
    // filled. An entry without an id gets a different one each time it is read, so that id cannot
    // be used to recognise the entry later.
    applyRecordDefaults(s, AuthorWithoutUser::None);
    return s;
}

Json DailyAttendanceSummary::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    putAlways(json, "corporationId", corporationId);
    putAlways(json, "businessId", businessId);
    putAlways(json, "employeeId", employeeId);
    // Unlike the fields around them, these five are left out when none. A day without a sign-out
    // has no "actualSignOut" key, whereas a missing "netWorkMinutes" is there as null. Code that
    // looks these keys up must allow for their absence.
    JsonFields::put(json, "reportDate", reportDate);
    JsonFields::put(json, "actualSignIn", actualSignIn);
    JsonFields::put(json, "actualSignOut", actualSignOut);
    JsonFields::put(json, "plannedIn", plannedIn);
    JsonFields::put(json, "plannedOut", plannedOut);
    putAlways(json, "totalBreakMinutes", totalBreakMinutes);
    putAlways(json, "netWorkMinutes", netWorkMinutes);
    putAlways(json, "overTimeMinutes", overTimeMinutes);
    putAlways(json, "missingMinutes", missingMinutes);
    putAlways(json, "complianceStatus", complianceStatus);
    putAlways(json, "hasIncompletePunches", hasIncompletePunches);
    putAlways(json, "systemNote", systemNote);
    putAlways(json, "passive", passive);
    putAlways(json, "createTime", createTime);
    putAlways(json, "updateTime", updateTime);
    putAlways(json, "createdBy", createdBy);
    putAlways(json, "updatedBy", updatedBy);
    putAlways(json, "aiDescription", aiDescription);
    putAlways(json, "aiComment", aiComment);
    putAlways(json, "aiDecision", aiDecision);
    putAlways(json, "aiProcessed", aiProcessed);
    return json;
}

// One malformed date-time or non-numeric count throws and no row is returned, where the day
// summary would carry on with none.
EmployeeDailyWorkReport EmployeeDailyWorkReport::fromJson(const Json& json) {
    EmployeeDailyWorkReport r;
    r.id = JsonFields::text(json, "id");
    r.employeeName = JsonFields::text(json, "employeeName");
    r.date = JsonFields::dateTime(json, "date");
    r.plannedStart = JsonFields::dateTime(json, "plannedStart");
    r.plannedEnd = JsonFields::dateTime(json, "plannedEnd");
    r.actualStart = JsonFields::dateTime(json, "actualStart");
    r.actualEnd = JsonFields::dateTime(json, "actualEnd");
    // Absent counts become 0 here, so after reading, a row that was sent no "lateMinutes" looks
    // the same as one with no lateness.
    r.lateMinutes = truncatedOr(json, "lateMinutes", 0);
    r.earlyExitMinutes = truncatedOr(json, "earlyExitMinutes", 0);
    r.totalBreakMinutes = truncatedOr(json, "totalBreakMinutes", 0);
    r.netWorkMinutes = truncatedOr(json, "netWorkMinutes", 0);
    r.overTimeMinutes = truncatedOr(json, "overTimeMinutes", 0);
    r.missingMinutes = truncatedOr(json, "missingMinutes", 0);
    r.complianceStatus = JsonFields::text(json, "complianceStatus");
    r.systemNote = JsonFields::text(json, "systemNote");
    // The field is a plain bool, so an absent flag becomes false and is written back as false, not
    // null.
    r.hasIncompletePunches = JsonFields::flag(json, "hasIncompletePunches").value_or(false);
    r.passive = JsonFields::flag(json, "passive");
    r.createTime = JsonFields::dateTime(json, "createTime");
    r.updateTime = JsonFields::dateTime(json, "updateTime");
    r.createdBy = JsonFields::text(json, "createdBy");
    r.updatedBy = JsonFields::text(json, "updatedBy");
    applyRecordDefaults(r, AuthorWithoutUser::None);
    return r;
}

Json EmployeeDailyWorkReport::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    putAlways(json, "employeeName", employeeName);
    // The date-times are written as null when none, not left out as in the day summary, so these
    // keys are present in each row.
    putAlways(json, "date", date);
    putAlways(json, "plannedStart", plannedStart);
    putAlways(json, "plannedEnd", plannedEnd);
    putAlways(json, "actualStart", actualStart);
    putAlways(json, "actualEnd", actualEnd);
    putCount(json, "lateMinutes", lateMinutes);
    putCount(json, "earlyExitMinutes", earlyExitMinutes);
    putCount(json, "totalBreakMinutes", totalBreakMinutes);
    putCount(json, "netWorkMinutes", netWorkMinutes);
    putCount(json, "overTimeMinutes", overTimeMinutes);
    putCount(json, "missingMinutes", missingMinutes);
    putAlways(json, "complianceStatus", complianceStatus);
    putAlways(json, "systemNote", systemNote);
    json["hasIncompletePunches"] = hasIncompletePunches;
    putAlways(json, "passive", passive);
    putAlways(json, "createTime", createTime);
    putAlways(json, "updateTime", updateTime);
    putAlways(json, "createdBy", createdBy);
    putAlways(json, "updatedBy", updatedBy);
    return json;
}

// The three counts have the same type, so the compiler cannot notice swapped arguments: the order
// is late, missing, incomplete. The weekly-limit and on-leave counters are not parameters and keep
// their initial 0.
EmployeeDashboardMetrics EmployeeDashboardMetrics::create(int64_t late, int64_t missingPunches,
                                                          int64_t incompletePunches) {
    EmployeeDashboardMetrics m;
    m.lateEmployeeCount = late;
    m.missingPunchCount = missingPunches;
    m.incompleteBreakPunches = incompletePunches;
    applyRecordDefaults(m, AuthorWithoutUser::None);
    return m;
}

Json EmployeeDashboardMetrics::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    // All five counters are written, including the two that create does not set, which appear as
    // 0.
    putCount(json, "lateEmployeeCount", lateEmployeeCount);
    putCount(json, "missingPunchCount", missingPunchCount);
    putCount(json, "weeklyLimitBreakers", weeklyLimitBreakers);
    putCount(json, "incompleteBreakPunches", incompleteBreakPunches);
    putCount(json, "onLeaveTodayCount", onLeaveTodayCount);
    putAlways(json, "passive", passive);
    putAlways(json, "createTime", createTime);
    putAlways(json, "updateTime", updateTime);
    putAlways(json, "createdBy", createdBy);
    putAlways(json, "updatedBy", updatedBy);
    return json;
}

WeeklyWorkload WeeklyWorkload::fromJson(const Json& json) {
    WeeklyWorkload w;
    w.employeeId = JsonFields::text(json, "employeeId");
    // Falls back to the member's own initial value, so the placeholder "—" is defined in the
    // struct alone. The status below does the same with "OK".
    w.employeeName = JsonFields::text(json, "employeeName").value_or(w.employeeName);
    w.weekStart = JsonFields::dateTime(json, "weekStart");
    w.weekEnd = JsonFields::dateTime(json, "weekEnd");
    w.workedMinutes = truncatedOr(json, "workedMinutes", 0);
    w.plannedRemainingMinutes = truncatedOr(json, "plannedRemainingMinutes", 0);
    w.projectedMinutes = truncatedOr(json, "projectedMinutes", 0);
    // Without a limit the default of 45 * 60 = 2700 minutes applies; a sent 2400.5 gives 2400.
    w.limitMinutes = truncatedOr(json, "limitMinutes", kDefaultLimitMinutes);
    // Taken as sent and not worked out from the minutes, so an absent status reads as "OK"
    // whatever the counts are.
    w.status = JsonFields::text(json, "status").value_or(w.status);
    return w;
}

// Each field may be absent, so a warning without an employee, message or date is still returned
// and whoever shows it must handle none.
LegalComplianceWarning LegalComplianceWarning::fromJson(const Json& json) {
    LegalComplianceWarning w;
    w.employeeId = JsonFields::text(json, "employeeId");
    w.employeeName = JsonFields::text(json, "employeeName");
    w.ruleType = JsonFields::text(json, "ruleType");
    w.message = JsonFields::text(json, "message");
    w.date = JsonFields::dateTime(json, "date");
    return w;
}
