/*
 * Writes a pivot result as an xlsx workbook with one sheet, by building the XML parts as text and
 * zipping them. The result is first laid out as a grid of styled cells plus the heading ranges to
 * merge, and the sheet XML is then written from that grid. The parts refer to each other by part
 * name, relationship id and style index, so a change to one of these has to be made in each part
 * that uses it.
 */
#include "util/pivot/pivot_xlsx.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "util/date_time.h"
#include "util/text_cut.h"
#include "util/zip/zip_writer.h"

namespace {

const QString kXlsxDeclaration =
    QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)");
const QString kXlsxMainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString kXlsxRelNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString kXlsxOfficeRel =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Positions in the cellXfs list that xlsxStyles writes; position 0 there is the plain default.
// Reordering either side alone would give cells the wrong look.
enum XlsxStyle { kXlsxHeading = 1, kXlsxTotal = 2, kXlsxValue = 3 };

// Holds a text or a number, as made by xlsxText and xlsxNumber. xlsxSheet looks at the number
// first and treats a cell without one as text.
struct XlsxCell {
    std::optional<QString> text;
    std::optional<PivotNumber> number;
    int style = 0;
};

using XlsxRow = std::vector<XlsxCell>;

XlsxCell xlsxText(const QString& text, int style) {
    return {text, std::nullopt, style};
}

XlsxCell xlsxNumber(const PivotNumber& number, int style) {
    return {std::nullopt, number, style};
}

// Characters outside XML 1.0's Char production: C0 controls other than tab,
// line feed and carriage return, unpaired surrogates, U+FFFE and U+FFFF.
QString xlsxXmlSafe(const QString& text) {
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // A valid pair is copied whole and the index moves past its low half, which on its own
        // would be taken for an unpaired surrogate and replaced.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            safe += text[i];
            safe += text[i + 1];
            ++i;
            continue;
        }
        const bool control = unit < 0x20 && unit != 0x09 && unit != 0x0A && unit != 0x0D;
        const bool forbidden =
            control || QChar::isSurrogate(unit) || unit == 0xFFFE || unit == 0xFFFF;
        // One replacement character per forbidden unit, so the text keeps its length and a reader
        // can see that something stood there.
        safe += forbidden ? QChar(QChar::ReplacementCharacter) : text[i];
    }
    return safe;
}

// The arguments go in unescaped, which holds as long as callers pass fixed texts without XML
// special characters.
QString xlsxRelationship(const QString& id, const QString& type, const QString& target) {
    return u"<Relationship Id=\"" + id + u"\" Type=\"" + type + u"\" Target=\"" + target +
           u"\"/>";
}

// The overrides name their parts by absolute path, with a leading slash, and must match the entry
// names in buildPivotXlsx.
QString xlsxContentTypes() {
    return kXlsxDeclaration +
           u"<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           u"<Default Extension=\"rels\" "
           u"ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           u"<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           u"<Override PartName=\"/xl/workbook.xml\" "
           u"ContentType=\"application/"
           u"vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
           u"<Override PartName=\"/xl/worksheets/sheet1.xml\" "
           u"ContentType=\"application/"
           u"vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
           u"<Override PartName=\"/xl/styles.xml\" "
           u"ContentType=\"application/"
           u"vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
           u"</Types>";
}

// The entry point of the package: it leads a reader to the workbook part.
QString xlsxPackageRels() {
    return kXlsxDeclaration + u"<Relationships xmlns=\"" + kXlsxRelNs + u"\">" +
           xlsxRelationship(u"rId1"_qs, kXlsxOfficeRel + u"/officeDocument",
                            u"xl/workbook.xml"_qs) +
           u"</Relationships>";
}

// The title is shortened before it is escaped, so the length limit counts real characters and the
// cut cannot split an entity such as "&amp;". The r:id must be the one that xlsxWorkbookRels gives
// the worksheet.
QString xlsxWorkbook(const QString& title) {
    return kXlsxDeclaration + u"<workbook xmlns=\"" + kXlsxMainNs + u"\" xmlns:r=\"" +
           kXlsxOfficeRel + u"\"><sheets><sheet name=\"" +
           PivotXlsx::esc(PivotXlsx::sheetName(title)) +
           u"\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
}

