/*
 * Builds, reads and writes the content blocks and products of a site with one set of fields. The
 * type text does not steer reading or writing: a price found on an ordinary block is kept as well.
 * Numbers go through separate helpers for whole and real values, and the site is handled by its
 * own type.
 */
#include "models/cms/parameter.h"

#include "models/cms/cms_fields.h"
#include "models/core/record_defaults.h"
#include "models/core/record_head.h"
#include "util/json_integer_fields.h"
#include "util/json_real_fields.h"

Parameter Parameter::create(Parameter fields) {
    applyRecordDefaults(fields, AuthorWithoutUser::None);
    return fields;
}

Parameter Parameter::fromJson(const Json& json) {
    Parameter p;
    readRecordHead(p, json, HeadDates::TextOnly);
    p.siteConfig = CmsFields::nested<SiteConfig>(json, "siteConfig");
    p.markdownContent = JsonFields::text(json, "markdownContent");
    p.type = JsonFields::text(json, "type");
    p.title = JsonFields::text(json, "title");
    p.featuredImageUrl = JsonFields::text(json, "featuredImageUrl");
    // Lenient, so a bad order number does not lose the record: "7" reads as 7, but "7.5" reads as
    // empty and its key is then missing when the record is written.
    p.orderNo = CmsFields::wholeNumber(json, "orderNo");
    p.pageUrl = JsonFields::text(json, "pageUrl");
    p.price = JsonRealFields::real(json, "price");
    p.priceCurrency = JsonFields::text(json, "priceCurrency");
    p.available = JsonFields::flag(json, "available");
    return p;
}

Json Parameter::toJson() const {
    Json json = Json::object();
    writeRecordHead(*this, json);
    CmsFields::put(json, "siteConfig", siteConfig);
    JsonFields::put(json, "markdownContent", markdownContent);
    JsonFields::put(json, "type", type);
    JsonFields::put(json, "title", title);
    JsonFields::put(json, "featuredImageUrl", featuredImageUrl);
    if (orderNo) {
        JsonIntegerFields::put(json, "orderNo", orderNo);
    }
    JsonFields::put(json, "pageUrl", pageUrl);
    // An empty price leaves the key out, which keeps it apart from a price of 0.
    if (price) {
        JsonRealFields::put(json, "price", price);
    }
    JsonFields::put(json, "priceCurrency", priceCurrency);
    JsonFields::put(json, "available", available);
    return json;
}
