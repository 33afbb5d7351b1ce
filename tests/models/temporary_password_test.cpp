/*
 * Draws 200 passwords and checks the length and the characters of each, then that no two are alike
 * and that the whole alphabet turns up.
 */
#include "models/admin/temporary_password.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

TEST(TemporaryPasswordTest, TwelveCharactersOfTheUnambiguousAlphabetAndNeverTheSame) {
    const QString alphabet = QString::fromLatin1(TemporaryPassword::kAlphabet);
    ASSERT_EQ(alphabet.size(), 56);
    QSet<QString> seen;
    QSet<QChar> used;
    for (int i = 0; i < 200; ++i) {
        const QString password = TemporaryPassword::generate();
        ASSERT_EQ(password.size(), 12);
        for (QChar c : password) {
            // An assertion, so the test stops at the first foreign character.
            ASSERT_TRUE(alphabet.contains(c)) << password.toStdString();
            used.insert(c);
        }
        seen.insert(password);
    }
    EXPECT_EQ(seen.size(), 200);
    // With even draws, a given character is missed with probability (55/56)^2400, far below one in
    // a billion.
    EXPECT_EQ(used.size(), 56) << "2400 draws reach every character";
}

}  // namespace
