// The site categories page against the test server with real boxes: the slug
// made from the name, the refused slugs, the picture and site rules, the
// filters' requests, and a category of a passive site saved again.

#include "screens/cms/site_category_crud_page.h"

#include <QLineEdit>

#include "cms_record_page_fixture.h"
#include "widgets/cms/site_category_card.h"

namespace {

// The list is fetched by POST to the grid path, which lies under the record path, so a check for
// created records has to tell the two apart; both are handed to writesUnder for that.
const char* const kCategories = "/cms-client-category";
const char* const kCategoryGrid = "/cms-client-category/grid";

// A null site leaves the siteConfig key out altogether instead of storing a null, which is how a
// category without any site is made further down.
Json cmsCategoryRow(const char* id, const char* name, const char* slug, const Json& site) {
    Json row{{"id", id}, {"passive", false}, {"name", name}, {"slug", slug}};
    if (!site.is_null()) {
        row["siteConfig"] = site;
    }
    return row;
}

class SiteCategoryPageTest : public CmsRecordPageTest {
protected:
    void SetUp() override {
        CmsRecordPageTest::SetUp();
        // One of the three sites is passive, and it has to be seeded before open() so that the
        // page's first load already meets it.
        server.seed("/cms-client-site-config",
                    {cmsSiteRow("S1", "Site A"), cmsSiteRow("S2", "Site B"),
                     cmsSiteRow("S9", "Eski Site", true)});
    }

    SiteCategoryCrudPage* open() {
        auto* shownPage = show(new SiteCategoryCrudPage(controller));
        // Two of the three seeded sites are expected, as the passive S9 is not offered. Without
        // the wait a test could choose a site before the list has arrived. EXPECT is used because
        // an ASSERT can't leave a function that returns a value.
        EXPECT_TRUE(waitUntil([this] { return controller.siteConfigs().size() == 2; }));
        return shownPage;
    }
    QList<SiteCategoryCard*> categoryCards() const {
        return shown<SiteCategoryCard>(QStringLiteral("siteCategoryCard"));
    }
    bool waitForCards(size_t count) {
        return waitUntil([this, count] { return size_t(categoryCards().size()) == count; });
    }
    std::vector<RecordedRequest> writes(const char* method) const {
        return writesUnder(method, kCategories, kCategoryGrid);
    }
    // Counts every grid request since the server started, so a test notes the count first and then
    // compares the difference.
    size_t gridRequests() const { return server.requestsTo("POST", kCategoryGrid).size(); }
    AppFormField* name() const { return field(u"Kategori Adı"_qs); }
    AppFormField* slug() const { return field(u"Slug (URL)"_qs); }

