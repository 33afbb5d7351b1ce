// The RSS reader and its draft page against the test server: the feeds and
// their items, feeds added and deleted, items of a feed left meanwhile, the
// links that may open, the reshare flow with its busy dialogs, and the draft
// saved as an unpublished post.

#include "screens/cms/rss_reader_screen.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTime>
#include <QTimeZone>

#include "cms_screen_fixture.h"
#include "screens/cms/rss_draft_screen.h"
#include "support/gtest_printers.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/alert_dialog.h"
#include "widgets/app_alert_box.h"
#include "widgets/app_button.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_navigator.h"
#include "widgets/app_switch.h"
#include "widgets/cms/site_choice_field.h"
#include "widgets/app_loader.h"
#include "widgets/elided_label.h"
#include "widgets/text_controller.h"

namespace {

Json rssFeed(const char* id, const char* title) {
    return {{"id", id}, {"title", title ? Json(title) : Json(nullptr)}, {"url", std::string("https://") + id + ".example/feed"}};
}

// The extra keys are merged last and win over the defaults, so {"shared", true} replaces the false
// set here. A key that is neither a default nor in extra, such as publishedAt, is absent from the
// item rather than null.
Json rssItem(const char* title, const char* link, Json extra = Json::object()) {
    Json item{{"title", title ? Json(title) : Json(nullptr)}, {"link", link}, {"shared", false}};
    item.update(extra);
    return item;
}

size_t rssRequestsTo(const TestAppServer& server, const std::string& method, const std::string& path) {
    return server.requestsTo(method, path).size();
}

// Seeds have to be in place before open(), because opening the screen already loads the feeds and
// the first feed's items. The helpers that read cards go through the reader pointer, so they may
// only run after open().
class RssReaderScreenTest : public CmsScreenTest {
protected:
    // A test that stops at a failed ASSERT may leave an answer held. This body runs before the
    // base fixture is torn down, so the release still finds the server alive.
    ~RssReaderScreenTest() override {
        // Any dialog left open goes with its window's children.
        server.releaseHeld();
    }

    RssReaderScreen* open() {
        reader = new RssReaderScreen;
        navigator = show(new AppNavigator(reader));
        // Both flags are awaited because the items can only be asked for once the feeds are known.
        // EXPECT is used since ASSERT would need a void function, so after a timeout the test goes
        // on and fails at its own checks.
        EXPECT_TRUE(waitUntil([&] { return !reader->isLoadingFeeds() && !reader->isLoadingItems(); }));
        return reader;
    }

    void seedFeeds() {
        server.seed("/cms-client-rss/feeds", {rssFeed("F1", "Kahve"), rssFeed("F2", nullptr)});
        server.seed("/cms-client-rss/items/F1", {rssItem("Bir", "https://a.example/1")});
        server.seed("/cms-client-rss/items/F2", {rssItem("İki", "https://b.example/2")});
    }

    // The path the reader asks for, feeds/F1/items, differs from the key the items are seeded
    // under, items/F1. Counts must use the former.
    size_t itemRequests(const char* feed) const {
        return rssRequestsTo(server, "GET", std::string("/cms-client-rss/feeds/") + feed + "/items");
    }

    // Titles come in card order, so a single list comparison checks number, order and content at
    // once.
    QStringList cardTitles() const {
        QStringList titles;
        for (RssItemCard* card : reader->itemCards()) {
            titles.append(card->title());
        }
        return titles;
    }

    // Starts a reshare of the first card and waits for the dialog it shows.
    template <typename Dialog>
    Dialog* reshareFirst() {
        // At least one card must be shown: value(0) gives a null pointer for an empty list, and
        // the click would go through it.
        reader->itemCards().value(0)->reshareButton()->click();
        return waitForDialog<Dialog>();
    }

