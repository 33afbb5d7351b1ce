#pragma once

#include <QString>

#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// A class of the ledger's expenses, named by the business.
struct ExpenseCategory {
    std::optional<QString> id{};
    std::optional<bool> passive{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<QString> name{};
    std::optional<QString> corporationId{};
    std::optional<QString> businessId{};
    // Carried through reads and writes; no screen shows it.
    std::optional<QString> description{};

    // The given fields with the record defaults applied.
    static ExpenseCategory create(ExpenseCategory fields);

    // No defaults; throws JsonError for a value of the wrong kind or a date
    // that does not parse.
    static ExpenseCategory fromJson(const Json& json);
    Json toJson() const;
};
