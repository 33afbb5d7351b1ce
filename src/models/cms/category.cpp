/*
 * Builds, reads and writes the categories of a site. The fields shared by records go through the
 * record head helpers, and the category's own fields follow by key. The site is read and written
 * whole by its own type, so a site that fails to read fails the category too.
 */
#include "models/cms/category.h"

#include "models/cms/cms_fields.h"
#include "models/core/record_defaults.h"
#include "models/core/record_head.h"

// Takes its argument by value: the defaults land in this copy and the caller's object stays as it
// was.
Category Category::create(Category fields) {
    applyRecordDefaults(fields, AuthorWithoutUser::None);
    return fields;
}

Category Category::fromJson(const Json& json) {
    Category c;
    readRecordHead(c, json, HeadDates::TextOnly);
    c.name = JsonFields::text(json, "name");
    c.slug = JsonFields::text(json, "slug");
    c.description = JsonFields::text(json, "description");
    c.siteConfig = CmsFields::nested<SiteConfig>(json, "siteConfig");
    c.image = JsonFields::text(json, "image");
    c.aiDescription = JsonFields::text(json, "aiDescription");
    c.aiComment = JsonFields::text(json, "aiComment");
    c.aiProcessed = JsonFields::flag(json, "aiProcessed");
    return c;
}

Json Category::toJson() const {
    Json json = Json::object();
    writeRecordHead(*this, json);
    JsonFields::put(json, "name", name);
    JsonFields::put(json, "slug", slug);
    JsonFields::put(json, "description", description);
    CmsFields::put(json, "siteConfig", siteConfig);
    JsonFields::put(json, "image", image);
    JsonFields::put(json, "aiDescription", aiDescription);
    JsonFields::put(json, "aiComment", aiComment);
    JsonFields::put(json, "aiProcessed", aiProcessed);
    return json;
}