    RssReaderScreen* reader = nullptr;
    AppNavigator* navigator = nullptr;
};

TEST_F(RssReaderScreenTest, WithoutFeedsTheAlertShowsAndNoItemsAreAsked) {
    open();
    EXPECT_TRUE(reader->emptyAlert()->isVisible());
    EXPECT_FALSE(reader->deleteButton()->isEnabled());
    EXPECT_FALSE(reader->selectedFeedId().has_value());
    // Searching for the "/items" part instead of a full path catches a request for any feed id, an
    // empty one included.
    for (const RecordedRequest& request : server.requests()) {
        EXPECT_EQ(request.path.find("/items"), std::string::npos) << request.path;
    }
}

TEST_F(RssReaderScreenTest, TheFirstFeedIsChosenAndItsItemsShowAsPlainText) {
    server.seed("/cms-client-rss/feeds", {rssFeed("F1", "Kahve"), rssFeed("F2", nullptr)});
    // Each item covers other fallbacks. The first has markup that must appear literally; the
    // second has no title, an unreadable date and an empty summary; the third has no link, a null
    // date and a number as summary.
    server.seed("/cms-client-rss/items/F1",
                {rssItem("<b>Başlık</b>", "https://a.example/1",
                         {{"publishedAt", "2024-05-03T09:05:00Z"}, {"summary", "<script>x</script>"}, {"shared", true}}),
                 rssItem(nullptr, "https://a.example/2", {{"publishedAt", "dün"}, {"summary", ""}}),
                 rssItem("Bağlantısız", "", {{"publishedAt", nullptr}, {"summary", 42}})});
    open();
    EXPECT_FALSE(reader->emptyAlert()->isVisible());
    EXPECT_EQ(reader->selectedFeedId(), std::optional<QString>(u"F1"_qs));
    QComboBox* feeds = reader->feedField()->comboBox();
    ASSERT_EQ(feeds->count(), 2);
    EXPECT_EQ(feeds->itemText(1), u"https://F2.example/feed"_qs) << "a feed without title shows its address";
    EXPECT_EQ(feeds->currentIndex(), 0);
    EXPECT_TRUE(reader->deleteButton()->isEnabled());

    const QList<RssItemCard*> cards = reader->itemCards();
    ASSERT_EQ(cards.size(), 3);
    // The expected text is converted to local time here too, so the test holds in any time zone:
    // on a machine at UTC+3, 09:05 UTC reads 12:05.
    const QString local = QDateTime(QDate(2024, 5, 3), QTime(9, 5), QTimeZone::utc())
                              .toLocalTime()
                              .toString(u"dd.MM.yyyy HH:mm"_qs);
    // Rows match the cards by position. The second shows its link as title, and the third, without
    // a link, has both buttons disabled while its summary 42 is shown as the text "42".
    const struct {
        QString title, date, summary;
        bool chip, actions;
    } expected[] = {
        {u"<b>Başlık</b>"_qs, local, u"<script>x</script>"_qs, true, true},
        {u"https://a.example/2"_qs, QString(), QString(), false, true},
        {u"Bağlantısız"_qs, QString(), u"42"_qs, false, false},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cards[i]->title(), expected[i].title);
        EXPECT_EQ(cards[i]->dateLine(), expected[i].date);
        EXPECT_EQ(cards[i]->summary(), expected[i].summary);
        EXPECT_EQ(cards[i]->showsSharedChip(), expected[i].chip);
        EXPECT_EQ(cards[i]->reshareButton()->isEnabled(), expected[i].actions);
        EXPECT_EQ(cards[i]->openButton()->isEnabled(), expected[i].actions);
    }
}

