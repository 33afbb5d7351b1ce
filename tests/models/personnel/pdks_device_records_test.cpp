// The terminal records: what a terminal, an enrolled user and a status read
// from the server's JSON, and the device-role record's keys.

#include "models/personnel/employee_device_role.h"
#include "models/personnel/pdks_device.h"

#include <gtest/gtest.h>

#include "support/fake_session.h"
#include "support/gtest_printers.h"
#include "util/clock.h"
#include "util/json_error.h"
#include "util/registry.h"

namespace {

// Fixes the time at 10:00 local and the user at ayse. Reading a terminal needs both, since
// PdksDevice::fromJson itself fills gaps from the clock and the session.
class PdksDeviceRecordTest : public ::testing::Test {
protected:
    PdksDeviceRecordTest() { session.username = u"ayse"_qs; }

    ManualClock clock{DateTime::local(2024, 3, 7, 10).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
    FakeSession session;
    Registry::ScopedOverride<SessionContext> scopedSession{session};
};

TEST_F(PdksDeviceRecordTest, ReadingFillsTheConstructorDefaultsAndKeepsWhatCame) {
    // Mixes the cases on purpose: createdBy is given and kept, updatedBy is missing and becomes
    // the signed-in user, and createTime is a text that is no date and becomes the current time.
    const PdksDevice read = PdksDevice::fromJson(Json::parse(
        R"({"deviceName": "Giriş", "port": 4370, "createTime": "dün", "active": null,
            "lastConnectionTime": "2024-03-05T08:30:00.000", "createdBy": "mehmet"})"));
    // The JSON has no id, so this one was made up while reading.
    ASSERT_TRUE(read.id);
    EXPECT_EQ(read.port, 4370);
    EXPECT_EQ(read.passive, false);
    EXPECT_EQ(read.createTime, DateTime::local(2024, 3, 7, 10));  // unparsable: now
    EXPECT_EQ(read.lastConnectionTime, DateTime::local(2024, 3, 5, 8, 30));
    EXPECT_EQ(read.createdBy, u"mehmet"_qs);
    EXPECT_EQ(read.updatedBy, u"ayse"_qs);
    // The null is kept as none instead of being turned into true, yet isActive() counts none as
    // active. Code that needs the effective state has to ask the method, not the field.
    EXPECT_EQ(read.active, std::nullopt);
    EXPECT_TRUE(read.isActive());
}

TEST_F(PdksDeviceRecordTest, AValueOfAnotherKindFailsTheRead) {
    // A wrong kind raises even though an unparsable createTime text does not: leniency covers the
    // content of a date text, not the type of a value. 80.5 is refused, not cut to 80.
    for (const char* json : {R"({"port": "80"})", R"({"port": 80.5})", R"({"deviceName": 3})",
                             R"({"active": "true"})"}) {
        EXPECT_THROW(PdksDevice::fromJson(Json::parse(json)), JsonError) << json;
    }
}

TEST_F(PdksDeviceRecordTest, WritesKeysInOrderWithTheConnectionTimeOnlyWhenSet) {
    // With nothing but the id set, the other 18 listed keys must still appear. lastConnectionTime
    // is the exception and is absent from the list below.
    Json written = PdksDevice{.id = u"d1"_qs}.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "id", "deviceName", "serialNo", "ipAddress", "port", "brand", "model",
                        "corporationId", "businessId", "active", "passive", "createTime",
                        "updateTime", "createdBy", "updatedBy", "aiDescription", "aiComment",
                        "aiDecision", "aiProcessed"}));
}

TEST_F(PdksDeviceRecordTest, TheCheckedFormOfAnIdlessTerminalStaysIdless) {
    // fromJson would give this terminal a fresh id, so the checked form must not carry one the
    // input never had. An id that did come is passed through.
    EXPECT_FALSE(PdksDevice::checked(Json::parse(R"({"deviceName": "Giriş"})")).contains("id"));
    EXPECT_EQ(PdksDevice::checked(Json::parse(R"({"id": "d1"})"))["id"], "d1");
}

TEST_F(PdksDeviceRecordTest, AUserReadsItsDefaultsAndRefusesAnUnparsableTime) {
    const PdksDeviceUser user =
        PdksDeviceUser::fromJson(Json::parse(R"({"userId": 12, "userPrivilege": "manager"})"));
    EXPECT_EQ(user.userId, 12);
    // Lower-case "manager" does not count as a manager, so the text must reach this check in the
    // server's exact spelling.
    EXPECT_FALSE(user.isManager());  // the privilege is compared exactly
    // The JSON says nothing about being enabled, and a user without that information counts as
    // enabled.
    EXPECT_TRUE(user.isEnabled());
    ASSERT_TRUE(user.id);
    EXPECT_EQ(user.passive, false);
    // Stricter than the terminal record, where the same text in createTime is replaced by the
    // current time.
    EXPECT_THROW(PdksDeviceUser::fromJson(Json::parse(R"({"createTime": "dün"})")), JsonError);
    EXPECT_THROW(PdksDeviceUser::fromJson(Json::parse(R"([1])")), JsonError);
}

