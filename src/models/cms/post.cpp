/*
 * Builds, reads and writes posts and fixed pages. Plain fields go by key, while the category and
 * the site are handed to their own readers and writers, so an error in either one fails the whole
 * post. No field is required by this code itself, and the Markdown body passes through as text
 * without being parsed.
 */
#include "models/cms/post.h"

#include "models/cms/cms_fields.h"
#include "models/core/record_defaults.h"

// Works on its own copy of the fields, so the defaults do not reach the caller's object.
Post Post::create(Post fields) {
    applyRecordDefaults(fields, AuthorWithoutUser::None);
    return fields;
}

Post Post::fromJson(const Json& json) {
    Post p;
    // The head fields are read one by one here, unlike in Category and Parameter, so a change to
    // the shared record head does not reach posts by itself.
    p.id = JsonFields::text(json, "id");
    p.passive = JsonFields::flag(json, "passive");
    p.createTime = JsonFields::dateTime(json, "createTime");
    p.updateTime = JsonFields::dateTime(json, "updateTime");
    p.date = JsonFields::dateTime(json, "date");
    p.title = JsonFields::text(json, "title");
    p.slug = JsonFields::text(json, "slug");
    p.markdownContent = JsonFields::text(json, "markdownContent");
    p.description = JsonFields::text(json, "description");
    p.featuredImageUrl = JsonFields::text(json, "featuredImageUrl");
    p.author = JsonFields::text(json, "author");
    p.published = JsonFields::flag(json, "published");
    p.constantPage = JsonFields::flag(json, "constantPage");
    p.pageFeatured = JsonFields::flag(json, "pageFeatured");
    p.category = CmsFields::nested<Category>(json, "category");
    // The post's site and the site inside its category are separate copies. Nothing here compares
    // them, and changing one leaves the other as it was.
    p.siteConfig = CmsFields::nested<SiteConfig>(json, "siteConfig");
    p.richResultType = JsonFields::text(json, "richResultType");
    // Kept as text: the JSON inside it is not parsed or checked at this point.
    p.richResultData = JsonFields::text(json, "richResultData");
    p.createdBy = JsonFields::text(json, "createdBy");
    p.updatedBy = JsonFields::text(json, "updatedBy");
    p.aiDescription = JsonFields::text(json, "aiDescription");
    p.aiComment = JsonFields::text(json, "aiComment");
    p.aiProcessed = JsonFields::flag(json, "aiProcessed");
    p.aiWillEditPost = JsonFields::flag(json, "aiWillEditPost");
    return p;
}

// Must name the same keys as fromJson; a field added to only one of the two is lost on a round
// trip.
Json Post::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "passive", passive);
    JsonFields::put(json, "createTime", createTime);
    JsonFields::put(json, "updateTime", updateTime);
    JsonFields::put(json, "date", date);
    JsonFields::put(json, "title", title);
    JsonFields::put(json, "slug", slug);
    JsonFields::put(json, "markdownContent", markdownContent);
    JsonFields::put(json, "description", description);
    JsonFields::put(json, "featuredImageUrl", featuredImageUrl);
    JsonFields::put(json, "author", author);
    JsonFields::put(json, "published", published);
    JsonFields::put(json, "constantPage", constantPage);
    JsonFields::put(json, "pageFeatured", pageFeatured);
    // The category writes its own site, so the output can hold the site twice, here and under
    // "category".
    CmsFields::put(json, "category", category);
    CmsFields::put(json, "siteConfig", siteConfig);
    JsonFields::put(json, "richResultType", richResultType);
    JsonFields::put(json, "richResultData", richResultData);
    JsonFields::put(json, "createdBy", createdBy);
    JsonFields::put(json, "updatedBy", updatedBy);
    JsonFields::put(json, "aiDescription", aiDescription);
    JsonFields::put(json, "aiComment", aiComment);
    JsonFields::put(json, "aiProcessed", aiProcessed);
    JsonFields::put(json, "aiWillEditPost", aiWillEditPost);
    return json;
}