TEST_F(RssReaderScreenTest, ItemsOfAFeedLeftMeanwhileAreDropped) {
    seedFeeds();
    open();
    ASSERT_EQ(cardTitles(), QStringList{u"Bir"_qs});
    // Scripted only after open(), so the first load still got the seeded "Bir" and the held answer
    // meets the next F1 request.
    server.script("GET", "/cms-client-rss/feeds/F1/items",
                  ScriptedResponse::held(ScriptedResponse::json(200, Json::array({rssItem("Eski", "https://a.example/x")}))));
    // F1 is already the chosen feed; choosing it again still starts a fresh load, which the held
    // answer then keeps open.
    reader->chooseFeed(u"F1"_qs);
    // The F1 request must have reached the server before the switch to F2, otherwise the later
    // release could find nothing to let go and no late answer would be tested.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    EXPECT_TRUE(reader->itemCards().isEmpty()) << "the list empties while it loads";
    EXPECT_TRUE(reader->itemsLoader()->isVisible());
    reader->chooseFeed(u"F2"_qs);
    // Loading ends here although the F1 answer is still held, so the flag follows the newest
    // request and not the abandoned one.
    ASSERT_TRUE(waitUntil([&] { return !reader->isLoadingItems(); }));
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 0; }));
    // Gives the late F1 answer a chance to be handled before the check that "Eski" has not
    // replaced "İki".
    QCoreApplication::processEvents();
    EXPECT_EQ(cardTitles(), QStringList{u"İki"_qs});
    EXPECT_FALSE(reader->isLoadingItems());
}

TEST_F(RssReaderScreenTest, AddingAFeed) {
    // An empty answer leaves the request to the server's normal handling, and an empty selected
    // marks the row that must succeed. That row comes last because it adds a third feed, while the
    // failing rows expect F1 to stay chosen.
    const struct {
        const char* name;
        std::optional<ScriptedResponse> answer;
        QStringList bars;
        std::optional<QString> selected;
    } cases[] = {
        {"a 201 is no success", ScriptedResponse::json(201, {{"id", "N1"}, {"url", "x"}}),
         {u"!Feed eklenemedi."_qs}, u"F1"_qs},
        {"a 201 with the server's message", ScriptedResponse::json(201, {{"message", "Zaten ekli"}}),
         {u"!Zaten ekli"_qs}, u"F1"_qs},
        {"the server's message", ScriptedResponse::json(400, {{"message", "Adres okunamadı"}}),
         {u"!Adres okunamadı"_qs}, u"F1"_qs},
        {"added, chosen and read", std::nullopt, {}, std::nullopt},
    };
    seedFeeds();
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answer) {
            server.script("POST", "/cms-client-rss/feeds", *c.answer);
        }
        // Requests pile up over the rounds, so each round waits for one more than the count taken
        // before its click.
        const size_t posts = rssRequestsTo(server, "POST", "/cms-client-rss/feeds");
        reader->addButton()->click();
        auto* dialog = waitForDialog<RssAddFeedDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->titleLabel()->text(), u"RSS / Atom Ekle"_qs);
        // The surrounding blanks must be gone from the request body compared below.
        dialog->field()->setText(u"  https://yeni.example/feed  "_qs);
        dialog->addButton()->click();
        // The success row expects no bars, a condition already true before anything happens, so it
        // also waits for the third feed. Failing rows wait for their one bar instead.
        ASSERT_TRUE(waitUntil([&] {
            return rssRequestsTo(server, "POST", "/cms-client-rss/feeds") == posts + 1 && !reader->isLoadingFeeds() &&
                   !reader->isLoadingItems() && topDialog<OverlayDialog>() == nullptr &&
                   bars().size() == c.bars.size() && (c.selected || reader->feeds().size() == 3);
        }));
        EXPECT_EQ(server.requestsTo("POST", "/cms-client-rss/feeds").back().json(),
                  (Json{{"url", "https://yeni.example/feed"}}));
        // One more turn of the event loop lets a surplus bar appear before the exact comparison.
        QCoreApplication::processEvents();
        EXPECT_EQ(bars(), c.bars);
        if (c.selected) {
            EXPECT_EQ(reader->selectedFeedId(), c.selected);
        } else {
            ASSERT_EQ(reader->feeds().size(), 3u);
            // The server assigns the id, so it is read back from the list, where the new feed
            // stands last.
            const QString added = QString::fromStdString(reader->feeds().back()["id"].get<std::string>());
            EXPECT_EQ(reader->selectedFeedId(), std::optional<QString>(added));
            // Exactly one load: the added feed is read once, not again by the selection change.
            EXPECT_EQ(itemRequests(added.toUtf8().constData()), 1u);
        }
        // Bars left over would be counted in the next round and break its wait on the number of
        // bars.
        clearSnackBars(&window);
    }
}

