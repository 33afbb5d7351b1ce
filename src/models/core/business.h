#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "util/date_time.h"
#include "util/json.h"

// One business of a corporation. Compared by identity only.
struct Business {
    std::optional<QString> id{};
    std::optional<bool> passive{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<QString> name{};
    std::optional<QString> email{};
    std::optional<QString> corporationId{};
    std::optional<QString> taxNumber{};
    std::optional<QString> legalName{};
    std::optional<QString> taxOffice{};
    std::optional<QString> address{};
    std::optional<QString> aiDescription{};
    std::optional<QString> aiComment{};
    std::optional<QString> aiDecision{};
    std::optional<bool> aiProcessed{};

    // The given fields with the record defaults applied.
    static Business create(Business fields);

    // No defaults; throws JsonError for a value of the wrong kind.
    static Business fromJson(const Json& json);
    Json toJson() const;
};

// The name of business `id` in `businesses`: empty when it has none, nothing
// when the list does not hold it.
std::optional<QString> businessNameIn(const std::vector<Business>& businesses, const QString& id);
