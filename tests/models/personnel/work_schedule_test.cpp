// The shift record's JSON forms and the leave-code labels.

#include "models/personnel/employee_work_schedule.h"
#include "models/personnel/leave_types.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "util/json_error.h"

namespace {

struct LeaveLabelCase {
    const char* name;
    std::optional<QString> code;
    // None means the call leaves the second argument out, so the function's own default label is
    // tested.
    std::optional<QString> emptyLabel;
    QString label;
};

class LeaveTypeLabel : public ::testing::TestWithParam<LeaveLabelCase> {};

TEST_P(LeaveTypeLabel, TrimsUpperCasesLooksUpOrSpellsOut) {
    const LeaveLabelCase& row = GetParam();
    // Two separate calls are needed: handing over a default here would hide a change to the one in
    // leaveTypeLabel.
    const QString label = row.emptyLabel ? leaveTypeLabel(row.code, *row.emptyLabel)
                                         : leaveTypeLabel(row.code);
    EXPECT_EQ(label, row.label);
}

// A code is trimmed and upper-cased, then looked up: " sick " becomes SICK and finds its label. A
// code that is not found is split at underscores or blanks and each word capitalised, so
// "half_day" gives "Half Day". The casing is plain, not Turkish: "istirahat" must become
// ISTIRAHAT, with no dotted capital. "___" is not blank, so it skips the empty label, but it holds
// no words and ends as an empty text.
INSTANTIATE_TEST_SUITE_P(
    Codes, LeaveTypeLabel,
    ::testing::Values(
        LeaveLabelCase{"Null", std::nullopt, std::nullopt, u"İzin"_qs},
        LeaveLabelCase{"Empty", u""_qs, std::nullopt, u"İzin"_qs},
        LeaveLabelCase{"Blanks", u"   "_qs, std::nullopt, u"İzin"_qs},
        LeaveLabelCase{"BlanksWithEmptyLabel", u" \t "_qs, u"—"_qs, u"—"_qs},
        LeaveLabelCase{"SickWithBlanks", u" sick "_qs, std::nullopt, u"Hastalık İzni"_qs},
        LeaveLabelCase{"AlternativeLowerCase", u"istirahat"_qs, std::nullopt,
                       u"Hastalık İzni"_qs},
        LeaveLabelCase{"AlternativeAnnual", u"yillik_izin"_qs, std::nullopt, u"Yıllık İzin"_qs},
        LeaveLabelCase{"UnknownPlainUpperCase", u"dogum_izni"_qs, std::nullopt,
                       u"Dogum Izni"_qs},
        LeaveLabelCase{"UnknownUnderscore", u"half_day"_qs, std::nullopt, u"Half Day"_qs},
        LeaveLabelCase{"UnknownBlank", u"MATERNITY LEAVE"_qs, std::nullopt,
                       u"Maternity Leave"_qs},
        LeaveLabelCase{"OnlyUnderscores", u"___"_qs, std::nullopt, u""_qs}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(LeaveTypes, TheDialogOffersTenCodesEachWithItsOwnLabel) {
    ASSERT_EQ(offeredLeaveTypes().size(), 10);
    // The first and last codes are pinned because the list's order is part of what callers get.
    EXPECT_EQ(offeredLeaveTypes().front(), u"ANNUAL"_qs);
    EXPECT_EQ(offeredLeaveTypes().back(), u"HAFTA_TATILI"_qs);
    // Spelling the code out would give "Ucretsiz Izin", so the Turkish letters show that the label
    // came from the lookup.
    EXPECT_EQ(leaveTypeLabel(u"UCRETSIZ_IZIN"_qs), u"Ücretsiz İzin"_qs);
}

TEST(EmployeeWorkScheduleJson, WritesEveryKeyButAnUnsetIdInOrder) {
    // Three fields are set and the rest left alone, so the list below also proves that unset ones
    // are written. The id is the one exception.
    EmployeeWorkSchedule record;
    record.employeeId = u"e1"_qs;
    record.startDateTime = DateTime::local(2026, 3, 2, 8, 0);
    record.plannedBreakMinutes = 60;
    const Json json = record.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
    }
    const std::vector<std::string> expected{
        "employeeId", "startDateTime", "endDateTime", "plannedBreakMinutes", "corporationId",
        "businessId", "isLeave", "leaveType", "description", "passive", "createTime",
        "updateTime", "createdBy", "updatedBy", "aiDescription", "aiComment", "aiProcessed"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(json["startDateTime"], "2026-03-02T08:00:00.000");
    EXPECT_TRUE(json["endDateTime"].is_null());
    // Null, not false: whether the shift is a leave stays open until someone sets it.
    EXPECT_TRUE(json["isLeave"].is_null());

    record.id = u"w1"_qs;
    // Once set, the id goes in front of the other keys and is not appended.
    EXPECT_EQ(record.toJson().begin().key(), "id");
}

TEST(EmployeeWorkScheduleJson, ReadsBackWhatItWritesAiFieldsIncluded) {
    const Json json = {{"id", "w1"},          {"employeeId", "e1"},
                       {"startDateTime", "2026-03-02T08:00:00.000"},
                       {"endDateTime", "2026-03-02T17:00:00.000Z"},
                       {"plannedBreakMinutes", 45}, {"isLeave", false},
                       {"aiDescription", "taslak"},  {"aiProcessed", true}};
    const EmployeeWorkSchedule record = EmployeeWorkSchedule::fromJson(json);
    // The start has no Z and stays local, the end has one and stays UTC. One record may hold both
    // kinds.
    EXPECT_FALSE(record.startDateTime->isUtc());
    EXPECT_TRUE(record.endDateTime->isUtc());
    EXPECT_EQ(record.toJson()["aiDescription"], "taslak");
    // Compares two written forms, not the input: the input has 8 keys, while toJson writes 18,
    // with null for unset fields.
    EXPECT_EQ(EmployeeWorkSchedule::fromJson(record.toJson()).toJson(), record.toJson());
}

TEST(EmployeeWorkScheduleJson, AValueOfAnotherKindFailsTheWholeRead) {
    // The doubled braces make an object: a list of pairs that begin with a text is taken as key
    // and value. 30.5 minutes is refused, not rounded, and a text that is no date raises here
    // instead of reading as none.
    for (const Json& json : {Json{{"plannedBreakMinutes", 30.5}}, Json{{"employeeId", 7}},
                             Json{{"isLeave", "true"}}, Json{{"startDateTime", "gestern"}}}) {
        EXPECT_THROW(EmployeeWorkSchedule::fromJson(json), std::exception) << json.dump();
    }
}

}  // namespace
