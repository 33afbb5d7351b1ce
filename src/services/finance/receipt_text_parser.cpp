/*
 * Cuts the recognised text into trimmed, non-empty lines and goes through them twice:
 * receiptVendor takes the first line that can be a name, and receiptAmount ranks the money figures
 * of all lines. The two searches are independent, so either value can be missing while the other
 * is found. The result's third value is built from the vendor and is missing with it.
 */
#include "services/finance/receipt_text_parser.h"

#include <QRegularExpression>
#include <QStringList>

#include <optional>

#include "util/number_text.h"
#include "util/turkish_text.h"

namespace {

// \d and \s are ASCII here: Qt leaves PCRE2's Unicode properties off.
const QRegularExpression& receiptAmountRegex() {
    // The grouped form has to come first: at the start of 1.234,56 the last form would already
    // match 1.23. Ungrouped 1234,56 falls to the second form and 12.50 to the third.
    static const QRegularExpression regex(uR"(\d{1,3}(?:\.\d{3})*,\d{2}|\d+,\d{2}|\d+\.\d{2})"_qs);
    return regex;
}

const QRegularExpression& receiptTotalKeywordRegex() {
    static const QRegularExpression regex(
        uR"(GENEL\s*TOPLAM|ARA\s*TOPLAM|TOPLAM|TUTAR|ÖDENECEK|ODENECEK)"_qs,
        QRegularExpression::CaseInsensitiveOption);
    return regex;
}

const QRegularExpression& receiptBoilerplatePrefixRegex() {
    static const QRegularExpression regex(
        uR"(^(FİŞ\s*NO|FIS\s*NO|TARİH|TARIH|SAAT|VKN|TCKN|ADRES|NO\s*:|BELGE))"_qs,
        QRegularExpression::CaseInsensitiveOption);
    return regex;
}

const QRegularExpression& receiptDatePatternRegex() {
    static const QRegularExpression regex(uR"(^\d{1,2}[./]\d{1,2}[./]\d{2,4})"_qs);
    return regex;
}

bool receiptVendorLine(const QString& text) {
    static const QRegularExpression separators(uR"([.,\s])"_qs);
    static const QRegularExpression digitsOnly(uR"(^\d+$)"_qs);
    const QString line = text.trimmed();
    // The pattern's own case folding leaves İ and i apart: the Turkish upper
    // case of the line meets its dotted capitals ("fiş no" as "FİŞ NO").
    if (line.size() < 3 || receiptDatePatternRegex().match(line).hasMatch() ||
        receiptBoilerplatePrefixRegex().match(line).hasMatch() ||
        receiptBoilerplatePrefixRegex().match(turkishUpper(line)).hasMatch()) {
        return false;
    }
    // A line of nothing but figures is no vendor: "1 234,50" shrinks to 123450 and is refused,
    // while "MARKET 24" keeps its letters and passes.
    return !digitsOnly.match(QString(line).remove(separators)).hasMatch();
}

std::optional<QString> receiptVendor(const QStringList& lines) {
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && receiptVendorLine(trimmed)) {
            return trimmed;
        }
    }
    return std::nullopt;
}

// Turkish grouping: 1.234,56 is 1234.56; 12.50 stays as written.
std::optional<double> receiptAmountValue(QString text) {
    // A comma marks the decimals, so points beside it can only be grouping and are removed first;
    // replacing the comma first would lose the new decimal point as well.
    if (text.contains(u',')) {
        text.remove(u'.').replace(u',', u'.');
    }
    return NumberText::readPoint(text);
}

std::optional<double> receiptAmount(const QStringList& lines) {
    std::optional<double> largest;
    std::optional<double> genelToplam;
    std::optional<double> toplam;
    std::optional<double> firstOther;
    for (const QString& line : lines) {
        // Ends up as the rightmost amount of the line: "TOPLAM 2 x 5,00 10,00" counts as 10.00.
        std::optional<double> last;
        bool found = false;
        QRegularExpressionMatchIterator matches = receiptAmountRegex().globalMatch(line);
        while (matches.hasNext()) {
            found = true;
            last = receiptAmountValue(matches.next().captured());
            if (last && (!largest || *last > *largest)) {
                largest = last;
            }
        }
        // Amounts on lines without a total keyword have already been weighed for `largest` and
        // count for nothing else.
        if (!found || !receiptTotalKeywordRegex().match(line).hasMatch() || !last) {
            continue;
        }
        const QString upper = line.toUpper();
        if (upper.contains(u"GENEL") && upper.contains(u"TOPLAM")) {
            genelToplam = last;
        } else if (!upper.contains(u"TOPLAM") || upper.contains(u"ARA")) {
            // Subtotals, and lines that only say TUTAR or ÖDENECEK, rank below a plain TOPLAM. The
            // first of them is kept, whereas for the two stronger kinds a later line replaces an
            // earlier one.
            if (!firstOther) {
                firstOther = last;
            }
        } else {
            toplam = last;
        }
    }
    // Rank goes before size. With "ARA TOPLAM 100,00", "TOPLAM 118,00" and "NAKİT 200,00" the
    // result is 118.00, although the cash line holds the largest amount.
    if (genelToplam) {
        return genelToplam;
    }
    if (toplam) {
        return toplam;
    }
    // The largest amount is only the last resort, for a text where no keyword line has a readable
    // amount.
    return firstOther ? firstOther : largest;
}

}  // namespace

ReceiptOcrResult parseReceiptText(const QString& text) {
    QStringList lines;
    for (const QString& piece : text.split(u'\n')) {
        const QString line = piece.trimmed();
        if (!line.isEmpty()) {
            lines << line;
        }
    }
    const std::optional<QString> vendor = receiptVendor(lines);
    return ReceiptOcrResult(vendor, receiptAmount(lines),
                            vendor ? std::optional<QString>(*vendor + u" fişi") : std::nullopt);
}
