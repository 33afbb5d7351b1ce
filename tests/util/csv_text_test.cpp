// Spreadsheet CSV: the formula guard and quoting of text cells, the plain
// amounts and the file's bytes.

#include "util/csv_text.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "util/decimal.h"

namespace {

// Each row gives the exact cell, outer quotes included. A leading =, +, -, @, tab or carriage
// return gets an apostrophe, so a spreadsheet takes the cell as text and not as a formula. The
// apostrophe goes inside the quotes and inner quotes are doubled: ="x" becomes "'=""x""". A null
// text still gives a quoted empty cell.
TEST(CsvText, GuardsFormulasAndQuotesEveryTextCell) {
    const struct {
        QString text;
        QString cell;
    } rows[] = {
        {QString(), QStringLiteral("\"\"")},
        {QStringLiteral("Kasko"), QStringLiteral("\"Kasko\"")},
        {QStringLiteral("=SUM(A1)"), QStringLiteral("\"'=SUM(A1)\"")},
        {QStringLiteral("+90 555"), QStringLiteral("\"'+90 555\"")},
        {QStringLiteral("-X"), QStringLiteral("\"'-X\"")},
        {QStringLiteral("@cmd"), QStringLiteral("\"'@cmd\"")},
        {QStringLiteral("\tx"), QStringLiteral("\"'\tx\"")},
        {QStringLiteral("\rx"), QStringLiteral("\"'\rx\"")},
        // Only the first character counts.
        {QStringLiteral(" =x"), QStringLiteral("\" =x\"")},
        {QStringLiteral("a\"b"), QStringLiteral("\"a\"\"b\"")},
        {QStringLiteral("=\"x\""), QStringLiteral("\"'=\"\"x\"\"\"")},
        {QStringLiteral("a;b\nc"), QStringLiteral("\"a;b\nc\"")},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CsvText::guardedCell(row.text), row.cell) << row.text.toStdString();
    }
}

TEST(CsvText, AmountsHaveTwoDecimalsAfterAPointAndNoGrouping) {
    EXPECT_EQ(CsvText::amount(Decimal::fromDouble(1234.5)), QStringLiteral("1234.50"));
    EXPECT_EQ(CsvText::amount(Decimal::fromDouble(-3)), QStringLiteral("-3.00"));
    // The half is rounded away from zero on the decimal text of the double, so .005 becomes .01.
    EXPECT_EQ(CsvText::amount(Decimal::fromDouble(1234567.005)), QStringLiteral("1234567.01"));
    EXPECT_EQ(CsvText::amount(Decimal()), QStringLiteral("0.00"));
}

TEST(CsvText, DocumentStartsWithTheByteOrderMarkAndEndsEveryLineWithALineFeed) {
    // The header and the cells are written as given, joined by semicolons: Gelir stays without
    // quotes. Guarding a text cell is therefore the caller's task.
    const QByteArray bytes = CsvText::document(
        QStringLiteral("Kategori;Tür;Tutar"),
        {{CsvText::guardedCell(QStringLiteral("Prim")), QStringLiteral("Gelir"),
          CsvText::amount(Decimal::fromDouble(10))}});
    EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF"
                                "Kategori;T\xC3\xBCr;Tutar\n"
                                "\"Prim\";Gelir;10.00\n"));
    // The literal is split because a is a hexadecimal digit and would otherwise be read as part of
    // the \xBF escape.
    EXPECT_EQ(CsvText::document(QStringLiteral("a;b"), {}), QByteArray("\xEF\xBB\xBF"
                                                                       "a;b\n"));
}

}  // namespace
