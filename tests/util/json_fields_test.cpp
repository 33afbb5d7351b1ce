/*
 * Pins down how optional numbers are read from JSON records, once as reals and once as integers
 * with the fraction cut off. Two tables of values drive the readers: each value is put into a
 * record with a single field, and the reader must return a number, return nothing, or throw
 * JsonError. A missing field and a null both count as nothing, while a value of the wrong type is
 * an error. A separate test covers writing a real and reading it back.
 */
#include <gtest/gtest.h>

#include "support/sentence_case_name.h"
#include "util/json_error.h"
#include "util/json_real_fields.h"
#include "util/json_truncated_fields.h"

namespace {

// When fails is set, read is not looked at; it is left empty only to fill the row.
struct RealCase {
    const char* name;
    Json value;
    std::optional<double> read;  // nothing: absent; see `fails`
    bool fails;
};

// Lets a failing test print the row's name instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const RealCase& c) {
    return out << c.name;
}

class RealField : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealField, ReadsNumbersAndRefusesEverythingElse) {
    const RealCase& c = GetParam();
    // A braced pair that starts with a text becomes an object, here {"amount": value}.
    const Json record = {{"amount", c.value}};
    if (c.fails) {
        EXPECT_THROW(JsonRealFields::real(record, "amount"), JsonError);
        return;
    }
    EXPECT_EQ(JsonRealFields::real(record, "amount"), c.read);
}

// 18446744073709551615 has no exact double; the value read and the literal both round to 2^64, so
// they compare equal.
INSTANTIATE_TEST_SUITE_P(
    JsonFields, RealField,
    ::testing::Values(RealCase{"real", 12.5, 12.5, false},
                      RealCase{"integer reads as real", 1150, 1150.0, false},
                      RealCase{"negative integer", -3, -3.0, false},
                      RealCase{"unsigned beyond int64", 18446744073709551615ULL,
                               18446744073709551615.0, false},
                      RealCase{"null is nothing", nullptr, std::nullopt, false},
                      RealCase{"numeric text fails", "12.5", std::nullopt, true},
                      RealCase{"flag fails", true, std::nullopt, true},
                      RealCase{"list fails", Json::array({1}), std::nullopt, true}),
    SentenceCaseName());

// Writing nothing adds no key, not even a null one. Reading from a list throws, since only an
// object can lack a field. The 2.0 must keep its decimal point in the text, or it would come back
// as an integer.
TEST(JsonFields, AnAbsentRealIsNothingAndIsLeftOutWhenWritten) {
    Json record = Json::object();
    EXPECT_EQ(JsonRealFields::real(record, "amount"), std::nullopt);
    EXPECT_THROW(JsonRealFields::real(Json::array(), "amount"), JsonError);
    JsonRealFields::put(record, "amount", std::nullopt);
    EXPECT_EQ(record, Json::object());
    JsonRealFields::put(record, "amount", 2.0);
    EXPECT_EQ(record.dump(), R"({"amount":2.0})");
    EXPECT_EQ(JsonRealFields::real(record, "amount"), 2.0);
}

struct TruncatedCase {
    const char* name;
    Json value;
    std::optional<int64_t> read;  // nothing: absent; see `fails`
    bool fails;
};

std::ostream& operator<<(std::ostream& out, const TruncatedCase& c) {
    return out << c.name;
}

class TruncatedField : public ::testing::TestWithParam<TruncatedCase> {};

// Cutting is towards zero, so integers pass through untouched and no rounding takes place.
TEST_P(TruncatedField, CutsTheFractionOfAnyNumber) {
    const TruncatedCase& c = GetParam();
    const Json record = {{"bytes", c.value}};
    if (c.fails) {
        EXPECT_THROW(JsonTruncatedFields::integer(record, "bytes"), JsonError);
        return;
    }
    EXPECT_EQ(JsonTruncatedFields::integer(record, "bytes"), c.read);
}

// -2.9 gives -2, where rounding down would give -3. 1e30 and the largest unsigned value exceed the
// int64 limit of about 9.2e18 and must throw rather than wrap round.
INSTANTIATE_TEST_SUITE_P(
    JsonFields, TruncatedField,
    ::testing::Values(
        TruncatedCase{"fraction cut", 1048576.7, 1048576, false},
        TruncatedCase{"negative fraction cut towards zero", -2.9, -2, false},
        TruncatedCase{"integer kept", 5, 5, false},
        // One above 2^53: a double would make it even.
        TruncatedCase{"large integer kept exactly", 9007199254740993LL, 9007199254740993LL, false},
        TruncatedCase{"null is nothing", nullptr, std::nullopt, false},
        TruncatedCase{"real beyond int64 fails", 1e30, std::nullopt, true},
        TruncatedCase{"unsigned beyond int64 fails", 18446744073709551615ULL, std::nullopt, true},
        TruncatedCase{"numeric text fails", "5", std::nullopt, true},
        TruncatedCase{"flag fails", false, std::nullopt, true}),
    SentenceCaseName());

}  // namespace
