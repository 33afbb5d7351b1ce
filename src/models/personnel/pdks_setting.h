#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// The attendance rules of one business: the break minutes of a working day,
// whether that break is deducted by itself, and after how many minutes a
// clock-in is late. The server applies them; the client only keeps them.
struct PdksSetting {
    static constexpr int64_t kDefaultBreakMinutes = 60;
    static constexpr bool kDefaultAutoDeductBreak = true;
    static constexpr int64_t kDefaultLateThresholdMinutes = 10;

    std::optional<QString> id{};
    std::optional<QString> corporationId{};
    std::optional<QString> businessId{};
    std::optional<int64_t> standardBreakMinutes{};
    std::optional<bool> autoDeductBreak{};
    std::optional<int64_t> lateThresholdMinutes{};
    std::optional<bool> passive{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<QString> aiDescription{};
    std::optional<QString> aiComment{};
    std::optional<bool> aiProcessed{};

    // The record defaults (id, times, not passive, the signed-in user as
    // author, none without one); the rules stay as given.
    static PdksSetting create(PdksSetting fields);

    // The rules read as 60, true and 10 when absent or null; nothing else is
    // made up. Throws JsonError for a value of the wrong kind.
    static PdksSetting fromJson(const Json& json);
    // "id" only when set, then every key, none as null.
    Json toJson() const;
};
