// Businesses that report their takings at revenue hours enter running totals:
// each later income entry of a day repeats and extends the earlier ones, so a
// day's income is its latest income entry, not the sum of them.
#pragma once

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "util/date_time.h"

// True when `type`, trimmed and upper-cased (language-neutral; absent counts
// as empty), is "GELIR", "GELİR" or "INCOME".
bool isIncomeTypeName(const std::optional<QString>& type);

// The object an item stands for: a listed value is its own object, a listed
// pointer stands for the object it points to (so one object listed twice is
// one object, and an equal copy is another).
template <typename Item>
const void* incomeItemObject(const Item& item) {
    return &item;
}

template <typename Item>
const void* incomeItemObject(Item* const& item) {
    return item;
}

template <typename Item>
const void* incomeItemObject(const std::shared_ptr<Item>& item) {
    return item.get();
}

// The items, in input order, that are not income, or have no date, or are the
// latest income item of their calendar day, the day of the date as held (among
// equal instants, the later one in the list). `dateOf` and `isIncome` are
// asked twice per item.
template <typename Item, typename DateOf, typename IsIncome>
std::vector<Item> keepLatestIncomePerDay(const std::vector<Item>& items, DateOf dateOf,
                                         IsIncome isIncome) {
    using DayKey = std::tuple<int, int, int>;
    std::map<DayKey, std::pair<const void*, DateTime>> latest;  // day -> object and time
    for (const Item& item : items) {
        const std::optional<DateTime> date = dateOf(item);
        if (!isIncome(item) || !date) {
            continue;
        }
        const DayKey day{date->year(), date->month(), date->day()};
        const auto held = latest.find(day);
        if (held != latest.end() && held->second.second > *date) {
            continue;
        }
        latest.insert_or_assign(day, std::pair{incomeItemObject(item), *date});
    }
    std::vector<Item> kept;
    kept.reserve(items.size());
    for (const Item& item : items) {
        const std::optional<DateTime> date = dateOf(item);
        if (!isIncome(item) || !date) {
            kept.push_back(item);
            continue;
        }
        const auto held = latest.find(DayKey{date->year(), date->month(), date->day()});
        if (held != latest.end() && held->second.first == incomeItemObject(item)) {
            kept.push_back(item);
        }
    }
    return kept;
}