TEST_F(RssReaderScreenTest, DeletingTheChosenFeedChoosesTheFirstLeft) {
    seedFeeds();
    open();
    // The second feed is chosen first, so that the deletion has to move the selection back to F1.
    reader->chooseFeed(u"F2"_qs);
    ASSERT_TRUE(waitUntil([&] { return !reader->isLoadingItems(); }));
    reader->deleteButton()->click();
    auto* confirm = waitForDialog<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->textLabel()->text(), u"Bu feed aboneliği silinsin mi?"_qs);
    confirm->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return rssRequestsTo(server, "DELETE", "/cms-client-rss/feeds/F2") == 1; }));
    // The loading flag alone could still be false before any reload starts; the shrunken feed list
    // shows that the deletion has been taken in.
    ASSERT_TRUE(waitUntil([&] { return reader->feeds().size() == 1 && !reader->isLoadingItems(); }));
    EXPECT_EQ(reader->selectedFeedId(), std::optional<QString>(u"F1"_qs));
    EXPECT_EQ(cardTitles(), QStringList{u"Bir"_qs});
}

TEST_F(RssReaderScreenTest, OnlyWebLinksOpen) {
    server.seed("/cms-client-rss/feeds", {rssFeed("F1", "Kahve")});
    // All four links are non-empty, so what separates them is the scheme: one of the app's own, a
    // local file, a script and https.
    server.seed("/cms-client-rss/items/F1", {rssItem("a", "velkora://callback?code=x"), rssItem("b", "file:///etc/passwd"),
                                             rssItem("c", "javascript:alert(1)"), rssItem("d", "https://a.example/yazi?x=1")});
    open();
    const QList<RssItemCard*> cards = reader->itemCards();
    ASSERT_EQ(cards.size(), 4);
    for (RssItemCard* card : cards) {
        card->openButton()->click();
    }
    QCoreApplication::processEvents();
    // Comparing the whole list proves both halves: the https link opened with its query intact,
    // and the other three clicks opened nothing.
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(u"https://a.example/yazi?x=1"_qs)});
}

TEST_F(RssReaderScreenTest, AProtectedPageIsExplainedAndNeverConverted) {
    // The message is put together from parts: the server's reason or a default sentence when it is
    // null, the vendor paragraph only when a vendor is given, and a fixed closing sentence.
    const struct {
        Json check;
        QString text;
    } cases[] = {
        {{{"kind", "BLOCKED"}, {"reason", "Doğrulama istiyor."}, {"vendor", "Kalkan"}},
         u"Doğrulama istiyor.\n\nTespit edilen koruma: Kalkan\n\nKorumalı sayfalar için atlatma denenmez."_qs},
        {{{"kind", "UNKNOWN"}, {"reason", nullptr}},
         u"Kaynak otomatik okumaya izin vermiyor.\n\nKorumalı sayfalar için atlatma denenmez."_qs},
    };
    seedFeeds();
    open();
    for (const auto& c : cases) {
        server.script("POST", "/cms-client-rss/check", ScriptedResponse::json(200, c.check));
        auto* dialog = reshareFirst<AlertDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->titleLabel()->text(), u"Yeniden paylaşılamaz"_qs);
        EXPECT_EQ(dialog->text(), c.text);
        // The busy dialog of the check must already be closed when the alert stands on top.
        EXPECT_EQ(topDialog<RssBusyDialog>(), nullptr);
        dialog->dismiss();
        // The next round clicks the same card again, so the current reshare has to be over first.
        ASSERT_TRUE(waitUntil([&] { return !reader->isResharing(); }));
    }
    EXPECT_EQ(server.requestsTo("POST", "/cms-client-rss/check").back().json(), (Json{{"url", "https://a.example/1"}}));
    EXPECT_EQ(rssRequestsTo(server, "POST", "/cms-client-rss/draft"), 0u);
}

