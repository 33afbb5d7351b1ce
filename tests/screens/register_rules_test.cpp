/*
 * Checks the register form's field rules without any screen: each table row holds a text as typed
 * and the message the rule must give back, with nullopt for a text it accepts. The email and
 * password tables each feed one parameterized test, and a last plain test covers the required
 * texts. The expected Turkish messages are constants shared by the rows and the last test.
 */
#include "screens/core/register_rules.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"

namespace {

struct EmailCase {
    const char* name;
    const char* text;
    std::optional<QString> message;
};

class RegisterEmail : public ::testing::TestWithParam<EmailCase> {};

TEST_P(RegisterEmail, IsRequiredAndAWholeAddress) {
    EXPECT_EQ(RegisterRules::email(QString::fromUtf8(GetParam().text)), GetParam().message);
}

const std::optional<QString> kRegisterMissing = u"Bu alan zorunludur"_qs;
const std::optional<QString> kRegisterBadEmail = u"Geçerli bir e-posta girin"_qs;

INSTANTIATE_TEST_SUITE_P(
    RegisterRules, RegisterEmail,
    ::testing::Values(EmailCase{"Empty", "", kRegisterMissing},
                      EmailCase{"OnlySpaces", "   ", kRegisterMissing},
                      EmailCase{"Plain", "ayse@ornek.com.tr", std::nullopt},
                      EmailCase{"SpacesAroundPass", "  ayse@ornek.com  ", std::nullopt},
                      EmailCase{"DottedLocalPart", "ayse.kaya@ornek.com", std::nullopt},
                      EmailCase{"QuotedLocalPart", "\"ayse kaya\"@ornek.com", std::nullopt},
                      EmailCase{"BracketedAddress", "ayse@[192.168.1.10]", std::nullopt},
                      EmailCase{"HyphenatedLabel", "a@mail-server.example.io", std::nullopt},
                      EmailCase{"NoTopLevelPart", "ayse@localhost", kRegisterBadEmail},
                      EmailCase{"OneLetterTopLevelPart", "ayse@ornek.c", kRegisterBadEmail},
                      EmailCase{"DigitsInTopLevelPart", "ayse@ornek.c0m", kRegisterBadEmail},
                      EmailCase{"DoubleDotInLocalPart", "ayse..kaya@ornek.com", kRegisterBadEmail},
                      EmailCase{"LeadingDot", ".ayse@ornek.com", kRegisterBadEmail},
                      EmailCase{"SpaceInside", "ay se@ornek.com", kRegisterBadEmail},
                      EmailCase{"NoAtSign", "ayse.ornek.com", kRegisterBadEmail},
                      EmailCase{"TwoAtSigns", "a@b@ornek.com", kRegisterBadEmail},
                      EmailCase{"NonAsciiDomain", "ayse@örnek.com", kRegisterBadEmail},
                      EmailCase{"NonAsciiLocalPartIsAllowed", "ayşe@ornek.com", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

struct PasswordCase {
    const char* name;
    const char* password;
    const char* repeat;
    std::optional<QString> passwordMessage;
    std::optional<QString> repeatMessage;
};

class RegisterPassword : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(RegisterPassword, NeedsEightCharactersAsTypedAndAnExactRepeat) {
    const QString password = QString::fromUtf8(GetParam().password);
    EXPECT_EQ(RegisterRules::password(password), GetParam().passwordMessage);
    // The two rules are judged apart: "gizli12" typed twice is too short, yet its repeat matches
    // and must bring no message of its own.
    EXPECT_EQ(RegisterRules::repeat(QString::fromUtf8(GetParam().repeat), password),
              GetParam().repeatMessage);
}

const std::optional<QString> kRegisterShort = u"Şifre en az 8 karakter olmalı"_qs;
const std::optional<QString> kRegisterMismatch = u"Şifreler eşleşmiyor"_qs;

// Seven characters fail and eight pass, and nothing is trimmed: eight spaces are a password, and a
// trailing space in the repeat is a mismatch. The Turkish letters are eight characters in a
// QString, though they take 16 bytes in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    RegisterRules, RegisterPassword,
    ::testing::Values(
        PasswordCase{"SevenCharacters", "gizli12", "gizli12", kRegisterShort, std::nullopt},
        PasswordCase{"EightCharacters", "gizli123", "gizli123", std::nullopt, std::nullopt},
        PasswordCase{"EightSpaces", "        ", "        ", std::nullopt, std::nullopt},
        PasswordCase{"Empty", "", "", kRegisterShort, std::nullopt},
        PasswordCase{"EightTurkishLetters", "çğıöşüÇĞ", "çğıöşüÇĞ", std::nullopt, std::nullopt},
        PasswordCase{"RepeatDiffersInLetterCase", "Gizli123", "gizli123", std::nullopt,
                     kRegisterMismatch},
        PasswordCase{"RepeatWithATrailingSpace", "gizli123", "gizli123 ", std::nullopt,
                     kRegisterMismatch}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(RegisterRules, RequiredTextsMustHoldMoreThanWhiteSpace) {
    EXPECT_EQ(RegisterRules::required(u""_qs), kRegisterMissing);
    // Spaces and tabs together still count as empty; the next line shows that outer spaces around
    // a real text do no harm.
    EXPECT_EQ(RegisterRules::required(u" \t "_qs), kRegisterMissing);
    EXPECT_EQ(RegisterRules::required(u" Ayşe "_qs), std::nullopt);
}

}  // namespace
