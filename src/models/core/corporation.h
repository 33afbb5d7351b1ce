#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// A group of businesses, with the screens it has switched off.
struct Corporation {
    std::optional<QString> id{};
    std::optional<bool> passive{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<QString> name{};
    std::optional<QString> aiDescription{};
    std::optional<QString> aiComment{};
    std::optional<bool> aiProcessed{};
    // Corporation screen keys switched off; none or empty means every screen is on.
    std::optional<QStringList> disabledScreens{};

    // The given fields with the record defaults applied.
    static Corporation create(Corporation fields);

    // No defaults; a missing key leaves the field empty. Throws JsonError for a
    // value of the wrong kind or a date that does not parse.
    static Corporation fromJson(const Json& json);
    Json toJson() const;

    // The same object, or both ids set and equal; two distinct corporations
    // without ids are different.
    bool operator==(const Corporation& other) const;
};

size_t qHash(const Corporation& corporation, size_t seed = 0);

template <>
struct std::hash<Corporation> {
    size_t operator()(const Corporation& corporation) const { return qHash(corporation); }
};
