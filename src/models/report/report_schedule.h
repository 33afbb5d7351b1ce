#pragma once

#include <QString>

#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// A timetable on which the server runs a definition and mails the result.
struct ReportSchedule {
    std::optional<QString> id{};
    std::optional<bool> passive{};
    std::optional<QString> reportDefinitionId{};
    std::optional<QString> businessId{};
    std::optional<QString> corporationId{};
    // Six fields, seconds first ("0 0 8 * * MON").
    std::optional<QString> cronExpression{};
    std::optional<QString> targetFormat{};
    // Comma-separated, kept as typed.
    std::optional<QString> emailRecipients{};
    // A JSON object as text, kept as typed.
    std::optional<QString> filterJson{};
    // Computed by the server; sent back as received.
    std::optional<DateTime> nextFireTime{};
    std::optional<bool> active{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};

    static ReportSchedule fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const ReportSchedule& other) const = default;
};
