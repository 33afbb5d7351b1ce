#pragma once

#include <QString>

#include <optional>

#include "models/cms/category.h"
#include "models/cms/site_config.h"

// One post or fixed page of a site, its body in Markdown; it carries its
// category (with that category's site) and its site whole.
struct Post {
    std::optional<QString> id{};
    std::optional<bool> passive{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<DateTime> date{};
    std::optional<QString> title{};
    std::optional<QString> slug{};
    std::optional<QString> markdownContent{};
    std::optional<QString> description{};
    std::optional<QString> featuredImageUrl{};
    std::optional<QString> author{};
    std::optional<bool> published{};
    std::optional<bool> constantPage{};
    std::optional<bool> pageFeatured{};
    std::optional<Category> category{};
    std::optional<SiteConfig> siteConfig{};
    std::optional<QString> richResultType{};
    std::optional<QString> richResultData{};  // the text of one JSON object
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<QString> aiDescription{};
    std::optional<QString> aiComment{};
    std::optional<bool> aiProcessed{};
    std::optional<bool> aiWillEditPost{};

    // The fields given (Post::create({.title = ..., .published = true})),
    // then the record defaults where still empty.
    static Post create() { return create(Post()); }
    static Post create(Post fields);
    static Post fromJson(const Json& json);
    Json toJson() const;
};
