// The site configuration page against the test server with real boxes: a new
// site's template and texts, the name rule, a site changed meanwhile, a
// refused deletion's dialogs and where the card's link leads.

#include "screens/cms/site_config_crud_page.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>

#include "cms_record_page_fixture.h"
#include "widgets/cms/site_config_card.h"

namespace {

const char* const kSiteConfigs = "/cms-client-site-config";

class SiteConfigPageTest : public CmsRecordPageTest {
protected:
    // Unlike the other two pages' helpers this one waits for nothing, so a test that needs cards
    // waits for them itself.
    SiteConfigCrudPage* open() { return show(new SiteConfigCrudPage(controller)); }

    QList<SiteConfigCard*> siteCards() const {
        return shown<SiteConfigCard>(QStringLiteral("siteConfigCard"));
    }
    QComboBox* templateChoice() const {
        return find<QComboBox>(QStringLiteral("siteTemplateChoice"));
    }
    std::vector<RecordedRequest> posts() const { return server.requestsTo("POST", kSiteConfigs); }

    SiteConfigController controller;
};

TEST_F(SiteConfigPageTest, ANewSiteStartsOnHyperSpaceAndSendsEveryTextItHas) {
    open();
    press(QStringLiteral("newRecordButton"));
    ASSERT_EQ(controller.pageMode(), PageMode::Create);
    EXPECT_EQ(find<ElidedLabel>(QStringLiteral("formTitle"))->text(), "Yeni Web Sitesi");
    // The box shows the template's label while the saved record holds its key, "hyperspace".
    EXPECT_EQ(templateChoice()->currentText(), "HyperSpace");
    field(u"Site Adı *"_qs)->setText(u"Site A"_qs);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_EQ(posts().size(), 1u);
    const Json sent = posts()[0].json();
    // The id is made on the client's side: a random UUID in lower case without braces, with the
    // version digit 4 at the start of the third group and 8, 9, a or b at the start of the fourth.
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_qs)
                    .match(QString::fromStdString(sent["id"].get<std::string>()))
                    .hasMatch());
    EXPECT_EQ(sent["siteName"], "Site A");
    EXPECT_EQ(sent["templateName"], "hyperspace");
    // Texts the user never touched are sent as empty strings and not left out. A missing key would
    // come back from value() as null and fail the comparison, and the streamed key names the
    // culprit.
    for (const char* key : {"siteUrl", "logoImageUrl", "faviconUrl", "defaultAuthor",
                            "copyrightText", "googleAnalyticsId", "twitterPage",
                            "youtubeChannelId", "instagramPage", "longTitle", "githubRepo"}) {
        EXPECT_EQ(sent.value(key, Json()), "") << key;
    }
    // The return to the list does not mean that its rows have arrived, so the new card is waited
    // for.
    EXPECT_TRUE(waitUntil([this] { return siteCards().size() == 1; }));
}

TEST_F(SiteConfigPageTest, TheUnchosenTemplateStoresVerti) {
    open();
    press(QStringLiteral("newRecordButton"));
    field(u"Site Adı *"_qs)->setText(u"Site A"_qs);
    // Taking the preselected template away sends neither an empty value nor "hyperspace": the key
    // "verti" is stored.
    choose(templateChoice(), u"Seçilmedi"_qs);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_EQ(posts().size(), 1u);
    EXPECT_EQ(posts()[0].json()["templateName"], "verti");
}

TEST_F(SiteConfigPageTest, AnEmptyNameIsRefusedButBlanksAreAName) {
    open();
    press(QStringLiteral("newRecordButton"));
    press(QStringLiteral("submitButton"));
    // The refusal is shown under the field within the press itself, so there is nothing to wait
    // for.
    EXPECT_EQ(field(u"Site Adı *"_qs)->errorText(), "Zorunlu alan");
    EXPECT_EQ(controller.pageMode(), PageMode::Create);
    EXPECT_TRUE(posts().empty());
    // The name is not trimmed, neither for the check nor for storing: two blanks pass as filled in
    // and reach the server as two blanks.
    field(u"Site Adı *"_qs)->setText(u"  "_qs);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_EQ(posts().size(), 1u);
    EXPECT_EQ(posts()[0].json()["siteName"], "  ");
}

TEST_F(SiteConfigPageTest, ASiteMadePassiveMeanwhileIsNotOpenedForEditing) {
    server.seed(kSiteConfigs, {cmsSiteRow("S1", "Site A")});
    open();
    ASSERT_TRUE(waitUntil([this] { return siteCards().size() == 1; }));
    // The list was loaded while the site was active; from here on the request for the single
    // record answers that it is passive. The answer has to be in place before the edit button is
    // pressed, as that press fetches the record.
    server.script("GET", "/cms-client-site-config/S1",
                  ScriptedResponse::json(200, cmsSiteRow("S1", "Site A", true)));
    press(siteCards().at(0), QStringLiteral("siteCardEdit"));
    ASSERT_TRUE(waitForDialogs(1));
    EXPECT_EQ(dialogs(), (QStringList{u"Düzenleme Başarısız: Bu kayıt başka bir kullanıcı/işlem "
                                      u"tarafından değiştirildi veya silindi."_qs}));
    // The form must not open on the outdated row of the list.
    EXPECT_EQ(controller.pageMode(), PageMode::List);
}

