/*
 * Answers a grid query locally on JSON records. applyOfflineFilters drops passive records if
 * asked, keeps those that pass the filters, sorts them and cuts out one page, in that order,
 * because a page is a slice of the filtered and sorted list. Filter and sort names are both read
 * through valueOf. Operators are looked up in one shared table whose tests read their first
 * operand unchecked, so they must be reached through evaluateFilter, which turns empty operand
 * lists away first.
 */
#include "util/grid/grid_evaluator.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <unordered_map>

#include "util/grid/grid_error.h"
#include "util/grid/json_value_order.h"

namespace {

using Operands = std::vector<Json>;

// Both sides of a text test pass through here, so value and operand are compared in the same form
// and letter case.
std::string foldedText(const Json& value) {
    return JsonValueOrder::lowerCase(JsonValueOrder::textForm(value));
}

bool textTest(const Json& value, const Json& first,
              const std::function<bool(const std::string&, const std::string&)>& test) {
    // A null value fails each text test, even against an empty operand.
    return !value.is_null() && test(foldedText(value), foldedText(first));
}

// Whether `pattern` matches somewhere in `text`: "%" any run of characters,
// "_" any one character. Backtracks to the last "%" only, so it stays linear
// in practice.
bool wildcardFound(const std::string& textUtf8, const std::string& patternUtf8) {
    // Code points rather than UTF-8 bytes, so that "_" takes one whole character such as "ş" and
    // not half of it.
    const std::u32string text = JsonValueOrder::codePoints(textUtf8);
    // The loop below matches the whole text; the added "%" at both ends turn that into a search
    // anywhere in it.
    const std::u32string pattern = U"%" + JsonValueOrder::codePoints(patternUtf8) + U"%";
    size_t t = 0;
    size_t p = 0;
    size_t starPattern = std::u32string::npos;
    size_t starText = 0;
    while (t < text.size()) {
        // Tested before the literal match, because a "%" in the text would otherwise use up the
        // wildcard as an ordinary character.
        if (p < pattern.size() && pattern[p] == U'%') {
            starPattern = p++;
            starText = t;
        } else if (p < pattern.size() && (pattern[p] == U'_' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (starPattern != std::u32string::npos) {
            // Lets the last "%" take one more character and retries from just behind it. With text
            // "aab" and pattern "%ab%", the first "a" matches, the second fails against "b", and
            // the retry from the second "a" succeeds.
            p = starPattern + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // The text is used up, and only "%" can match nothing; a letter or "_" still left means no
    // match.
    while (p < pattern.size() && pattern[p] == U'%') {
        ++p;
    }
    return p == pattern.size();
}

// The screens' search texts come as "%" + text + "%": those two are
// wildcards; any other "%" stands for itself.
bool containedBetweenWildcards(const std::string& text, std::string pattern) {
    if (pattern.starts_with('%')) {
        pattern.erase(0, 1);
    }
    // Sees the pattern already shortened, so a lone "%" becomes empty and is found in every text.
    // "%50%%" becomes "50%", whose "%" is then literal.
    if (pattern.ends_with('%')) {
        pattern.pop_back();
    }
    return text.find(pattern) != std::string::npos;
}

bool same(const Json& a, const Json& b, const GridOptions& options) {
    if (options.compareObjectsById && a.is_object() && b.is_object()) {
        // An object without an "id" takes part as null. The option applies only when both sides
        // are objects; any other pair is compared as a whole.
        const auto idOf = [](const Json& object) {
            const auto id = object.find("id");
            return id == object.end() ? Json() : *id;
        };
        return JsonValueOrder::equal(idOf(a), idOf(b));
    }
    return JsonValueOrder::equal(a, b);
}

bool contains(const Operands& operands, const Json& value, const GridOptions& options) {
    return std::any_of(operands.begin(), operands.end(),
                       [&](const Json& operand) { return same(operand, value, options); });
}

// Operators that read their operands; every one of them ignores an empty list.
using OperandTest =
    std::function<bool(const Json& value, const Operands& operands, const GridOptions& options)>;

const std::unordered_map<std::string_view, OperandTest>& operandTests() {
    // Built on the first call and shared from then on. The keys are views of string literals,
    // which live as long as the program.
    static const std::unordered_map<std::string_view, OperandTest> tests = {
        {"equal",
         [](const Json& v, const Operands& o, const GridOptions& g) { return same(v, o[0], g); }},
        {"notEqual",
         [](const Json& v, const Operands& o, const GridOptions& g) { return !same(v, o[0], g); }},
        {"like",
         [](const Json& v, const Operands& o, const GridOptions& g) {
             return textTest(v, o[0], [&g](const std::string& t, const std::string& p) {
                 return g.looseTextMatch ? wildcardFound(t, p) : containedBetweenWildcards(t, p);
             });
         }},
        {"startsWith",
         [](const Json& v, const Operands& o, const GridOptions&) {
             return textTest(v, o[0], [](const std::string& t, const std::string& p) {
                 return t.starts_with(p);
             });
         }},
        {"endsWith",
         [](const Json& v, const Operands& o, const GridOptions&) {
             return textTest(v, o[0], [](const std::string& t, const std::string& p) {
                 return t.ends_with(p);
             });
         }},
        {"in",
         [](const Json& v, const Operands& o, const GridOptions& g) { return contains(o, v, g); }},
        {"notIn",
         [](const Json& v, const Operands& o, const GridOptions& g) {
             return !contains(o, v, g);
         }},
        {"greaterThan",
         [](const Json& v, const Operands& o, const GridOptions&) {
             // Null is turned away before compare, so a record that lacks the property fails the
             // order tests instead of being ranked against the operand.
             return !v.is_null() && JsonValueOrder::compare(v, o[0]) > 0;
         }},
        {"lessThan",
         [](const Json& v, const Operands& o, const GridOptions&) {
             return !v.is_null() && JsonValueOrder::compare(v, o[0]) < 0;
         }},
        {"greaterThanOrEqualTo",
         [](const Json& v, const Operands& o, const GridOptions&) {
             return !v.is_null() && JsonValueOrder::compare(v, o[0]) >= 0;
         }},
        {"lessThanOrEqualTo",
         [](const Json& v, const Operands& o, const GridOptions&) {
             return !v.is_null() && JsonValueOrder::compare(v, o[0]) <= 0;
         }},
        {"between",
         [](const Json& v, const Operands& o, const GridOptions&) {
             // evaluateFilter promises only one operand, so the second is checked here; with a
             // single operand no value passes. Both ends belong to the range.
             return o.size() >= 2 && !v.is_null() && JsonValueOrder::compare(o[0], v) <= 0 &&
                    JsonValueOrder::compare(v, o[1]) <= 0;
         }},
    };
    return tests;
}

bool isOrderOperator(std::string_view filterType) {
    return filterType == "greaterThan" || filterType == "lessThan" ||
           filterType == "greaterThanOrEqualTo" || filterType == "lessThanOrEqualTo" ||
           filterType == "between";
}

bool isPassive(const Json& record) {
    if (!record.is_object()) {
        return false;
    }
    const auto passive = record.find("passive");
    // Only the boolean true counts; a text "true" or the number 1 leaves the record in.
    return passive != record.end() && passive->is_boolean() && passive->get<bool>();
}

// Where a sort key goes: values with a natural order first, then everything
// else (null, booleans, objects, lists) in their original order.
bool hasSortOrder(const Json& key) {
    return JsonValueOrder::isOrderable(key);
}

}  // namespace

Json GridEvaluator::getPropertyValue(const Json& record, std::string_view propertyName) {
    const Json* current = &record;
    size_t start = 0;
    while (true) {
        // Checked before each step, so a null, a list or a plain value in the middle of a path
        // gives null.
        if (!current->is_object()) {
            return nullptr;
        }
        const size_t dot = propertyName.find('.', start);
        // For the last part dot is npos, and substr cuts the oversized length at the end of the
        // name. "a.b" gives "a" with start moving to 2, then "b".
        const std::string part(propertyName.substr(start, dot - start));
        const auto it = current->find(part);
        if (it == current->end()) {
            return nullptr;
        }
        current = &*it;
        if (dot == std::string_view::npos) {
            return *current;
        }
        start = dot + 1;
    }
}

bool GridEvaluator::evaluateFilter(const Json& value, const FilterParam& filter,
                                   const GridOptions& options) {
    // The two null tests come before the check for empty operands, since they may arrive without
    // any and would otherwise pass every record.
    if (filter.filterType == "isNull") {
        return value.is_null();
    }
    if (filter.filterType == "isNotNull") {
        return !value.is_null();
    }
    // An empty list passes the record, which also guarantees the table's tests a first operand.
    if (filter.filterValue.empty() ||
        (options.withoutOrderOperators && isOrderOperator(filter.filterType))) {
        return true;
    }
    const auto& tests = operandTests();
    const auto test = tests.find(filter.filterType);
    // An operator this client does not know passes every record.
    return test == tests.end() || test->second(value, filter.filterValue, options);
}

bool GridEvaluator::matchesAll(const Json& record, const std::vector<FilterParam>& filters,
                               const GridOptions& options) {
    return std::all_of(filters.begin(), filters.end(), [&](const FilterParam& filter) {
        return evaluateFilter(valueOf(record, filter.propertyName, options), filter, options);
    });
}

Json GridEvaluator::valueOf(const Json& record, std::string_view propertyName,
                           const GridOptions& options) {
    if (!options.topLevelKeysOnly) {
        return getPropertyValue(record, propertyName);
    }
    if (!record.is_object()) {
        return nullptr;
    }
    const auto it = record.find(std::string(propertyName));
    return it == record.end() ? Json() : *it;
}

void GridEvaluator::sortRecords(std::vector<Json>& records, const std::string& field,
                                bool descending, const GridOptions& options) {
    struct Keyed {
        Json key;
        Json record;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(records.size());
    bool anyNumber = false;
    bool anyText = false;
    // Each key is read once, before its record is moved away. If the sort is then refused,
    // `records` is left with moved-from values, so the caller must not use it after the exception.
    for (auto& record : records) {
        Json key = valueOf(record, field, options);
        anyNumber = anyNumber || key.is_number();
        anyText = anyText || key.is_string();
        keyed.push_back({std::move(key), std::move(record)});
    }
    // Numbers and texts have no common order; the query is refused rather than
    // answered in an order that depends on the sort algorithm.
    if (anyNumber && anyText) {
        throw GridError("cannot sort by '" + field + "': it holds both numbers and texts");
    }
    // Stable, so records with equal keys keep their input order.
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const Keyed& a, const Keyed& b) {
        const bool aOrdered = hasSortOrder(a.key);
        const bool bOrdered = hasSortOrder(b.key);
        if (aOrdered != bOrdered) {
            return aOrdered;  // nulls and unorderable keys last, in either direction
        }
        if (!aOrdered) {
            // Two keys without an order count as equal, as the sort requires of its comparison.
            return false;
        }
        const int result = JsonValueOrder::compare(a.key, b.key);
        // Descending flips the comparison instead of reversing the result, which keeps equal keys
        // in input order and unordered ones last: 2, null, 5 becomes 5, 2, null.
        return descending ? result > 0 : result < 0;
    });
    for (size_t i = 0; i < records.size(); ++i) {
        records[i] = std::move(keyed[i].record);
    }
}

std::vector<Json> GridEvaluator::pageOf(std::vector<Json> records, int64_t page, int64_t pageSize) {
    if (page < 0 || pageSize <= 0) {
        return {};
    }
    const auto count = static_cast<int64_t>(records.size());
    // Tests by division whether page * pageSize would overflow; such a page lies beyond any list
    // and is empty.
    if (page > 0 && page > (std::numeric_limits<int64_t>::max() / pageSize)) {
        return {};
    }
    // Pages count from 0. With 25 records and a page size of 10, page 2 starts at 20 and ends at
    // 25.
    const int64_t start = page * pageSize;
    if (start >= count) {
        return {};
    }
    // The page size is cut to the record count before the addition, so a huge size cannot overflow
    // the sum.
    const int64_t end = std::min(count, start + std::min(pageSize, count));
    return {std::make_move_iterator(records.begin() + start),
            std::make_move_iterator(records.begin() + end)};
}

std::vector<Json> GridEvaluator::applyOfflineFilters(std::vector<Json> records,
                                                     const RequestGrid& grid,
                                                     const GridOptions& options) {
    if (options.dropsPassive) {
        std::erase_if(records, isPassive);
    }
    if (grid.filters && !grid.filters->empty()) {
        std::vector<Json> kept;
        for (auto& record : records) {
            if (matchesAll(record, *grid.filters, options)) {
                kept.push_back(std::move(record));
            }
        }
        records = std::move(kept);
    }
    // Without a sort field the records keep their input order.
    if (grid.sortField) {
        // Only -1 sorts descending; an absent order or any other number sorts ascending.
        sortRecords(records, *grid.sortField, grid.sortOrder.value_or(1) == -1, options);
    }
    // A query without paging still gets a page: the first one, with at most kDefaultPageSize
    // records.
    return pageOf(std::move(records), grid.page.value_or(0),
                  grid.pageSize.value_or(kDefaultPageSize));
}