TEST_F(RssReaderScreenTest, TheBusyDialogHoldsOnlyWhileARequestRuns) {
    seedFeeds();
    open();
    // The status is 200 but the body is HTML, so the failure comes from an answer that cannot be
    // read, not from the status. Holding it keeps the busy dialog up long enough to be examined.
    server.script("POST", "/cms-client-rss/check",
                  ScriptedResponse::held(ScriptedResponse::text(200, "<html>", "text/html")));
    auto* busy = reshareFirst<RssBusyDialog>();
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(busy->text(), u"Bot koruması test ediliyor…"_qs);
    EXPECT_FALSE(busy->isBarrierDismissible());
    // A release before the request arrives would leave it held for good.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return !reader->isResharing(); }));
    ASSERT_TRUE(waitUntil([&] { return topDialog<OverlayDialog>() == nullptr; }));
    EXPECT_EQ(bars(), QStringList{u"!Test yapılamadı."_qs});

    // Confirmed, the draft request fails: no busy dialog is left behind.
    clearSnackBars(&window);
    // Only the draft request is scripted this time; the check gets the server's normal answer,
    // which leads on to the confirmation.
    server.script("POST", "/cms-client-rss/draft", ScriptedResponse::held(ScriptedResponse::text(200, "<html>", "text/html")));
    auto* confirm = reshareFirst<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->textLabel()->text(),
              u"\"Bir\" sayfasının içeriği işlenip sitenizde YAYINLANMAMIŞ (taslak) yeni bir yazı olarak kaydedilecek. "
              "Kaynak bağlantısı yazının sonuna eklenir.\n\nKaynağın kullanım/telif koşullarına uymak sizin "
              "sorumluluğunuzdadır."_qs);
    confirm->confirmButton()->click();
    busy = waitForDialog<RssBusyDialog>();
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(busy->text(), u"İçerik işleniyor…"_qs);
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return !reader->isResharing(); }));
    ASSERT_TRUE(waitUntil([&] { return topDialog<OverlayDialog>() == nullptr; }));
    EXPECT_EQ(bars(), QStringList{u"!İçerik işlenemedi."_qs});
    // Depth 1 means the reader is still the only page: the failed conversion opened no draft.
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(RssReaderScreenTest, ACancelledConfirmationConvertsNothing) {
    seedFeeds();
    open();
    auto* confirm = reshareFirst<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    confirm->cancelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !reader->isResharing(); }));
    // The check has run by now, but the page is converted only after the confirmation, so
    // cancelling must leave no draft request.
    EXPECT_EQ(rssRequestsTo(server, "POST", "/cms-client-rss/draft"), 0u);
    EXPECT_EQ(navigator->depth(), 1);
}

