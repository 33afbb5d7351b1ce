/*
 * Tests a rule that thins a list to the latest income of each calendar day, and a check that
 * decides whether a type text means income. Each table row lists its entries by index; the
 * parameterised test turns those indexes into pointers, applies the rule and compares the
 * surviving names, joined into one string, with the expected text. Order, repeats and omissions
 * therefore all show in a single comparison. A separate test passes Json values instead of
 * pointers and counts the date look-ups.
 */
#include "util/finance/income_per_day.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "support/gtest_printers.h"

namespace {

struct IncomeEntry {
    QString name;
    bool income;
    // Empty for an undated entry, which belongs to no day and so stays in the list even when it is
    // an income.
    std::optional<DateTime> date;
};

// Entries of one case; `listed` names them by index, so an index given twice
// lists the same object twice.
struct LatestIncomeCase {
    const char* name;
    std::vector<IncomeEntry> entries;
    std::vector<int> listed;
    const char* kept;
};

std::ostream& operator<<(std::ostream& out, const LatestIncomeCase& c) {
    return out << c.name;
}

// Year and month are fixed, so two of these entries share a day exactly when their day arguments
// match.
IncomeEntry incomeAt(const char* name, int day, int hour, int minute = 0) {
    return {QString::fromUtf8(name), true, DateTime::local(2024, 3, day, hour, minute)};
}

class LatestIncomePerDay : public ::testing::TestWithParam<LatestIncomeCase> {};

TEST_P(LatestIncomePerDay, KeepsOnlyTheLatestIncomeOfEachDayInPlace) {
    const LatestIncomeCase& c = GetParam();
    std::vector<const IncomeEntry*> items;
    for (int index : c.listed) {
        // Pointing into the parameter's own entries keeps identity: index 0 listed twice gives the
        // same address twice, not two copies.
        items.push_back(&c.entries[size_t(index)]);
    }
    const auto kept = keepLatestIncomePerDay(
        items, [](const IncomeEntry* e) { return e->date; },
        [](const IncomeEntry* e) { return e->income; });
    QStringList names;
    for (const IncomeEntry* e : kept) {
        names << e->name;
    }
    // A name with a space in it would look like two entries here, so the names in the table have
    // none.
    EXPECT_EQ(names.join(u' '), QString::fromUtf8(c.kept));
}

// In the UTC row, utc6 falls on 6 March by its own calendar and beats local6 there, while local7
// is alone on the 7th. Converting it to local time first would move it to the 7th, where it would
// beat local7 and leave "local6 utc6".
INSTANTIATE_TEST_SUITE_P(
    Rule, LatestIncomePerDay,
    ::testing::Values(
        LatestIncomeCase{"three incomes of one day",
                         {incomeAt("i10", 7, 10), incomeAt("i14", 7, 14), incomeAt("i12", 7, 12)},
                         {0, 1, 2},
                         "i14"},
        LatestIncomeCase{"equal instants: the later in the list",
                         {incomeAt("first", 7, 10), incomeAt("second", 7, 10)},
                         {0, 1},
                         "second"},
        LatestIncomeCase{"23:30 and 00:30 are two days",
                         {incomeAt("late", 6, 23, 30), incomeAt("early", 7, 0, 30)},
                         {0, 1},
                         "late early"},
        // 22:30Z on 6 March is 01:30 on 7 March here, and later than 00:30 local.
        LatestIncomeCase{"a UTC date counts on its UTC day",
                         {incomeAt("local6", 6, 20),
                          {u"utc6"_qs, true, DateTime::utc(2024, 3, 6, 22, 30)},
                          incomeAt("local7", 7, 0, 30)},
                         {0, 1, 2},
                         "utc6 local7"},
        LatestIncomeCase{"the same object listed twice stays twice",
                         {incomeAt("a", 7, 10), incomeAt("b", 7, 9)},
                         {0, 1, 0},
                         "a a"},
        LatestIncomeCase{"the same object listed twice goes twice",
                         {incomeAt("a", 7, 9), incomeAt("b", 7, 10)},
                         {0, 1, 0},
                         "b"},
        LatestIncomeCase{"expenses and undated entries keep their places",
                         {{u"x"_qs, false, DateTime::local(2024, 3, 7, 10)},
                          incomeAt("i9", 7, 9),
                          {u"undated"_qs, true, std::nullopt},
                          incomeAt("i11", 7, 11),
                          {u"y"_qs, false, std::nullopt},
                          {u"z"_qs, false, DateTime::local(2024, 3, 7, 12)}},
                         {0, 1, 2, 3, 4, 5},
                         "x undated i11 y z"},
        LatestIncomeCase{"nothing", {}, {}, ""}));

TEST(LatestIncomePerDayValues, AnEqualCopyIsAnotherObject) {
    const Json income{{"type", "Gelir"}, {"date", "2024-03-07T10:00:00.000"}};
    const std::vector<Json> copies{income, income};
    int asked = 0;
    // The two records are equal in value but are separate objects. Were the winner recognised by
    // value, both would match it and both would stay.
    const auto kept = keepLatestIncomePerDay(
        copies,
        [&](const Json& r) {
            ++asked;
            return DateTime::parseIso8601(QString::fromStdString(r["date"].get<std::string>()));
        },
        [](const Json&) { return true; });
    EXPECT_EQ(kept.size(), 1u);
    // Four calls for two records: the count is part of the test, so reading each date only once
    // would fail here.
    EXPECT_EQ(asked, 4);
}

struct IncomeTypeCase {
    std::optional<QString> type;
    bool income;
};

std::ostream& operator<<(std::ostream& out, const IncomeTypeCase& c) {
    return out << (c.type ? '"' + c.type->toStdString() + '"' : "none");
}

class IncomeTypeName : public ::testing::TestWithParam<IncomeTypeCase> {};

TEST_P(IncomeTypeName, IsGelirOrIncomeInAnyCase) {
    EXPECT_EQ(isIncomeTypeName(GetParam().type), GetParam().income);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, IncomeTypeName,
    ::testing::Values(IncomeTypeCase{std::nullopt, false}, IncomeTypeCase{u""_qs, false},
                      IncomeTypeCase{u"Gelir"_qs, true}, IncomeTypeCase{u"gelir"_qs, true},
                      IncomeTypeCase{u" GELIR\t"_qs, true}, IncomeTypeCase{u"GELİR"_qs, true},
                      IncomeTypeCase{u"income"_qs, true}, IncomeTypeCase{u"Gider"_qs, false},
                      IncomeTypeCase{u"EXPENSE"_qs, false}, IncomeTypeCase{u"Gelirler"_qs, false}));

}  // namespace
