#pragma once

#include <QString>

#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// One stock item of a business.
struct InventoryItem {
    std::optional<QString> id{};
    std::optional<QString> corporationId{};
    std::optional<QString> businessId{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<bool> passive{};
    std::optional<QString> name{};
    std::optional<QString> sku{};
    std::optional<QString> barcode{};
    std::optional<QString> unit{};
    std::optional<double> currentQuantity{};
    // Absent, 0 or below: no critical level.
    std::optional<double> minStockLevel{};
    // The server's reservation: read, never written (so never boxed or sent).
    std::optional<double> reservedQuantity{};
    std::optional<QString> category{};
    std::optional<QString> status{};
    std::optional<bool> websiteStockVisible{};
    std::optional<QString> imageMediaFileId{};

    // Stock at or below a minimum level above 0; a missing quantity or level
    // (or NaN) never is.
    bool isCritical() const;

    // The given fields with the record defaults; authors stay none when nobody
    // is signed in.
    static InventoryItem create(InventoryItem fields);

    // No defaults; throws JsonError for a value of the wrong kind. A date in
    // the server's list form is read as local time; a date text that does not
    // parse is none.
    static InventoryItem fromJson(const Json& json);
    Json toJson() const;
};
