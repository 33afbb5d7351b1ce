#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "models/cms/site_config.h"

// One typed content block of a site (its `type` one of the block codes, any
// text accepted) or one product of its showcase (type "URUN_HIZMET", the only
// kind that uses price, priceCurrency and available).
struct Parameter {
    std::optional<QString> id{};
    std::optional<bool> passive{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<SiteConfig> siteConfig{};
    std::optional<QString> markdownContent{};
    std::optional<QString> type{};
    std::optional<QString> title{};
    std::optional<QString> featuredImageUrl{};
    std::optional<int64_t> orderNo{};
    std::optional<QString> pageUrl{};
    std::optional<double> price{};
    std::optional<QString> priceCurrency{};
    std::optional<bool> available{};

    static Parameter create() { return create(Parameter()); }
    static Parameter create(Parameter fields);
    // As SiteConfig::fromJson. orderNo is a whole number or its text; any
    // other value (3.0, "7.5", "abc") reads as empty. price must be a number.
    static Parameter fromJson(const Json& json);
    // price is written as a real (12.0).
    Json toJson() const;
};
