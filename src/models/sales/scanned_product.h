#pragma once

#include <QString>

#include <optional>

#include "util/json.h"

// The server's answer to a lookup by code: a piece of equipment ("ASSET") or
// a stock item. Only read; every field may be missing.
struct ScannedProduct {
    static inline const QString kAsset = QStringLiteral("ASSET");

    std::optional<QString> productType{};
    std::optional<QString> productId{};
    std::optional<QString> name{};
    std::optional<double> salePrice{};  // Turkish lira
    std::optional<double> availableQuantity{};
    std::optional<QString> imageMediaFileId{};

    // Throws JsonError for a value of the wrong kind (a price as text too).
    static ScannedProduct fromJson(const Json& json);
};
