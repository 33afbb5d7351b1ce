// The pivot workbook read back: the package's entries, the sheet's cells and
// merges, and the text helpers it is written with.

#include "util/pivot/pivot_xlsx.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <map>
#include <tuple>

#include "support/gtest_printers.h"
#include "support/zip_reader.h"

namespace {

// The tests fill in cells and totals by hand, so the value function is a placeholder that ignores
// its records and returns a default number. What matters here is the key, which looks figures up,
// and the label.
PivotMeasureDef xlsxMeasure(const char* key, const char* label) {
    return {QString::fromUtf8(key), QString::fromUtf8(label),
            [](const PivotRecordRefs&) { return PivotNumber(); }};
}

// Income and expense by month as the engine gives them: one measure, expenses
// below zero in the cells and the totals alike.
PivotResult financeExample() {
    // The totals agree with the cells: Gelir 100 + 50 = 150, Gider -30 + 0 = -30, March 100 - 30 =
    // 70, and the grand total 150 - 30 = 120. The order of the two key lists is the order in which
    // the sheet's rows and columns are expected.
    PivotResult result;
    result.rowKeys = {u"Gelir"_qs, u"Gider"_qs};
    result.columnKeys = {u"2024-03"_qs, u"2024-04"_qs};
    result.measures = {xlsxMeasure("totalAmount", "Toplam Tutar")};
    const QString m = u"totalAmount"_qs;
    result.cells[u"Gelir"_qs][u"2024-03"_qs][m] = PivotNumber::real(100.0);
    result.cells[u"Gelir"_qs][u"2024-04"_qs][m] = PivotNumber::real(50.0);
    result.cells[u"Gider"_qs][u"2024-03"_qs][m] = PivotNumber::real(-30.0);
    // An integer among reals: it must reach the sheet as "0", while the real figures keep their
    // decimal part, as in "100.0".
    result.cells[u"Gider"_qs][u"2024-04"_qs][m] = PivotNumber::integer(0);
    result.rowTotals[u"Gelir"_qs][m] = PivotNumber::real(150.0);
    result.rowTotals[u"Gider"_qs][m] = PivotNumber::real(-30.0);
    result.columnTotals[u"2024-03"_qs][m] = PivotNumber::real(70.0);
    result.columnTotals[u"2024-04"_qs][m] = PivotNumber::real(50.0);
    result.grandTotals[m] = PivotNumber::real(120.0);
    return result;
}

// Two measures over two column keys, every figure its own count.
PivotResult twoMeasures() {
    // Column key B and all the totals are left out on purpose, so the sheet has to supply figures
    // for them.
    PivotResult result;
    result.rowKeys = {u"Depo"_qs};
    result.columnKeys = {u"A"_qs, u"B"_qs};
    result.measures = {xlsxMeasure("quantity", "Miktar"), xlsxMeasure("count", "Adet")};
    result.cells[u"Depo"_qs][u"A"_qs] = {{u"quantity"_qs, PivotNumber::real(2.5)},
                                         {u"count"_qs, PivotNumber::integer(1)}};
    return result;
}

// Entries by name, for tests that look into one part. The map sorts by name and a repeated name
// would keep its last data, so the test on the order of the parts goes through readZip itself.
std::map<QString, QByteArray> entriesOf(const QByteArray& file) {
    std::map<QString, QByteArray> parts;
    for (const ZipReadEntry& entry : readZip(file)) {
        parts[entry.name] = entry.data;
    }
    return parts;
}

QByteArray sheetOf(const QByteArray& file) {
    // A package without this part makes at() throw, which fails the test at once instead of
    // handing an empty sheet to the parser.
    return entriesOf(file).at(u"xl/worksheets/sheet1.xml"_qs);
}

// Each cell of the sheet as "s=<style> <text or value>", by reference, read
// with an XML parser (which also proves the part well formed).
struct SheetCells {
    std::map<QString, QString> cells;
    QStringList merges;
    // Overwritten by each col element, so after parsing it holds the max of the last one.
    QString lastColumnMax;
    // Empty when the whole part was read. The tests assert this before they look at cells, since a
    // parse that broke off leaves the cells half filled.
    QString error;
};

// Walks the start elements once. A cell's reference and style are remembered at its c element and
// used when the t or v inside it turns up, so a cell holding neither leaves no entry in the map.
SheetCells parseSheet(const QByteArray& xml) {
    SheetCells sheet;
    QXmlStreamReader reader(xml);
    QString ref;
    QString style;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement()) {
            continue;
        }
        const auto name = reader.name();
        if (name == u"col") {
            sheet.lastColumnMax = reader.attributes().value(QStringLiteral("max")).toString();
        } else if (name == u"c") {
            ref = reader.attributes().value(QStringLiteral("r")).toString();
            style = reader.attributes().value(QStringLiteral("s")).toString();
        } else if (name == u"t") {
            // Texts go in quotes and values bare, so a figure written as text by mistake would not
            // compare equal: s=3 "100.0" is not s=3 100.0. An empty t element still gives an
            // entry, with an empty pair of quotes.
            sheet.cells[ref] = u"s=" + style + u" \"" + reader.readElementText() + u'"';
        } else if (name == u"v") {
            sheet.cells[ref] = u"s=" + style + u' ' + reader.readElementText();
        } else if (name == u"mergeCell") {
            sheet.merges << reader.attributes().value(QStringLiteral("ref")).toString();
        }
    }
    // The loop also ends at the first error, as atEnd() is true then as well; this tells a broken
    // part from a finished one.
    if (reader.hasError()) {
        sheet.error = reader.errorString();
    }
    return sheet;
}

