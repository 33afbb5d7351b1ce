// The agency's records as they travel, the due-report row's defaults and the
// days left to a due date, across a daylight-saving change too.

#include "models/insurance/insurance_records.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/scoped_time_zone.h"
#include "util/clock.h"
#include "util/json_error.h"

namespace {

// One record as it is received and as it must be sent back. The two differ where the record brings
// a value into its own form, or leaves a null out.
struct InsuranceTravelCase {
    const char* name;
    Json given;
    Json written;
};

std::ostream& operator<<(std::ostream& out, const InsuranceTravelCase& c) {
    return out << c.name;
}

// The start of the case's name chooses the record type, so the name is more than a label for
// failures. Renaming a case can send its JSON through another type.
Json insuranceWritten(const InsuranceTravelCase& c) {
    const std::string name = c.name;
    if (name.starts_with("account")) {
        return InsuranceAccount::fromJson(c.given).toJson();
    }
    if (name.starts_with("policy")) {
        return InsurancePolicy::fromJson(c.given).toJson();
    }
    if (name.starts_with("cheque")) {
        return InsuranceCheque::fromJson(c.given).toJson();
    }
    // The case "bank account" gets this far because the first test looks only at the start of the
    // name, not for "account" anywhere in it.
    if (name.starts_with("bank")) {
        return InsuranceBankAccount::fromJson(c.given).toJson();
    }
    // A name that matches none of the starts above is read as a transaction, so a case for a
    // further type needs its own branch before this line.
    return InsuranceTransaction::fromJson(c.given).toJson();
}

class InsuranceRecordTravel : public ::testing::TestWithParam<InsuranceTravelCase> {};

TEST_P(InsuranceRecordTravel, WritesWhatItReadInTheServersForm) {
    EXPECT_EQ(insuranceWritten(GetParam()), GetParam().written);
}

// Nested braces become JSON by their shape: a list of pairs that each start with a text is an
// object, while {2024, 6, 30} is a list. Among the values, the premium "1250,50" becomes 1250.5, a
// null bank name disappears, and the transaction date loses its time of day.
INSTANTIATE_TEST_SUITE_P(
    Records, InsuranceRecordTravel,
    ::testing::Values(
        InsuranceTravelCase{"account with three keys",
                            {{"id", "a1"}, {"type", "MUSTERI"}, {"name", "Ayşe"}},
                            {{"id", "a1"}, {"type", "MUSTERI"}, {"name", "Ayşe"}}},
        InsuranceTravelCase{"policy with a comma premium and a listed date",
                            {{"id", "p1"}, {"premium", "1250,50"}, {"dueDate", {2024, 6, 30}}},
                            {{"id", "p1"}, {"dueDate", "2024-06-30"}, {"premium", 1250.5}}},
        InsuranceTravelCase{
            "cheque with nulls left out",
            {{"id", "c1"},
             {"chequeNo", "Ç-1"},
             {"bankName", nullptr},
             {"amount", 300},
             {"status", "KARSILIKSIZ"}},
            {{"id", "c1"}, {"chequeNo", "Ç-1"}, {"amount", 300.0}, {"status", "KARSILIKSIZ"}}},
        InsuranceTravelCase{"bank account",
                            {{"bankName", "Ziraat"}, {"iban", "TR00"}, {"openingBalance", "1000"}},
                            {{"bankName", "Ziraat"}, {"iban", "TR00"}, {"openingBalance", 1000.0}}},
        InsuranceTravelCase{"transaction",
                            {{"type", "EXPENSE"},
                             {"transactionDate", "2024-05-02T09:00:00"},
                             {"amount", 49.9},
                             {"accountId", "a1"}},
                            {{"type", "EXPENSE"},
                             {"transactionDate", "2024-05-02"},
                             {"amount", 49.9},
                             {"accountId", "a1"}}}));

// The texts are compared whole: "KESILDI" counts as renewed, but "KESILMEDI", which begins the
// same way, does not. An account without a type is not a customer. A number as the policy number
// is an error, not an absent field.
TEST(InsuranceRecordFlags, FollowTheirStatusTexts) {
    EXPECT_TRUE(InsuranceAccount::fromJson({{"type", "MUSTERI"}}).isCustomer());
    EXPECT_FALSE(InsuranceAccount::fromJson({{"type", "TEDARIKCI"}}).isCustomer());
    EXPECT_FALSE(InsuranceAccount::fromJson(Json::object()).isCustomer());
    EXPECT_TRUE(InsurancePolicy::fromJson({{"renewalStatus", "KESILDI"}}).isRenewed());
    EXPECT_FALSE(InsurancePolicy::fromJson({{"renewalStatus", "KESILMEDI"}}).isRenewed());
    EXPECT_THROW(InsurancePolicy::fromJson({{"policyNo", 12}}), JsonError);
}

// --- the due report's row -----------------------------------------------------

TEST(InsuranceDueRowReading, FillsTheDefaultsOfMissingKeys) {
    const InsuranceDueRow row = InsuranceDueRow::fromJson({{"policyId", "p1"}});
    EXPECT_EQ(row.policyId, u"p1"_qs);
    // The status, premium, days and carry-over flag have default values, so callers need no check
    // for them. The due date and the customer name have no default and stay absent.
    EXPECT_EQ(row.renewalStatus, u"BEKLIYOR"_qs);
    EXPECT_EQ(row.premium, 0.0);
    EXPECT_EQ(row.daysLeft, 0);
    EXPECT_FALSE(row.carriedOver);
    EXPECT_EQ(row.dueDate, std::nullopt);
    EXPECT_EQ(row.customerName, std::nullopt);
}

struct InsuranceDueRowCase {
    const char* name;
    // The policy id is left out of these cases; the test adds it before reading.
    Json given;
    int daysLeft;
    bool carriedOver;
    double premium;
};

std::ostream& operator<<(std::ostream& out, const InsuranceDueRowCase& c) {
    return out << c.name;
}

class InsuranceDueRowValues : public ::testing::TestWithParam<InsuranceDueRowCase> {};

TEST_P(InsuranceDueRowValues, CutDaysTowardZeroAndCarryOverOnlyForTrue) {
    const InsuranceDueRowCase& c = GetParam();
    // The parameter is constant, so the id goes into a copy. Without it every case would throw
    // before its own values could be checked.
    Json given = c.given;
    given["policyId"] = "p1";
    const InsuranceDueRow row = InsuranceDueRow::fromJson(given);
    EXPECT_EQ(row.daysLeft, c.daysLeft);
    EXPECT_EQ(row.carriedOver, c.carriedOver);
    EXPECT_DOUBLE_EQ(row.premium, c.premium);
}

// Cutting toward zero shows in the negative case: -2.7 becomes -2, where rounding down would give
// -3. The text "true" does not count as carried over, but it is no error either; the premium does
// accept a text, with a comma for the decimals.
INSTANTIATE_TEST_SUITE_P(
    Values, InsuranceDueRowValues,
    ::testing::Values(
        InsuranceDueRowCase{"fraction", {{"daysLeft", 3.9}, {"carriedOver", true}}, 3, true, 0},
        InsuranceDueRowCase{"negative fraction", {{"daysLeft", -2.7}}, -2, false, 0},
        InsuranceDueRowCase{"carried over as text", {{"carriedOver", "true"}}, 0, false, 0},
        InsuranceDueRowCase{"premium with a comma", {{"premium", "1250,50"}}, 0, false, 1250.5}));

// The policy id is the one member a row cannot do without. The later cases include a valid id, so
// that the error must come from the second member. Note that "3" as a text is refused for
// daysLeft, although a text for carriedOver is accepted and read as false.
TEST(InsuranceDueRowReading, FailsWithoutATextPolicyIdOrForAFieldOfTheWrongKind) {
    EXPECT_THROW(InsuranceDueRow::fromJson({{"policyNo", "K-1"}}), JsonError);
    EXPECT_THROW(InsuranceDueRow::fromJson({{"policyId", 7}}), JsonError);
    EXPECT_THROW(InsuranceDueRow::fromJson({{"policyId", "p1"}, {"customerName", 3}}), JsonError);
    EXPECT_THROW(InsuranceDueRow::fromJson({{"policyId", "p1"}, {"paymentStatus", false}}),
                 JsonError);
    EXPECT_THROW(InsuranceDueRow::fromJson({{"policyId", "p1"}, {"daysLeft", "3"}}), JsonError);
    // A null is treated like a missing key and is not a wrong kind.
    EXPECT_NO_THROW(InsuranceDueRow::fromJson({{"policyId", "p1"}, {"paymentStatus", nullptr}}));
}

// --- days left ------------------------------------------------------------------

struct InsuranceDaysCase {
    const char* name;
    QDate due;
    // Empty is the expected answer for a record with no due date, which must stay different from
    // 0, due today.
    std::optional<int> daysLeft;
};

std::ostream& operator<<(std::ostream& out, const InsuranceDaysCase& c) {
    return out << c.name;
}

class InsuranceDaysLeft : public ::testing::TestWithParam<InsuranceDaysCase> {};

// Late in the evening: a count of hours from now would not give whole days.
TEST_P(InsuranceDaysLeft, CountsCalendarDaysFromToday) {
    // Tomorrow begins only 30 minutes after this time, and it must still count as one day left.
    ManualClock clock{DateTime::local(2024, 6, 15, 23, 30).microsecondsSinceEpoch()};
    ScopedClock scoped{clock};
    // An invalid date stands for a record without a due date and is sent as null; the valid ones
    // are sent as ISO texts.
    const Json due = GetParam().due.isValid()
                         ? Json(GetParam().due.toString(Qt::ISODate).toStdString())
                         : Json(nullptr);
    // Policies and cheques must count in the same way, so both are given the same date and the
    // same expected number.
    EXPECT_EQ(InsurancePolicy::fromJson({{"dueDate", due}}).daysLeft(), GetParam().daysLeft);
    EXPECT_EQ(InsuranceCheque::fromJson({{"dueDate", due}}).daysLeft(), GetParam().daysLeft);
}

// The year from 15 June 2024 has 365 days although 2024 is a leap year, because its 29 February is
// already past.
INSTANTIATE_TEST_SUITE_P(Days, InsuranceDaysLeft,
                         ::testing::Values(InsuranceDaysCase{"today", QDate(2024, 6, 15), 0},
                                           InsuranceDaysCase{"tomorrow", QDate(2024, 6, 16), 1},
                                           InsuranceDaysCase{"yesterday", QDate(2024, 6, 14), -1},
                                           InsuranceDaysCase{"next year", QDate(2025, 6, 15), 365},
                                           InsuranceDaysCase{"none", QDate(), std::nullopt}));

// The spring change makes the night to 31 March one hour short: the 47 hours
// between the midnights of 30 March and 1 April are two calendar days, either way.
TEST(InsuranceDaysLeftAcrossDaylightSaving, CountsEveryCalendarDayOnce) {
    // The zone has to be in place before the clocks below are set, since DateTime::local turns the
    // given hours into an instant by the current zone. It is held outside the blocks so that both
    // directions use it.
    ScopedTimeZone zone("Europe/Berlin");
    {
        // Each direction has its own block, so that the first clock is put back before the second
        // one is installed.
        ManualClock clock{DateTime::local(2024, 3, 30, 10, 0).microsecondsSinceEpoch()};
        ScopedClock scoped{clock};
        // Dividing the 47 hours by 24 and cutting the result would give 1 instead of 2.
        EXPECT_EQ(insuranceDaysLeft(QDate(2024, 4, 1)), 2);
        EXPECT_EQ(insuranceDaysLeft(QDate(2024, 3, 31)), 1);
    }
    {
        ManualClock clock{DateTime::local(2024, 4, 1, 10, 0).microsecondsSinceEpoch()};
        ScopedClock scoped{clock};
        // Counting back has the same trap: -47 hours divided by 24 and cut toward zero would give
        // -1.
        EXPECT_EQ(insuranceDaysLeft(QDate(2024, 3, 30)), -2);
    }
}

}  // namespace