// The targets are relative to the folder of the workbook, so "styles.xml" means xl/styles.xml.
QString xlsxWorkbookRels() {
    return kXlsxDeclaration + u"<Relationships xmlns=\"" + kXlsxRelNs + u"\">" +
           xlsxRelationship(u"rId1"_qs, kXlsxOfficeRel + u"/worksheet",
                            u"worksheets/sheet1.xml"_qs) +
           xlsxRelationship(u"rId2"_qs, kXlsxOfficeRel + u"/styles", u"styles.xml"_qs) +
           u"</Relationships>";
}

// The lists refer to each other by position, counted from 0, and each count attribute must equal
// the number of its children. Spreadsheet programs reserve the first two fills for "none" and
// "gray125", so the table's own colours start at fill 2. Custom number formats start at id 164,
// below which the ids are kept for built-in formats.
QString xlsxStyles() {
    return kXlsxDeclaration + u"<styleSheet xmlns=\"" + kXlsxMainNs + u"\">" +
           u"<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"#,##0.00\"/></numFmts>"
           u"<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
           u"<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
           u"<fills count=\"4\"><fill><patternFill patternType=\"none\"/></fill>"
           u"<fill><patternFill patternType=\"gray125\"/></fill>"
           u"<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFE3F2F5\"/></patternFill>"
           u"</fill>"
           u"<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFD0E8EE\"/></patternFill>"
           u"</fill></fills>"
           u"<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border>"
           u"</borders>"
           u"<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
           u"borderId=\"0\"/></cellStyleXfs>"
           u"<cellXfs count=\"4\">"
           u"<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
           u"<xf numFmtId=\"0\" fontId=\"1\" fillId=\"2\" borderId=\"0\" xfId=\"0\" "
           u"applyFont=\"1\" applyFill=\"1\"/>"
           u"<xf numFmtId=\"164\" fontId=\"1\" fillId=\"3\" borderId=\"0\" xfId=\"0\" "
           u"applyNumberFormat=\"1\" applyFont=\"1\" applyFill=\"1\"/>"
           u"<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           u"applyNumberFormat=\"1\"/>"
           u"</cellXfs></styleSheet>";
}

// The merges are ranges in sheet notation, such as "B1:C1".
struct XlsxLayout {
    std::vector<XlsxRow> rows;
    QStringList merges;
};

// Heading, record rows and totals row must keep the same column order: the row key, then each
// column key with its measures, then the total with its measures. With column keys X and Y and two
// measures, the band reads "", X, "", Y, "", Toplam, "" and the merges are B1:C1, D1:E1 and F1:G1.
XlsxLayout xlsxLayout(const PivotResult& result) {
    XlsxLayout layout;
    const int measureCount = static_cast<int>(result.measures.size());
    QStringList groups = result.columnKeys;
    groups << QStringLiteral("Toplam");
    // With a single measure one heading row is enough, and the measure's label does not appear in
    // the sheet.
    if (measureCount == 1) {
        XlsxRow heading{xlsxText(QString(), kXlsxHeading)};
        for (const QString& group : groups) {
            heading.push_back(xlsxText(group, kXlsxHeading));
        }
        layout.rows.push_back(std::move(heading));
    } else {
        XlsxRow band{xlsxText(QString(), kXlsxHeading)};
        XlsxRow labels{xlsxText(QString(), kXlsxHeading)};
        for (const QString& group : groups) {
            // The size before the push is the zero-based column of the group's first cell, 1 for
            // the first group because the corner cell is already there.
            const int first = static_cast<int>(band.size());
            band.push_back(xlsxText(group, kXlsxHeading));
            // The filler cells keep the band as wide as the label row and carry the heading style
            // across the merged range.
            for (int i = 1; i < measureCount; ++i) {
                band.push_back(xlsxText(QString(), kXlsxHeading));
            }
            layout.merges << PivotXlsx::ref(first, 0) + u':' +
                                 PivotXlsx::ref(first + measureCount - 1, 0);
            for (const PivotMeasureDef& measure : result.measures) {
                labels.push_back(xlsxText(measure.label, kXlsxHeading));
            }
        }
        layout.rows.push_back(std::move(band));
        layout.rows.push_back(std::move(labels));
    }
    for (const QString& rowKey : result.rowKeys) {
        XlsxRow row{xlsxText(rowKey, kXlsxHeading)};
        for (const QString& columnKey : result.columnKeys) {
            for (const PivotMeasureDef& measure : result.measures) {
                row.push_back(xlsxNumber(result.cell(rowKey, columnKey, measure.key), kXlsxValue));
            }
        }
        for (const PivotMeasureDef& measure : result.measures) {
            row.push_back(xlsxNumber(result.rowTotal(rowKey, measure.key), kXlsxTotal));
        }
        layout.rows.push_back(std::move(row));
    }
    // The bottom row takes its figures from columnTotals and grandTotals rather than adding up the
    // rows above.
    XlsxRow totals{xlsxText(QStringLiteral("Toplam"), kXlsxTotal)};
    for (const QString& columnKey : result.columnKeys) {
        for (const PivotMeasureDef& measure : result.measures) {
            totals.push_back(xlsxNumber(result.columnTotal(columnKey, measure.key), kXlsxTotal));
        }
    }
    for (const PivotMeasureDef& measure : result.measures) {
        totals.push_back(xlsxNumber(result.grandTotal(measure.key), kXlsxTotal));
    }
    layout.rows.push_back(std::move(totals));
    return layout;
}

