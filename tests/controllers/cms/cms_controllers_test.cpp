// The content controllers against the test server with real boxes: the list
// requests their filters make, the post paging, the parameter list without a
// site and the offline search.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include "controllers/cms/post_controller.h"
#include "controllers/cms/site_category_controller.h"
#include "controllers/cms/site_parameter_controller.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/snack_bar_recorder.h"

namespace {

// Shared by the scripted answers and the request counts, so both speak of the same endpoint.
const std::string kCmsPostGrid = "/cms-client-post/grid";

// Builds the post "P<n>" dated March 1 + n, so a higher n is a newer post: 0 gives 2024-03-01 and
// 24 gives 2024-03-25. Keep n between 0 and 30, or the day leaves the month.
Json cmsPostRow(int n) {
    char date[40];
    std::snprintf(date, sizeof date, "2024-03-%02dT10:00:00.000", 1 + n);
    return Json{{"id", "P" + std::to_string(n)}, {"passive", false}, {"title", "Yazı"},
                {"date", date}};
}

// Puts "?" in place of a missing id, so a record without one shows up in the failed comparison
// instead of being skipped.
template <typename R>
std::vector<std::string> cmsIds(const std::vector<R>& records) {
    std::vector<std::string> ids;
    for (const R& record : records) {
        ids.push_back(record.id.value_or(u"?"_qs).toStdString());
    }
    return ids;
}

// Owns the services and controllers and registers them for the length of one test. Members are
// destroyed in reverse order, so the overrides must stay declared after the services they refer
// to: they are then undone while those services still exist.
class CmsControllers : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        window.resize(640, 480);
        window.show();
    }

    // Seeds P0 to P(count - 1) with rising dates, so the post seeded last is the newest.
    void seedPosts(int count) {
        std::vector<Json> rows;
        for (int i = 0; i < count; ++i) {
            rows.push_back(cmsPostRow(i));
        }
        server.seed("/cms-client-post", rows);
    }

    QWidget window;
    SiteConfigService siteService;
    SiteCategoryService categoryService;
    SiteParameterService parameterService;
    PostService postService;
    Registry::ScopedOverride<SiteConfigService> sitesIn{siteService};
    Registry::ScopedOverride<SiteCategoryService> categoriesIn{categoryService};
    Registry::ScopedOverride<SiteParameterService> parametersIn{parameterService};
    Registry::ScopedOverride<PostService> postsIn{postService};
    SiteCategoryController categories;
    // PostController's static category lookup is handed no controller, so the one it reads has to
    // be registered here.
    Registry::ScopedOverride<SiteCategoryController> categoryControllerIn{categories};
    SiteParameterController parameters;
    PostController posts;
};

// 25 posts arrive as 10, 10 and 5. The page number moves on after a full page and stays after a
// short one: 1 after the first load, 2 after the second, and still 2 after the five rows that end
// the paging.
TEST_F(CmsControllers, PostsPageByTenUntilAShortPage) {
    seedPosts(25);
    runCoroutine(posts.grid(&window, true));
    EXPECT_EQ(posts.posts().size(), 10u);
    EXPECT_EQ(posts.currentPage(), 1);
    EXPECT_TRUE(posts.hasMore());
    EXPECT_EQ(posts.posts().at(0).id, u"P24"_qs) << "newest first";

    runCoroutine(posts.grid(&window, false));
    EXPECT_EQ(posts.posts().size(), 20u);
    runCoroutine(posts.grid(&window, false));
    EXPECT_EQ(posts.posts().size(), 25u);
    EXPECT_EQ(posts.currentPage(), 2);
    EXPECT_FALSE(posts.hasMore());
    EXPECT_FALSE(posts.isLoading());
    EXPECT_FALSE(posts.isLoadingMore());

    // Once a short page has cleared hasMore, a further load-more must return without sending a
    // request, so the count taken here may not grow.
    const size_t asked = server.requestsTo("POST", kCmsPostGrid).size();
    runCoroutine(posts.grid(&window, false));
    EXPECT_EQ(server.requestsTo("POST", kCmsPostGrid).size(), asked) << "nothing left to ask";

    // Passing true starts over: page 0 is asked again, and its full page turns hasMore back on.
    runCoroutine(posts.grid(&window, true));
    EXPECT_EQ(posts.currentPage(), 1);
    EXPECT_TRUE(posts.hasMore());
    EXPECT_EQ(server.requestsTo("POST", kCmsPostGrid).back().json()["page"], 0);
}

// A full page cannot tell whether it was the last. Ten posts therefore cost a second request, for
// page 1, whose empty answer clears hasMore and leaves the page number at 1.
TEST_F(CmsControllers, ExactlyTenPostsAskOneMorePage) {
    seedPosts(10);
    runCoroutine(posts.grid(&window, true));
    EXPECT_TRUE(posts.hasMore());
    runCoroutine(posts.grid(&window, false));
    EXPECT_EQ(server.requestsTo("POST", kCmsPostGrid).back().json()["page"], 1);
    EXPECT_EQ(posts.posts().size(), 10u);
    EXPECT_FALSE(posts.hasMore());
    EXPECT_EQ(posts.currentPage(), 1);
}

