// The pivot engine over small records: grouping, key order, empty cells,
// totals measured over their records and how often it asks the fields and
// measures.

#include "util/pivot/pivot_engine.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/gtest_printers.h"

namespace {

// A record of two texts and a figure.
struct Row {
    // The two texts serve as row and column keys and the figure feeds the measures, so a test can
    // place a record in any cell.
    QString a;
    QString b;
    double figure = 0;
};

// Wraps each Row in a PivotRecord, which can hold any type; the engine reaches the contents only
// through the fields and measures passed to it.
std::vector<PivotRecord> rows(std::initializer_list<Row> list) {
    // Not braces: they would make two records of the iterators.
    return std::vector<PivotRecord>(list.begin(), list.end());
}

// Returns a reference to the Row inside the record, without a copy, so it is good only while the
// record lives. A record holding another type would throw std::bad_any_cast.
const Row& rowOf(const PivotRecord& record) {
    return std::any_cast<const Row&>(record);
}

PivotFieldDef fieldA() {
    return {u"a"_qs, u"A"_qs, [](const PivotRecord& r) { return rowOf(r).a; }};
}

PivotFieldDef fieldB() {
    return {u"b"_qs, u"B"_qs, [](const PivotRecord& r) { return rowOf(r).b; }};
}

// Gives an integer number, which the tests tell apart from a real of the same value.
PivotMeasureDef countMeasure() {
    return {u"count"_qs, u"Adet"_qs, [](const PivotRecordRefs& cell) {
                return PivotNumber::integer(static_cast<int64_t>(cell.size()));
            }};
}

// Starts from the default number, an integer zero, and turns real with the first figure added. The
// sum of a filled group is therefore a real, even when the figures are whole.
PivotMeasureDef sumMeasure() {
    return {u"sum"_qs, u"Toplam"_qs, [](const PivotRecordRefs& cell) {
                PivotNumber sum;
                for (const PivotRecord* r : cell) {
                    sum += PivotNumber::real(rowOf(*r).figure);
                }
                return sum;
            }};
}

// Looks at every part of the result, so that no stray keys or totals remain beside an empty table.
void expectEmpty(const PivotResult& result) {
    EXPECT_TRUE(result.rowKeys.isEmpty());
    EXPECT_TRUE(result.columnKeys.isEmpty());
    EXPECT_TRUE(result.measures.empty());
    EXPECT_TRUE(result.cells.isEmpty());
    EXPECT_TRUE(result.rowTotals.isEmpty());
    EXPECT_TRUE(result.columnTotals.isEmpty());
    EXPECT_TRUE(result.grandTotals.isEmpty());
}

// Empties one input at a time: records, row fields, column fields, measures. Asking an empty
// result for a total is allowed and gives the default number.
TEST(PivotEngine, AnyEmptyInputGivesTheEmptyResult) {
    const std::vector<PivotRecord> some = rows({{u"x"_qs, u"y"_qs, 1}});
    expectEmpty(computePivot({}, {fieldA()}, {fieldB()}, {countMeasure()}));
    expectEmpty(computePivot(some, {}, {fieldB()}, {countMeasure()}));
    expectEmpty(computePivot(some, {fieldA()}, {}, {countMeasure()}));
    expectEmpty(computePivot(some, {fieldA()}, {fieldB()}, {}));
    EXPECT_EQ(PivotResult().grandTotal(u"count"_qs), PivotNumber());
}

struct KeyOrder {
    const char* name;
    QString earlier;
    QString later;
};

class PivotKeyOrder : public ::testing::TestWithParam<KeyOrder> {};

// Puts the later key first in the input, so an engine that kept the order of arrival would fail.
// Both texts of a record are the same, which tests rows and columns at once.
TEST_P(PivotKeyOrder, SortsByCodeUnitsWhateverTheInputOrder) {
    const KeyOrder& order = GetParam();
    const std::vector<PivotRecord> records =
        rows({{order.later, order.later, 0}, {order.earlier, order.earlier, 0}});
    const PivotResult result = computePivot(records, {fieldA()}, {fieldB()}, {countMeasure()});
    EXPECT_EQ(result.rowKeys, (QStringList{order.earlier, order.later}));
    EXPECT_EQ(result.columnKeys, (QStringList{order.earlier, order.later}));
}

// The order is that of the UTF-16 units, not of a language: Z (5A) comes before a (61), and Ç (C7)
// after z (7A). "10" precedes "9" because 1 is below 9. Zero-padded months therefore sort by date,
// but unpadded numbers would not sort by value.
INSTANTIATE_TEST_SUITE_P(
    , PivotKeyOrder,
    ::testing::Values(KeyOrder{"MonthsInCalendarOrder", u"2024-09"_qs, u"2024-10"_qs},
                      KeyOrder{"UpperCaseBeforeLowerCase", u"Zeynep"_qs, u"ali"_qs},
                      KeyOrder{"TurkishLettersAfterAsciiOnes", u"zeki"_qs, u"Çelik"_qs},
                      KeyOrder{"TheDashAfterLetters", u"zeki"_qs, u"—"_qs},
                      KeyOrder{"APrefixFirst", u"Ay"_qs, u"Ay / 07"_qs},
                      KeyOrder{"NoNumericOrder", u"10"_qs, u"9"_qs},
                      // A surrogate pair's first unit (D835) is below U+FF5A.
                      KeyOrder{"CodeUnitsNotCodePoints", u"\U0001D400"_qs, u"\uFF5A"_qs}),
    [](const auto& row) { return std::string(row.param.name); });

// The joined text is the key: "x / y" with "z" and "x" with "y / z" both give "x / y / z" and
// share a row. The columns use the first text alone, so the two records land in different cells of
// that row, 1 each, and its total is 2.
TEST(PivotEngine, GroupsByTheJoinedTextSoEqualJoinsShareACell) {
    const std::vector<PivotRecord> records =
        rows({{u"x / y"_qs, u"z"_qs, 1}, {u"x"_qs, u"y / z"_qs, 2}, {u"x"_qs, u"q"_qs, 4}});
    const PivotResult result =
        computePivot(records, {fieldA(), fieldB()}, {fieldA()}, {countMeasure()});
    EXPECT_EQ(result.rowKeys, (QStringList{u"x / q"_qs, u"x / y / z"_qs}));
    EXPECT_EQ(result.columnKeys, (QStringList{u"x"_qs, u"x / y"_qs}));
    EXPECT_EQ(result.cell(u"x / y / z"_qs, u"x"_qs, u"count"_qs), PivotNumber::integer(1));
    EXPECT_EQ(result.cell(u"x / y / z"_qs, u"x / y"_qs, u"count"_qs), PivotNumber::integer(1));
    EXPECT_EQ(result.rowTotal(u"x / y / z"_qs, u"count"_qs), PivotNumber::integer(2));
    // The order of the fields decides the order of the parts: with b first, the record x, q
    // becomes "q / x".
    EXPECT_EQ(pivotCompositeKey({fieldB(), fieldA()}, records[2]), u"q / x"_qs);
}

// Two records on the diagonal of a 2 x 2 table leave two cells without records. These must exist
// all the same and hold the default number for each measure.
TEST(PivotEngine, EveryCellIsFilledAndAnEmptyOneHoldsIntegerZero) {
    const std::vector<PivotRecord> records =
        rows({{u"r1"_qs, u"c1"_qs, 1.5}, {u"r2"_qs, u"c2"_qs, 2.5}});
    const PivotResult result =
        computePivot(records, {fieldA()}, {fieldB()}, {countMeasure(), sumMeasure()});
    // Sizes are checked first because reading a missing key from a constant Qt map yields a
    // default value: a cell that was left out would look just like one holding zero.
    for (const QString& row : result.rowKeys) {
        ASSERT_EQ(result.cells[row].size(), 2) << row.toStdString();
        for (const QString& column : result.columnKeys) {
            ASSERT_EQ(result.cells[row][column].size(), 2);
        }
    }
    EXPECT_EQ(result.cells[u"r1"_qs][u"c2"_qs][u"count"_qs], PivotNumber());
    // An empty cell holds an integer zero even under a measure that gives reals, because the
    // measure is not asked about it.
    EXPECT_EQ(result.cells[u"r1"_qs][u"c2"_qs][u"sum"_qs], PivotNumber());
    EXPECT_EQ(result.cells[u"r1"_qs][u"c1"_qs][u"sum"_qs], PivotNumber::real(1.5));
    // A total is the measure over its records: a sum of reals is a real.
    EXPECT_EQ(result.columnTotal(u"c2"_qs, u"sum"_qs), PivotNumber::real(2.5));
    EXPECT_EQ(result.grandTotal(u"sum"_qs), PivotNumber::real(4.0));
    EXPECT_EQ(result.grandTotal(u"count"_qs), PivotNumber::integer(2));
    // A measure that isn't in the table gives the default number, not an error.
    EXPECT_EQ(result.grandTotal(u"missing"_qs), PivotNumber());
    ASSERT_EQ(result.measures.size(), 2u);
    // Measures stay in the order in which they were passed.
    EXPECT_EQ(result.measures[1].key, u"sum"_qs);
}

// Guards the cost on large tables: the keys are worked out once per record and reused for cells
// and totals, and empty cells cost no call.
TEST(PivotEngine, AsksEachFieldOncePerRecordAndTheMeasureOncePerFilledCellAndTotal) {
    const std::vector<PivotRecord> records = rows({{u"r1"_qs, u"c1"_qs, 1},
                                                   {u"r1"_qs, u"c1"_qs, 1},
                                                   {u"r1"_qs, u"c2"_qs, 1},
                                                   {u"r2"_qs, u"c2"_qs, 1}});
    int valueCalls = 0;
    int aggregateCalls = 0;
    PivotFieldDef counted = fieldA();
    // Replaces only the function that reads the value; the key and title of the field stay those
    // of fieldA.
    counted.value = [&valueCalls](const PivotRecord& r) {
        ++valueCalls;
        return rowOf(r).a;
    };
    const PivotMeasureDef measure{
        u"m"_qs, u"M"_qs, [&](const PivotRecordRefs& group) {
            ++aggregateCalls;
            return PivotNumber::integer(static_cast<int64_t>(group.size()));
        }};
    const PivotResult result = computePivot(records, {counted}, {fieldB()}, {measure});
    // One call for each of the four records, although each record also counts in a row total, a
    // column total and the grand total.
    EXPECT_EQ(valueCalls, 4);
    // Three filled cells (r2/c1 is empty), two rows, two columns, the table.
    EXPECT_EQ(aggregateCalls, 8);
    EXPECT_EQ(result.cell(u"r1"_qs, u"c1"_qs, u"m"_qs), PivotNumber::integer(2));
    EXPECT_EQ(result.cell(u"r2"_qs, u"c1"_qs, u"m"_qs), PivotNumber());
    // Row r1 has two records in c1 and one in c2. Column c2 has one from each row.
    EXPECT_EQ(result.rowTotal(u"r1"_qs, u"m"_qs), PivotNumber::integer(3));
    EXPECT_EQ(result.columnTotal(u"c2"_qs, u"m"_qs), PivotNumber::integer(2));
    EXPECT_EQ(result.grandTotal(u"m"_qs), PivotNumber::integer(4));
}

// Measures whose totals are no sums of their cells: an average, a minimum and
// a maximum of the figures.
PivotMeasureDef figureMeasure(const char* key) {
    const QString name = QString::fromUtf8(key);
    // The name is captured by value, because the function outlives this call and a reference would
    // dangle.
    return {name, name, [name](const PivotRecordRefs& group) {
                double sum = 0;
                // Needs at least one record, since front() of an empty group is undefined. The
                // engine meets this by not asking a measure about an empty cell.
                double least = rowOf(*group.front()).figure;
                double most = least;
                for (const PivotRecord* r : group) {
                    sum += rowOf(*r).figure;
                    least = std::min(least, rowOf(*r).figure);
                    most = std::max(most, rowOf(*r).figure);
                }
                if (name == u"average") {
                    return PivotNumber::real(sum / static_cast<double>(group.size()));
                }
                return PivotNumber::real(name == u"least" ? least : most);
            }};
}

// The expected figures for one measure over the four records of the test below; the comments list
// the figures that each total covers.
struct TotalCase {
    const char* measure;
    double cellR1C1;
    double rowR1;     // r1's records: 1, 3, 8
    double columnC1;  // c1's records: 1, 3, 4
    double grand;     // 1, 3, 8, 4
};

class PivotTotals : public ::testing::TestWithParam<TotalCase> {};

// Row r1 shows the difference for the average: its records give (1 + 3 + 8) / 3 = 4, while its
// cells average 2 and 8. Totals must be measured from the records, not derived from finished
// cells.
TEST_P(PivotTotals, AreTheMeasureOverTheRecordsOfTheRowColumnOrTable) {
    const TotalCase& c = GetParam();
    const std::vector<PivotRecord> records = rows({{u"r1"_qs, u"c1"_qs, 1},
                                                   {u"r1"_qs, u"c1"_qs, 3},
                                                   {u"r1"_qs, u"c2"_qs, 8},
                                                   {u"r2"_qs, u"c1"_qs, 4}});
    const PivotResult result =
        computePivot(records, {fieldA()}, {fieldB()}, {figureMeasure(c.measure)});
    const QString key = QString::fromUtf8(c.measure);
    EXPECT_EQ(result.cell(u"r1"_qs, u"c1"_qs, key), PivotNumber::real(c.cellR1C1));
    EXPECT_EQ(result.rowTotal(u"r1"_qs, key), PivotNumber::real(c.rowR1));
    EXPECT_EQ(result.columnTotal(u"c1"_qs, key), PivotNumber::real(c.columnC1));
    EXPECT_EQ(result.grandTotal(key), PivotNumber::real(c.grand));
}

// 8.0 / 3 is the same division that the measure makes, so an exact comparison holds without a
// tolerance.
INSTANTIATE_TEST_SUITE_P(, PivotTotals,
                         // Added up cell by cell they would be 10, 6, 16 (average),
                         // 9, 5, 13 (least) and 11, 7, 15 (most).
                         ::testing::Values(TotalCase{"average", 2, 4, 8.0 / 3, 4},
                                           TotalCase{"least", 1, 1, 1, 1},
                                           TotalCase{"most", 3, 8, 4, 8}),
                         [](const auto& row) { return std::string(row.param.measure); });

// Matters to measures that depend on order, such as one taking the first or last record. All three
// records share one cell, so each of the four groups contains them all.
TEST(PivotEngine, TheCellsOfARecordSeeItInInputOrder) {
    const std::vector<PivotRecord> records =
        rows({{u"r"_qs, u"c"_qs, 3}, {u"r"_qs, u"c"_qs, 1}, {u"r"_qs, u"c"_qs, 2}});
    std::vector<double> seen;
    // Notes each figure it is shown and returns a default number, as only the order of the calls
    // and records is of interest here.
    const PivotMeasureDef measure{u"m"_qs, u"M"_qs, [&seen](const PivotRecordRefs& cell) {
                                      for (const PivotRecord* r : cell) {
                                          seen.push_back(rowOf(*r).figure);
                                      }
                                      return PivotNumber();
                                  }};
    computePivot(records, {fieldA()}, {fieldB()}, {measure});
    // The cell, then the row, the column and the table: each in input order.
    EXPECT_EQ(seen, (std::vector<double>{3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2}));
}

// Two integers give an integer; a real on either side makes the sum real.
TEST(PivotNumbers, KeepTheirKindAndAddRealsAsDecimals) {
    EXPECT_EQ(PivotNumber::integer(2) + PivotNumber::integer(3), PivotNumber::integer(5));
    EXPECT_EQ(PivotNumber::integer(2) + PivotNumber::real(0.5), PivotNumber::real(2.5));
    // Kind is part of equality, so an expected value in these tests must have the right kind as
    // well as the right amount.
    EXPECT_NE(PivotNumber::integer(0), PivotNumber::real(0.0));
    // Added as plain doubles, 0.1 and 0.2 give 0.30000000000000004; the exact match with 0.3 shows
    // that the sum is made in decimals.
    EXPECT_EQ((PivotNumber::real(0.1) + PivotNumber::real(0.2)).toDouble(), 0.3);
    // Beyond the decimal type's range the sum is the plain one.
    EXPECT_EQ((PivotNumber::real(1e300) + PivotNumber::real(1e300)).toDouble(), 2e300);
}

}  // namespace
