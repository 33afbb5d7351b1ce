// File names made of a server's texts: no way out of the chosen folder, no
// hidden file, nothing that reads otherwise than it is, and a length every
// file system takes.

#include "util/server_file_name.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"

namespace {

// This letter takes one UTF-16 unit but two bytes in UTF-8, so a limit counted in characters would
// show up as a wrong result.
QString turkishLetters(int count) {
    return QString(u"ğ"_qs).repeated(count);
}

struct FileNameRow {
    const char* why;
    QString stem;
    QString extension;
    QString name;
};

// The long rows pin the cut: 58 letters of two bytes or 29 characters of four bytes give 116
// bytes, and ".pdf" makes 120. A letter with its combining mark takes three bytes, so 38 pairs end
// at 118, since a 39th would reach 121. Separators become underscores before leading dots go,
// which is why "../../.bashrc" turns into "_.._.bashrc".
TEST(ServerFileName, MakesOnePlainVisibleFileOfEveryText) {
    const FileNameRow rows[] = {
        {"a usual title stays", u"İş Raporu 2024"_qs, u"pdf"_qs, u"İş Raporu 2024.pdf"_qs},
        {"no title", QString(), u"pdf"_qs, u"rapor.pdf"_qs},
        {"only dots", u".."_qs, u"pdf"_qs, u"rapor.pdf"_qs},
        {"only dots and blanks", u" . . "_qs, u"pdf"_qs, u"rapor.pdf"_qs},
        {"a way up and a hidden file", u"../../.bashrc"_qs, u"pdf"_qs, u"_.._.bashrc.pdf"_qs},
        {"a hidden file", u".profile"_qs, u"pdf"_qs, u"profile.pdf"_qs},
        {"backslashes", u"..\\..\\etc"_qs, u"xml"_qs, u"_.._etc.xml"_qs},
        {"what file systems refuse", u"a/b:c?*\"<>|"_qs, u"pdf"_qs, u"a_b_c______.pdf"_qs},
        {"a right-to-left override", u"Fatura\u202Efdp.exe"_qs, u"pdf"_qs,
         u"Faturafdp.exe.pdf"_qs},
        {"isolates, marks and zero widths", u"A\u2066B\u2069\u200FC\u200BD\uFEFF"_qs, u"pdf"_qs,
         u"ABCD.pdf"_qs},
        {"controls and line breaks", u"FA\u0001\n-7\u2028\u0085"_qs, u"xml"_qs, u"FA-7.xml"_qs},
        {"only controls", u"\u0001\u202E"_qs, u"xml"_qs, u"rapor.xml"_qs},
        {"blanks around", u"  Gider  "_qs, u"xlsx"_qs, u"Gider.xlsx"_qs},
        {"dots inside stay", u"ARS.2024"_qs, u"xml"_qs, u"ARS.2024.xml"_qs},
        {"the extension is cleaned too", u"Gider"_qs, u"./p\u202Edf"_qs, u"Gider._pdf"_qs},
        {"no extension", u"Gider"_qs, QString(), u"Gider"_qs},
        {"200 Turkish letters keep the extension", turkishLetters(200), u"pdf"_qs,
         turkishLetters(58) + u".pdf"_qs},
        {"four-byte characters are never split", QString(u"😀"_qs).repeated(40), u"pdf"_qs,
         QString(u"😀"_qs).repeated(29) + u".pdf"_qs},
        {"a letter keeps its mark", QString(u"e\u0301"_qs).repeated(60), u"pdf"_qs,
         QString(u"e\u0301"_qs).repeated(38) + u".pdf"_qs},
    };
    for (const FileNameRow& row : rows) {
        const QString made = ServerFileName::make(row.stem, row.extension, u"rapor"_qs);
        EXPECT_EQ(made, row.name) << row.why;
        // The limit counts UTF-8 bytes, not characters, and includes the dot and the extension.
        EXPECT_LE(made.toUtf8().size(), ServerFileName::kMaxBytes) << row.why;
        // The rule holds for its own result.
        const qsizetype dot = row.extension.isEmpty() ? made.size() : made.lastIndexOf(u'.');
        // Splitting at the last dot gives back the cleaned parts: "Gider._pdf" yields "Gider" and
        // "_pdf". Without an extension, dot equals the size, so the whole name is the stem and
        // mid() past the end is empty.
        EXPECT_EQ(ServerFileName::make(made.left(dot), made.mid(dot + 1), u"rapor"_qs), made)
            << row.why;
    }
}

// One-byte letters leave no remainder when the stem is cut, so the result has to meet the limit
// exactly instead of merely staying below it.
TEST(ServerFileName, ALongTitleFillsTheLimitExactlyWhenItCan) {
    const QString made = ServerFileName::make(QString(u"a"_qs).repeated(300), u"pdf"_qs, u"x"_qs);
    EXPECT_EQ(made.toUtf8().size(), ServerFileName::kMaxBytes);
    EXPECT_TRUE(made.endsWith(u".pdf"_qs));
}

}  // namespace
