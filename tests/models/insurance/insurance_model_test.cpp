/*
 * Checks how insurance dates, amounts and whole records are read from JSON and written back. The
 * date and amount readers are tried alone first, then the same kinds of value are read as fields
 * of InsuranceTestRecord, next to base fields such as id, passive and the two times. A value that
 * is merely unreadable is mostly left absent, while a wrong kind in a text or base field, or a
 * date list with items that are not integers, throws JsonError. The last test ties both directions
 * together: what is written must read back to the same JSON.
 */
#include "models/insurance/insurance_model.h"

#include <gtest/gtest.h>

#include "models/insurance/insurance_values.h"
#include "support/gtest_printers.h"
#include "support/insurance_test_record.h"
#include "util/console.h"
#include "util/json_error.h"

namespace {

// The year is padded to four digits, so 987 becomes "0987" and the text keeps its fixed width. No
// date gives no text instead of an empty one.
TEST(InsuranceDateText, IsTheDatesOwnFieldsWithAFourDigitYear) {
    EXPECT_EQ(formatInsuranceDate(QDate(987, 1, 9)), u"0987-01-09"_qs);
    EXPECT_EQ(formatInsuranceDate(QDate(2024, 12, 31)), u"2024-12-31"_qs);
    EXPECT_EQ(formatInsuranceDate(std::nullopt), std::nullopt);
}

struct InsuranceDateCase {
    const char* json;
    // Empty means that the value is no date but is still accepted without an error; the values
    // that throw have their own test.
    std::optional<QDate> date;
};

std::ostream& operator<<(std::ostream& out, const InsuranceDateCase& c) {
    return out << c.json;
}

class InsuranceDateReading : public ::testing::TestWithParam<InsuranceDateCase> {};

// The suite runs three hours east of UTC: a UTC or offset time read as local
// would land on another day.
TEST_P(InsuranceDateReading, GivesTheWrittenOrUtcDate) {
    EXPECT_EQ(parseInsuranceDate(Json::parse(GetParam().json)), GetParam().date);
}

// A time with an offset counts by its UTC day: 01:00 at +03:00 is 22:00 UTC the day before, hence
// 4 March. A list day past the end of the month rolls over: February 2024 has 29 days, so day 30
// becomes 1 March. Items after the third do not change the date, a list of two is too short, and a
// year too large for a 32-bit integer gives no date.
INSTANTIATE_TEST_SUITE_P(
    Values, InsuranceDateReading,
    ::testing::Values(InsuranceDateCase{"[2024, 3, 5]", QDate(2024, 3, 5)},
                      InsuranceDateCase{"[2024, 3, 5, 14, 30]", QDate(2024, 3, 5)},
                      InsuranceDateCase{"[2024, 2, 30]", QDate(2024, 3, 1)},
                      InsuranceDateCase{"[2024, 3]", std::nullopt},
                      InsuranceDateCase{R"("2024-03-05")", QDate(2024, 3, 5)},
                      InsuranceDateCase{R"("2024-03-05T23:10:00")", QDate(2024, 3, 5)},
                      InsuranceDateCase{R"("2024-03-05T23:10:00Z")", QDate(2024, 3, 5)},
                      InsuranceDateCase{R"("2024-03-05T01:00:00+03:00")", QDate(2024, 3, 4)},
                      InsuranceDateCase{R"("05.03.2024")", std::nullopt},
                      InsuranceDateCase{R"("")", std::nullopt},
                      InsuranceDateCase{"[99999999999, 1, 1]", std::nullopt},
                      InsuranceDateCase{"null", std::nullopt}));

TEST(InsuranceDateReading, AListOfOtherItemsIsAnError) {
    // A list is held to a stricter rule than a text: each of these has the length of a date, but
    // holds a text, a fraction or a null. The fraction 3.5 is not cut to 3.
    for (const char* json : {R"(["2024", 3, 5])", "[2024, 3.5, 5]", "[2024, 3, null, 1]"}) {
        EXPECT_THROW(parseInsuranceDate(Json::parse(json)), JsonError) << json;
    }
}

struct InsuranceAmountCase {
    const char* json;
    std::optional<double> amount;
};

std::ostream& operator<<(std::ostream& out, const InsuranceAmountCase& c) {
    return out << c.json;
}

class InsuranceAmountReading : public ::testing::TestWithParam<InsuranceAmountCase> {};

TEST_P(InsuranceAmountReading, ReadsANumberOrACommaOrPointText) {
    const std::optional<Decimal> read = parseInsuranceAmount(Json::parse(GetParam().json));
    const std::optional<double> expected = GetParam().amount;
    // The expected number goes through Decimal as well, so both sides are compared in the same
    // type and an absent amount stays absent.
    EXPECT_EQ(read, expected ? std::optional(Decimal::fromDouble(*expected)) : std::nullopt);
}

// One comma may stand for the decimal point, also before an exponent: "2,5e3" is 2.5 times 1000,
// so 2500. Spaces around the text are ignored, but "1.234,50" with both signs is not read. "1e999"
// is beyond a double; 1e300 fits in one and is still refused, so the accepted range is narrower
// than that of a double.
INSTANTIATE_TEST_SUITE_P(Values, InsuranceAmountReading,
                         ::testing::Values(InsuranceAmountCase{"1500", 1500.0},
                                           InsuranceAmountCase{"1500.75", 1500.75},
                                           InsuranceAmountCase{R"("1500,75")", 1500.75},
                                           InsuranceAmountCase{R"(" 12.5 ")", 12.5},
                                           InsuranceAmountCase{R"("2,5e3")", 2500.0},
                                           InsuranceAmountCase{R"("1.234,50")", std::nullopt},
                                           InsuranceAmountCase{R"("abc")", std::nullopt},
                                           InsuranceAmountCase{"true", std::nullopt},
                                           InsuranceAmountCase{R"("nan")", std::nullopt},
                                           InsuranceAmountCase{R"("inf")", std::nullopt},
                                           InsuranceAmountCase{R"("1e999")", std::nullopt},
                                           InsuranceAmountCase{"1e300", std::nullopt},
                                           InsuranceAmountCase{"null", std::nullopt}));

// Each object holds a single bad member, so the error can be traced to it. The dueDate case
// belongs here because a list with a text item throws in the date reader, and the record lets that
// error through instead of leaving the date absent.
TEST(InsuranceRecordReading, AWrongKindInABaseOrTextFieldFailsTheWholeRead) {
    for (const char* json :
         {R"({"id": 5})", R"({"corporationId": []})", R"({"businessId": {}})",
          R"({"passive": "false"})", R"({"createdBy": true})", R"({"updatedBy": 1.5})",
          R"({"name": 3})", R"({"password": false})", R"({"dueDate": ["2024", 3, 5]})", "[]"}) {
        EXPECT_THROW(InsuranceTestRecord::fromJson(Json::parse(json)), JsonError) << json;
    }
}

TEST(InsuranceRecordReading, UnreadableOwnValuesAndBaseTimesAreAbsentNotErrors) {
    // All five members are bad in one record, which shows that one unreadable value does not stop
    // the others from being read.
    const auto record = InsuranceTestRecord::fromJson(Json::parse(
        R"({"createTime": "dün", "updateTime": 17, "dueDate": "yarın", "premium": "çok",
            "hasPassword": "true"})"));
    EXPECT_EQ(record.createTime, std::nullopt);
    EXPECT_EQ(record.updateTime, std::nullopt);
    EXPECT_EQ(record.date("dueDate"), std::nullopt);
    EXPECT_EQ(record.amount("premium"), std::nullopt);
    // A flag has no absent state: anything but a real boolean, such as the text "true", reads as
    // false.
    EXPECT_FALSE(record.flag("hasPassword"));
}

TEST(InsuranceRecordWriting, LeavesAbsentFieldsOutAndKeepsTheFlagAndAFalsePassive) {
    const auto bare = InsuranceTestRecord::fromJson(Json::parse(R"({"name": null})"));
    // A null name is treated as a missing one. The flag is written even though it was never given,
    // while passive appears only when the record holds a value for it.
    EXPECT_EQ(bare.toJson(), Json::parse(R"({"hasPassword": false})"));

    auto record = InsuranceTestRecord::fromJson(
        Json::parse(R"({"id": "r1", "passive": false, "password": ""})"));
    // An empty password is left out just like an absent one, so the output does not carry an empty
    // text for it.
    EXPECT_EQ(record.toJson().dump(), R"({"id":"r1","passive":false,"hasPassword":false})");
    record.setText("password", u"gizli"_qs);
    EXPECT_EQ(record.toJson()["password"], "gizli");
}

TEST(InsuranceRecordReading, ABaseTimeComesFromTheServersListOrAnIsoText) {
    // The seventh list item leaves no trace in the time. Taken as milliseconds, 500 would give
    // 09:15:00.500 and break the comparisons below.
    const auto fromList = InsuranceTestRecord::fromJson(
        Json::parse(R"({"createTime": [2024, 3, 5, 9, 15, 0, 500]})"));
    const auto fromText =
        InsuranceTestRecord::fromJson(Json::parse(R"({"createTime": "2024-03-05T09:15:00"})"));
    EXPECT_EQ(fromList.createTime, DateTime::local(2024, 3, 5, 9, 15));
    EXPECT_EQ(fromText.createTime, fromList.createTime);
    EXPECT_EQ(fromList.toJson()["createTime"], "2024-03-05T09:15:00.000");

    // An unreadable list gives the current time, as the server's list reader
    // does, and says so on the console.
    ScopedConsoleCapture console;
    const auto broken = InsuranceTestRecord::fromJson(Json::parse(R"({"updateTime": [2024]})"));
    // Only its presence is checked, because no fixed clock is installed here and the value depends
    // on when the test runs.
    EXPECT_TRUE(broken.updateTime.has_value());
    EXPECT_FALSE(console.lines().isEmpty());
}

TEST(InsuranceRecordWriting, ARecordReadsBackToTheSameJsonInTableOrder) {
    const Json given = Json::parse(R"({
        "hasPassword": true, "premium": "1250,50", "dueDate": [2024, 6, 30], "name": "Kasko",
        "password": "p4ss", "updatedBy": "ayse", "createdBy": "ali",
        "updateTime": "2024-03-05T10:00:00.123456Z", "createTime": "2024-03-01T08:00:00",
        "passive": false, "businessId": "b1", "corporationId": "c1", "id": "r1",
        "unknown": 1})");
    // The unknown member is dropped and the values take one form each: the comma text becomes a
    // number, the date list a date text. The local time gains its milliseconds, while the UTC time
    // keeps all six digits and its Z.
    const Json written = InsuranceTestRecord::fromJson(given).toJson();
    EXPECT_EQ(written.dump(),
              R"({"id":"r1","corporationId":"c1","businessId":"b1","passive":false,)"
              R"("createTime":"2024-03-01T08:00:00.000",)"
              R"("updateTime":"2024-03-05T10:00:00.123456Z","createdBy":"ali",)"
              R"("updatedBy":"ayse","name":"Kasko","dueDate":"2024-06-30","premium":1250.5,)"
              R"("password":"p4ss","hasPassword":true})");
    // The first output differs from the input, so the round trip is checked from the output on:
    // reading and writing it again must change nothing.
    EXPECT_EQ(InsuranceTestRecord::fromJson(written).toJson(), written);
}

}  // namespace