// The whole reshare: the draft saved as a post with the switch on, the body's
// raw HTML escaped, then the item marked shared; a failed mark still counts.
TEST_F(RssReaderScreenTest, AResharedItemBecomesAnUnpublishedPost) {
    seedSites({cmsSiteJson("S1", "Kahve")});
    server.seed("/cms-client-category",
                {{{"id", "C1"}, {"passive", false}, {"name", "Haberler"}, {"siteConfig", cmsSiteJson("S1", "Kahve")}}});
    seedFeeds();
    // The markdown mixes a heading and a list, which must survive, with a script block and an
    // inline iframe, which must not stay live tags.
    server.script("POST", "/cms-client-rss/draft",
                  ScriptedResponse::json(200, {{"title", "Soğuk Demleme"},
                                               {"markdown", "## Ara başlık\n\n<script>alert(1)</script>\n\n- bir\n"
                                                            "- iki\n\nMetin <iframe src=\"https://x.example\"></iframe> sonu"},
                                               {"description", "Kısa"}}));
    // The post itself is saved normally; only marking the item as shared fails, so the two
    // outcomes can be told apart.
    server.script("POST", "/cms-client-rss/shared", ScriptedResponse::json(500, Json::object()));
    open();
    auto* confirm = reshareFirst<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    confirm->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return navigator->depth() == 2; }));
    auto* draft = qobject_cast<RssDraftScreen*>(navigator->currentPage());
    ASSERT_NE(draft, nullptr);
    ASSERT_TRUE(waitUntil([&] { return draft->siteId() == std::optional<QString>(u"S1"_qs); })) << "one site: chosen";
    // The categories load on their own, and C1 can only be chosen once it is in the dropdown.
    ASSERT_TRUE(waitUntil([&] { return draft->categoryField()->comboBox()->count() == 1; }));
    EXPECT_EQ(draft->titleField()->text(), u"Soğuk Demleme"_qs);
    EXPECT_TRUE(draft->aiSwitch()->isChecked());
    draft->chooseCategory(u"C1"_qs);
    draft->instructionField()->setText(u"  Türkçeye çevir  "_qs);
    // Taken before saving, because the return to the reader loads the items of F1 once more and
    // the wait below looks for exactly that one.
    const size_t itemLoads = itemRequests("F1");
    draft->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return navigator->depth() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return itemRequests("F1") == itemLoads + 1 && !reader->isLoadingItems(); }));

    const auto saved = server.requestsTo("POST", "/cms-client-post");
    ASSERT_EQ(saved.size(), 1u);
    const Json post = saved[0].json();
    EXPECT_EQ(post["title"], "Soğuk Demleme");
    // The slug is derived from the title: lower case, "ğ" turned into "g" and the space into a
    // hyphen.
    EXPECT_EQ(post["slug"], "soguk-demleme");
    EXPECT_EQ(post["published"], false);
    EXPECT_EQ(post["description"], "Kısa");
    EXPECT_EQ(post["aiWillEditPost"], true);
    // The fixed instruction comes first and the user's text is appended after "Ek talimat
    // (öncelikli): " with its outer blanks removed.
    EXPECT_EQ(post["aiDescription"],
              "Metni kaynağa sadık kalarak ama özgün cümlelerle yeniden yaz; bilgi ekleme veya uydurma. Sondaki "
              "\"Kaynak\" bağlantısını aynen koru. Ek talimat (öncelikli): Türkçeye çevir");
    EXPECT_EQ(post["author"], "Editör");
    EXPECT_EQ(post["category"]["id"], "C1");
    const std::string body = post["markdownContent"].get<std::string>();
    EXPECT_NE(body.find("## Ara başlık"), std::string::npos) << body;
    EXPECT_NE(body.find("- bir"), std::string::npos) << body;
    // The script's text is still there, so raw HTML is escaped and not cut out.
    EXPECT_NE(body.find("alert(1)"), std::string::npos) << body;
    EXPECT_NE(body.find("iframe src="), std::string::npos) << body;
    // Each "<" must follow a backslash: "\<script>" passes, a bare "<script>" fails. The at > 0
    // test comes first because at - 1 would wrap around for a tag at the very start.
    for (size_t at = body.find('<'); at != std::string::npos; at = body.find('<', at + 1)) {
        EXPECT_TRUE(at > 0 && body[at - 1] == '\\') << "a raw tag at " << at << ": " << body;
    }

    const auto shared = server.requestsTo("POST", "/cms-client-rss/shared");
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].json()["url"], "https://a.example/1");
    EXPECT_TRUE(shared[0].json()["postId"].is_string());
    EXPECT_EQ(bars(), QStringList{u"Taslak olarak kaydedildi"_qs}) << "a failed mark is not told";
}

// The draft page is opened directly, without the reader or a navigator. Two sites with one
// category each keep any site from being preselected and make the category depend on the site.
class RssDraftScreenTest : public CmsScreenTest {
protected:
    RssDraftScreen* open(Json draft = {{"title", "Başlık"}, {"markdown", "Metin"}}) {
        seedSites({cmsSiteJson("S1", "Bir"), cmsSiteJson("S2", "İki")});
        server.seed("/cms-client-category",
                    {{{"id", "C1"}, {"passive", false}, {"name", "Haberler"}, {"siteConfig", cmsSiteJson("S1", "Bir")}},
                     {{"id", "C2"}, {"passive", false}, {"name", "Duyurular"}, {"siteConfig", cmsSiteJson("S2", "İki")}}});
        auto* screen = show(new RssDraftScreen(u"https://a.example/1"_qs, std::move(draft)));
        EXPECT_TRUE(waitUntil([&] { return !siteController.isLoading() && !categoryController.isLoading(); }));
        return screen;
    }
};