TEST_F(CmsControllers, APageSortsUndatedPostsLastAndTiesByUpdateTime) {
    server.seed("/cms-client-post",
                {Json{{"id", "undated"}},
                 Json{{"id", "older"}, {"date", "2024-03-01T00:00:00.000"},
                      {"updateTime", "2024-03-01T00:00:00.000"}},
                 Json{{"id", "newer"}, {"date", "2024-03-01T00:00:00.000"},
                      {"updateTime", "2024-03-02T00:00:00.000"}}});
    // The answer is scripted instead of left to the server's own grid handling, so the expected
    // order is the controller's work. "newer" and "older" share a date and are told apart by
    // updateTime, the later one first.
    server.script("POST", kCmsPostGrid, ScriptedResponse::json(200, server.records("/cms-client-post")));
    runCoroutine(posts.grid(&window, true));
    EXPECT_EQ(cmsIds(posts.posts().items()),
              (std::vector<std::string>{"newer", "older", "undated"}));
}

TEST_F(CmsControllers, ALoadMoreAnsweredAfterAReloadIsDropped) {
    seedPosts(25);
    runCoroutine(posts.grid(&window, true));
    // Holds back the load-more's answer. Its single row, P3, would be an eleventh entry or replace
    // the list if it were still taken in after the reload.
    server.script("POST", kCmsPostGrid,
                  ScriptedResponse::held(ScriptedResponse::json(200, Json::array({cmsPostRow(3)}))));
    // A QCoro task starts running when it is called, so the request is already on its way while
    // the test goes on.
    QCoro::Task<> loadMore = posts.grid(&window, false);
    // The load-more must have reached the server before the reload starts, otherwise the reload
    // could be the request that gets the held answer.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    runCoroutine(posts.grid(&window, true));
    server.releaseHeld();
    runCoroutine(std::move(loadMore));
    // The state is that of the reload alone: ten rows and page 1. The loading-more flag has to be
    // cleared although the answer was dropped.
    EXPECT_EQ(posts.posts().size(), 10u);
    EXPECT_EQ(posts.currentPage(), 1);
    EXPECT_TRUE(posts.hasMore());
    EXPECT_FALSE(posts.isLoadingMore());
}

TEST_F(CmsControllers, PostFiltersAndWritesGoOutAsTheScreenSetThem) {
    posts.selectedSiteId.set(u"S1"_qs);
    posts.selectedCategoryId.set(u"C1"_qs);
    posts.searchTitle.set(u"kah"_qs);
    posts.dateRange.set(PostDateRange{DateTime::utc(2024, 3, 1), DateTime::utc(2024, 3, 31)});
    runCoroutine(posts.grid(&window, true));
    // The whole body is compared, so the order of the filters counts too. The title is wrapped as
    // "%kah%", and the UTC bounds keep their trailing Z.
    EXPECT_EQ(server.requestsTo("POST", kCmsPostGrid).back().json(), Json::parse(R"({
        "filters": [
            {"propertyName": "passive", "filterType": "equal", "filterValue": [false]},
            {"propertyName": "siteConfig.id", "filterType": "equal", "filterValue": ["S1"]},
            {"propertyName": "category.id", "filterType": "equal", "filterValue": ["C1"]},
            {"propertyName": "title", "filterType": "like", "filterValue": ["%kah%"]},
            {"propertyName": "date", "filterType": "between",
             "filterValue": ["2024-03-01T00:00:00.000Z", "2024-03-31T00:00:00.000Z"]}],
        "page": 0, "pageSize": 10, "sortField": "date", "sortOrder": -1})"));

    Post post;
    post.id = u"P1"_qs;
    // Both flags are set to true on purpose: saveRecord has to send them as false whatever the
    // caller's post says.
    post.passive = true;
    post.aiProcessed = true;
    runCoroutine(posts.saveRecord(post));
    EXPECT_EQ(server.lastRequest().json()["aiProcessed"], false);
    EXPECT_EQ(server.lastRequest().json()["passive"], false);
}

TEST_F(CmsControllers, TheCategoryGridAsksForTheSearchBetweenWildcards) {
    categories.searchText.set(u"kah"_qs);
    runCoroutine(categories.grid(&window));
    EXPECT_EQ(server.lastRequest().json(), Json::parse(R"({
        "filters": [
            {"propertyName": "passive", "filterType": "equal", "filterValue": [false]},
            {"propertyName": "name", "filterType": "like", "filterValue": ["%kah%"]}],
        "page": 0, "pageSize": 1000, "sortField": "name", "sortOrder": 1})"));
    // An empty search must add no name filter, so the two filters left are the passive one and the
    // site's.
    categories.searchText.set(QString());
    categories.selectedSiteId.set(u"S1"_qs);
    runCoroutine(categories.grid(&window));
    EXPECT_EQ(server.lastRequest().json()["filters"].size(), 2u);
    EXPECT_EQ(server.lastRequest().json()["filters"][1]["propertyName"], "siteConfig.id");
}

