// The pivot categories: their table, the functions their fields and measures
// are built from, the finance figures through the engine, and who may open
// which category.

#include "config/pivot_categories.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTime>

#include "config/menu_tree.h"
#include "models/assets/asset_fault.h"
#include "models/finance/business_revenue_tracking.h"
#include "models/inventory/inventory_request.h"
#include "models/personnel/attendance_report.h"
#include "models/personnel/leave_types.h"
#include "platform/memory_secure_store.h"
#include "platform/qsettings_preferences.h"
#include "services/core/auth_service.h"
#include "services/core/scoped_auth_registration.h"
#include "support/gtest_printers.h"

namespace {

// Returns a reference into the table, which callers keep for a whole test. That relies on
// pivotCategories() handing out a lasting table rather than a fresh copy.
const PivotCategoryConfig& categoryOf(const QString& key) {
    for (const PivotCategoryConfig& category : pivotCategories()) {
        if (category.key == key) {
            return category;
        }
    }
    // A mistyped key ends the test with this message, as gtest reports an escaped exception as a
    // failure.
    throw std::invalid_argument("no such category");
}

// Writes fields as "key=label" in table order, so a changed label or a swapped pair shows in the
// comparison.
QString keysOf(const std::vector<PivotFieldDef>& fields) {
    QStringList keys;
    for (const PivotFieldDef& field : fields) {
        keys << field.key + u'=' + field.label;
    }
    return keys.join(u", ");
}

QString keysOf(const std::vector<PivotMeasureDef>& measures) {
    QStringList keys;
    for (const PivotMeasureDef& measure : measures) {
        keys << measure.key + u'=' + measure.label;
    }
    return keys.join(u", ");
}

// An unset default and a default of no keys stay apart: the first gives "none", the second an
// empty text.
QString defaultsOf(const std::optional<QStringList>& keys) {
    return keys ? keys->join(u',') : u"none"_qs;
}

TEST(PivotCategoryTable, HoldsTheFourCategoriesWithTheirPoolsAndDefaults) {
    QStringList outline;
    for (const PivotCategoryConfig& category : pivotCategories()) {
        // Checked on its own because a function cannot be shown in the outline: a category without
        // a fetch would otherwise pass unnoticed.
        EXPECT_TRUE(category.fetch) << category.key.toStdString();
        outline << category.key + u" \"" + category.label + u"\" " + category.module + u" [" +
                       keysOf(category.fields) + u"] [" + keysOf(category.measures) + u"] " +
                       defaultsOf(category.defaultRows) + u" / " +
                       defaultsOf(category.defaultColumns) + u" / " +
                       defaultsOf(category.defaultMeasures);
    }
    // Just the attendance category comes with a starting layout: month and day as rows, employee
    // as columns and the total hours as measure. The other three read "none" in all three places.
    EXPECT_EQ(
        outline,
        (QStringList{u"pdks \"PDKS\" PdksManager [business=İşletme Adı, employee=Personel "
                     u"Adı-Soyadı, problem=Problem, month=Ay, day=Gün, leaveType=İzin Tipi] "
                     u"[count=Adet, earliest=En Erken, latest=En Geç, totalHours=Toplam Süre "
                     u"(Saat), totalMinutes=Toplam Süre (Dakika)] month,day / employee / "
                     u"totalHours"_qs,
                     u"finans \"Finans\" FinanceManager [type=Gelir-Gider Türü, month=Ay, "
                     u"category=Kategori] [totalAmount=Toplam Tutar, averageAmount=Ortalama "
                     u"Tutar, count=Adet, minAmount=En Düşük, maxAmount=En Yüksek] none / none / "
                     u"none"_qs,
                     u"demirbasAriza \"Demirbaş Arıza\" AssetManager [department=Departman, "
                     u"priority=Öncelik, status=Durum, type=Tür, month=Ay] [count=Arıza Sayısı] "
                     u"none / none / none"_qs,
                     u"malzemeIstek \"Malzeme İstek\" StockManager [item=Malzeme, "
                     u"department=Departman, status=Durum, month=Ay] [quantity=Talep Miktarı, "
                     u"count=Talep Sayısı] none / none / none"_qs}));
}

// ---- field functions ----

struct TextCase {
    // Shared by three suites below. The name becomes part of the test's name, where gtest takes
    // letters, digits and underscores, so it has no blanks. A missing input stands for a field the
    // record does not have.
    const char* name;
    std::optional<QString> input;
    QString expected;
};

class FinanceTypeKey : public ::testing::TestWithParam<TextCase> {};

// Blanks around the type and its case do not matter, and Turkish and English words end up under
// the same key. The dotted capital İ has cases of its own because Unicode's default lower-casing
// turns it into an i followed by a combining dot, not into a plain i. A plain lower-cased
// comparison with "gelir" would then miss "GELİR".
TEST_P(FinanceTypeKey, TestsExpenseFirstThenIncomeElseShowsTheType) {
    EXPECT_EQ(PivotFunctions::financeTypeKey(GetParam().input), GetParam().expected);
}

// The empty first argument gives the suite no prefix. A type that is neither income nor expense
// keeps its own text as key, so such records form a group of their own instead of vanishing.
INSTANTIATE_TEST_SUITE_P(
    , FinanceTypeKey,
    ::testing::Values(TextCase{"LowerCaseIncomeWithBlanks", u" gelir "_qs, u"Gelir"_qs},
                      TextCase{"DottedCapitalIncome", u"GELİR"_qs, u"Gelir"_qs},
                      TextCase{"EnglishIncome", u"Income"_qs, u"Gelir"_qs},
                      TextCase{"EnglishExpenseInLowerCase", u"expense"_qs, u"Gider"_qs},
                      TextCase{"DottedCapitalExpense", u"GİDER"_qs, u"Gider"_qs},
                      TextCase{"LowerCaseExpense", u"gider"_qs, u"Gider"_qs},
                      TextCase{"AnotherTypeUnchanged", u"Diğer"_qs, u"Diğer"_qs},
                      TextCase{"BlankType", u"  "_qs, u"—"_qs},
                      TextCase{"MissingType", std::nullopt, u"—"_qs}),
    [](const auto& row) { return std::string(row.param.name); });

class OrDash : public ::testing::TestWithParam<TextCase> {};

// Blanks decide whether there is content but are not removed from it: " Depo " comes back with
// both of its blanks, while a text of a blank and a tab becomes a dash.
TEST_P(OrDash, KeepsATextWithContentAsItIs) {
    EXPECT_EQ(PivotFunctions::orDash(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(, OrDash,
                         ::testing::Values(TextCase{"Untrimmed", u" Depo "_qs, u" Depo "_qs},
                                           TextCase{"Blank", u" \t"_qs, u"—"_qs},
                                           TextCase{"Empty", u""_qs, u"—"_qs},
                                           TextCase{"Missing", std::nullopt, u"—"_qs}),
                         [](const auto& row) { return std::string(row.param.name); });

class ComplianceLabel : public ::testing::TestWithParam<TextCase> {};

// Three steps: a known code gives its label, an unknown one is shown as it is, and an empty or
// missing one gives a dash. A code added later thus still appears in the table before it has a
// label.
TEST_P(ComplianceLabel, ShowsTheStatusLabelOrTheCodeOrADash) {
    EXPECT_EQ(PivotFunctions::complianceLabel(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(, ComplianceLabel,
                         ::testing::Values(TextCase{"KnownCode", u"LATE_AND_EARLY_EXIT"_qs,
                                                    u"Geç + Erken Çıkış"_qs},
                                           TextCase{"UnknownCode", u"NEW_CODE"_qs, u"NEW_CODE"_qs},
                                           TextCase{"EmptyCode", u""_qs, u"—"_qs},
                                           TextCase{"MissingCode", std::nullopt, u"—"_qs}),
                         [](const auto& row) { return std::string(row.param.name); });

// Either name may be missing on its own, which is different from a name made of blanks; the cases
// cover both.
struct NameCase {
    const char* name;
    std::optional<QString> first;
    std::optional<QString> last;
    QString expected;
};

class EmployeeName : public ::testing::TestWithParam<NameCase> {};

// No separator may be left over: a blank first name with " Kaya " gives "Kaya", and a first name
// alone has no blank behind it. With neither name the result is the dash, not an empty text.
TEST_P(EmployeeName, JoinsAndTrimsTheNames) {
    EXPECT_EQ(PivotFunctions::employeeName(GetParam().first, GetParam().last), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    , EmployeeName,
    ::testing::Values(NameCase{"Both", u"Ayşe"_qs, u"Kaya"_qs, u"Ayşe Kaya"_qs},
                      NameCase{"OnlyAFirstName", u"Ayşe"_qs, std::nullopt, u"Ayşe"_qs},
                      NameCase{"OnlyALastNameWithBlanks", u" "_qs, u" Kaya "_qs, u"Kaya"_qs},
                      NameCase{"Neither", std::nullopt, std::nullopt, u"—"_qs}),
    [](const auto& row) { return std::string(row.param.name); });

struct DateCase {
    const char* name;
    std::optional<DateTime> date;
    const char* keys;  // month, day, day of month
};

class DateKeys : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateKeys, ReadTheDatesOwnCalendarFields) {
    const std::optional<DateTime>& date = GetParam().date;
    // Joins the three keys into one text so that a single row covers them all: 7 March 2024 gives
    // "2024-03", "2024-03-07" and "07". The leading zeros make the keys sort as dates when they
    // are compared as text.
    EXPECT_EQ(PivotFunctions::monthKey(date) + u' ' + PivotFunctions::dayKey(date) + u' ' +
                  PivotFunctions::dayOfMonthKey(date),
              QString::fromUtf8(GetParam().keys));
}

INSTANTIATE_TEST_SUITE_P(
    , DateKeys,
    ::testing::Values(DateCase{"LocalDay", DateTime::local(2024, 3, 7, 9, 30),
                               "2024-03 2024-03-07 07"},
                      // A UTC value late on the 31st stays in March whatever the zone.
                      DateCase{"UtcValueUnconverted", DateTime::utc(2024, 3, 31, 23, 30),
                               "2024-03 2024-03-31 31"},
                      DateCase{"Missing", std::nullopt, "— — —"}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- measures over records ----

BusinessRevenueTracking entry(const char* type, std::optional<double> amount, DateTime date,
                              std::optional<QString> categoryId = std::nullopt) {
    // Builds a finance record with just the fields these tests need. Left without a category, it
    // falls under the dash in the category field, which a test below relies on.
    BusinessRevenueTracking e;
    e.type = QString::fromUtf8(type);
    e.amount = amount;
    e.date = date;
    e.expenseCategoryId = std::move(categoryId);
    return e;
}

// The result points into the vector passed in, so that vector has to outlive it and must not grow
// meanwhile.
PivotRecordRefs refsOf(const std::vector<PivotRecord>& records) {
    PivotRecordRefs refs;
    // The loop variable has to be a reference: with a copy, the stored address would be that of a
    // local that ends with each round.
    for (const PivotRecord& record : records) {
        refs.push_back(&record);
    }
    return refs;
}

TEST(PivotFinanceFigures, TheSignedTotalSubtractsExpensesAndAddsEveryOtherType) {
    const DateTime day = DateTime::local(2024, 3, 7);
    // Worked out: 100 - 30 + 10 = 80. The lower-case "gider" counts as an expense, the unknown
    // type "X" is added, and the expense without an amount changes nothing.
    const std::vector<PivotRecord> records{entry("Gelir", 100, day), entry("gider", 30, day),
                                           entry("X", 10, day), entry("Gider", std::nullopt, day)};
    EXPECT_EQ(PivotFunctions::financeSignedTotal(refsOf(records)), PivotNumber::real(80.0));
    const std::vector<PivotRecord> noAmounts{entry("Gider", std::nullopt, day)};
    // With no amount at all the sum is a default PivotNumber, not the real result of subtracting
    // something.
    EXPECT_EQ(PivotFunctions::financeSignedTotal(refsOf(noAmounts)), PivotNumber());
}

std::vector<PivotFieldDef> fieldsOf(const PivotCategoryConfig& category, QStringList keys) {
    std::vector<PivotFieldDef> fields;
    for (const QString& key : keys) {
        // The lookup is dereferenced without a check, so the keys must exist in this category.
        // Their order becomes the order of the fields on the shelf.
        fields.push_back(*category.field(key));
    }
    return fields;
}

std::vector<PivotMeasureDef> measuresOf(const PivotCategoryConfig& category, QStringList keys) {
    std::vector<PivotMeasureDef> measures;
    for (const QString& key : keys) {
        // As with the fields, the key has to be one of this category's own; a finance measure
        // cannot be asked of the attendance category.
        measures.push_back(*category.measure(key));
    }
    return measures;
}

// The expected value of one cell, found by its row and column key.
struct Figure {
    QString row;
    QString column;
    PivotNumber value;
};

TEST(PivotFinanceFigures, TheLedgerByTypeAndMonthShowsSumsAndSignedTotals) {
    const PivotCategoryConfig& finance = categoryOf(u"finans"_qs);
    // The spellings " gelir" and "INCOME" must fall into the row of "Gelir". January then holds 60
    // + 40 = 100 and February 50, while the expense of 30 appears as -30.
    const std::vector<PivotRecord> records{entry("Gelir", 60, DateTime::local(2024, 1, 5)),
                                           entry(" gelir", 40, DateTime::local(2024, 1, 20)),
                                           entry("INCOME", 50, DateTime::local(2024, 2, 1)),
                                           entry("Gider", 30, DateTime::local(2024, 1, 9))};
    const PivotResult result =
        computePivot(records, fieldsOf(finance, {u"type"_qs}), fieldsOf(finance, {u"month"_qs}),
                     measuresOf(finance, {u"totalAmount"_qs}));
    const QString amount = u"totalAmount"_qs;
    EXPECT_EQ(result.rowKeys, (QStringList{u"Gelir"_qs, u"Gider"_qs}));
    EXPECT_EQ(result.columnKeys, (QStringList{u"2024-01"_qs, u"2024-02"_qs}));
    // The last cell has no record behind it: there was no expense in February. It still answers
    // with a zero instead of failing, and that zero is an integer.
    for (const Figure& cell : {Figure{u"Gelir"_qs, u"2024-01"_qs, PivotNumber::real(100.0)},
                               Figure{u"Gelir"_qs, u"2024-02"_qs, PivotNumber::real(50.0)},
                               Figure{u"Gider"_qs, u"2024-01"_qs, PivotNumber::real(-30.0)},
                               Figure{u"Gider"_qs, u"2024-02"_qs, PivotNumber::integer(0)}}) {
        EXPECT_EQ(result.cell(cell.row, cell.column, amount), cell.value)
            << cell.row.toStdString() << " " << cell.column.toStdString();
    }
    EXPECT_EQ(result.rowTotal(u"Gelir"_qs, amount), PivotNumber::real(150.0));
    EXPECT_EQ(result.rowTotal(u"Gider"_qs, amount), PivotNumber::real(-30.0));
    // The signs carry into the totals: January gives 100 - 30 = 70, February 50, and the whole
    // table 120. Since expenses are already negative, a balance needs no separate step.
    EXPECT_EQ(result.columnTotal(u"2024-01"_qs, amount), PivotNumber::real(70.0));
    EXPECT_EQ(result.columnTotal(u"2024-02"_qs, amount), PivotNumber::real(50.0));
    EXPECT_EQ(result.grandTotal(amount), PivotNumber::real(120.0));
}

TEST(PivotFinanceFigures, AnIncomeAndAnExpenseInOneCellShowTheBalanceAsItsTotalsDo) {
    const PivotCategoryConfig& finance = categoryOf(u"finans"_qs);
    const DateTime day = DateTime::local(2024, 3, 7);
    // Neither record has a category, so both land in the one column under the dash, and the cell
    // itself mixes income with expense: 100 - 30 = 70.
    const std::vector<PivotRecord> records{entry("Gelir", 100, day), entry("Gider", 30, day)};
    const PivotResult result =
        computePivot(records, fieldsOf(finance, {u"month"_qs}), fieldsOf(finance, {u"category"_qs}),
                     measuresOf(finance, {u"totalAmount"_qs, u"count"_qs}));
    EXPECT_EQ(result.columnKeys, QStringList{u"—"_qs});
    EXPECT_EQ(result.cell(u"2024-03"_qs, u"—"_qs, u"totalAmount"_qs), PivotNumber::real(70.0));
    EXPECT_EQ(result.rowTotal(u"2024-03"_qs, u"totalAmount"_qs), PivotNumber::real(70.0));
    EXPECT_EQ(result.columnTotal(u"—"_qs, u"totalAmount"_qs), PivotNumber::real(70.0));
    // The count is of records, so an expense adds one to it like any other entry and the sign
    // plays no part.
    EXPECT_EQ(result.grandTotal(u"count"_qs), PivotNumber::integer(2));
}

TEST(PivotFinanceFigures, MoneyAddsAsDecimalsInCellsAndTotals) {
    const PivotCategoryConfig& finance = categoryOf(u"finans"_qs);
    // In binary floating point 0.1 + 0.2 gives 0.30000000000000004, which is not equal to 0.3. The
    // sum therefore has to be made in decimals, or the comparison below fails.
    const std::vector<PivotRecord> oneCell{entry("Gelir", 0.1, DateTime::local(2024, 1, 1)),
                                           entry("Gelir", 0.2, DateTime::local(2024, 1, 2))};
    const std::vector<PivotMeasureDef> amount = measuresOf(finance, {u"totalAmount"_qs});
    const PivotResult together = computePivot(oneCell, fieldsOf(finance, {u"type"_qs}),
                                              fieldsOf(finance, {u"month"_qs}), amount);
    EXPECT_EQ(together.cell(u"Gelir"_qs, u"2024-01"_qs, u"totalAmount"_qs), PivotNumber::real(0.3));
    EXPECT_EQ(together.grandTotal(u"totalAmount"_qs), PivotNumber::real(0.3));

    // The same two amounts, now in different months, so that 0.3 arises in the row total and not
    // inside a cell. This path has to add as exactly as the first.
    const std::vector<PivotRecord> twoCells{entry("Gelir", 0.1, DateTime::local(2024, 1, 1)),
                                            entry("Gelir", 0.2, DateTime::local(2024, 2, 1))};
    const PivotResult apart = computePivot(twoCells, fieldsOf(finance, {u"type"_qs}),
                                           fieldsOf(finance, {u"month"_qs}), amount);
    EXPECT_EQ(apart.rowTotal(u"Gelir"_qs, u"totalAmount"_qs), PivotNumber::real(0.3));
}

TEST(PivotFinanceFigures, ACellWithoutAmountsSumsToIntegerZero) {
    const PivotCategoryConfig& finance = categoryOf(u"finans"_qs);
    const std::vector<PivotRecord> records{
        entry("Gelir", std::nullopt, DateTime::local(2024, 1, 1))};
    const PivotResult result = computePivot(
        records, fieldsOf(finance, {u"type"_qs}), fieldsOf(finance, {u"month"_qs}),
        measuresOf(finance, {u"totalAmount"_qs, u"averageAmount"_qs, u"maxAmount"_qs}));
    // The record exists but has no amount. The sum then stays at the default PivotNumber, whereas
    // average and maximum give a real zero; a change to one of them should not be carried over to
    // the other without thought.
    EXPECT_EQ(result.cell(u"Gelir"_qs, u"2024-01"_qs, u"totalAmount"_qs), PivotNumber());
    EXPECT_EQ(result.cell(u"Gelir"_qs, u"2024-01"_qs, u"averageAmount"_qs), PivotNumber::real(0));
    EXPECT_EQ(result.cell(u"Gelir"_qs, u"2024-01"_qs, u"maxAmount"_qs), PivotNumber::real(0));
    EXPECT_EQ(result.grandTotal(u"totalAmount"_qs), PivotNumber());
}

DailyAttendanceSummary summary(std::optional<DateTime> signIn, std::optional<DateTime> signOut,
                               std::optional<int64_t> minutes) {
    // Employee and day are fixed to "e1" and 7 March 2024, which together make up the key of the
    // leave lookup used further below.
    DailyAttendanceSummary s;
    s.employeeId = u"e1"_qs;
    s.reportDate = DateTime::local(2024, 3, 7);
    s.actualSignIn = signIn;
    s.actualSignOut = signOut;
    s.netWorkMinutes = minutes;
    return s;
}

TEST(PivotAttendanceFigures, SignInsAndWorkTimeOverTheRecordsOfACell) {
    const PivotCategoryConfig& pdks = categoryOf(u"pdks"_qs);
    // Each record lacks something different: the second has neither sign-out nor minutes, the
    // third has no sign-in. A figure has to pass over the gaps it meets and still use the rest of
    // that record.
    const std::vector<PivotRecord> records{
        summary(DateTime::local(2024, 3, 7, 8, 15), DateTime::local(2024, 3, 7, 17, 5), 480),
        summary(DateTime::local(2024, 3, 7, 7, 50), std::nullopt, std::nullopt),
        summary(std::nullopt, DateTime::local(2024, 3, 7, 18, 40), 45)};
    const PivotRecordRefs all = refsOf(records);
    // Calls the measure's aggregate directly, without the engine, so a failure here points to the
    // measure itself.
    const auto figure = [&pdks](const char* key, const PivotRecordRefs& refs) {
        return pdks.measure(QString::fromUtf8(key))->aggregate(refs);
    };
    // Times are minutes since midnight: 07:50 is 7 * 60 + 50 = 470, and 18:40 is 1120. The worked
    // minutes are 480 + 45 = 525, or 8.75 hours. The count includes all three records, with or
    // without times.
    EXPECT_EQ(figure("earliest", all), PivotNumber::integer(470));
    EXPECT_EQ(figure("latest", all), PivotNumber::integer(1120));
    EXPECT_EQ(figure("totalMinutes", all), PivotNumber::integer(525));
    EXPECT_EQ(figure("totalHours", all), PivotNumber::real(8.75));
    EXPECT_EQ(figure("count", all), PivotNumber::integer(3));

    // A day of absence has no times at all, and the figures then give zero rather than an empty
    // value.
    const std::vector<PivotRecord> absent{summary(std::nullopt, std::nullopt, std::nullopt)};
    EXPECT_EQ(figure("earliest", refsOf(absent)), PivotNumber::integer(0));
    EXPECT_EQ(figure("latest", refsOf(absent)), PivotNumber::integer(0));
    EXPECT_EQ(figure("totalHours", refsOf(absent)), PivotNumber::real(0));
}

TEST(PivotAttendanceFigures, FieldsReadTheLookupStateOfTheLastFetch) {
    const PivotCategoryConfig& pdks = categoryOf(u"pdks"_qs);
    PivotLookupState& state = pivotLookupState();
    // The lookup state is shared by the whole program, so it is copied here and put back below;
    // otherwise the names set here would leak into tests that run later.
    const PivotLookupState saved = state;
    state.businessName = u"Merkez"_qs;
    state.employeeNames = {{u"e1"_qs, u"Ayşe Kaya"_qs}};
    // The key is the employee's id, a bar and the day as year-month-day. The label function
    // accepts " sick " with its blanks and gives "Hastalık İzni".
    state.leaveTypeByEmployeeDay = {{u"e1|2024-03-07"_qs, leaveTypeLabel(u" sick "_qs, u"—"_qs)}};
    DailyAttendanceSummary known = summary(std::nullopt, std::nullopt, std::nullopt);
    known.complianceStatus = u"LATE"_qs;
    // The second record starts as a copy and then differs in employee and status. As "e2" is in
    // neither map, its name and leave type must come out as dashes.
    DailyAttendanceSummary other = known;
    other.employeeId = u"e2"_qs;
    other.complianceStatus = std::nullopt;
    const PivotRecord first = known;
    const PivotRecord second = other;
    QStringList values;
    for (const PivotFieldDef& field : pdks.fields) {
        values << field.value(first) + u'|' + field.value(second);
    }
    // Put back before the comparison, which works on the texts already collected. The fields had
    // to be read while the test's own state was in place.
    state = saved;
    // One entry per field in table order, each with both records. The business name is the same
    // for both, since it comes from the state and not from the record. The day field shows the day
    // of the month, "07", not the full date.
    EXPECT_EQ(values, (QStringList{u"Merkez|Merkez"_qs, u"Ayşe Kaya|—"_qs, u"Geç|—"_qs,
                                   u"2024-03|2024-03"_qs, u"07|07"_qs, u"Hastalık İzni|—"_qs}));
}

// ---- totals: each measure's own rule over the records of a row, a column
// and the table ----

DailyAttendanceSummary timedSummary(const char* status, int day, std::optional<QTime> signIn,
                                    std::optional<QTime> signOut, std::optional<int64_t> minutes) {
    // Unlike the helper above, this one varies the status and the day, the two fields the
    // attendance totals are laid out by. No employee is set, as none of those totals needs one.
    DailyAttendanceSummary s;
    s.complianceStatus = QString::fromUtf8(status);
    s.reportDate = DateTime::local(2024, 3, day);
    // Just the time of day is passed in; it is placed on the report's own day, so that the two
    // cannot disagree.
    if (signIn) {
        s.actualSignIn = DateTime::local(2024, 3, day, signIn->hour(), signIn->minute());
    }
    if (signOut) {
        s.actualSignOut = DateTime::local(2024, 3, day, signOut->hour(), signOut->minute());
    }
    s.netWorkMinutes = minutes;
    return s;
}

AssetFault totalsFault(const char* department, const char* priority) {
    // Department and priority are enough: they are the two shelves of the fault totals, and the
    // one measure there is a count.
    AssetFault f;
    f.department = QString::fromUtf8(department);
    f.priority = QString::fromUtf8(priority);
    return f;
}

InventoryRequest totalsRequest(const char* status, int month, double quantity) {
    InventoryRequest r;
    r.status = QString::fromUtf8(status);
    // The day is always the 10th, because the requests are grouped by month and the day plays no
    // part.
    r.requestDate = DateTime::local(2024, month, 10);
    r.quantity = quantity;
    return r;
}

// Per category: the records, and the fields on the row and column shelves.
struct TotalsFixture {
    std::vector<PivotRecord> records;
    QString rows;
    QString columns;
};

// Each set of records is made uneven, with cells that hold several records beside cells that hold
// one or none. Row, column and grand total then come out different for most measures, and mixing
// them up is noticed.
TotalsFixture totalsFixture(const QString& category) {
    if (category == u"pdks") {
        // "Geç" holds s1, s2, s4; day "07" holds s1, s3, s4.
        return {{timedSummary("LATE", 7, QTime(8, 15), QTime(17, 5), 480),
                 timedSummary("LATE", 8, QTime(7, 50), QTime(18, 40), 45),
                 timedSummary("ABSENT", 7, std::nullopt, std::nullopt, std::nullopt),
                 timedSummary("LATE", 7, QTime(9, 0), QTime(16, 0), 420)},
                u"problem"_qs,
                u"day"_qs};
    }
    if (category == u"finans") {
        // "Gelir" holds 100, 50, 30; "2024-01" holds 100, 50 and the expense of 40.
        return {{entry("Gelir", 100, DateTime::local(2024, 1, 5)),
                 entry("Gelir", 50, DateTime::local(2024, 1, 20)),
                 entry("Gelir", 30, DateTime::local(2024, 2, 3)),
                 entry("Gider", 40, DateTime::local(2024, 1, 9)),
                 entry("Diğer", 10, DateTime::local(2024, 2, 10))},
                u"type"_qs,
                u"month"_qs};
    }
    // Two of the three faults belong to "Mutfak" and two are "HIGH", with one record in both
    // groups, so row and column count 2 each and the table 3.
    if (category == u"demirbasAriza") {
        return {{totalsFault("Mutfak", "HIGH"), totalsFault("Mutfak", "LOW"),
                 totalsFault("Depo", "HIGH")},
                u"department"_qs,
                u"priority"_qs};
    }
    // Reached by any key not handled above, not just by malzemeIstek; a new category needs a
    // branch of its own before this. Here "PENDING" holds 2.5 + 4 = 6.5, March holds 2.5 + 1 =
    // 3.5, and the table 7.5.
    return {{totalsRequest("PENDING", 3, 2.5), totalsRequest("PENDING", 4, 4),
             totalsRequest("APPROVED", 3, 1)},
            u"status"_qs,
            u"month"_qs};
}

// One measure with its three totals. The row and column keys name a group in the fixture of that
// category, by the text the field shows, such as "Geç" for the code LATE.
struct TotalCase {
    const char* category;
    const char* measure;
    const char* rowKey;
    PivotNumber rowTotal;
    const char* columnKey;
    PivotNumber columnTotal;
    PivotNumber grandTotal;
};

// gtest uses this to print the parameter of a failing case. Without it the struct would be printed
// as raw bytes, which say nothing about the case.
std::ostream& operator<<(std::ostream& out, const TotalCase& c) {
    return out << c.category << "/" << c.measure;
}

class PivotCategoryTotals : public ::testing::TestWithParam<TotalCase> {};

TEST_P(PivotCategoryTotals, AreTheMeasureOverTheRecordsNeverASumOfCells) {
    const TotalCase& c = GetParam();
    const PivotCategoryConfig& category = categoryOf(QString::fromUtf8(c.category));
    // The fixture is chosen by category alone, so all measures of a category are tested over the
    // same records and can be checked against each other.
    const TotalsFixture fixture = totalsFixture(category.key);
    const QString measure = QString::fromUtf8(c.measure);
    // Each total must be the measure applied afresh to the records of that row, that column or the
    // whole table. For a plain sum, adding up the cells would give the same, but not for an
    // average, a minimum or a time.
    const PivotResult result =
        computePivot(fixture.records, fieldsOf(category, {fixture.rows}),
                     fieldsOf(category, {fixture.columns}), measuresOf(category, {measure}));
    EXPECT_EQ(result.rowTotal(QString::fromUtf8(c.rowKey), measure), c.rowTotal);
    EXPECT_EQ(result.columnTotal(QString::fromUtf8(c.columnKey), measure), c.columnTotal);
    EXPECT_EQ(result.grandTotal(measure), c.grandTotal);
}

// How the less plain figures arise: day "07" has sign-ins at 08:15 and 09:00, so its earliest is
// 495. Its minutes are 480 + 420 = 900, or 15 hours. January's money is 100 + 50 - 40 = 110, and
// all five entries give 150, an average of 30. The expense of 40 is also the minimum of January
// and of the table, as -40.
const TotalCase kPivotTotalCases[] = {
    // Times of day stay times: the earliest of the row is 07:50 (470), not
    // 08:15 + 07:50 of its two cells.
    TotalCase{"pdks", "earliest", "Geç", PivotNumber::integer(470), "07", PivotNumber::integer(495),
              PivotNumber::integer(470)},
    TotalCase{"pdks", "latest", "Geç", PivotNumber::integer(1120), "07", PivotNumber::integer(1025),
              PivotNumber::integer(1120)},
    TotalCase{"pdks", "totalMinutes", "Geç", PivotNumber::integer(945), "07",
              PivotNumber::integer(900), PivotNumber::integer(945)},
    TotalCase{"pdks", "totalHours", "Geç", PivotNumber::real(15.75), "07", PivotNumber::real(15.0),
              PivotNumber::real(15.75)},
    TotalCase{"pdks", "count", "Geç", PivotNumber::integer(3), "07", PivotNumber::integer(3),
              PivotNumber::integer(4)},
    // Expenses count below zero in every figure of money.
    TotalCase{"finans", "totalAmount", "Gelir", PivotNumber::real(180.0), "2024-01",
              PivotNumber::real(110.0), PivotNumber::real(150.0)},
    // The row's average is that of its three records (cells of 75 and 30
    // would add up to 105).
    TotalCase{"finans", "averageAmount", "Gelir", PivotNumber::real(60.0), "2024-01",
              PivotNumber::real(110.0 / 3), PivotNumber::real(30.0)},
    TotalCase{"finans", "count", "Gelir", PivotNumber::integer(3), "2024-01",
              PivotNumber::integer(3), PivotNumber::integer(5)},
    TotalCase{"finans", "minAmount", "Gelir", PivotNumber::real(30.0), "2024-01",
              PivotNumber::real(-40.0), PivotNumber::real(-40.0)},
    TotalCase{"finans", "maxAmount", "Gelir", PivotNumber::real(100.0), "2024-01",
              PivotNumber::real(100.0), PivotNumber::real(100.0)},
    TotalCase{"demirbasAriza", "count", "Mutfak", PivotNumber::integer(2), "HIGH",
              PivotNumber::integer(2), PivotNumber::integer(3)},
    TotalCase{"malzemeIstek", "quantity", "PENDING", PivotNumber::real(6.5), "2024-03",
              PivotNumber::real(3.5), PivotNumber::real(7.5)},
    TotalCase{"malzemeIstek", "count", "PENDING", PivotNumber::integer(2), "2024-03",
              PivotNumber::integer(2), PivotNumber::integer(3)},
};

INSTANTIATE_TEST_SUITE_P(, PivotCategoryTotals, ::testing::ValuesIn(kPivotTotalCases),
                         [](const auto& row) {
                             // Category and measure together make the name unique; the measure
                             // alone would not do, as "count" occurs in all four categories.
                             return std::string(row.param.category) + "_" +
                                    std::string(row.param.measure);
                         });

// Guards the table above: a measure added to a category without a row for its totals fails here,
// and so does a row for a measure that has been removed.
TEST(PivotCategoryTotalsTable, CoversEveryMeasureOfEveryCategory) {
    QStringList rows;
    for (const TotalCase& c : kPivotTotalCases) {
        rows << QString::fromUtf8(c.category) + u'/' + QString::fromUtf8(c.measure);
    }
    QStringList measures;
    for (const PivotCategoryConfig& category : pivotCategories()) {
        for (const PivotMeasureDef& measure : category.measures) {
            measures << category.key + u'/' + measure.key;
        }
    }
    // Sorting makes the order of the rows irrelevant, while duplicates remain, so a row entered
    // twice fails as well.
    rows.sort();
    measures.sort();
    EXPECT_EQ(rows, measures);
}

// ---- the session: filters and access ----

class PivotSession : public ::testing::Test {
protected:
    // Puts the session into the state of a signed-in user without a login. Groups carry the module
    // roles, and the roles decide about the administrator. Each call sets all three values, so a
    // second call in one test leaves nothing of the first behind.
    void select(std::optional<QString> businessId, QStringList groups, QStringList roles = {}) {
        session.permissions.set(UserPermissions::fromClaims(groups, roles));
        // Set by hand from the same roles, because access depends on this flag as well as on the
        // permissions.
        session.isAdmin.set(roles.contains(u"admin"_qs));
        if (businessId) {
            session.selectedBusiness.set(Business{.id = businessId, .name = u"Merkez"_qs});
        } else {
            session.selectedBusiness.set(std::nullopt);
        }
    }

    // The order of these members matters: each is built from those above it, and they are
    // destroyed in reverse. The session refers to both stores and the registration to the session,
    // so moving one up would hand out something not yet built.
    QTemporaryDir folder;
    QSettingsPreferences preferences{folder.filePath("prefs.ini")};
    MemorySecureStore secureStore;
    AuthService session{secureStore, preferences};
    // The functions under test take no session as an argument; registering this one is what makes
    // it the session they read.
    ScopedAuthRegistration registration{session};
};

TEST_F(PivotSession, PickedDaysFilterThroughTheEndOfTheLastDay) {
    select(u"b1"_qs, {});
    // Two picked days become a range from the first midnight to the last millisecond of the second
    // day. An end at 2024-03-31T00:00 would lose nearly all of the 31st.
    const PivotDateRange march =
        PivotDateRange::ofPickedDays(QDate(2024, 3, 1), QDate(2024, 3, 31));
    Json filters = Json::array();
    for (const FilterParam& filter : PivotFunctions::businessScopedRangeFilters("date", march)) {
        filters.push_back(filter.toJson());
    }
    // Order and wording of the filters are both fixed here: the business, then the records that
    // are not passive, then the dates. The times carry no zone suffix.
    EXPECT_EQ(filters, Json::parse(R"([
        {"propertyName": "businessId", "filterType": "equal", "filterValue": ["b1"]},
        {"propertyName": "passive", "filterType": "equal", "filterValue": [false]},
        {"propertyName": "date", "filterType": "between",
         "filterValue": ["2024-03-01T00:00:00.000", "2024-03-31T23:59:59.999"]}])"));

    // With no business selected there are still three filters: the one for the business is not
    // dropped, so the query does not silently widen to all businesses.
    select(std::nullopt, {});
    const std::vector<FilterParam> unscoped =
        PivotFunctions::businessScopedRangeFilters("reportDate", march);
    // An ASSERT, because the lines below index into the list and must not run on a shorter one.
    ASSERT_EQ(unscoped.size(), 3u);
    EXPECT_EQ(unscoped[0].filterValue, std::vector<Json>{""});
    // The date property is the caller's choice, since the record types name their date
    // differently; the other two filters stay the same.
    EXPECT_EQ(unscoped[2].propertyName, "reportDate");
}

// A group reads "/BUSINESS_", the business id, the module and the role, separated by slashes. The
// last list holds the keys of the categories that should open.
struct AccessCase {
    const char* name;
    std::optional<QString> businessId;
    QStringList groups;
    QStringList roles;
    QStringList categories;
};

// Takes the parameter interface alone: TestWithParam would bring in ::testing::Test a second time
// beside that of PivotSession and make the base ambiguous.
class PivotAccess : public PivotSession, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(PivotAccess, OpensTheCategoriesOfTheUsersModulesAndTheMenuFollows) {
    const AccessCase& access = GetParam();
    select(access.businessId, access.groups, access.roles);
    QStringList open;
    for (const PivotCategoryConfig& category : accessiblePivotCategories()) {
        open << category.key;
    }
    // The result follows the order of the category table, not that of the user's groups: finance
    // is listed first in one case below, yet "pdks" is expected first.
    EXPECT_EQ(open, access.categories);

    // The gates as the main layout makes them from this session.
    MenuGates gates;
    // Just the administrator flag and the module access are filled in; the other gates keep their
    // defaults.
    gates.admin = session.isAdmin.get();
    // A missing selection is asked for as an empty id, which no group in these cases belongs to.
    const QString businessId = access.businessId.value_or(QString());
    gates.moduleAccess = [this, businessId](const QString& module) {
        return session.hasModuleAccess(businessId, module);
    };
    const bool listed =
        MenuTree::screenKeys(MenuTree::build(gates)).contains(u"PivotTablesScreen"_qs);
    // Menu and screen decide about access separately, and this ties them together: the entry is
    // listed exactly when at least one category would open. If they drift apart, the user finds an
    // empty screen or cannot reach a filled one.
    EXPECT_EQ(listed, !open.isEmpty());
}

// A role counts for its own business: FinanceManager in b2 opens nothing while b1 is selected, and
// StockManager in b1 opens nothing while no business is. The administrator gets all four
// categories without belonging to any group.
INSTANTIATE_TEST_SUITE_P(
    , PivotAccess,
    ::testing::Values(
        AccessCase{"StockManagerOnly",
                   u"b1"_qs,
                   {u"/BUSINESS_b1/StockManager/Viewer"_qs},
                   {},
                   {u"malzemeIstek"_qs}},
        AccessCase{
            "RolesOfAnotherBusiness", u"b1"_qs, {u"/BUSINESS_b2/FinanceManager/Admin"_qs}, {}, {}},
        AccessCase{"FinanceAndAttendance",
                   u"b1"_qs,
                   {u"/BUSINESS_b1/FinanceManager/Admin"_qs, u"/BUSINESS_b1/PdksManager/Viewer"_qs},
                   {},
                   {u"pdks"_qs, u"finans"_qs}},
        AccessCase{"Administrator",
                   u"b1"_qs,
                   {},
                   {u"admin"_qs},
                   {u"pdks"_qs, u"finans"_qs, u"demirbasAriza"_qs, u"malzemeIstek"_qs}},
        AccessCase{"AssetManagerOnly",
                   u"b1"_qs,
                   {u"/BUSINESS_b1/AssetManager/Viewer"_qs},
                   {},
                   {u"demirbasAriza"_qs}},
        AccessCase{
            "NoBusinessSelected", std::nullopt, {u"/BUSINESS_b1/StockManager/Viewer"_qs}, {}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
