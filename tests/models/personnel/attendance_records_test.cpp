// The punch and attendance-setting records: which keys they write, and what
// they make up (or not) when read.

#include "models/personnel/attendance_log.h"
#include "models/personnel/pdks_setting.h"

#include <gtest/gtest.h>

#include "support/fake_session.h"
#include "support/gtest_printers.h"
#include "util/clock.h"
#include "util/json_error.h"
#include "util/registry.h"

namespace {

// Checks what the punch record and the attendance-setting record write and what they fill in when
// read. This helper lists an object's keys in iteration order, so the tests can compare which keys
// are written and in what order. Reading makes up no id or passive flag for either record, but a
// setting's three rules do get defaults. Creating a setting does the reverse, and its test
// therefore installs a clock and a session of its own.
std::vector<std::string> keyOrder(const Json& json) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
    }
    return keys;
}

// An empty record has no id, corporationId or businessId key at all, while every other field
// appears as null.
TEST(AttendanceLogRecord, LeavesOutOnlyUnsetOwnershipAndWritesTheRestAsNull) {
    const Json written = AttendanceLog{}.toJson();
    EXPECT_EQ(keyOrder(written),
              (std::vector<std::string>{"employeeId", "attendanceDateTime", "logType", "source",
                                        "deviceSerial", "correctionNote", "createTime",
                                        "updateTime", "createdBy", "updatedBy", "passive"}));
    for (const auto& [key, value] : written.items()) {
        EXPECT_TRUE(value.is_null()) << key;
    }
    const Json owned =
        AttendanceLog{.id = u"p1"_qs, .corporationId = u"c1"_qs, .businessId = u"b1"_qs}.toJson();
    // Once set, the id is written ahead of the other keys.
    EXPECT_EQ(keyOrder(owned).front(), "id");
    EXPECT_EQ(owned["businessId"], "b1");
}

TEST(AttendanceLogRecord, ReadsNoDefaultsAndRefusesAMalformedTime) {
    const AttendanceLog read = AttendanceLog::fromJson(
        Json::parse(R"({"attendanceDateTime": "2024-03-05T08:30:00.000", "logType": "IN"})"));
    // An absent id stays none here, where reading a stored file would make up a new one.
    EXPECT_EQ(read.id, std::nullopt);
    EXPECT_EQ(read.passive, std::nullopt);
    EXPECT_EQ(read.attendanceDateTime, DateTime::local(2024, 3, 5, 8, 30));
    EXPECT_THROW(AttendanceLog::fromJson(Json::parse(R"({"attendanceDateTime": "dün"})")),
                 JsonError);
}

// Absent and null are treated alike: 60 minutes of break, deducted automatically, and a late
// threshold of 10 minutes.
TEST(PdksSettingRecord, RulesReadAsTheirDefaultsWhenAbsentOrNull) {
    for (const char* json : {R"({})", R"({"standardBreakMinutes": null, "autoDeductBreak": null,
                       "lateThresholdMinutes": null})"}) {
        const PdksSetting setting = PdksSetting::fromJson(Json::parse(json));
        EXPECT_EQ(setting.standardBreakMinutes, 60) << json;
        EXPECT_EQ(setting.autoDeductBreak, true) << json;
        EXPECT_EQ(setting.lateThresholdMinutes, 10) << json;
        EXPECT_EQ(setting.id, std::nullopt) << json;
        EXPECT_EQ(setting.passive, std::nullopt) << json;
    }
    // Given values are kept without a range check. -5 stays -5, and 0 and false are not mistaken
    // for missing values.
    const PdksSetting given = PdksSetting::fromJson(Json::parse(
        R"({"standardBreakMinutes": -5, "autoDeductBreak": false, "lateThresholdMinutes": 0})"));
    EXPECT_EQ(given.standardBreakMinutes, -5);
    EXPECT_EQ(given.autoDeductBreak, false);
    EXPECT_EQ(given.lateThresholdMinutes, 0);
    EXPECT_THROW(PdksSetting::fromJson(Json::parse(R"({"standardBreakMinutes": "60"})")),
                 JsonError);
}

// Filling the fields directly bypasses both fromJson and create, so the unset late threshold is
// written as null and not as 10. Only the id is left out when unset; the two ownership keys appear
// as null, unlike in a punch.
TEST(PdksSettingRecord, WithoutAnIdWritesEveryOtherKeyNullWhenEmpty) {
    const Json written = PdksSetting{.standardBreakMinutes = 45}.toJson();
    EXPECT_EQ(keyOrder(written),
              (std::vector<std::string>{"corporationId", "businessId", "standardBreakMinutes",
                                        "autoDeductBreak", "lateThresholdMinutes", "passive",
                                        "createTime", "updateTime", "createdBy", "updatedBy",
                                        "aiDescription", "aiComment", "aiProcessed"}));
    EXPECT_EQ(written["standardBreakMinutes"], 45);
    EXPECT_TRUE(written["lateThresholdMinutes"].is_null());
}

TEST(PdksSettingRecord, ANewOneGetsTheRecordDefaultsButNoRules) {
    // Clock and session must be in place before create is called, since it takes the time and the
    // author from them.
    ManualClock clock{DateTime::local(2024, 3, 7, 10).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
    FakeSession session;
    session.username = u"ayse"_qs;
    Registry::ScopedOverride<SessionContext> scopedSession{session};
    const PdksSetting setting = PdksSetting::create({});
    ASSERT_TRUE(setting.id);
    EXPECT_EQ(setting.passive, false);
    EXPECT_EQ(setting.createTime, DateTime::local(2024, 3, 7, 10));
    EXPECT_EQ(setting.createdBy, u"ayse"_qs);
    // The rules stay none on a new record, whereas reading an empty object would give 60 here.
    EXPECT_EQ(setting.standardBreakMinutes, std::nullopt);
}

}  // namespace
