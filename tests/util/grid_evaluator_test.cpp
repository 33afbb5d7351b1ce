/*
 * Tests the evaluator that applies a grid query to records held in memory, and the JSON form of
 * such a query. The first tables hand a single value and a filter to evaluateFilter, with and
 * without options; later tests send whole record lists through applyOfflineFilters, which filters,
 * sorts and cuts out a page. Records carry a number under "n", so a result can be checked as a
 * short list of integers that shows both selection and order. The last tests cover reading and
 * writing queries and the locale-independent lower-casing that text matching relies on.
 */
#include "util/grid/grid_evaluator.h"

#include <gtest/gtest.h>

#include "support/sentence_case_name.h"
#include "util/grid/grid_error.h"
#include "util/grid/json_value_order.h"

namespace {

struct FilterCase {
    const char* name;
    Json value;  // the record's property value (null: absent)
    FilterParam filter;
    bool holds;
};

std::ostream& operator<<(std::ostream& out, const FilterCase& c) {
    return out << c.name;
}

// The property name is a placeholder, because evaluateFilter receives the value directly. A test
// that filters whole records has to replace it with a real key.
FilterParam filter(const char* type, std::vector<Json> values = {}) {
    return {"p", type, std::move(values)};
}

class GridOperator : public ::testing::TestWithParam<FilterCase> {};

TEST_P(GridOperator, HoldsExactlyWhenItShould) {
    const FilterCase& c = GetParam();
    EXPECT_EQ(GridEvaluator::evaluateFilter(c.value, c.filter), c.holds) << c.name;
}

// Missing operands are treated differently by operator: equal and in then keep everything, while
// between with one bound keeps nothing. For like, one percent sign is taken off each end and the
// rest is searched literally. "%%50%" becomes "%50", which "%50 indirim" contains; "%k%e%" becomes
// "k%e", which "Kahve" does not. Texts are ordered character by character, so
// "2024-01-01T10:00:00" is below "2024-01-02" because the last digit of the day decides before the
// time is reached.
INSTANTIATE_TEST_SUITE_P(
    Grid, GridOperator,
    ::testing::Values(
        FilterCase{"isNull on null", nullptr, filter("isNull"), true},
        FilterCase{"isNull ignores operands", nullptr, filter("isNull", {1}), true},
        FilterCase{"isNull on a value", 0, filter("isNull"), false},
        FilterCase{"isNotNull on false", false, filter("isNotNull"), true},
        FilterCase{"equal false keeps false", false, filter("equal", {false}), true},
        FilterCase{"equal false drops true", true, filter("equal", {false}), false},
        FilterCase{"equal false drops absent", nullptr, filter("equal", {false}), false},
        FilterCase{"integer equals the same real", 3, filter("equal", {3.0}), true},
        FilterCase{"a text never equals a number", "3", filter("equal", {3}), false},
        FilterCase{"objects equal whatever their key order", Json{{"a", 1}, {"b", 2}},
                   filter("equal", {Json{{"b", 2}, {"a", 1.0}}}), true},
        FilterCase{"notEqual on null", nullptr, filter("notEqual", {"x"}), true},
        FilterCase{"an empty operand list disables equal", "x", filter("equal"), true},
        FilterCase{"like ignores case", "Kadıköy Şube", filter("like", {"KÖY"}), true},
        FilterCase{"like on null is false", nullptr, filter("like", {""}), false},
        FilterCase{"like reads numbers as text", 12345, filter("like", {"234"}), true},
        FilterCase{"like reads booleans as text", true, filter("like", {"TRU"}), true},
        FilterCase{"startsWith", "Ankara", filter("startsWith", {"an"}), true},
        FilterCase{"startsWith does not match inside", "Ankara", filter("startsWith", {"kara"}),
                   false},
        FilterCase{"endsWith", "Ankara", filter("endsWith", {"RA"}), true},
        FilterCase{"endsWith with a longer operand", "ra", filter("endsWith", {"kara"}), false},
        FilterCase{"dotted capital I folds", "İZMİR", filter("like", {"i"}), true},
        FilterCase{"like takes the percent signs around a search as wildcards", "Kahve",
                   filter("like", {"%kah%"}), true},
        FilterCase{"like with a leading percent only", "Kahve", filter("like", {"%hve"}), true},
        FilterCase{"like keeps a percent inside the text", "Kahve", filter("like", {"%k%e%"}),
                   false},
        FilterCase{"like finds a percent that stands inside", "%50 indirim",
                   filter("like", {"%%50%"}), true},
        FilterCase{"in keeps a listed value", "b", filter("in", {"a", "b"}), true},
        FilterCase{"in drops an unlisted value", "c", filter("in", {"a", "b"}), false},
        FilterCase{"in matches null with null", nullptr, filter("in", {"a", nullptr}), true},
        FilterCase{"in with no operands keeps", "c", filter("in"), true},
        FilterCase{"notIn", "c", filter("notIn", {"a", "b"}), true},
        FilterCase{"notIn drops a listed value", "a", filter("notIn", {"a"}), false},
        FilterCase{"greaterThan", 5, filter("greaterThan", {4.5}), true},
        FilterCase{"greaterThan on null is false", nullptr, filter("greaterThan", {1}), false},
        FilterCase{"lessThan compares texts", "2024-01-01T10:00:00",
                   filter("lessThan", {"2024-01-02"}), true},
        FilterCase{"greaterThanOrEqualTo at the bound", 10, filter("greaterThanOrEqualTo", {10}),
                   true},
        FilterCase{"lessThanOrEqualTo above the bound", 11, filter("lessThanOrEqualTo", {10}),
                   false},
        FilterCase{"between keeps the lower bound", 10, filter("between", {10, 20}), true},
        FilterCase{"between keeps the middle", 15, filter("between", {10, 20}), true},
        FilterCase{"between keeps the upper bound", 20, filter("between", {10, 20}), true},
        FilterCase{"between drops below", 9, filter("between", {10, 20}), false},
        FilterCase{"between drops above", 21, filter("between", {10, 20}), false},
        FilterCase{"between with one operand drops", 15, filter("between", {10}), false},
        FilterCase{"an unknown operator keeps", "x", filter("contains", {"y"}), true}),
    SentenceCaseName());

// One filter with two expected outcomes. Rows where both agree show what an option must leave
// alone.
struct OptionCase {
    const char* name;
    Json value;
    FilterParam filter;
    GridOptions options;
    bool withOption;
    bool byDefault;
};

std::ostream& operator<<(std::ostream& out, const OptionCase& c) {
    return out << c.name;
}

// Each constant sets one option and leaves the others at their defaults, so a changed outcome can
// be traced to that option alone.
constexpr GridOptions kById{.compareObjectsById = true};
constexpr GridOptions kLoose{.looseTextMatch = true};
constexpr GridOptions kNoOrder{.withoutOrderOperators = true};

class GridOption : public ::testing::TestWithParam<OptionCase> {};

TEST_P(GridOption, ChangesOnlyWhatItNamesAndIsOffByDefault) {
    const OptionCase& c = GetParam();
    EXPECT_EQ(GridEvaluator::evaluateFilter(c.value, c.filter, c.options), c.withOption);
    // Leaving the options out must give the strict behaviour; a default that was switched on would
    // show up here.
    EXPECT_EQ(GridEvaluator::evaluateFilter(c.value, c.filter), c.byDefault);
}

// The operands in the table carry just an id, so comparing whole maps fails on the additional name
// and serialNo, and only comparison by id can find this record.
const Json kOven = {{"id", "a1"}, {"name", "Fırın"}, {"serialNo", "F-9"}};

// By id, two maps that both lack one count as equal, since missing matches missing. With loose
// matching, percent signs split the operand into pieces that must occur one after the other:
// "%köy%şube%" finds "köy" and then "şube" in "Kadıköy Moda Şubesi", but in "Moda Kadıköy" nothing
// is left after "köy" to match "moda". An underscore stands for one whole letter, not one byte, so
// "_u" matches "Şu" although Ş takes two bytes in UTF-8. Without order operators, greaterThan and
// between let everything through, as an unknown operator does.
INSTANTIATE_TEST_SUITE_P(
    Grid, GridOption,
    ::testing::Values(
        OptionCase{"equal finds a whole map by its id", kOven,
                   filter("equal", {Json{{"id", "a1"}}}), kById, true, false},
        OptionCase{"equal with another id", kOven, filter("equal", {Json{{"id", "a2"}}}), kById,
                   false, false},
        OptionCase{"notEqual with the same id", kOven, filter("notEqual", {Json{{"id", "a1"}}}),
                   kById, false, true},
        OptionCase{"in a list of id maps", kOven,
                   filter("in", {Json{{"id", "x"}}, Json{{"id", "a1"}}}), kById, true, false},
        OptionCase{"notIn a list of id maps", kOven, filter("notIn", {Json{{"id", "a1"}}}), kById,
                   false, true},
        OptionCase{"two maps without ids are equal", Json{{"name", "a"}},
                   filter("equal", {Json{{"name", "b"}}}), kById, true, false},
        OptionCase{"a map never equals its id text", kOven, filter("equal", {"a1"}), kById, false,
                   false},
        OptionCase{"percent signs around a search text", "Alfa Gıda", filter("like", {"%LF%"}),
                   kLoose, true, true},
        OptionCase{"a percent inside a search text", "Alfa Gıda", filter("like", {"%a%g%"}),
                   kLoose, true, false},
        OptionCase{"percent joins pieces in their order", "Kadıköy Moda Şubesi",
                   filter("like", {"%köy%şube%"}), kLoose, true, false},
        OptionCase{"pieces out of order", "Moda Kadıköy", filter("like", {"%köy%moda%"}), kLoose,
                   false, false},
        OptionCase{"greaterThan passes below its bound", 5, filter("greaterThan", {10}),
                   kNoOrder, true, false},
        OptionCase{"between passes a missing value", nullptr, filter("between", {1, 2}),
                   kNoOrder, true, false},
        OptionCase{"equal still compares", 5, filter("equal", {6}), kNoOrder, false, false},
        OptionCase{"underscore is one character", "IMG-01.jpg", filter("like", {"img_01"}), kLoose,
                   true, false},
        OptionCase{"underscore is exactly one", "ab", filter("like", {"a_b"}), kLoose, false,
                   false},
        OptionCase{"underscore takes a whole letter", "Şu", filter("like", {"_u"}), kLoose, true,
                   false},
        OptionCase{"a text without wildcards is still contained", "Ankara", filter("like", {"KAR"}),
                   kLoose, true, true},
        OptionCase{"a lone percent on null", nullptr, filter("like", {"%"}), kLoose, false, false},
        OptionCase{"startsWith keeps the percent sign", "Ankara", filter("startsWith", {"an%"}),
                   kLoose, false, false}),
    SentenceCaseName());

// An order exists between two numbers or two texts. A text against a number, or two booleans,
// raises an error instead of quietly counting as false, in contrast to a null value, which just
// fails the comparison.
TEST(GridOperator, ComparingValuesWithoutACommonOrderFails) {
    EXPECT_THROW(GridEvaluator::evaluateFilter("10", filter("greaterThan", {5})), GridError);
    EXPECT_THROW(GridEvaluator::evaluateFilter(true, filter("lessThan", {false})), GridError);
    EXPECT_THROW(GridEvaluator::evaluateFilter(5, filter("between", {"a", "z"})), GridError);
}

TEST(GridProperty, DottedNamesWalkNestedObjects) {
    const Json record = {
        {"name", "A"}, {"address", {{"city", {{"name", "Bursa"}}}}}, {"tag", "text"}};
    EXPECT_EQ(GridEvaluator::getPropertyValue(record, "name"), "A");
    EXPECT_EQ(GridEvaluator::getPropertyValue(record, "address.city.name"), "Bursa");
    // The parentheses keep the macro from splitting its argument at the comma inside the braces.
    EXPECT_EQ(GridEvaluator::getPropertyValue(record, "address.city"), (Json{{"name", "Bursa"}}));
    // Walking on into a text, or to a key that is not there, ends in null instead of an error.
    // That is what lets isNull hold for a path that cannot be followed.
    EXPECT_TRUE(GridEvaluator::getPropertyValue(record, "tag.length").is_null());
    EXPECT_TRUE(GridEvaluator::getPropertyValue(record, "address.zip").is_null());
    EXPECT_TRUE(GridEvaluator::evaluateFilter(GridEvaluator::getPropertyValue(record, "tag.x"),
                                              filter("isNull")));
}

// Counting from 1 makes page * size + 1 the first number expected on a page.
std::vector<Json> numbered(int count) {
    std::vector<Json> records;
    for (int i = 1; i <= count; ++i) {
        records.push_back({{"n", i}});
    }
    return records;
}

std::vector<int> numbers(const std::vector<Json>& records, const char* key = "n") {
    std::vector<int> out;
    for (const auto& record : records) {
        // A record without the key shows up as -1 in the comparison instead of making the helper
        // throw.
        out.push_back(record.value(key, -1));
    }
    return out;
}

// Pages count from 0. An unset page means the first one and an unset size means 10.
struct PageCase {
    std::optional<int64_t> page;
    std::optional<int64_t> pageSize;
    std::vector<int> expected;
};

std::ostream& operator<<(std::ostream& out, const PageCase& c) {
    return out << "page " << (c.page ? std::to_string(*c.page) : "none") << " size "
               << (c.pageSize ? std::to_string(*c.pageSize) : "none");
}

class GridPaging : public ::testing::TestWithParam<PageCase> {};

// Twenty-five is not a multiple of ten, so page 2 comes out short and page 3 is the first empty
// one.
TEST_P(GridPaging, CutsThePageOutOfTwentyFiveRecords) {
    RequestGrid grid;
    grid.page = GetParam().page;
    grid.pageSize = GetParam().pageSize;
    EXPECT_EQ(numbers(GridEvaluator::applyOfflineFilters(numbered(25), grid)), GetParam().expected);
}

// Page 1 of size 12 skips 1 * 12 records and yields 13 to 24. Negative pages and sizes of zero or
// less give an empty page. With INT64_MAX as the page, page * size does not fit in 64 bits; the
// result must still be empty and not wrap round to some valid start. With INT64_MAX as the size,
// the end has to be limited to the record count.
INSTANTIATE_TEST_SUITE_P(
    Grid, GridPaging,
    ::testing::Values(PageCase{2, 10, {21, 22, 23, 24, 25}}, PageCase{3, 10, {}},
                      PageCase{std::nullopt, std::nullopt, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                      PageCase{1, 12, {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
                      PageCase{0, 0, {}}, PageCase{-1, 10, {}}, PageCase{0, -5, {}},
                      PageCase{INT64_MAX, 10, {}}, PageCase{0, INT64_MAX, numbers(numbered(25))}));

// Record 2 fails on its passive flag, record 4 on its name, and record 3 because a missing flag is
// null, which does not equal false.
TEST(GridFilters, AllFiltersMustHoldAndAnEmptyListKeepsEverything) {
    std::vector<Json> records = {{{"n", 1}, {"passive", false}, {"name", "Ada"}},
                                 {{"n", 2}, {"passive", true}, {"name", "Ada"}},
                                 {{"n", 3}, {"name", "Ada"}},
                                 {{"n", 4}, {"passive", false}, {"name", "Bora"}}};
    RequestGrid grid;
    grid.filters = {filter("equal", {false}), {"name", "like", {"ad"}}};
    // The helper filled in "p", which no record has; unchanged, the filter would compare null with
    // false and drop everything.
    grid.filters->front().propertyName = "passive";
    EXPECT_EQ(numbers(GridEvaluator::applyOfflineFilters(records, grid)), (std::vector<int>{1}));
    // This leaves the filter list set but empty, which is a different state from a query that
    // never had one.
    grid.filters->clear();
    EXPECT_EQ(numbers(GridEvaluator::applyOfflineFilters(records, grid)),
              (std::vector<int>{1, 2, 3, 4}));
}

// Record 2 has another asset id and record 3 another title, so only record 1 passes both filters.
TEST(GridOptions, ReachEveryFilterOfAQuery) {
    const std::vector<Json> faults = {
        {{"n", 1}, {"asset", kOven}, {"title", "Kapak kırık"}},
        {{"n", 2}, {"asset", {{"id", "a2"}, {"name", "Dolap"}}}, {"title", "Kapak gevşek"}},
        {{"n", 3}, {"asset", kOven}, {"title", "Isıtmıyor"}}};
    RequestGrid grid;
    grid.filters = {{"asset", "equal", {Json{{"id", "a1"}}}}, {"title", "like", {"%kapak%"}}};
    EXPECT_EQ(numbers(GridEvaluator::applyOfflineFilters(
                  faults, grid, {.compareObjectsById = true, .looseTextMatch = true})),
              (std::vector<int>{1}));
    // "%kapak%" matches under the default rules as well, so it is the asset filter, now comparing
    // whole maps, that empties the result.
    EXPECT_TRUE(GridEvaluator::applyOfflineFilters(faults, grid).empty());
}

// Each record stores "x" under a literal "a.b" key, under the nested path, or under both, which
// shows which of the two was read. Record 4 survives dropsPassive because its flag is null, not
// true.
TEST(GridOptions, DropPassiveRecordsAndReadTopLevelKeysOnly) {
    const std::vector<Json> records = {
        {{"n", 1}, {"passive", false}, {"a.b", "x"}, {"a", {{"b", "x"}}}},
        {{"n", 2}, {"passive", true}, {"a.b", "x"}},
        {{"n", 3}, {"a", {{"b", "x"}}}},
        {{"n", 4}, {"passive", nullptr}, {"a.b", "x"}}};
    RequestGrid grid;
    grid.filters = {{"a.b", "equal", {"x"}}};
    const GridOptions topLevel{.dropsPassive = true, .topLevelKeysOnly = true};
    EXPECT_EQ(numbers(GridEvaluator::applyOfflineFilters(records, grid, topLevel)),
              (std::vector<int>{1, 4}));
    // Without the options the path is walked: records 1 and 3 have the nested value, 2 and 4 do
    // not. Record 2 is thus lost for lack of the nested key, not for being passive.
    EXPECT_EQ(numbers(GridEvaluator::applyOfflineFilters(records, grid)),
              (std::vector<int>{1, 3}));

    // Sorting must read keys the same way as filtering. Read literally, "c" comes before "b" in
    // descending order, giving 2, 1; read as a path, record 1 has "z" and record 2 has nothing, so
    // 2 goes last.
    const std::vector<Json> sorted = {{{"n", 1}, {"a.b", "b"}, {"a", {{"b", "z"}}}},
                                      {{"n", 2}, {"a.b", "c"}}};
    RequestGrid sort;
    sort.sortField = "a.b";
    sort.sortOrder = -1;
    EXPECT_EQ(numbers(GridEvaluator::applyOfflineFilters(sorted, sort, topLevel)),
              (std::vector<int>{2, 1}));
    EXPECT_EQ(numbers(GridEvaluator::applyOfflineFilters(sorted, sort)),
              (std::vector<int>{1, 2}));
}

TEST(GridSort, DescendingTextsPutZBeforeA) {
    std::vector<Json> records = {{{"n", 1}, {"name", "Ahmet"}},
                                 {{"n", 2}, {"name", "Zeynep"}},
                                 {{"n", 3}, {"name", "Mert"}}};
    RequestGrid grid;
    grid.sortField = "name";
    grid.sortOrder = -1;
    EXPECT_EQ(numbers(GridEvaluator::applyOfflineFilters(records, grid)),
              (std::vector<int>{2, 3, 1}));
}

// Missing, null, boolean and list keys form one group at the end that keeps its input order. 2 and
// 2.0 are equal keys, so records 1 and 5 also stay as they came.
TEST(GridSort, IsAStableTotalOrderWithNullsAndUnorderableKeysLastInBothDirections) {
    std::vector<Json> records = {{{"n", 1}, {"k", 2}},      {{"n", 2}},
                                 {{"n", 3}, {"k", 1}},      {{"n", 4}, {"k", true}},
                                 {{"n", 5}, {"k", 2.0}},    {{"n", 6}, {"k", nullptr}},
                                 {{"n", 7}, {"k", {1, 2}}}, {{"n", 8}, {"k", 1}}};
    RequestGrid grid;
    grid.sortField = "k";
    grid.pageSize = 100;
    EXPECT_EQ(numbers(GridEvaluator::applyOfflineFilters(records, grid)),
              (std::vector<int>{3, 8, 1, 5, 2, 4, 6, 7}));
    grid.sortOrder = -1;
    // Descending is not the ascending result reversed: that would put 7, 6, 4, 2 in front and swap
    // the equal pairs. Only the comparison of orderable keys turns round; ties and the group at
    // the end stay as they were.
    EXPECT_EQ(numbers(GridEvaluator::applyOfflineFilters(records, grid)),
              (std::vector<int>{1, 5, 3, 8, 2, 4, 6, 7}));
    grid.sortOrder = 7;  // anything but -1 is ascending
    EXPECT_EQ(numbers(GridEvaluator::applyOfflineFilters(records, grid)).front(), 3);
}

// In UTF-16, U+1F600 starts with the unit D83D, which is below FF21, so record 2 comes before
// record 1. Ordering by code point or by UTF-8 bytes would give 3, 1, 2.
TEST(GridSort, ByADottedFieldAndByUtf16CodeUnits) {
    std::vector<Json> records = {
        {{"n", 1}, {"a", {{"t", "\xEF\xBC\xA1"}}}},      // U+FF21
        {{"n", 2}, {"a", {{"t", "\xF0\x9F\x98\x80"}}}},  // U+1F600, a surrogate pair
        {{"n", 3}, {"a", {{"t", "z"}}}}};
    RequestGrid grid;
    grid.sortField = "a.t";
    EXPECT_EQ(numbers(GridEvaluator::applyOfflineFilters(records, grid)),
              (std::vector<int>{3, 2, 1}));
}

// A boolean key is merely moved to the end, but numbers and texts are each orderable among
// themselves and have no order between them, so the sort stops with an error.
TEST(GridSort, RefusesAFieldHoldingBothNumbersAndTexts) {
    RequestGrid grid;
    grid.sortField = "k";
    EXPECT_THROW(GridEvaluator::applyOfflineFilters({{{"k", 1}}, {{"k", "1"}}}, grid), GridError);
}

TEST(GridJson, WritesOnlyTheSetFieldsInOrderAndFiltersWithAllThreeKeys) {
    RequestGrid grid;
    EXPECT_EQ(grid.toJson().dump(), "{}");
    // The fields are set in a different order from the one expected in the text, so the output
    // order must come from toJson. Page 0 has to be written too: being set is what counts, not
    // being non-zero.
    grid.sortOrder = -1;
    grid.filters = {{"address.city", "in", {"Bursa", 16}}};
    grid.page = 0;
    grid.sortField = "name";
    EXPECT_EQ(
        grid.toJson().dump(),
        R"({"filters":[{"propertyName":"address.city","filterType":"in","filterValue":["Bursa",16]}],)"
        R"("page":0,"sortField":"name","sortOrder":-1})");
    // The operand key is written even when the list is empty, so each filter carries the same
    // three keys.
    const FilterParam nullTest{"a", "isNull", {}};
    EXPECT_EQ(nullTest.toJson().dump(),
              R"({"propertyName":"a","filterType":"isNull","filterValue":[]})");
    EXPECT_EQ(RequestGrid::fromJson(grid.toJson()).toJson(), grid.toJson());
}

// An empty operand list makes equal keep every record. Reading a missing key as an empty list
// would silently switch the filter off, so it is refused, except for null tests, which use no
// operands.
TEST(GridJson, AFilterWithoutOperandsIsRefusedUnlessItTestsForNull) {
    EXPECT_NO_THROW(FilterParam::fromJson({{"propertyName", "a"}, {"filterType", "isNotNull"}}));
    EXPECT_THROW(FilterParam::fromJson({{"propertyName", "a"}, {"filterType", "equal"}}),
                 GridError);
    // A page given as text is refused and not converted to a number.
    EXPECT_THROW(RequestGrid::fromJson({{"page", "1"}}), GridError);
}

TEST(JsonValueOrder, LowerCaseIsLocaleIndependentForTurkishLetters) {
    EXPECT_EQ(JsonValueOrder::lowerCase("İ"), "i");
    EXPECT_EQ(JsonValueOrder::lowerCase("ÇĞÖŞÜABC"), "çğöşüabc");
    EXPECT_EQ(JsonValueOrder::lowerCase("I"), "i");
}

}  // namespace