    SiteCategoryController controller;
    // Declared after the controller it refers to: members are destroyed in reverse order, so the
    // override is gone before the controller is.
    Registry::ScopedOverride<SiteCategoryController> controllerIn{controller};
};

struct SlugCase {
    // Becomes the end of the test's name, so it has to be unique within the suite and hold only
    // letters and digits.
    const char* name;
    QString typed;
    QString slug;
};

class SlugsFromNames : public SiteCategoryPageTest,
                       public ::testing::WithParamInterface<SlugCase> {};

TEST_P(SlugsFromNames, FollowTheNameWhileCreating) {
    open();
    press(QStringLiteral("newRecordButton"));
    name()->setText(GetParam().typed);
    // Read right after setText without a wait: the slug has to follow within the same call.
    EXPECT_EQ(slug()->text(), GetParam().slug);
}

// Each slash or space gives its own hyphen and runs are not merged: in "Çıktı / Bölüm" the space,
// the slash and the space become "---". The Turkish letters turn into plain ones, and the dotted
// capital of "İstanbul" leaves a simple "i" with no stray dot mark behind it.
INSTANTIATE_TEST_SUITE_P(
    Names, SlugsFromNames,
    ::testing::Values(SlugCase{"Letters", u"Yeni Ürünler 2024"_qs, u"yeni-urunler-2024"_qs},
                      SlugCase{"Slash", u"Kahve/Çay"_qs, u"kahve-cay"_qs},
                      SlugCase{"DottedCapital", u"İstanbul"_qs, u"istanbul"_qs},
                      SlugCase{"Runs", u"Yeni Ürün Çıktı / Bölüm 2"_qs,
                               u"yeni-urun-cikti---bolum-2"_qs}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SiteCategoryPageTest, AHandMadeSlugLastsUntilTheNameChangesAndUpdatesKeepIt) {
    // The stored slug differs on purpose from "kahve", which the name would give, so a slug made
    // anew while editing would be noticed.
    server.seed(kCategories, {cmsCategoryRow("C1", "Kahve", "kahve-eski", cmsSiteRow("S1", "Site A"))});
    open();
    press(QStringLiteral("newRecordButton"));
    name()->setText(u"Çay"_qs);
    slug()->setText(u"benim-slug"_qs);
    EXPECT_EQ(slug()->text(), "benim-slug");
    // While creating, the next change of the name writes over the typed slug, here with "cayx".
    name()->setText(u"Çayx"_qs);
    EXPECT_EQ(slug()->text(), "cayx");
    press(QStringLiteral("cancelButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_TRUE(waitForCards(1));
    press(categoryCards().at(0), QStringLiteral("categoryCardEdit"));
    // The form's fields are compared only once the page is in Update mode; before that they could
    // still be those of the list or of the cancelled form.
    ASSERT_TRUE(waitUntil([this] { return controller.pageMode() == PageMode::Update; }));
    EXPECT_EQ(slug()->text(), "kahve-eski");
    // A slug that followed the name here would change the category's address; in Update mode the
    // stored one has to survive both the edit and the save.
    name()->setText(u"Kahve Çekirdekleri"_qs);
    EXPECT_EQ(slug()->text(), "kahve-eski");
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    // An ASSERT, since the lines below index the first request and would read past the end of an
    // empty list.
    ASSERT_EQ(writes("PUT").size(), 1u);
    EXPECT_EQ(writes("PUT")[0].json()["slug"], "kahve-eski");
    EXPECT_EQ(writes("PUT")[0].json()["name"], "Kahve Çekirdekleri");
}

class RefusedSlugs : public SiteCategoryPageTest,
                     public ::testing::WithParamInterface<QString> {};

TEST_P(RefusedSlugs, AreShownUnderTheFieldAndNothingIsSent) {
    open();
    press(QStringLiteral("newRecordButton"));
    // Site and name are filled in so that the slug is the only thing left to refuse. The name goes
    // before the slug, because in Create mode setting it would replace the slug under test.
    choose(find<QComboBox>(u"categoryFormSite"_qs), u"Site A"_qs);
    name()->setText(u"Kahve"_qs);
    slug()->setText(GetParam());
    press(QStringLiteral("submitButton"));
    EXPECT_EQ(slug()->errorText(), "Geçersiz slug.");
    EXPECT_TRUE(writes("POST").empty());
    EXPECT_EQ(controller.pageMode(), PageMode::Create);
}

// A parent step at the start, one in the middle, a backslash and a line break: each is refused by
// itself.
INSTANTIATE_TEST_SUITE_P(Slugs, RefusedSlugs,
                         ::testing::Values(u"../x"_qs, u"a/../b"_qs, u"a\\b"_qs, u"a\nb"_qs));

TEST_F(SiteCategoryPageTest, ASlugWithDotsInsideASegmentPasses) {
    // std::nullopt means no error. The two dots in "v1..2" are only part of a segment, unlike the
    // ".." between the slashes of "a/../b", which is refused.
    EXPECT_EQ(SiteCategoryCrudPage::checkSlug(u"v1..2"_qs), std::nullopt);
    EXPECT_EQ(SiteCategoryCrudPage::checkSlug(u"kahve-cay"_qs), std::nullopt);
}

TEST_F(SiteCategoryPageTest, ANewCategoryNeedsASiteAndGetsNoPictureBeforeItIsSaved) {
    open();
    press(QStringLiteral("newRecordButton"));
    // runCoroutine takes the coroutine to its end, so the message can be looked up on the next
    // line without waiting.
    runCoroutine(static_cast<SiteCategoryCrudPage*>(page)->pickImage());
    EXPECT_TRUE(snacks->find(u"Lütfen önce kategoriyi bir kaydedin"_qs).has_value());
    name()->setText(u"Kahve"_qs);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil(
        [this] { return snacks->find(u"Lütfen önce bir web sitesi seçin!"_qs).has_value(); }));
    EXPECT_TRUE(snacks->find(u"Lütfen önce bir web sitesi seçin!"_qs)->isError);
    EXPECT_TRUE(writes("POST").empty());
    // The refused form is still open with its name, so choosing a site is all that is needed
    // before the second submit.
    choose(find<QComboBox>(u"categoryFormSite"_qs), u"Site B"_qs);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_EQ(writes("POST").size(), 1u);
    const Json sent = writes("POST")[0].json();
    EXPECT_EQ(sent["siteConfig"]["id"], "S2");
    EXPECT_EQ(sent["slug"], "kahve");
}

TEST_F(SiteCategoryPageTest, TheSearchLoadsOnEnterAndAllSitesSendNoSiteFilter) {
    open();
    press(QStringLiteral("categoryFilterToggle"));
    auto* search = find<AppFormField>(u"categorySearch"_qs);
    ASSERT_NE(search, nullptr);
    // Opening the page has already caused grid requests; the later counts are taken from this
    // number.
    const size_t before = gridRequests();
    search->setText(u"kah"_qs);
    // Gives a request started by typing the chance to go out, so that the unchanged count below
    // means something.
    QApplication::processEvents();
    EXPECT_EQ(gridRequests(), before);
    Q_EMIT search->lineEdit()->returnPressed();
    ASSERT_TRUE(waitUntil([this, before] { return gridRequests() == before + 1; }));
    const Json filters = server.requestsTo("POST", kCategoryGrid).back().json()["filters"];
    // One filter is sent even when the user has set none, as the count after clearing shows, so
    // the user's own start at index 1.
    ASSERT_EQ(filters.size(), 2u);
    // The text is wrapped in percent signs for the "like" filter. The outer parentheses keep the
    // macro from splitting the braces at their commas.
    EXPECT_EQ(filters[1], (Json{{"propertyName", "name"}, {"filterType", "like"},
                                {"filterValue", Json::array({"%kah%"})}}));

    // The server counts a request before the controller has dealt with the answer, so each step
    // waits for the loading to end before it starts the next.
    ASSERT_TRUE(waitUntil([this] { return !controller.isLoading(); }));
    choose(find<QComboBox>(u"categorySiteFilter"_qs), u"Site A"_qs);
    ASSERT_TRUE(waitUntil([this, before] { return gridRequests() == before + 2; }));
    // Index 1 now holds the site's id, where the name pattern stood in the request before.
    EXPECT_EQ(server.requestsTo("POST", kCategoryGrid).back().json()["filters"][1]["filterValue"],
              Json::array({"S1"}));
    ASSERT_TRUE(waitUntil([this] { return !controller.isLoading(); }));
    choose(find<QComboBox>(u"categorySiteFilter"_qs), u"Tüm Siteler"_qs);
    ASSERT_TRUE(waitUntil([this, before] { return gridRequests() == before + 3; }));
    // The body is kept: a loop over json()["filters"] would walk a destroyed temporary.
    const Json allSitesBody = server.requestsTo("POST", kCategoryGrid).back().json();
    for (const Json& filter : allSitesBody["filters"]) {
        EXPECT_NE(filter["propertyName"], "siteConfig.id");
    }

    ASSERT_TRUE(waitUntil([this] { return !controller.isLoading(); }));
    press(QStringLiteral("categoryClearFilters"));
    // Clearing the filters causes a single further request, although both a text and a site box
    // are involved.
    ASSERT_TRUE(waitUntil([this, before] { return gridRequests() == before + 4; }));
    EXPECT_EQ(server.requestsTo("POST", kCategoryGrid).back().json()["filters"].size(), 1u);
    EXPECT_EQ(find<AppFormField>(u"categorySearch"_qs)->text(), "");
}

TEST_F(SiteCategoryPageTest, ACategoryOfAPassiveSiteKeepsItsSiteWhenSavedAgain) {
    const Json passiveSite = cmsSiteRow("S9", "Eski Site", true);
    server.seed(kCategories, {cmsCategoryRow("C1", "Kahve", "kahve", passiveSite)});
    open();
    ASSERT_TRUE(waitForCards(1));
    press(categoryCards().at(0), QStringLiteral("categoryCardEdit"));
    ASSERT_TRUE(waitUntil([this] { return controller.pageMode() == PageMode::Update; }));
    // The passive site is not among the offered ones, so the box shows no choice. The site that is
    // sent can't come from the box and has to be kept from the record.
    EXPECT_EQ(find<QComboBox>(u"categoryFormSite"_qs)->currentIndex(), -1);
    name()->setText(u"Kahveler"_qs);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_EQ(writes("PUT").size(), 1u);
    EXPECT_EQ(writes("PUT")[0].json()["siteConfig"]["id"], "S9");
    EXPECT_EQ(writes("PUT")[0].json()["siteConfig"]["siteName"], "Eski Site");
}

TEST_F(SiteCategoryPageTest, ACategoryWithoutSiteCannotBeDeleted) {
    // The null Json leaves the category without a siteConfig.
    server.seed(kCategories, {cmsCategoryRow("C1", "Kahve", "kahve", Json())});
    open();
    ASSERT_TRUE(waitForCards(1));
    press(categoryCards().at(0), QStringLiteral("categoryCardDelete"));
    ASSERT_TRUE(waitUntil([this] { return controller.pageMode() == PageMode::Delete; }));
    // The box is locked while deleting, so the missing site can't be supplied from this form.
    EXPECT_FALSE(find<QComboBox>(u"categoryFormSite"_qs)->isEnabled());
    EXPECT_EQ(find<QWidget>(u"categoryRemoveImage"_qs), nullptr);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil(
        [this] { return snacks->find(u"Lütfen önce bir web sitesi seçin!"_qs).has_value(); }));
    EXPECT_TRUE(writes("DELETE").empty());
    // The refusal leaves the confirmation form open instead of going back to the list.
    EXPECT_EQ(controller.pageMode(), PageMode::Delete);
}

}  // namespace
