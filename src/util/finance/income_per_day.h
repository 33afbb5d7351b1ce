// Businesses that report their takings at revenue hours enter running totals:
// each later income entry of a day repeats and extends the earlier ones, so a
// day's income is its latest income entry, not the sum of them.
#pragma once

#include <QString>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "util/date_time.h"

// True when `type`, trimmed and upper-cased (language-neutral; absent counts
// as empty), is "GELIR", "GELİR" or "INCOME".
bool isIncomeTypeName(const std::optional<QString>& type);

// The items, in input order, that are not income, or have no date, or are the
// latest income item of their calendar day (among equal times, the later one
// in the list). `dateOf` and `isIncome` are asked twice per item.
template <typename Item, typename DateOf, typename IsIncome>
std::vector<Item> keepLatestIncomePerDay(const std::vector<Item>& items, DateOf dateOf,
                                         IsIncome isIncome) {
    using DayKey = std::tuple<int, int, int>;
    std::map<DayKey, std::pair<size_t, DateTime>> latest;  // day -> index and time
    for (size_t i = 0; i < items.size(); ++i) {
        const std::optional<DateTime> date = dateOf(items[i]);
        if (!isIncome(items[i]) || !date) {
            continue;
        }
        const DayKey day{date->year(), date->month(), date->day()};
        const auto held = latest.find(day);
        if (held != latest.end() && held->second.second > *date) {
            continue;
        }
        latest.insert_or_assign(day, std::pair<size_t, DateTime>{i, *date});
    }
    std::vector<Item> kept;
    kept.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const std::optional<DateTime> date = dateOf(items[i]);
        if (!isIncome(items[i]) || !date) {
            kept.push_back(items[i]);
            continue;
        }
        const auto held = latest.find(DayKey{date->year(), date->month(), date->day()});
        if (held != latest.end() && held->second.first == i) {
            kept.push_back(items[i]);
        }
    }
    return kept;
}
