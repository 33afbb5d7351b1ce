#pragma once

#include <QString>

#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// The turnover a business plans for one calendar day.
struct BusinessTarget {
    std::optional<QString> id{};
    std::optional<bool> passive{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<QString> corporationId{};
    std::optional<QString> businessId{};
    std::optional<DateTime> targetDate{};
    std::optional<double> amount{};
    std::optional<QString> aiDescription{};
    // Written by the server; carried through unchanged.
    std::optional<QString> aiComment{};
    std::optional<QString> aiDecision{};
    std::optional<bool> aiProcessed{};

    // A new target with the record defaults; the authors stay absent while
    // nobody is signed in.
    static BusinessTarget create();

    // No defaults; throws JsonError for a value of the wrong kind.
    static BusinessTarget fromJson(const Json& json);
    // Present members only, in field order.
    Json toJson() const;

    // The same record: both have an id and it is the same.
    bool operator==(const BusinessTarget& other) const {
        return this == &other || (id && other.id && *id == *other.id);
    }
};
