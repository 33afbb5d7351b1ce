#pragma once

#include <QString>

#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// One web site of the business. Records of the content screens have no
// equality: a screen that reacts to a change holds them by shared pointer.
struct SiteConfig {
    std::optional<QString> id{};
    std::optional<bool> passive{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> siteName{};
    std::optional<QString> siteUrl{};
    std::optional<QString> logoImageUrl{};
    std::optional<QString> faviconUrl{};
    std::optional<QString> defaultAuthor{};
    std::optional<QString> copyrightText{};
    std::optional<QString> googleAnalyticsId{};
    std::optional<QString> twitterPage{};
    std::optional<QString> youtubeChannelId{};
    std::optional<QString> instagramPage{};
    std::optional<QString> longTitle{};
    std::optional<QString> templateName{};
    std::optional<QString> githubRepo{};  // "owner/repository"
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};

    // The fields given, then the record defaults where still empty; the
    // authors stay empty while nobody is signed in.
    static SiteConfig create() { return create(SiteConfig()); }
    static SiteConfig create(SiteConfig fields);
    // No defaults. Texts and flags of another kind, and dates that are no
    // ISO-8601 text, fail the read with JsonError.
    static SiteConfig fromJson(const Json& json);
    // Leaves out every empty field.
    Json toJson() const;
};
