#pragma once

#include <QString>

#include <optional>

#include "models/cms/site_config.h"

// One category of a site; it carries its site whole.
struct Category {
    std::optional<QString> id{};
    std::optional<bool> passive{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<QString> name{};
    std::optional<QString> slug{};
    std::optional<QString> description{};
    std::optional<SiteConfig> siteConfig{};
    std::optional<QString> image{};
    std::optional<QString> aiDescription{};
    std::optional<QString> aiComment{};
    std::optional<bool> aiProcessed{};

    static Category create() { return create(Category()); }
    static Category create(Category fields);
    // As SiteConfig::fromJson; a site that is not an object fails the read.
    static Category fromJson(const Json& json);
    Json toJson() const;
};
