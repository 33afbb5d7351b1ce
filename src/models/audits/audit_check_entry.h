#pragma once

#include <QDate>
#include <QString>

#include <optional>

#include "util/json.h"

// One recorded result of a check item on one day.
struct AuditCheckEntry {
    static inline const QString kSuccess = QStringLiteral("SUCCESS");
    static inline const QString kMissing = QStringLiteral("MISSING");
    static inline const QString kFailed = QStringLiteral("FAILED");

    std::optional<QString> id{};
    std::optional<bool> passive{};
    std::optional<QString> checkItemId{};
    std::optional<QString> businessId{};
    std::optional<QString> employeeId{};
    std::optional<QString> checkDate{};  // "2026-03-05"
    std::optional<QString> status{};
    std::optional<QString> note{};
    std::optional<QString> checkedBy{};  // set by the server, never sent
    std::optional<QString> createTime{};
    std::optional<QString> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};

    // Throws JsonError for a value of the wrong kind.
    static AuditCheckEntry fromJson(const Json& json);
    Json toJson() const;

    // Year, month and day of four, two and two digits joined by hyphens.
    static QString dateText(const QDate& date);

    bool operator==(const AuditCheckEntry&) const = default;
};

// One of the signed-in user's recent results.
struct AuditCheckEntryMine {
    std::optional<AuditCheckEntry> entry{};
    std::optional<QString> itemTitle{};

    static AuditCheckEntryMine fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const AuditCheckEntryMine&) const = default;
};
