/*
 * Builds, reads and writes the record of one web site. New records go through create, which fills
 * the gaps from the shared record defaults, while stored ones go through fromJson, which fills
 * nothing, so a missing key stays visible as an empty field. toJson uses the same keys, and a
 * field added to only one of the two is lost on a round trip.
 */
#include "models/cms/site_config.h"

#include "models/core/record_defaults.h"
#include "util/json_fields.h"

// Takes the fields by value, so the defaults are filled into a copy and the caller's object stays
// as it was. With None, a record made without a signed-in user has no author fields at all, and
// toJson then leaves both keys out.
SiteConfig SiteConfig::create(SiteConfig fields) {
    applyRecordDefaults(fields, AuthorWithoutUser::None);
    return fields;
}

// The dates use the text-only reader, which is stricter than the default of readRecordHead.
SiteConfig SiteConfig::fromJson(const Json& json) {
    SiteConfig s;
    s.id = JsonFields::text(json, "id");
    s.passive = JsonFields::flag(json, "passive");
    s.createTime = JsonFields::dateTime(json, "createTime");
    s.updateTime = JsonFields::dateTime(json, "updateTime");
    s.siteName = JsonFields::text(json, "siteName");
    s.siteUrl = JsonFields::text(json, "siteUrl");
    s.logoImageUrl = JsonFields::text(json, "logoImageUrl");
    s.faviconUrl = JsonFields::text(json, "faviconUrl");
    s.defaultAuthor = JsonFields::text(json, "defaultAuthor");
    s.copyrightText = JsonFields::text(json, "copyrightText");
    s.googleAnalyticsId = JsonFields::text(json, "googleAnalyticsId");
    s.twitterPage = JsonFields::text(json, "twitterPage");
    s.youtubeChannelId = JsonFields::text(json, "youtubeChannelId");
    s.instagramPage = JsonFields::text(json, "instagramPage");
    s.longTitle = JsonFields::text(json, "longTitle");
    s.templateName = JsonFields::text(json, "templateName");
    s.githubRepo = JsonFields::text(json, "githubRepo");
    s.createdBy = JsonFields::text(json, "createdBy");
    s.updatedBy = JsonFields::text(json, "updatedBy");
    return s;
}

// The authors are put last here, whereas writeRecordHead puts them right after the dates.
Json SiteConfig::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "passive", passive);
    JsonFields::put(json, "createTime", createTime);
    JsonFields::put(json, "updateTime", updateTime);
    JsonFields::put(json, "siteName", siteName);
    JsonFields::put(json, "siteUrl", siteUrl);
    JsonFields::put(json, "logoImageUrl", logoImageUrl);
    JsonFields::put(json, "faviconUrl", faviconUrl);
    JsonFields::put(json, "defaultAuthor", defaultAuthor);
    JsonFields::put(json, "copyrightText", copyrightText);
    JsonFields::put(json, "googleAnalyticsId", googleAnalyticsId);
    JsonFields::put(json, "twitterPage", twitterPage);
    JsonFields::put(json, "youtubeChannelId", youtubeChannelId);
    JsonFields::put(json, "instagramPage", instagramPage);
    JsonFields::put(json, "longTitle", longTitle);
    JsonFields::put(json, "templateName", templateName);
    JsonFields::put(json, "githubRepo", githubRepo);
    JsonFields::put(json, "createdBy", createdBy);
    JsonFields::put(json, "updatedBy", updatedBy);
    return json;
}