QString xlsxSheet(const PivotResult& result) {
    const XlsxLayout layout = xlsxLayout(result);
    // The first row is as wide as the table, so its size is the last column's one-based number.
    // The layout always holds a heading row, so front() has a row to return.
    QString xml = kXlsxDeclaration + u"<worksheet xmlns=\"" + kXlsxMainNs + u"\">" +
                  u"<cols><col min=\"1\" max=\"1\" width=\"32\" customWidth=\"1\"/>"
                  u"<col min=\"2\" max=\"" + QString::number(layout.rows.front().size()) +
                  u"\" width=\"16\" customWidth=\"1\"/></cols><sheetData>";
    for (size_t r = 0; r < layout.rows.size(); ++r) {
        const int row = static_cast<int>(r);
        xml += u"<row r=\"" + QString::number(row + 1) + u"\">";
        const XlsxRow& cells = layout.rows[r];
        for (size_t c = 0; c < cells.size(); ++c) {
            const XlsxCell& cell = cells[c];
            xml += u"<c r=\"" + PivotXlsx::ref(static_cast<int>(c), row) + u"\" s=\"" +
                   QString::number(cell.style) + u'"';
            if (cell.number) {
                xml += u"><v>" + PivotXlsx::numberText(*cell.number) + u"</v></c>";
                continue;
            }
            // Always an inline string, never a formula: a key such as "=1+1" stays text.
            const QString text = PivotXlsx::esc(cell.text.value_or(QString()));
            // The preserve attribute keeps leading and trailing blanks of a key, which a reader
            // could otherwise drop.
            if (text.isEmpty()) {
                xml += u" t=\"inlineStr\"><is><t xml:space=\"preserve\"/></is></c>";
            } else {
                xml += u" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + text +
                       u"</t></is></c>";
            }
        }
        xml += u"</row>";
    }
    xml += u"</sheetData>";
    // The format wants mergeCells after sheetData and with at least one child, so the element is
    // left out when nothing is merged.
    if (!layout.merges.isEmpty()) {
        xml += u"<mergeCells count=\"" + QString::number(layout.merges.size()) + u"\">";
        for (const QString& merge : layout.merges) {
            xml += u"<mergeCell ref=\"" + merge + u"\"/>";
        }
        xml += u"</mergeCells>";
    }
    xml += u"</worksheet>";
    return xml;
}

}  // namespace

