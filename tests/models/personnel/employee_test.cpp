/*
 * Pins down how an employee travels between JSON and the C++ record, and how a new one is filled
 * in. The reading tests hand literal JSON to fromJson and look at the fields, at what toJson
 * writes back, or at the JsonError raised. The writing tests compare the key list from keysOf with
 * kAllKeys, so order counts as much as presence. The creation tests run under a fixture that fixes
 * the clock and the session, because create takes its times and authors from there.
 */
#include "models/personnel/employee.h"

#include <gtest/gtest.h>

#include "support/fake_session.h"
#include "support/gtest_printers.h"
#include "util/clock.h"
#include "util/json_error.h"
#include "util/registry.h"

namespace {

std::vector<std::string> keysOf(const Json& json) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
    }
    return keys;
}

// The order in which toJson writes. Tests compare the whole list, so adding, dropping or moving a
// key in the record needs the same change here.
const std::vector<std::string> kAllKeys{
    "id",         "firstName",      "lastName",        "identityNumber",
    "pdksId",     "keycloakUserId", "corporationId",   "businessId",
    "passive",    "employmentDate", "terminationDate", "createTime",
    "updateTime", "createdBy",      "updatedBy",       "aiDescription",
    "aiComment",  "aiDecision",     "aiProcessed"};

TEST(EmployeeRecord, AFullRecordReadsBackWholeInFieldOrder) {
    // The keys stand in exactly the reverse of kAllKeys, so a writer that merely echoed the input
    // order would fail.
    const Json full = Json::parse(R"({
        "aiProcessed": true, "aiDecision": "OK", "aiComment": "Düzenli", "aiDescription": "Vardiyalı",
        "updatedBy": "ayse", "createdBy": "ali", "updateTime": "2024-03-02T08:00:00.000Z",
        "createTime": "2024-03-01T08:00:00.000", "terminationDate": "2024-03-05T00:00:00.000",
        "employmentDate": "2023-01-02T00:00:00.000", "passive": true, "businessId": "b1",
        "corporationId": "k1", "keycloakUserId": "kc-7", "pdksId": 42,
        "identityNumber": " 10000000146", "lastName": "Yılmaz", "firstName": "Ayşe", "id": "e1"})");
    const Employee employee = Employee::fromJson(full);
    EXPECT_EQ(employee.pdksId, 42);
    // The leading blank survives: reading does not trim.
    EXPECT_EQ(employee.identityNumber, u" 10000000146"_qs);
    EXPECT_EQ(employee.terminationDate, DateTime::local(2024, 3, 5));
    // The trailing Z alone decides: updateTime has it and is UTC, createTime lacks it and stays
    // local.
    EXPECT_TRUE(employee.updateTime->isUtc());
    EXPECT_FALSE(employee.createTime->isUtc());

    const Json written = employee.toJson();
    EXPECT_EQ(keysOf(written), kAllKeys);
    for (const auto& [key, value] : full.items()) {
        // A missing key yields null from value(), and no member of full is null, so a dropped
        // field shows up as a mismatch.
        EXPECT_EQ(written.value(key, Json()), value) << key;
    }
}

TEST(EmployeeRecord, UnsetFieldsAreWrittenAsNullButIdAndAccountLinkAreLeftOut) {
    Employee employee;
    employee.firstName = u"Ayşe"_qs;
    const Json written = employee.toJson();
    // Erasing by value keeps the remaining order, so the comparison still checks the sequence of
    // the other 17 keys.
    std::vector<std::string> expected = kAllKeys;
    std::erase(expected, "id");
    std::erase(expected, "keycloakUserId");
    EXPECT_EQ(keysOf(written), expected);
    EXPECT_EQ(written["firstName"], "Ayşe");
    EXPECT_EQ(written["passive"], false);
    for (const char* key : {"lastName", "pdksId", "employmentDate", "aiProcessed", "createdBy"}) {
        EXPECT_TRUE(written[key].is_null()) << key;
    }
}

TEST(EmployeeRecord, ReadsNoDefaultsButPassive) {
    // A missing key and an explicit null must read alike: passive becomes false, while aiProcessed
    // stays unset.
    for (const char* json : {R"({})", R"({"passive": null, "aiProcessed": null})"}) {
        const Employee employee = Employee::fromJson(Json::parse(json));
        EXPECT_EQ(employee.passive, false) << json;
        EXPECT_EQ(employee.aiProcessed, std::nullopt) << json;
        EXPECT_EQ(employee.id, std::nullopt) << json;
        EXPECT_EQ(employee.createTime, std::nullopt) << json;
        EXPECT_EQ(employee.createdBy, std::nullopt) << json;
    }
}

TEST(EmployeeRecord, AMemberOfTheWrongKindAbortsTheRead) {
    // Numbers are not rounded or converted from text. 18446744073709551615 is 2^64 - 1, which is
    // valid JSON but too large for a signed 64-bit integer, so it must raise instead of wrapping
    // round.
    for (const char* json : {R"({"firstName": 5})", R"({"pdksId": 12.5})", R"({"pdksId": "12"})",
                             R"({"pdksId": 18446744073709551615})", R"({"passive": "false"})",
                             R"({"employmentDate": 1700000000})", R"({"terminationDate": "dün"})",
                             R"({"createTime": "dün"})", R"({"aiProcessed": 1})",
                             R"({"keycloakUserId": []})", R"([])"}) {
        EXPECT_THROW(Employee::fromJson(Json::parse(json)), JsonError) << json;
    }
}

class NewEmployee : public ::testing::Test {
protected:
    NewEmployee() { session.username = u"ayse"_qs; }

    ManualClock clock{DateTime::local(2024, 3, 7, 10).microsecondsSinceEpoch()};
    // Declared after the clock it installs, and so destroyed before it; the session and its
    // override below follow the same order.
    ScopedClock scopedClock{clock};
    FakeSession session;
    Registry::ScopedOverride<SessionContext> scopedSession{session};
};

TEST_F(NewEmployee, GetsAnIdTheTimeAndTheSignedInUser) {
    const Employee employee = Employee::create({.firstName = u"Ali"_qs});
    // ASSERT ends the test here if there is no id, since the next line dereferences the optional.
    ASSERT_TRUE(employee.id.has_value());
    EXPECT_EQ(employee.id->size(), 36);
    EXPECT_EQ(employee.firstName, u"Ali"_qs);
    EXPECT_EQ(employee.passive, false);
    EXPECT_EQ(employee.createTime, DateTime::local(2024, 3, 7, 10));
    EXPECT_EQ(employee.updateTime, employee.createTime);
    EXPECT_EQ(employee.createdBy, u"ayse"_qs);
    EXPECT_EQ(employee.updatedBy, u"ayse"_qs);
    EXPECT_EQ(employee.pdksId, std::nullopt);
    EXPECT_EQ(employee.keycloakUserId, std::nullopt);
    EXPECT_EQ(employee.aiProcessed, std::nullopt);
    EXPECT_EQ(employee.toJson()["createTime"], "2024-03-07T10:00:00.000");
}

TEST_F(NewEmployee, WithNobodySignedInHasNoAuthors) {
    // The override refers to this very session object, so a change made after the fixture was
    // built is seen by create. The authors are then none and are written as null, not as empty
    // text.
    session.username.reset();
    const Employee employee = Employee::create({});
    EXPECT_EQ(employee.createdBy, std::nullopt);
    EXPECT_EQ(employee.updatedBy, std::nullopt);
    EXPECT_TRUE(employee.toJson()["createdBy"].is_null());
}

}  // namespace