TEST(PivotXlsxPackage, HoldsTheSixPartsInOrderDeflatedAndStamped) {
    // An even number of seconds, because the package's time stamp counts in steps of two and would
    // lose an odd one.
    const QDateTime stamp(QDate(2024, 4, 2), QTime(14, 30, 10));
    const std::vector<ZipReadEntry> entries =
        readZip(buildPivotXlsx(financeExample(), u"Finans"_qs, stamp));
    QStringList names;
    for (const ZipReadEntry& entry : entries) {
        names << entry.name;
        EXPECT_EQ(entry.method, 8) << entry.name.toStdString();
        // Years since 1980 from bit 9 up, the month from bit 5, the day in the low five bits: 44,
        // 4 and 2 give 22658.
        EXPECT_EQ(entry.dosDate, ((2024 - 1980) << 9) | (4 << 5) | 2);
        // Hours from bit 11, minutes from bit 5, then seconds halved: 10 seconds are stored as 5,
        // and the whole is 29637.
        EXPECT_EQ(entry.dosTime, (14 << 11) | (30 << 5) | 5);
        // The trailing "<" in the expected prefix proves that the root element follows the
        // declaration directly, with no line break or space between.
        EXPECT_TRUE(entry.data.startsWith(
            R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><)"));
        EXPECT_FALSE(entry.data.contains('\n'));
    }
    // Comparing the whole list pins the number of entries and their order together, which a lookup
    // by name could not do.
    EXPECT_EQ(names, (QStringList{u"[Content_Types].xml"_qs, u"_rels/.rels"_qs,
                                  u"xl/workbook.xml"_qs, u"xl/_rels/workbook.xml.rels"_qs,
                                  u"xl/styles.xml"_qs, u"xl/worksheets/sheet1.xml"_qs}));
}

TEST(PivotXlsxPackage, TheWorkbookNamesItsSheetAndTheStylesCarryTheMoneyFormat) {
    // The name exercises two steps at once: the colon, not allowed in a sheet name, turns into a
    // space, giving two spaces before 2024, and the ampersand is then written as an entity in the
    // attribute.
    const auto parts = entriesOf(buildPivotXlsx(financeExample(), u"Gelir & Gider: 2024"_qs));
    EXPECT_TRUE(parts.at(u"xl/workbook.xml"_qs)
                    .contains(R"(<sheets><sheet name="Gelir &amp; Gider  2024" sheetId="1" )"
                              R"(r:id="rId1"/></sheets></workbook>)"));
    const QByteArray styles = parts.at(u"xl/styles.xml"_qs);
    // The id 164 ties this format to the cell style checked next; changing it in one place alone
    // would cut the style off from its format.
    EXPECT_TRUE(styles.contains(R"(<numFmt numFmtId="164" formatCode="#,##0.00"/>)"));
    EXPECT_TRUE(styles.contains(
        R"(<xf numFmtId="164" fontId="1" fillId="3" borderId="0" xfId="0" )"
        R"(applyNumberFormat="1" applyFont="1" applyFill="1"/>)"));
    // The target is relative to the xl folder, so it has to lead to the entry
    // xl/worksheets/sheet1.xml that sheetOf reads.
    EXPECT_TRUE(parts.at(u"xl/_rels/workbook.xml.rels"_qs)
                    .contains(R"(Target="worksheets/sheet1.xml"/>)"));
}

TEST(PivotXlsxSheet, TheFinanceExampleGivesItsCellsAndTotals) {
    const QByteArray xml = sheetOf(buildPivotXlsx(financeExample(), u"Finans"_qs));
    const SheetCells sheet = parseSheet(xml);
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    // Style 1 marks the header row and the row keys, 3 the inner figures, and 2 the totals,
    // including the label of the totals row in A4. The label in D1 belongs to the header row and
    // so has style 1.
    const std::map<QString, QString> expected{
        {u"A1"_qs, u"s=1 \"\""_qs},        {u"B1"_qs, u"s=1 \"2024-03\""_qs},
        {u"C1"_qs, u"s=1 \"2024-04\""_qs}, {u"D1"_qs, u"s=1 \"Toplam\""_qs},
        {u"A2"_qs, u"s=1 \"Gelir\""_qs},   {u"B2"_qs, u"s=3 100.0"_qs},
        {u"C2"_qs, u"s=3 50.0"_qs},        {u"D2"_qs, u"s=2 150.0"_qs},
        {u"A3"_qs, u"s=1 \"Gider\""_qs},   {u"B3"_qs, u"s=3 -30.0"_qs},
        {u"C3"_qs, u"s=3 0"_qs},           {u"D3"_qs, u"s=2 -30.0"_qs},
        {u"A4"_qs, u"s=2 \"Toplam\""_qs},  {u"B4"_qs, u"s=2 70.0"_qs},
        {u"C4"_qs, u"s=2 50.0"_qs},        {u"D4"_qs, u"s=2 120.0"_qs}};
    // Whole maps are compared, so a surplus cell fails the test just as a missing or wrong one
    // does.
    EXPECT_EQ(sheet.cells, expected);
    // One column for the row keys, two for the months and one for the totals make 4.
    EXPECT_EQ(sheet.lastColumnMax, u"4"_qs);
    EXPECT_TRUE(sheet.merges.isEmpty());
    // With nothing to merge the element is left out altogether, not written with a count of 0.
    EXPECT_FALSE(xml.contains("mergeCells"));
    EXPECT_FALSE(xml.contains("Toplam Tutar"));  // one measure: no label row
    // The empty corner is still a real cell with its style. This raw check is needed because
    // parseSheet shows its text as empty quotes whichever way the element is written.
    EXPECT_TRUE(xml.contains(R"(<c r="A1" s="1" t="inlineStr"><is><t xml:space="preserve"/>)"
                             R"(</is></c>)"));
    // No type attribute on a figure, which is what makes it a number and not an inline text.
    EXPECT_TRUE(xml.contains(R"(<c r="B2" s="3"><v>100.0</v></c>)"));
}

TEST(PivotXlsxSheet, TwoMeasuresSpanEachColumnKeyAndTheTotalOverTwoMergedCells) {
    const QByteArray xml = sheetOf(buildPivotXlsx(twoMeasures(), u"Malzeme İstek"_qs));
    const SheetCells sheet = parseSheet(xml);
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    // Each key takes as many columns as there are measures: A spans B to C, B spans D to E, and
    // the total F to G. The corner above the row keys is not merged.
    EXPECT_EQ(sheet.merges, (QStringList{u"B1:C1"_qs, u"D1:E1"_qs, u"F1:G1"_qs}));
    EXPECT_TRUE(xml.contains(R"(<mergeCells count="3">)"));
    // One column for the row keys, 2 keys times 2 measures, and 2 columns of totals: 1 + 4 + 2 =
    // 7.
    EXPECT_EQ(sheet.lastColumnMax, u"7"_qs);
    QStringList band;
    QStringList labels;
    // Row 1 holds the column keys and row 2 the measure labels. at() throws on an absent cell, so
    // the cells covered by a merge (C1, E1, G1) must exist too, empty but in the header style.
    for (const char* column : {"A", "B", "C", "D", "E", "F", "G"}) {
        band << sheet.cells.at(QString::fromUtf8(column) + u'1');
        labels << sheet.cells.at(QString::fromUtf8(column) + u'2');
    }
    EXPECT_EQ(band, (QStringList{u"s=1 \"\""_qs, u"s=1 \"A\""_qs, u"s=1 \"\""_qs, u"s=1 \"B\""_qs,
                                 u"s=1 \"\""_qs, u"s=1 \"Toplam\""_qs, u"s=1 \"\""_qs}));
    EXPECT_EQ(labels, (QStringList{u"s=1 \"\""_qs, u"s=1 \"Miktar\""_qs, u"s=1 \"Adet\""_qs,
                                   u"s=1 \"Miktar\""_qs, u"s=1 \"Adet\""_qs, u"s=1 \"Miktar\""_qs,
                                   u"s=1 \"Adet\""_qs}));
    // Figures the result lacks are written as 0.
    EXPECT_EQ(sheet.cells.at(u"B3"_qs), u"s=3 2.5"_qs);
    // Figures start in row 3, below the two header rows. The count is an integer and is therefore
    // written without a decimal part.
    EXPECT_EQ(sheet.cells.at(u"C3"_qs), u"s=3 1"_qs);
    // The quantity under column key B, which the result does not hold.
    EXPECT_EQ(sheet.cells.at(u"D3"_qs), u"s=3 0"_qs);
    // The last cell of the totals row, the count's grand total. A missing total is written as 0
    // too, and keeps the style of the totals.
    EXPECT_EQ(sheet.cells.at(u"G4"_qs), u"s=2 0"_qs);
}

TEST(PivotXlsxSheet, KeysWithCharactersXmlCannotHoldStillGiveAWellFormedSheet) {
    PivotResult result = financeExample();
    // U+0001 has no place in XML 1.0, not even as a character reference, so escaping alone could
    // not save it.
    const QString control = u"Gelir"_qs + QChar(0x01);
    // A high surrogate without its low half, then a noncharacter. Each is replaced by itself, so
    // two replacement characters are expected in A3, not one.
    const QString loneSurrogate = u"Gider"_qs + QChar(0xD800) + QChar(0xFFFF);
    // Only the listed keys become rows; the figures still stored under the plain names do not show
    // up.
    result.rowKeys = {control, loneSurrogate};
    result.cells[control] = result.cells[u"Gelir"_qs];
    result.cells[loneSurrogate] = result.cells[u"Gider"_qs];
    const SheetCells sheet = parseSheet(sheetOf(buildPivotXlsx(result, u"Finans"_qs)));
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    EXPECT_EQ(sheet.cells.at(u"A2"_qs), u"s=1 \"Gelir\uFFFD\""_qs);
    EXPECT_EQ(sheet.cells.at(u"A3"_qs), u"s=1 \"Gider\uFFFD\uFFFD\""_qs);
    // The figure is found although the key's text was changed in A2, so cells are looked up by the
    // raw key and the replacement applies to what is written. A lookup by the replaced text would
    // give 0 here.
    EXPECT_EQ(sheet.cells.at(u"B2"_qs), u"s=3 100.0"_qs);
}

// The key begins with an equals sign and contains quotes. It has to arrive as an inline text, with
// no formula element in the sheet, and read back character for character once the parser has
// undone the entities.
TEST(PivotXlsxSheet, AKeyThatLooksLikeAFormulaStaysText) {
    PivotResult result = financeExample();
    const QString formula = u"=HYPERLINK(\"http://x\")"_qs;
    result.rowKeys = {formula, u"Gider"_qs};
    result.cells[formula] = result.cells[u"Gelir"_qs];
    const QByteArray xml = sheetOf(buildPivotXlsx(result, u"Finans"_qs));
    EXPECT_FALSE(xml.contains("<f>"));
    EXPECT_EQ(parseSheet(xml).cells.at(u"A2"_qs), QString(u"s=1 \"" + formula + u'"'));
}

// Shared by the two parameterised suites below. The name becomes part of the test's name, so it
// must be unique within its suite and made of letters, digits or underscores.
struct TextCase {
    const char* name;
    QString input;
    QString expected;
};

class PivotXlsxEsc : public ::testing::TestWithParam<TextCase> {};

// An apostrophe passes unchanged; the attributes checked above are delimited by double quotes.
// Input is taken as plain text, so an "&amp;" already in it has its ampersand escaped again.
// Surrogates are judged in pairs: a complete pair stays, while a lone half or a noncharacter
// becomes U+FFFD.
TEST_P(PivotXlsxEsc, WritesTheFourEntitiesAndReplacesWhatXmlForbids) {
    EXPECT_EQ(PivotXlsx::esc(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    , PivotXlsxEsc,
    ::testing::Values(
        TextCase{"MarkupCharacters", u"a&<>\"'"_qs, u"a&amp;&lt;&gt;&quot;'"_qs},
        TextCase{"AmpersandOfAnEntityOnce", u"&amp;"_qs, u"&amp;amp;"_qs},
        TextCase{"TabAndLineBreaksKept", u"a\tb\nc\rd"_qs, u"a\tb\nc\rd"_qs},
        TextCase{"ControlCharacter", u"a"_qs + QChar(0x01) + u"b", u"a\uFFFDb"_qs},
        TextCase{"PairedSurrogatesKept", u"\U0001F600"_qs, u"\U0001F600"_qs},
        TextCase{"LoneLowSurrogate", QString(QChar(0xDC00)) + u"x", u"\uFFFDx"_qs},
        TextCase{"NonCharacters", QString(QChar(0xFFFE)) + QChar(0xFFFF), u"\uFFFD\uFFFD"_qs}),
    [](const auto& row) { return std::string(row.param.name); });

class PivotXlsxSheetName : public ::testing::TestWithParam<TextCase> {};

// Banned characters turn into spaces, the ends are trimmed, and a name with nothing left becomes
// "Pivot": " a/b " gives "a b". The limit of 31 counts UTF-16 units. With 30 x's an emoji would
// fill units 31 and 32, so it is dropped whole and 30 remain; after 29 x's it ends exactly at 31
// and stays.
TEST_P(PivotXlsxSheetName, DropsWhatSheetNamesCannotHoldAndCutsTo31) {
    EXPECT_EQ(PivotXlsx::sheetName(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    , PivotXlsxSheetName,
    ::testing::Values(
        TextCase{"OnlyBannedCharacters", u"[]:*?/\\ "_qs, u"Pivot"_qs},
        TextCase{"Empty", u""_qs, u"Pivot"_qs},
        TextCase{"CategoryLabelUnchanged", u"Demirbaş Arıza"_qs, u"Demirbaş Arıza"_qs},
        TextCase{"BannedInside", u" a/b "_qs, u"a b"_qs},
        TextCase{"FortyCharacters", QString(40, u'x'), QString(31, u'x')},
        // The emoji's two halves would straddle the cut: it goes whole.
        TextCase{"AnEmojiAtTheCut", QString(30, u'x') + u"\U0001F600y"_qs, QString(30, u'x')},
        TextCase{"AnEmojiBeforeTheCut", QString(29, u'x') + u"\U0001F600y"_qs,
                 QString(29, u'x') + u"\U0001F600"_qs}),
    [](const auto& row) { return std::string(row.param.name); });

// Both arguments count from zero, so column 51 and row 9 give AZ10. Letters have no zero digit: 26
// single letters and 26 * 26 pairs cover columns 0 to 701, and 702 is the first with three.
TEST(PivotXlsxRef, NamesColumnsAsSpreadsheetsDo) {
    const std::vector<std::tuple<int, int, QString>> cases{
        {0, 0, u"A1"_qs},    {25, 0, u"Z1"_qs},    {26, 0, u"AA1"_qs},
        {27, 0, u"AB1"_qs},  {51, 9, u"AZ10"_qs},  {52, 0, u"BA1"_qs},
        {701, 0, u"ZZ1"_qs}, {702, 0, u"AAA1"_qs}};
    for (const auto& [column, row, expected] : cases) {
        EXPECT_EQ(PivotXlsx::ref(column, row), expected) << column << "," << row;
    }
}

// Reals take the fewest digits that read back as the same double, hence the long form of 0.1 +
// 0.2, and whole ones keep ".0". The cases also fix where exponents set in: 0.000001 is still
// plain and 1.5e-7 is not, a value of about 1.2e20 is plain and 1e21 is not. Negative zero loses
// its sign.
TEST(PivotXlsxNumbers, IntegersAsDigitsRealsShortestWithAPoint) {
    const std::vector<std::pair<PivotNumber, QString>> cases{
        {PivotNumber::integer(0), u"0"_qs},
        {PivotNumber::integer(-42), u"-42"_qs},
        {PivotNumber::real(1500.0), u"1500.0"_qs},
        {PivotNumber::real(12.5), u"12.5"_qs},
        {PivotNumber::real(-30.0), u"-30.0"_qs},
        {PivotNumber::real(0.1 + 0.2), u"0.30000000000000004"_qs},
        {PivotNumber::real(0.000001), u"0.000001"_qs},
        {PivotNumber::real(1.5e-7), u"1.5e-7"_qs},
        {PivotNumber::real(1e21), u"1e+21"_qs},
        {PivotNumber::real(123456789012345680000.0), u"123456789012345680000.0"_qs},
        {PivotNumber::real(-0.0), u"0.0"_qs}};
    for (const auto& [number, expected] : cases) {
        EXPECT_EQ(PivotXlsx::numberText(number), expected) << expected.toStdString();
    }
}

// ---- read back by an office suite ----

// Comma separated, quotes around texts that need them, UTF-8, the cells as
// their number formats show them.
const QString kPivotCsvFilter = u"csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true"_qs;

// The workbook converted to CSV by LibreOffice in a private profile folder;
// the lines of the CSV, or the reason there are none in `error`.
QStringList pivotCsvByLibreOffice(const QByteArray& workbook, QString* error) {
    // Without the program the function reports an error, and the tests assert that there is none,
    // so a machine lacking it fails them instead of skipping them.
    const QString program = QStandardPaths::findExecutable(u"libreoffice"_qs);
    if (program.isEmpty()) {
        *error = u"no libreoffice on the PATH (scripts/setup installs it)"_qs;
        return {};
    }
    // Holds the workbook, the profile and the CSV, and removes them all when the function returns.
    // The CSV must therefore be read before that.
    QTemporaryDir folder;
    const QString xlsx = folder.filePath(u"pivot.xlsx"_qs);
    QFile file(xlsx);
    // A short write counts as a failure as well, or a truncated workbook would look like a fault
    // of the writer.
    if (!file.open(QIODevice::WriteOnly) || file.write(workbook) != workbook.size()) {
        *error = u"cannot write the workbook"_qs;
        return {};
    }
    // Flushes what is still buffered; the other process would otherwise open an incomplete file.
    file.close();
    QProcess office;
    // Starts from the inherited environment so that other settings stay as they are, and overrides
    // just the locale.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A fixed locale, so the numbers come out with a decimal point.
    environment.insert(u"LC_ALL"_qs, u"C.UTF-8"_qs);
    environment.insert(u"LANG"_qs, u"C.UTF-8"_qs);
    office.setProcessEnvironment(environment);
    // The private profile keeps the conversion apart from an office already running under the
    // user's own profile, which could otherwise take over the request. The option expects a URL,
    // not a plain path.
    office.start(program,
                 {u"-env:UserInstallation="_qs +
                      QUrl::fromLocalFile(folder.filePath(u"profile"_qs)).toString(),
                  u"--headless"_qs, u"--norestore"_qs, u"--convert-to"_qs, kPivotCsvFilter,
                  u"--outdir"_qs, folder.path(), xlsx});
    // Waits up to five minutes. It also returns false when the process could not be started, which
    // is then reported with the same message.
    if (!office.waitForFinished(300000)) {
        office.kill();
        // kill() only asks for the end. Waiting for it lets the process be gone before its
        // QProcess and the temporary folder are destroyed.
        office.waitForFinished();
        *error = u"libreoffice did not finish"_qs;
        return {};
    }
    // The converter names its output after the input, so pivot.xlsx becomes pivot.csv in the
    // output folder.
    QFile csv(folder.filePath(u"pivot.csv"_qs));
    if (office.exitCode() != 0 || !csv.open(QIODevice::ReadOnly)) {
        *error = u"no CSV: "_qs + QString::fromUtf8(office.readAllStandardError());
        return {};
    }
    // The line break at the end of the CSV would otherwise add an empty last line.
    return QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

TEST(PivotXlsxLibreOffice, ReadsTheFinanceExampleWithTheMoneyFormat) {
    QString error;
    const QStringList lines =
        pivotCsvByLibreOffice(buildPivotXlsx(financeExample(), u"Finans"_qs), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The first line opens with a comma because A1 is empty. The figures appear with the two
    // decimals of the money format, so the stored 100.0 reads 100.00 and the integer 0 reads 0.00.
    EXPECT_EQ(lines,
              (QStringList{u",2024-03,2024-04,Toplam"_qs, u"Gelir,100.00,50.00,150.00"_qs,
                           u"Gider,-30.00,0.00,-30.00"_qs, u"Toplam,70.00,50.00,120.00"_qs}));
}

TEST(PivotXlsxLibreOffice, ReadsAWorkbookWhoseKeysHeldForbiddenCharacters) {
    PivotResult result = financeExample();
    const QString control = u"Gelir"_qs + QChar(0x01);
    const QString loneSurrogate = u"Gider"_qs + QChar(0xD800);
    result.rowKeys = {control, loneSurrogate};
    result.cells[control] = result.cells[u"Gelir"_qs];
    result.cells[loneSurrogate] = result.cells[u"Gider"_qs];
    QString error;
    const QStringList lines = pivotCsvByLibreOffice(buildPivotXlsx(result, u"Finans"_qs), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Stops here when lines are missing, since lines[1] below needs them to exist.
    ASSERT_EQ(lines.size(), 4);
    // The last figure is 0.00, not 150.00: the cells were copied to the new key but the row total
    // is still stored under the plain "Gelir", and a missing total is written as 0.
    EXPECT_EQ(lines[1], u"Gelir\uFFFD,100.00,50.00,0.00"_qs);
}

}  // namespace