struct PdksStatusCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and made of
    // letters and digits.
    const char* name;
    const char* json;
    // Expected as text although the JSON holds a number: 12 reads as "12", and 0 as "0", not as
    // none. Where no such counter came, the field is none.
    std::optional<QString> usersTotal;
    std::optional<QString> fingerprints;
    std::optional<QString> firmware;
};

class PdksDeviceStatusRead : public ::testing::TestWithParam<PdksStatusCase> {};

// Two sources are at work. Counters come from fk_info when it is an object and otherwise from the
// top level, while name and time are taken from the top level in both cases.
TEST_P(PdksDeviceStatusRead, TakesCountersFromTheirSourceAndNameAndTimeFromTheTop) {
    const PdksDeviceStatus status = PdksDeviceStatus::fromJson(Json::parse(GetParam().json));
    EXPECT_EQ(status.reportedName, u"Kapı"_qs);
    EXPECT_EQ(status.reportedTime, u"09:30"_qs);
    EXPECT_EQ(status.usersTotal, GetParam().usersTotal);
    EXPECT_EQ(status.fingerprints, GetParam().fingerprints);
    EXPECT_EQ(status.firmware, GetParam().firmware);
}

// The Nested row gives both levels different values to tell them apart: the total must be 3 from
// fk_info, not 99, while the name must be the outer "Kapı", not "iç". A null fk_info counts as
// missing, so its row finds the 5 at the top.
INSTANTIATE_TEST_SUITE_P(
    PdksDeviceStatus, PdksDeviceStatusRead,
    ::testing::Values(
        PdksStatusCase{"TopLevel",
                   R"({"fk_name": "Kapı", "fk_time": "09:30", "total_user_count": 12,
                       "fp_count": 0, "firmware": "6.60"})",
                   u"12"_qs, u"0"_qs, u"6.60"_qs},
        PdksStatusCase{"Nested",
                   R"({"fk_name": "Kapı", "fk_time": "09:30", "total_user_count": 99,
                       "fk_info": {"total_user_count": 3, "fk_name": "iç"}})",
                   u"3"_qs, std::nullopt, std::nullopt},
        PdksStatusCase{"NullNestedMeansTopLevel",
                   R"({"fk_name": "Kapı", "fk_time": "09:30", "fk_info": null,
                       "total_user_count": 5})",
                   u"5"_qs, std::nullopt, std::nullopt}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PdksDeviceStatusRecord, ANestedValueThatIsNotAnObjectFailsTheRead) {
    // Null is accepted as "no nested part", but another kind such as 3 is an error and does not
    // fall back to the top level.
    EXPECT_THROW(PdksDeviceStatus::fromJson(Json::parse(R"({"fk_info": 3})")), JsonError);
    EXPECT_THROW(PdksDeviceStatus::fromJson(Json::parse(R"({"fk_name": 3})")), JsonError);
}

TEST(EmployeeDeviceRoleRecord, WritesEveryKeyButAnUnsetIdAndMakesNoIdUp) {
    const Json written = EmployeeDeviceRole{.employeeId = u"e1"_qs}.toJson();
    EXPECT_FALSE(written.contains("id"));
    // Nothing but employeeId was set, so the ten keys show that unset fields are written too, as
    // null or, for passive, as false.
    EXPECT_EQ(written.size(), 10U);
    EXPECT_TRUE(written["deviceId"].is_null());
    EXPECT_EQ(written["passive"], false);
    const EmployeeDeviceRole read = EmployeeDeviceRole::fromJson(Json::parse(R"({"role": "X"})"));
    // Unlike a terminal or its user, a role read without an id stays without one.
    EXPECT_EQ(read.id, std::nullopt);
    EXPECT_EQ(read.passive, false);
    // An unknown role is shown as its own code, a missing one as a dash, and a known one by its
    // Turkish label.
    EXPECT_EQ(EmployeeDeviceRole::label(read.role), u"X"_qs);
    EXPECT_EQ(EmployeeDeviceRole::label(std::nullopt), u"-"_qs);
    EXPECT_EQ(EmployeeDeviceRole::label(u"MANAGER"_qs), u"Yönetici"_qs);
}

}  // namespace