namespace PivotXlsx {

QString esc(const QString& text) {
    QString escaped = xlsxXmlSafe(text);
    // The ampersand has to go first: done later, it would turn the "&lt;" made from "<" into
    // "&amp;lt;".
    escaped.replace(u'&', u"&amp;"_qs);
    escaped.replace(u'<', u"&lt;"_qs);
    escaped.replace(u'>', u"&gt;"_qs);
    escaped.replace(u'"', u"&quot;"_qs);
    return escaped;
}

QString sheetName(const QString& title) {
    QString name = title;
    // Excel refuses these characters in a sheet name. Each becomes a blank, so "A/B" gives "A B",
    // and the trim comes afterwards so that a title made only of them falls back to "Pivot".
    for (const char16_t banned : {u'[', u']', u':', u'*', u'?', u'/', u'\\'}) {
        name.replace(QChar(banned), QChar(u' '));
    }
    name = name.trimmed();
    if (name.isEmpty()) {
        return QStringLiteral("Pivot");
    }
    // Excel allows at most 31 characters in a sheet name.
    return leftWhole(name, 31);
}

QString ref(int column, int row) {
    QString letters;
    // Column letters count in base 26 without a zero digit, hence the n - 1 in both places. Column
    // 25 starts as n = 26 and gives "Z"; column 26 starts as n = 27, gives "A", goes on with n = 1
    // and ends as "AA".
    for (int n = column + 1; n > 0; n = (n - 1) / 26) {
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    }
    return letters + QString::number(row + 1);
}

QString numberText(const PivotNumber& number) {
    if (number.isInteger()) {
        return QString::number(number.toInteger());
    }
    const double value = number.toDouble();
    if (value == 0 || !std::isfinite(value)) {
        // -0 reads as 0; a non-finite figure has no number form in the sheet.
        return QStringLiteral("0.0");
    }
    // The shortest digits that read back the same, then placed as decimals
    // unless the magnitude asks for an exponent.
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::scientific);
    if (error != std::errc()) {
        return QStringLiteral("0.0");
    }
    const std::string scientific(buffer.data(), end);
    // A finite value in scientific form always has an "e". For 1234.5 the text is "1.2345e+03",
    // which splits into the mantissa "1.2345" and the exponent 3; the digits without the point are
    // then "12345".
    const size_t e = scientific.find('e');
    std::string mantissa = scientific.substr(0, e);
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    const bool negative = mantissa.front() == '-';
    if (negative) {
        mantissa.erase(0, 1);
    }
    std::string digits;
    for (const char c : mantissa) {
        if (c != '.') {
            digits += c;
        }
    }
    std::string text;
    const double magnitude = std::fabs(value);
    // Very large and very small values keep the exponent, without leading zeros: 1.5e21 gives
    // "1.5e+21" and 1e-7 gives "1e-7".
    if (magnitude >= 1e21 || magnitude < 1e-6) {
        text = digits.substr(0, 1);
        if (digits.size() > 1) {
            text += '.' + digits.substr(1);
        }
        text += exponent < 0 ? "e-" : "e+";
        text += std::to_string(std::abs(exponent));
    } else if (exponent < 0) {
        // For 0.00123 the digits are "123" and the exponent is -3, so two zeros go between the
        // point and the digits.
        text = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<size_t>(exponent) + 1 >= digits.size()) {
        // All digits lie before the point: 1200 has the digits "12" and the exponent 3, so two
        // zeros fill it up to "1200.0".
        text = digits + std::string(static_cast<size_t>(exponent) + 1 - digits.size(), '0') + ".0";
    } else {
        // The point falls inside the digits: "12345" with the exponent 3 is cut after four digits
        // and gives "1234.5".
        text = digits.substr(0, static_cast<size_t>(exponent) + 1) + '.' +
               digits.substr(static_cast<size_t>(exponent) + 1);
    }
    return QString::fromStdString(negative ? '-' + text : text);
}

}  // namespace PivotXlsx

QByteArray buildPivotXlsx(const PivotResult& result, const QString& title,
                          const QDateTime& stamp) {
    // The entry names are the paths that the content types and the relationships point to. Each
    // part is encoded as UTF-8, as its XML declaration says.
    return zipDeflated({{u"[Content_Types].xml"_qs, xlsxContentTypes().toUtf8()},
                        {u"_rels/.rels"_qs, xlsxPackageRels().toUtf8()},
                        {u"xl/workbook.xml"_qs, xlsxWorkbook(title).toUtf8()},
                        {u"xl/_rels/workbook.xml.rels"_qs, xlsxWorkbookRels().toUtf8()},
                        {u"xl/styles.xml"_qs, xlsxStyles().toUtf8()},
                        {u"xl/worksheets/sheet1.xml"_qs, xlsxSheet(result).toUtf8()}},
                       stamp);
}

QByteArray buildPivotXlsx(const PivotResult& result, const QString& title) {
    // Takes the current time as the stamp; a caller that needs a fixed one uses the other
    // overload.
    return buildPivotXlsx(result, title, DateTime::now().toQDateTime());
}
