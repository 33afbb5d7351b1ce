/*
 * Checks the form validators for Turkish tax numbers, identity numbers and IBANs, and the plain
 * yes-or-no checks for the same numbers. The validators share one signature, so a single table
 * drives all three: each row names a function, a value and the message expected, with nullopt
 * meaning that the field is accepted. Emptiness is decided first, then the rules of the number
 * itself. The last two tests call the boolean checks directly, where the handling of surrounding
 * blanks can be seen without any message.
 */
#include "util/tax_number_validators.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"

namespace {

using FieldCheck = std::optional<QString> (*)(const std::optional<QString>&, bool);

// The required flag matters only for absent or blank values; a filled field is judged alike either
// way.
struct TaxNumberCase {
    const char* name;
    FieldCheck check;
    std::optional<QString> value;
    bool required;
    std::optional<QString> message;
};

class TaxNumberField : public ::testing::TestWithParam<TaxNumberCase> {};

// A single message comes back for each field, so rows with several faults also fix the order of
// the rules. Ten characters with a letter among them give the VKN message, not the one about
// length, because the length already fits.
TEST_P(TaxNumberField, GivesTheMessageOfTheFirstRuleThatFails) {
    EXPECT_EQ(GetParam().check(GetParam().value, GetParam().required), GetParam().message);
}

const QString kTaxNumberLength = QStringLiteral("VKN 10, T.C. Kimlik No 11 haneli olmalıdır");
const QString kRequired = QStringLiteral("Zorunlu alan");
const QString kBadTckn = QStringLiteral("Geçersiz T.C. Kimlik No");
const QString kBadIban = QStringLiteral("Geçersiz IBAN");
// These are pointers to functions of one type, which lets the rows choose a validator as plain
// data. kEither picks the rule by length: 10 characters are checked as a VKN, 11 as an identity
// number, and other lengths get the message naming both.
constexpr FieldCheck kEither = vknOrTcknValidator;
constexpr FieldCheck kTckn = tcknValidator;
constexpr FieldCheck kIban = ibanValidator;

// For 10000000146 the odd places sum to 2 and the even ones to 0, so the tenth digit is (2 * 7 -
// 0) % 10 = 4, and the first ten digits sum to 6, the last digit. For 19090909018 the first sum is
// 7 - 36 = -29; C++ gives -29 % 10 = -9, so the remainder must be brought up to 1. TR47 with zeros
// becomes 292747 once the front is moved behind and T and R are written as 29 and 27, and 292747 %
// 97 is 1; TR48 leaves 2.
INSTANTIATE_TEST_SUITE_P(
    Validators, TaxNumberField,
    ::testing::Values(
        TaxNumberCase{"AbsentIsValid", kEither, std::nullopt, false, std::nullopt},
        TaxNumberCase{"BlankIsValid", kEither, QStringLiteral("   "), false, std::nullopt},
        TaxNumberCase{"BlankIsMissingWhenRequired", kEither, QStringLiteral(" "), true, kRequired},
        TaxNumberCase{"TaxNumber", kEither, QStringLiteral("1234567890"), false, std::nullopt},
        TaxNumberCase{"TaxNumberWithBlanksAround", kEither, QStringLiteral("  1234567890 "), true,
                      std::nullopt},
        TaxNumberCase{"TaxNumberAllNinesButTheCheckDigit", kEither, QStringLiteral("9999999994"),
                      false, std::nullopt},
        TaxNumberCase{"TaxNumberOfZerosHasCheckDigitOne", kEither, QStringLiteral("0000000001"),
                      false, std::nullopt},
        TaxNumberCase{"TaxNumberOfOnesEndingInFour", kEither, QStringLiteral("1111111114"), false,
                      std::nullopt},
        TaxNumberCase{"TaxNumberOfOnesEndingInThree", kEither, QStringLiteral("1111111113"), false,
                      QStringLiteral("Geçersiz VKN")},
        TaxNumberCase{"TaxNumberWithWrongCheckDigit", kEither, QStringLiteral("1234567891"), false,
                      QStringLiteral("Geçersiz VKN")},
        TaxNumberCase{"TenCharactersNotAllDigits", kEither, QStringLiteral("12345678A0"), false,
                      QStringLiteral("Geçersiz VKN")},
        TaxNumberCase{"IdentityNumber", kEither, QStringLiteral("10000000146"), false,
                      std::nullopt},
        TaxNumberCase{"IdentityNumberWhoseFirstSumIsNegative", kEither,
                      QStringLiteral("19090909018"), false, std::nullopt},
        TaxNumberCase{"IdentityNumberWithWrongTenthDigit", kEither, QStringLiteral("10000000156"),
                      false, kBadTckn},
        TaxNumberCase{"IdentityNumberWithWrongLastDigit", kEither, QStringLiteral("10000000147"),
                      false, kBadTckn},
        TaxNumberCase{"IdentityNumberBeginningWithZero", kEither, QStringLiteral("01234567890"),
                      false, kBadTckn},
        TaxNumberCase{"ArabicIndicDigitsAreNotDigits", kEither, QStringLiteral("١٢٣٤٥٦٧٨٩٠"), false,
                      QStringLiteral("Geçersiz VKN")},
        TaxNumberCase{"NineDigits", kEither, QStringLiteral("123456789"), false, kTaxNumberLength},
        TaxNumberCase{"TwelveDigits", kEither, QStringLiteral("123456789012"), false,
                      kTaxNumberLength},

        TaxNumberCase{"IdentityAbsentIsValid", kTckn, std::nullopt, false, std::nullopt},
        TaxNumberCase{"IdentityAbsentIsMissingWhenRequired", kTckn, std::nullopt, true, kRequired},
        TaxNumberCase{"IdentityBlankIsMissingWhenRequired", kTckn, QStringLiteral("\t "), true,
                      kRequired},
        TaxNumberCase{"IdentityOfOnesEndingInZero", kTckn, QStringLiteral("11111111110"), false,
                      std::nullopt},
        TaxNumberCase{"IdentityOfElevenOnes", kTckn, QStringLiteral("11111111111"), false,
                      kBadTckn},
        TaxNumberCase{"IdentityBeginningWithZero", kTckn, QStringLiteral("01111111110"), false,
                      kBadTckn},
        TaxNumberCase{"IdentityWithBlanksAround", kTckn, QStringLiteral(" 11111111110  "), true,
                      std::nullopt},
        TaxNumberCase{"IdentityWithNegativeFirstSum", kTckn, QStringLiteral("19090909018"), false,
                      std::nullopt},
        TaxNumberCase{"IdentityWithAnArabicIndicDigit", kTckn, QStringLiteral("1909090901٨"), false,
                      kBadTckn},
        TaxNumberCase{"IdentityOfTenDigits", kTckn, QStringLiteral("1111111111"), false, kBadTckn},
        TaxNumberCase{"IdentityTaxNumberIsNotAnIdentity", kTckn, QStringLiteral("1234567890"),
                      false, kBadTckn},

        TaxNumberCase{"IbanAbsentIsValid", kIban, std::nullopt, false, std::nullopt},
        TaxNumberCase{"IbanBlankIsMissingWhenRequired", kIban, QStringLiteral("  "), true,
                      kRequired},
        TaxNumberCase{"IbanOfZeros", kIban, QStringLiteral("TR470000000000000000000000"), false,
                      std::nullopt},
        TaxNumberCase{"IbanInLowerCase", kIban, QStringLiteral("tr470000000000000000000000"), true,
                      std::nullopt},
        TaxNumberCase{"IbanInGroupsOfFour", kIban,
                      QStringLiteral("TR33 0006 1005 1978 6457 8413 26"), false, std::nullopt},
        TaxNumberCase{"IbanWithATabBetweenGroups", kIban,
                      QStringLiteral("TR33 0006 1005\t1978 6457 8413 26"), false, kBadIban},
        TaxNumberCase{"IbanWithANoBreakSpaceBetweenGroups", kIban,
                      QStringLiteral("TR33 0006 1005\u00a01978 6457 8413 26"), false, kBadIban},
        TaxNumberCase{"IbanWithWrongCheckDigits", kIban,
                      QStringLiteral("TR480000000000000000000000"), false, kBadIban},
        TaxNumberCase{"IbanWithTwentyThreeDigits", kIban,
                      QStringLiteral("TR47000000000000000000000"), false, kBadIban},
        TaxNumberCase{"IbanWithTwentyFiveDigits", kIban,
                      QStringLiteral("TR4700000000000000000000000"), false, kBadIban},
        TaxNumberCase{"IbanWithALetterInTheAccount", kIban,
                      QStringLiteral("TR47000000000000000000000A"), false, kBadIban},
        TaxNumberCase{"IbanWithAnArabicIndicDigit", kIban,
                      QStringLiteral("TR4700000000000000000000٠0"), false, kBadIban},
        TaxNumberCase{"IbanOfAnotherCountry", kIban, QStringLiteral("DE89370400440532013000"),
                      false, kBadIban}),
    [](const auto& row) { return std::string(row.param.name); });

// Trimming takes tabs and line breaks as well as spaces. 10000000146 is a good identity number and
// 1234567890 a good tax number, yet each is refused by the other check, so neither function falls
// back to the other as the combined validator does.
TEST(TaxNumberChecks, TrimTheirInputAndDemandTheirOwnLength) {
    EXPECT_TRUE(isValidVkn(QStringLiteral(" 1234567890\t")));
    EXPECT_FALSE(isValidVkn(QStringLiteral("10000000146")));
    EXPECT_TRUE(isValidTckn(QStringLiteral("\n98765432150 ")));
    EXPECT_FALSE(isValidTckn(QStringLiteral("1234567890")));
}

// Unlike the two checks above, this one does not trim general whitespace: plain spaces vanish
// wherever they stand, but a trailing line break makes the number invalid. Text pasted with a line
// end is therefore refused by this function.
TEST(TaxNumberChecks, TheIbanCheckRemovesOnlyPlainSpaces) {
    EXPECT_TRUE(isValidTrIban(QStringLiteral("  TR47 0000 0000 0000 0000 0000 00 ")));
    EXPECT_FALSE(isValidTrIban(QStringLiteral("TR470000000000000000000000\n")));
}

}  // namespace