TEST_F(SiteConfigPageTest, ARefusedDeletionShowsTheServersTextThenTheGeneralOne) {
    server.seed(kSiteConfigs, {cmsSiteRow("S1", "Site A")});
    open();
    ASSERT_TRUE(waitUntil([this] { return siteCards().size() == 1; }));
    press(siteCards().at(0), QStringLiteral("siteCardDelete"));
    ASSERT_TRUE(waitUntil([this] { return controller.pageMode() == PageMode::Delete; }));
    QLineEdit* name = field(u"Site Adı *"_qs)->lineEdit();
    // Either way of locking the field will do; what matters is that the name can't be edited while
    // deleting.
    EXPECT_TRUE(name->isReadOnly() || !name->isEnabled());
    EXPECT_FALSE(templateChoice()->isEnabled());
    // Replaces the server's own answer, which would have deleted the seeded site, with a refusal
    // that carries a text.
    server.script("DELETE", "/cms-client-site-config/S1",
                  ScriptedResponse::json(400, Json{{"message", "X"}}));
    press(QStringLiteral("submitButton"));
    // Both dialogs are waited for before comparing, since the test is about their order: first the
    // one with the server's "X", then the general one.
    ASSERT_TRUE(waitForDialogs(2));
    EXPECT_EQ(dialogs(), (QStringList{u"İşlem Başarısız: X"_qs,
                                      u"İşlem Başarısız: Bir hata oluştu. Daha sonra tekrar "
                                      u"deneyin"_qs}));
    EXPECT_EQ(controller.pageMode(), PageMode::Delete);
}

TEST_F(SiteConfigPageTest, ACardWithoutNameLogoOrTimeShowsItsPlaceholders) {
    // The row holds nothing but its id and the passive flag, so everything else the card shows has
    // to come from a placeholder or be left out.
    server.seed(kSiteConfigs, {Json{{"id", "S1"}, {"passive", false}}});
    open();
    ASSERT_TRUE(waitUntil([this] { return siteCards().size() == 1; }));
    SiteConfigCard* card = siteCards().at(0);
    EXPECT_EQ(card->findChild<ElidedLabel*>(u"siteName"_qs)->text(), "Başlıksız");
    EXPECT_EQ(card->findChild<ElidedLabel*>(u"siteId"_qs)->text(), "S1");
    // Without a time the label is not created at all, and the same goes for the link without an
    // address; code that uses link() has to expect null.
    EXPECT_EQ(card->findChild<QWidget*>(u"siteUpdateTime"_qs), nullptr);
    EXPECT_EQ(card->link(), nullptr);
}

struct SiteLinkCase {
    const char* name;
    // The address as the record holds it. The card shows it unchanged, even where the link opens a
    // completed one.
    const char* stored;
    std::optional<QString> opened;  // none: nothing opens
};

class SiteLinks : public SiteConfigPageTest, public ::testing::WithParamInterface<SiteLinkCase> {};

TEST_P(SiteLinks, OpenOnlyWebAddressesPrefixingABareHost) {
    Json row = cmsSiteRow("S1", "Site A");
    row["siteUrl"] = GetParam().stored;
    server.seed(kSiteConfigs, {row});
    open();
    ASSERT_TRUE(waitUntil([this] { return siteCards().size() == 1; }));
    ElidedLabel* link = siteCards().at(0)->link();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), QString::fromUtf8(GetParam().stored));
    const QPointF centre = QRectF(link->rect()).center();
    // Only the release is sent, with no press before it, at the centre of the label so that it
    // counts as inside.
    QMouseEvent release(QEvent::MouseButtonRelease, centre, link->mapToGlobal(centre),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(link, &release);
    // sendEvent returns after the label has handled the release, so the recorded addresses can be
    // read at once, also to show that none was opened.
    if (GetParam().opened) {
        EXPECT_EQ(urls.opened, (QList<QUrl>{QUrl(*GetParam().opened)}));
    } else {
        EXPECT_TRUE(urls.opened.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, SiteLinks,
    ::testing::Values(SiteLinkCase{"BareHost", "example.com", u"https://example.com"_qs},
                      SiteLinkCase{"WithScheme", "https://example.com", u"https://example.com"_qs},
                      SiteLinkCase{"PlainHttp", "HTTP://example.com/a", u"HTTP://example.com/a"_qs},
                      SiteLinkCase{"Script", "javascript:alert(1)", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