TEST_F(RssDraftScreenTest, TheSaveChecksComeInOrder) {
    RssDraftScreen* screen = open();
    EXPECT_FALSE(screen->siteId().has_value()) << "two sites: none chosen";
    // All rows run on the same screen, so choices carry over from one to the next. Row one has
    // neither site, category nor title and must complain about the site alone; row four has a
    // valid title but loses its category by moving to S2.
    const struct {
        const char* site;
        const char* category;
        const char* thenSite;
        QString title;
        QString bar;
    } cases[] = {
        {nullptr, nullptr, nullptr, QString(), u"!Öncelikle Web Siteyi Seçiniz"_qs},
        {"S1", nullptr, nullptr, QString(), u"!Kategori Boş Olamaz"_qs},
        {"S1", "C1", nullptr, u"   "_qs, u"!Başlık Boş Olamaz"_qs},
        {"S1", "C1", "S2", u"Başlık"_qs, u"!Kategori Boş Olamaz"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bar.toStdString());
        if (c.site) {
            screen->chooseSite(QString::fromLatin1(c.site));
        }
        if (c.category) {
            screen->chooseCategory(QString::fromLatin1(c.category));
        }
        // The second site is chosen after the category, so that there is a category to drop.
        if (c.thenSite) {
            screen->chooseSite(QString::fromLatin1(c.thenSite));
            EXPECT_FALSE(screen->categoryId().has_value()) << "a site change drops the category";
        }
        screen->titleField()->setText(c.title);
        runCoroutine(screen->save());
        // A single bar shows that saving stops at the first failed check instead of reporting them
        // all.
        EXPECT_EQ(bars(), QStringList{c.bar});
        clearSnackBars(&window);
    }
    EXPECT_EQ(server.requestsTo("POST", "/cms-client-post").size(), 0u);
}

TEST_F(RssDraftScreenTest, WithTheSwitchOffThePostCarriesNoInstruction) {
    // A null title becomes an empty field, while the number 5 given as markdown is shown as the
    // text "5".
    RssDraftScreen* screen = open({{"title", nullptr}, {"markdown", 5}});
    EXPECT_EQ(screen->titleField()->text(), QString());
    EXPECT_EQ(screen->bodyField()->text(), u"5"_qs);
    screen->chooseSite(u"S1"_qs);
    // Two categories are seeded but only C1 belongs to S1, so the dropdown is filtered by the
    // chosen site.
    ASSERT_EQ(screen->categoryField()->comboBox()->count(), 1);
    screen->chooseCategory(u"C1"_qs);
    screen->titleField()->setText(u"Yeni Yazı"_qs);
    screen->aiSwitch()->setChecked(false);
    EXPECT_FALSE(screen->instructionField()->isVisible());
    runCoroutine(screen->save());
    const auto saved = server.requestsTo("POST", "/cms-client-post");
    ASSERT_EQ(saved.size(), 1u);
    const Json post = saved[0].json();
    EXPECT_EQ(post["aiWillEditPost"], false);
    // Leaving the key out and sending null are both accepted; only an actual instruction would be
    // wrong.
    EXPECT_TRUE(!post.contains("aiDescription") || post["aiDescription"].is_null());
    EXPECT_EQ(post["description"], "") << "no description in the draft";
    // Blank user text counts as none: the result is the fixed instruction alone, without the "Ek
    // talimat" part.
    EXPECT_EQ(RssDraftScreen::aiDescription(u"  "_qs), RssDraftScreen::kAiInstruction);
}

}  // namespace
