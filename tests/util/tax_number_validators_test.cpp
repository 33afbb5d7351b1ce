#include "util/tax_number_validators.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"

namespace {

struct TaxNumberCase {
    const char* name;
    std::optional<QString> value;
    bool required;
    std::optional<QString> message;
};

class TaxNumberField : public ::testing::TestWithParam<TaxNumberCase> {};

TEST_P(TaxNumberField, GivesTheMessageOfTheFirstRuleThatFails) {
    EXPECT_EQ(vknOrTcknValidator(GetParam().value, GetParam().required), GetParam().message);
}

const QString kTaxNumberLength = QStringLiteral("VKN 10, T.C. Kimlik No 11 haneli olmalıdır");

INSTANTIATE_TEST_SUITE_P(
    Validators, TaxNumberField,
    ::testing::Values(
        TaxNumberCase{"AbsentIsValid", std::nullopt, false, std::nullopt},
        TaxNumberCase{"BlankIsValid", QStringLiteral("   "), false, std::nullopt},
        TaxNumberCase{"BlankIsMissingWhenRequired", QStringLiteral(" "), true,
                      QStringLiteral("Zorunlu alan")},
        TaxNumberCase{"TaxNumber", QStringLiteral("1234567890"), false, std::nullopt},
        TaxNumberCase{"TaxNumberWithBlanksAround", QStringLiteral("  1234567890 "), true,
                      std::nullopt},
        TaxNumberCase{"TaxNumberAllNinesButTheCheckDigit", QStringLiteral("9999999994"), false,
                      std::nullopt},
        TaxNumberCase{"TaxNumberOfZerosHasCheckDigitOne", QStringLiteral("0000000001"), false,
                      std::nullopt},
        TaxNumberCase{"TaxNumberWithWrongCheckDigit", QStringLiteral("1234567891"), false,
                      QStringLiteral("Geçersiz VKN")},
        TaxNumberCase{"TenCharactersNotAllDigits", QStringLiteral("12345678A0"), false,
                      QStringLiteral("Geçersiz VKN")},
        TaxNumberCase{"IdentityNumber", QStringLiteral("10000000146"), false, std::nullopt},
        TaxNumberCase{"IdentityNumberWhoseFirstSumIsNegative", QStringLiteral("19090909018"), false,
                      std::nullopt},
        TaxNumberCase{"IdentityNumberWithWrongTenthDigit", QStringLiteral("10000000156"), false,
                      QStringLiteral("Geçersiz T.C. Kimlik No")},
        TaxNumberCase{"IdentityNumberWithWrongLastDigit", QStringLiteral("10000000147"), false,
                      QStringLiteral("Geçersiz T.C. Kimlik No")},
        TaxNumberCase{"IdentityNumberBeginningWithZero", QStringLiteral("01234567890"), false,
                      QStringLiteral("Geçersiz T.C. Kimlik No")},
        TaxNumberCase{"ArabicIndicDigitsAreNotDigits", QStringLiteral("١٢٣٤٥٦٧٨٩٠"), false,
                      QStringLiteral("Geçersiz VKN")},
        TaxNumberCase{"NineDigits", QStringLiteral("123456789"), false, kTaxNumberLength},
        TaxNumberCase{"TwelveDigits", QStringLiteral("123456789012"), false, kTaxNumberLength}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TaxNumberChecks, TrimTheirInputAndDemandTheirOwnLength) {
    EXPECT_TRUE(isValidVkn(QStringLiteral(" 1234567890\t")));
    EXPECT_FALSE(isValidVkn(QStringLiteral("10000000146")));
    EXPECT_TRUE(isValidTckn(QStringLiteral("\n98765432150 ")));
    EXPECT_FALSE(isValidTckn(QStringLiteral("1234567890")));
}

}  // namespace
