// The content records: the defaults of a new record, the strict reader and
// the writer that leaves empty fields out and nests records whole.

#include <gtest/gtest.h>

#include "models/cms/category.h"
#include "models/cms/parameter.h"
#include "models/cms/post.h"
#include "models/cms/site_config.h"
#include "support/fake_session.h"
#include "support/gtest_printers.h"
#include "util/clock.h"
#include "util/json_error.h"
#include "util/registry.h"

namespace {

// Gives the top-level keys in their held order; a nested record counts as one key.
std::vector<std::string> cmsKeysOf(const Json& json) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
    }
    return keys;
}

// Post, SiteConfig, Category and Parameter are all created under this fixed clock and replaceable
// session. The scoped members come after the objects they are built from and are destroyed before
// them.
class NewCmsRecord : public ::testing::Test {
protected:
    ManualClock clock{DateTime::local(2024, 3, 7, 10).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
    FakeSession session;
    Registry::ScopedOverride<SessionContext> scopedSession{session};
};

TEST_F(NewCmsRecord, APostSignedInHasItsDefaultsAndNothingElse) {
    session.username = u"ayse"_qs;
    const Json json = Post::create().toJson();
    ASSERT_TRUE(json.contains("id"));
    const QString id = QString::fromStdString(json["id"].get<std::string>());
    // A UUID without braces has 32 hex digits and 4 hyphens, which makes 36 characters; the braces
    // of Qt's default form would make it 38.
    EXPECT_EQ(id.size(), 36);
    // The first two groups with their hyphens take 8 + 1 + 4 + 1 = 14 characters, so index 14 is
    // the first digit of the third group, where the version stands.
    EXPECT_EQ(id[14], u'4') << "a version 4 UUID";
    EXPECT_EQ(cmsKeysOf(json), (std::vector<std::string>{"id", "passive", "createTime",
                                                      "updateTime", "createdBy", "updatedBy"}));
    EXPECT_EQ(json["passive"], false);
    EXPECT_EQ(json["createTime"], "2024-03-07T10:00:00.000");
    EXPECT_EQ(json["updateTime"], "2024-03-07T10:00:00.000");
    EXPECT_EQ(json["createdBy"], "ayse");
    EXPECT_EQ(json["updatedBy"], "ayse");
}

// The username is not set here, so the session counts as signed out and neither author key is
// written. The fields given to create follow the defaults in the output because of the writer's
// order, not the order of assignment.
TEST_F(NewCmsRecord, SignedOutTheAuthorsStayOutAndGivenFieldsStay) {
    const Post post = Post::create({.title = u"Merhaba"_qs, .published = true});
    EXPECT_EQ(cmsKeysOf(post.toJson()),
              (std::vector<std::string>{"id", "passive", "createTime", "updateTime", "title",
                                        "published"}));
    // The records are turned into JSON first, since the three types have nothing else in common
    // that one loop could use.
    for (const Json& json : {SiteConfig::create().toJson(), Category::create().toJson(),
                             Parameter::create().toJson()}) {
        EXPECT_EQ(cmsKeysOf(json),
                  (std::vector<std::string>{"id", "passive", "createTime", "updateTime"}));
    }
}

// --- reading ---------------------------------------------------------------

struct ReadCase {
    std::string name;
    // Raw JSON text that the test parses itself, so a row for a text value includes the inner
    // quotes.
    const char* json;
    const char* written;  // nullptr: the read fails
};

// GoogleTest finds this operator through the row's namespace and prints the input when a row
// fails; without it the struct would be shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const ReadCase& c) {
    return out << c.json;
}

class ParameterReading : public ::testing::TestWithParam<ReadCase> {};

// The order number has two lenient sides: text holding an integer is converted, and a value that
// cannot be used is dropped instead of throwing. The other fields throw on a wrong kind.
TEST_P(ParameterReading, ReadsStrictlyButForTheOrderNumber) {
    const ReadCase& c = GetParam();
    const Json json = Json::parse(c.json);
    if (!c.written) {
        EXPECT_THROW(Parameter::fromJson(json), JsonError);
        return;
    }
    // Both sides are dumped because the text tells 12 from 12.0, while comparing the JSON values
    // would treat them as equal. Parsing the expected text first removes its spaces.
    EXPECT_EQ(Parameter::fromJson(json).toJson().dump(), Json::parse(c.written).dump());
}

// The order number must be an integer or text of one: "3" gives 3, but 3.0, "7.5" and "abc" leave
// it out. The price goes the other way: a whole 12 becomes 12.0, and the text "12" fails the read.
INSTANTIATE_TEST_SUITE_P(
    Cms, ParameterReading,
    ::testing::Values(
        ReadCase{"OrderNumber", R"({"orderNo": 3})", R"({"orderNo": 3})"},
        ReadCase{"OrderNumberText", R"({"orderNo": "3"})", R"({"orderNo": 3})"},
        ReadCase{"OrderNumberReal", R"({"orderNo": 3.0})", "{}"},
        ReadCase{"OrderNumberRealText", R"({"orderNo": "7.5"})", "{}"},
        ReadCase{"OrderNumberLetters", R"({"orderNo": "abc"})", "{}"},
        ReadCase{"PriceWhole", R"({"price": 12})", R"({"price": 12.0})"},
        ReadCase{"PriceReal", R"({"price": 12.5})", R"({"price": 12.5})"},
        ReadCase{"PriceText", R"({"price": "12"})", nullptr},
        ReadCase{"TitleNumber", R"({"title": 5})", nullptr},
        ReadCase{"AvailableText", R"({"available": "true"})", nullptr},
        ReadCase{"SiteNotAnObject", R"({"siteConfig": "S1"})", nullptr},
        ReadCase{"NullsReadEmpty", R"({"title": null, "price": null, "siteConfig": null})", "{}"}),
    [](const auto& row) { return row.param.name; });

