/*
 * Pins down how scanned receipt text is turned into a vendor, an amount and a description. One
 * table holds the ranking of keyword lines and the shape of an amount, the other the lines that
 * may not serve as vendor; a last test reads a whole receipt. Each case parses a short text and
 * compares optional values, so nothing found stays distinct from zero or an empty name.
 */
#include "services/finance/receipt_text_parser.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"

namespace {

struct ReceiptAmountCase {
    const char* name;
    const char* text;
    // Unset means that the text holds no amount, which differs from an amount of 0.
    std::optional<double> amount;
};

std::ostream& operator<<(std::ostream& out, const ReceiptAmountCase& c) {
    return out << c.name;
}

class ReceiptAmount : public ::testing::TestWithParam<ReceiptAmountCase> {};

// Ties differ by rank: among genel toplam lines and among toplam lines the last wins, among the
// other keywords the first.
TEST_P(ReceiptAmount, PrefersGenelToplamThenToplamThenTheFirstOtherKeywordThenTheLargest) {
    EXPECT_EQ(parseReceiptText(QString::fromUtf8(GetParam().text)).amount(), GetParam().amount);
}

// An amount needs two decimals, so 12,5 is none and 12.345 gives 12.34. "1,234.56" splits into
// 1,23 and 4.56, and a keyword line's last amount wins. KDV is not a keyword: 99,00 wins after a
// bare TOPLAM because it is the largest. "PARA" contains "ara", which makes its line a subtotal
// and leaves 20,00 from TUTAR.
INSTANTIATE_TEST_SUITE_P(
    Receipts, ReceiptAmount,
    ::testing::Values(
        ReceiptAmountCase{"toplam beats an earlier subtotal",
                          "ARA TOPLAM 100,00\nKDV 18,00\nTOPLAM 118,00", 118.0},
        ReceiptAmountCase{"genel toplam beats toplam", "TOPLAM 118,00\nGENEL TOPLAM 120,00",
                          120.0},
        ReceiptAmountCase{"the later genel toplam", "GENEL TOPLAM 50,00\nGENEL TOPLAM 60,00",
                          60.0},
        ReceiptAmountCase{"the later toplam", "TOPLAM 50,00\nTOPLAM 40,00", 40.0},
        ReceiptAmountCase{"the first other keyword line", "TUTAR 50,00\nÖDENECEK 60,00", 50.0},
        ReceiptAmountCase{"the largest without a keyword", "12,50\n1.234,56\n99.90", 1234.56},
        ReceiptAmountCase{"a keyword line's last amount", "TOPLAM 2 ADET 10,00 20,00", 20.0},
        ReceiptAmountCase{"a keyword alone takes nothing from the next line",
                          "TOPLAM\n45,00\nKDV 99,00", 99.0},
        ReceiptAmountCase{"comma grouping reads as two amounts", "TOPLAM 1,234.56", 4.56},
        ReceiptAmountCase{"one decimal digit is no amount", "TOPLAM 12,5", std::nullopt},
        ReceiptAmountCase{"amounts inside longer digit runs", "TOPLAM 12.345", 12.34},
        ReceiptAmountCase{"keywords in any case", "genel toplam 75,00\nToplam 80,00", 75.0},
        ReceiptAmountCase{"Turkish keywords in lower case", "KDV 99,00\nödenecek 60,00", 60.0},
        ReceiptAmountCase{"ara inside a word makes a subtotal line",
                          "TUTAR 20,00\nTOPLAM PARA 30,00", 20.0},
        ReceiptAmountCase{"no text", "", std::nullopt}));

struct ReceiptVendorCase {
    const char* name;
    const char* text;
    std::optional<QString> vendor;
};

std::ostream& operator<<(std::ostream& out, const ReceiptVendorCase& c) {
    return out << c.name;
}

class ReceiptVendor : public ::testing::TestWithParam<ReceiptVendorCase> {};

TEST_P(ReceiptVendor, IsTheFirstMeaningfulLine) {
    const ReceiptOcrResult result = parseReceiptText(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(result.vendorName(), GetParam().vendor);
    // The description is derived from the vendor and is unset without one; an amount alone does
    // not produce it.
    EXPECT_EQ(result.description(),
              GetParam().vendor ? std::optional<QString>(*GetParam().vendor + u" fişi")
                                : std::nullopt);
}

// Lines are trimmed before they are judged, so "  KAFE \r" gives KAFE. Two characters are too few,
// three are enough: "..." has no digit and is taken, while "1.234,56" is skipped as a number.
INSTANTIATE_TEST_SUITE_P(
    Receipts, ReceiptVendor,
    ::testing::Values(
        ReceiptVendorCase{"dates, receipt numbers and digits are skipped",
                          "12/03/2024 14:22\nFİŞ NO: 0042\n1234 5678\nÖRNEK MARKET A.Ş.\n"
                          "TOPLAM 10,00",
                          u"ÖRNEK MARKET A.Ş."_qs},
        ReceiptVendorCase{"lines of two characters never", "AB\nX\n  KAFE \r\n", u"KAFE"_qs},
        ReceiptVendorCase{"boilerplate in any case",
                          "Tarih: 01.01.2024\nvkn 1234567890\nAdres: Moda\nno: 5\nBelge 7\n"
                          "Saat 10:00\nBAKKAL",
                          u"BAKKAL"_qs},
        ReceiptVendorCase{"a date with points", "7.3.24 KASA\nBÜFE", u"BÜFE"_qs},
        // Turkish case folding: a small i is the capital İ's, not I's.
        ReceiptVendorCase{"dotted capitals typed in lower case",
                          "fiş no: 0042\nFiş No 7\ntarih: 01.01.2024\nfis no 8\nKAFE", u"KAFE"_qs},
        ReceiptVendorCase{"a line of only dots and commas counts", "1.234,56\n...\nBÜFE",
                          u"..."_qs},
        ReceiptVendorCase{"nothing meaningful", "\n  \n12\n1.000,00\n", std::nullopt}));

TEST(ReceiptText, FindsVendorAndTotalTogether) {
    // The date line is skipped for the vendor, and TOPLAM supplies the amount, which here is also
    // the sum of the two goods.
    EXPECT_EQ(parseReceiptText(u"12.03.2024\nKÖŞE BAKKAL\nEKMEK 10,00\nSÜT 32,50\nTOPLAM 42,50"_qs),
              ReceiptOcrResult(u"KÖŞE BAKKAL"_qs, 42.5, u"KÖŞE BAKKAL fişi"_qs));
    // A null string is valid input and gives the empty result.
    EXPECT_TRUE(parseReceiptText(QString()).isEmpty());
}

}  // namespace