TEST_F(CmsControllers, OfflineTheSearchFindsItsCategory) {
    // With the server stopped, the rows can come from the stored box alone. The lower-case "kah"
    // has to match "Kahve", so the offline search ignores case and works without the wildcards
    // sent online.
    putStored(businessBox("site_categories"),
              {Json{{"id", "C1"}, {"passive", false}, {"name", "Kahve"}},
               Json{{"id", "C2"}, {"passive", false}, {"name", "Çay"}}});
    server.stop();
    categories.searchText.set(u"kah"_qs);
    runCoroutine(categories.grid(&window));
    EXPECT_EQ(cmsIds(categories.categories().items()), std::vector<std::string>{"C1"});
}

TEST_F(CmsControllers, CategoriesOfASiteComeFromTheCategoryControllersList) {
    // Before the category controller has loaded anything there is nothing to filter, and the
    // result is an empty list.
    EXPECT_TRUE(PostController::getFilteredCategoryList(u"S1"_qs).empty());
    server.seed("/cms-client-category",
                {Json{{"id", "C1"}, {"passive", false}, {"name", "B"}, {"siteConfig", {{"id", "S1"}}}},
                 Json{{"id", "C2"}, {"passive", false}, {"name", "A"}, {"siteConfig", {{"id", "S2"}}}},
                 Json{{"id", "C3"}, {"passive", false}, {"name", "C"}, {"siteConfig", {{"id", "S1"}}}}});
    runCoroutine(categories.grid(&window));
    EXPECT_EQ(cmsIds(PostController::getFilteredCategoryList(u"S1"_qs)),
              (std::vector<std::string>{"C1", "C3"}));
    // No site gives no categories, not the categories of both sites.
    EXPECT_TRUE(PostController::getFilteredCategoryList(std::nullopt).empty());
}

TEST_F(CmsControllers, ParametersWithoutASiteAskNothingAndSaySoOnce) {
    SnackBarRecorder bars(&window);
    // Loads one row for a site first, so that the later call can be seen to empty the list.
    parameters.selectedSiteId.set(u"S1"_qs);
    server.seed("/cms-client-parameter",
                {Json{{"id", "R1"}, {"passive", false}, {"siteConfig", {{"id", "S1"}}}}});
    runCoroutine(parameters.grid(&window));
    ASSERT_EQ(parameters.parameters().size(), 1u);
    const size_t asked = server.requests().size();

    parameters.selectedSiteId.set(QString());
    runCoroutine(parameters.grid(&window));
    EXPECT_EQ(server.requests().size(), asked);
    EXPECT_TRUE(parameters.parameters().isEmpty());
    EXPECT_FALSE(parameters.isLoading());
    ASSERT_TRUE(waitUntil([&] { return !bars.messages().isEmpty(); }));
    // One more round of events gives a second message the chance to appear; without it, the
    // comparison could pass before a repeated one was shown.
    QCoreApplication::processEvents();
    EXPECT_EQ(bars.messages(), QStringList{SiteParameterController::chooseSiteText()});
}

TEST_F(CmsControllers, UploadsGoThroughTheRegisteredPostService) {
    QTemporaryDir pictures;
    QFile file(pictures.filePath(u"kapak.jpg"_qs));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Writes a real JPEG through the open file. Closing it afterwards flushes the data before the
    // upload reads the file by its name.
    QImage(8, 8, QImage::Format_RGB32).save(&file, "JPEG");
    file.close();
    EXPECT_EQ(runCoroutine(PostController::uploadImagesToBackend({file.fileName()}, u"S1"_qs)),
              QStringList{u"/images/S1/kapak_resized.jpg"_qs});
}

TEST_F(CmsControllers, TheSiteListsAreTheActiveSitesByName) {
    // Seeded out of name order and with one passive site: Alfa (S1) must come before Beta (S2),
    // and S3 must be missing.
    server.seed("/cms-client-site-config",
                {Json{{"id", "S2"}, {"passive", false}, {"siteName", "Beta"}},
                 Json{{"id", "S1"}, {"passive", false}, {"siteName", "Alfa"}},
                 Json{{"id", "S3"}, {"passive", true}, {"siteName", "Eski"}}});
    runCoroutine(parameters.gridSiteConfig(&window));
    EXPECT_EQ(cmsIds(parameters.siteConfigs().items()), (std::vector<std::string>{"S1", "S2"}));
    EXPECT_EQ(server.lastRequest().json(), Json::parse(R"({
        "filters": [{"propertyName": "passive", "filterType": "equal", "filterValue": [false]}],
        "page": 0, "pageSize": 1000, "sortField": "siteName", "sortOrder": 1})"));
}

TEST_F(CmsControllers, ALoadThatFailsOfflineTooShowsItsFailureText) {
    SnackBarRecorder bars(&window);
    session.businessId = std::nullopt;  // no box to fall back on
    // The empty body carries no message of its own, so the text expected below is the
    // controller's.
    server.script("POST", kCmsPostGrid, ScriptedResponse::json(500, Json::object()));
    runCoroutine(posts.grid(&window, true));
    EXPECT_FALSE(posts.isLoading());
    EXPECT_EQ(bars.messages(), QStringList{u"İçerikler yüklenirken hata oluştu."_qs});
}

}  // namespace