class DateReading : public ::testing::TestWithParam<ReadCase> {};

// The expected value is the bare date text here, not JSON as in the rows above. Post and Category
// are both read so that the two cannot drift apart. An unreadable date throws, where an asset or a
// fault would merely leave it out.
TEST_P(DateReading, TakesOnlyIsoTextAndWritesTheLongForm) {
    const ReadCase& c = GetParam();
    const Json json = {{"createTime", Json::parse(c.json)}};
    if (!c.written) {
        EXPECT_THROW(Post::fromJson(json), JsonError);
        EXPECT_THROW(Category::fromJson(json), JsonError);
        return;
    }
    EXPECT_EQ(Post::fromJson(json).toJson()["createTime"], c.written);
    EXPECT_EQ(Category::fromJson(json).toJson()["createTime"], c.written);
}

// A time without a zone stays without one, and Z is kept. An offset is converted: 08:05 at +03:00
// is 05:05 in UTC and is written with Z. Three decimals are written, or six when there are
// microseconds to keep.
INSTANTIATE_TEST_SUITE_P(
    Cms, DateReading,
    ::testing::Values(
        ReadCase{"LocalWithoutZone", R"("2024-03-09T08:05:00")", "2024-03-09T08:05:00.000"},
        ReadCase{"Utc", R"("2024-03-09T08:05:00Z")", "2024-03-09T08:05:00.000Z"},
        ReadCase{"Microseconds", R"("2024-03-09T08:05:00.123456Z")",
                 "2024-03-09T08:05:00.123456Z"},
        ReadCase{"OffsetBecomesUtc", R"("2024-03-09T08:05:00+03:00")",
                 "2024-03-09T05:05:00.000Z"},
        ReadCase{"NotADate", R"("yok")", nullptr},
        ReadCase{"ANumber", "20240309", nullptr}),
    [](const auto& row) { return row.param.name; });

// Reading fills in none of the defaults that create gives, not even an id.
TEST(CmsRecord, AnEmptyObjectReadsEmptyAndWritesEmpty) {
    EXPECT_EQ(Post::fromJson(Json::object()).toJson(), Json::object());
    EXPECT_EQ(SiteConfig::fromJson(Json::object()).toJson(), Json::object());
    EXPECT_EQ(Category::fromJson(Json::object()).toJson(), Json::object());
    EXPECT_EQ(Parameter::fromJson(Json::object()).toJson(), Json::object());
}

// A null and an absent nested record end up the same: no value in the post and no key when
// written.
TEST(CmsRecord, ANullCategoryAndAMissingSiteWriteNeither) {
    const Post post = Post::fromJson(Json::parse(R"({"id": "P1", "category": null})"));
    EXPECT_FALSE(post.category);
    EXPECT_FALSE(post.siteConfig);
    EXPECT_EQ(post.toJson(), Json::parse(R"({"id": "P1"})"));
}

// The dumps are compared as text, so the keys above must stand in the writer's order and the dates
// in its long form; a field added to Post needs its place in this text too.
TEST(CmsRecord, AFullPostRoundTripsWithItsNestedRecordsWhole) {
    const Json full = Json::parse(R"({
        "id": "P1", "passive": false, "createTime": "2024-03-09T08:05:00.000",
        "updateTime": "2024-03-10T09:00:00.250Z", "date": "2024-03-11T00:00:00.000",
        "title": "Kahve", "slug": "kahve", "markdownContent": "# Kahve\n\nMetin",
        "description": "Kısa", "featuredImageUrl": "https://x.test/a.jpg", "author": "Ayşe",
        "published": true, "constantPage": false, "pageFeatured": true,
        "category": {"id": "C1", "passive": false, "name": "İçecek", "slug": "icecek",
                     "siteConfig": {"id": "S1", "siteName": "Site", "githubRepo": "o/r"},
                     "aiProcessed": true},
        "siteConfig": {"id": "S1", "siteName": "Site", "siteUrl": "site.test",
                       "templateName": "t1", "createdBy": "ayse"},
        "richResultType": "ARTICLE", "richResultData": "{\"a\":1}",
        "createdBy": "ayse", "updatedBy": "mehmet", "aiDescription": "bağlam",
        "aiComment": "yorum", "aiProcessed": false, "aiWillEditPost": true})");
    const Post post = Post::fromJson(full);
    EXPECT_EQ(post.toJson().dump(), full.dump());
    // This has to be an ASSERT: the next line follows both optional records, and the test must
    // stop if one of them holds nothing.
    ASSERT_TRUE(post.category && post.category->siteConfig);
    // The post reaches two records with the id S1, and they carry different fields. Only the one
    // inside the category has githubRepo, so each nested record keeps its own content and they are
    // not merged by id.
    EXPECT_EQ(post.category->siteConfig->githubRepo, u"o/r"_qs);

    // The key order belongs to the record type: a parameter writes createdBy straight after
    // passive, while a post puts it near the end. The nested site is written with its id alone,
    // since that is all it was given.
    const Json parameter = Json::parse(R"({
        "id": "R1", "passive": false, "createdBy": "ayse",
        "siteConfig": {"id": "S1"}, "markdownContent": "m", "type": "URUN_HIZMET",
        "title": "Çay", "featuredImageUrl": "u", "orderNo": 2, "pageUrl": "/cay",
        "price": 12.5, "priceCurrency": "TRY", "available": false})");
    EXPECT_EQ(Parameter::fromJson(parameter).toJson().dump(), parameter.dump());
}

}  // namespace
