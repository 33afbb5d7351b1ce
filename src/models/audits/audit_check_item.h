#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "util/json.h"

// One line of a heading's checklist.
struct AuditCheckItem {
    std::optional<QString> id{};
    std::optional<bool> passive{};
    std::optional<QString> categoryId{};
    std::optional<QString> title{};
    std::optional<QString> detail{};
    // 1 or more: every that many days; absent, 0 or below: once.
    std::optional<int64_t> repeatIntervalDays{};
    std::optional<QString> createTime{};
    std::optional<QString> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};

    bool isOneTime() const { return !repeatIntervalDays || *repeatIntervalDays < 1; }
    // "Tek seferlik" or "Her 3 günde bir".
    QString intervalText() const;
    static QString intervalText(int64_t days);

    // Throws JsonError for a value of the wrong kind.
    static AuditCheckItem fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const AuditCheckItem&) const = default;
};

// One row of the server's due list.
struct AuditCheckItemDue {
    std::optional<AuditCheckItem> item{};
    std::optional<bool> due{};
    std::optional<QString> lastStatus{};
    std::optional<QString> lastCheckDate{};

    bool isDue() const { return due.value_or(false); }

    static AuditCheckItemDue fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const AuditCheckItemDue&) const = default;
};
