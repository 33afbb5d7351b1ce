#pragma once

#include <QString>

#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// One income ("Gelir") or expense ("Gider") entry of a business's ledger.
struct BusinessRevenueTracking {
    std::optional<QString> id{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> updatedBy{};
    std::optional<QString> createdBy{};
    std::optional<DateTime> createTime{};
    std::optional<bool> passive{};
    std::optional<QString> corporationId{};
    std::optional<QString> businessId{};
    std::optional<QString> description{};
    std::optional<QString> type{};
    std::optional<DateTime> date{};
    std::optional<double> amount{};
    std::optional<QString> expenseCategoryId{};
    // Set by the server; the client carries them unchanged.
    std::optional<QString> gibEttn{};
    std::optional<QString> aiDescription{};
    std::optional<QString> aiComment{};
    std::optional<QString> aiDecision{};
    std::optional<bool> aiProcessed{};
    std::optional<QString> vendorName{};
    std::optional<QString> imageMediaFileId{};

    // A new entry with the record defaults; the authors stay absent while
    // nobody is signed in.
    static BusinessRevenueTracking create();
    // The given fields with those defaults applied where absent.
    static BusinessRevenueTracking create(BusinessRevenueTracking fields);

    // No defaults; throws JsonError for a value of the wrong kind. The amount
    // is a number or a plain decimal text; any other amount reads as absent.
    static BusinessRevenueTracking fromJson(const Json& json);
    // Present members only.
    Json toJson() const;
};
