// The post list and editor against the test server with real boxes: the
// slug, the save checks, pictures and embed code in the body, the AI switch,
// a body that can't be read, a rich-result choice left unsaved, the delete
// and publish flows, the date range, the card's address and tags, and paging.

#include "screens/cms/post_crud_page.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTest>
#include <QTextList>

#include "cms_record_page_fixture.h"
#include "support/screen_window.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/ai_edit_post_toggle.h"
#include "widgets/ai_info_panel.h"
#include "widgets/app_button.h"
#include "widgets/cms/media_library_dialog.h"
#include "widgets/cms/post_card.h"
#include "widgets/cms/text_prompt_dialog.h"
#include "widgets/date_range_picker_dialog.h"

namespace {

// The tests work the page through its real widgets, found by object name, and read the outcome
// from the requests the server recorded, the controllers' state and the message bars. The
// fixture's controllers are the ones in the registry, so a filter set on the post controller
// before the page opens is the filter the page starts with. A test usually seeds posts, opens the
// page, waits for the cards, then edits, saves or cancels and waits for the list to return. The
// address and tag tests near the end call the card's static functions directly and need neither
// page nor server.
const char* const kPosts = "/cms-client-post";
const char* const kPostGrid = "/cms-client-post/grid";
const char* const kPostImages = "/cms-images/S1";

// The default author is what a new post of this site gets in its author field, and the address is
// the host part of a card's link.
Json postSite(const char* id, const char* name, const char* url = "example.com") {
    return {{"id", id}, {"passive", false}, {"siteName", name}, {"siteUrl", url},
            {"defaultAuthor", "Editör"}};
}

// The nested site uses its id as its name too. The category filter and the form tell sites apart
// by id, so the tests don't depend on that name.
Json postCategory(const char* id, const char* name, const char* siteId) {
    return {{"id", id}, {"passive", false}, {"name", name},
            {"siteConfig", postSite(siteId, siteId)}};
}

// A published post of S1 in category C1. Keys in extra replace the defaults or add to them, so a
// test names just the fields it is about.
Json postRow(const char* id, const char* title, Json extra = Json::object()) {
    Json row{{"id", id},           {"passive", false},
             {"title", title},     {"slug", "eski-slug"},
             {"published", true},  {"date", "2026-03-10T10:00:00.000"},
             {"siteConfig", postSite("S1", "Site A")},
             {"category", postCategory("C1", "Haberler", "S1")}};
    for (auto& [key, value] : extra.items()) {
        row[key] = value;
    }
    return row;
}

// Each override is declared after its controller, so it is set up once the controller exists and
// undone before the controller goes. The services those controllers use live in the base fixture
// and outlast both.
class PostPageTest : public CmsRecordPageTest {
protected:
    void SetUp() override {
        CmsRecordPageTest::SetUp();
        server.seed("/cms-client-site-config",
                    {postSite("S1", "Site A"), postSite("S2", "Site B"), postSite("S3", "Site C")});
        // S1 has two categories, S2 has one and S3 has none. "Haberler" exists under both S1 and
        // S2, so choosing it by its text gives the right id only if the box is limited to the
        // chosen site.
        server.seed("/cms-client-category",
                    {postCategory("C1", "Haberler", "S1"), postCategory("C2", "Duyurular", "S1"),
                     postCategory("C3", "Haberler", "S2")});
    }

    // The role is set before the page is built, and the page asks for it through the callback
    // instead of keeping a copy. The wait expects exactly the three seeded sites, and it does not
    // cover the posts, which tests await with waitForCards.
    PostCrudPage* open(bool admin = true) {
        isAdmin = admin;
        auto* shownPage = show(new PostCrudPage([this] { return isAdmin; }));
        EXPECT_TRUE(waitUntil([this] { return sites.siteConfigs().size() == 3; }));
        return shownPage;
    }
    // The cast is unchecked: it holds because open() shows a PostCrudPage, so open() has to come
    // first.
    PostCrudPage* postPage() const { return static_cast<PostCrudPage*>(page); }
    QList<PostCard*> postCards() const { return shown<PostCard>(QStringLiteral("postCard")); }
    bool waitForCards(int count) {
        return waitUntil([this, count] { return postCards().size() == count; });
    }
    // The card must already be there, since at() does not allow an index past the end; call
    // waitForCards first. The wait for update mode makes sure the form is open before a test
    // touches its fields.
    void edit(int card) {
        press(postCards().at(card), QStringLiteral("postCardEdit"));
        ASSERT_TRUE(waitUntil([this] { return posts.pageMode() == PageMode::Update; }));
    }
    // The list is loaded by POST requests to the grid path, which lies under the same prefix as a
    // create. Leaving them out means that a POST counted here is a save.
    std::vector<RecordedRequest> writes(const char* method) const {
        return writesUnder(method, kPosts, kPostGrid);
    }
    // Chooses `urls` in the media library the page opened.
    void chooseInLibrary(const QStringList& chosen) {
        auto* library = waitForDialogOn<MediaLibraryDialog>(window);
        ASSERT_NE(library, nullptr);
        // The library loads its pictures after it opens, so nothing is chosen until that has
        // ended. The order of the choices is the order in which the pictures are inserted.
        ASSERT_TRUE(waitUntil([library] { return !library->isLoading(); }));
        for (const QString& url : chosen) {
            library->toggleSelection(url);
        }
        library->insertButton()->click();
        QApplication::processEvents();
    }
    QString markdown() const { return postPage()->body()->toMarkdown(); }

    SiteConfigController sites;
    Registry::ScopedOverride<SiteConfigController> sitesControllerIn{sites};
    SiteCategoryController categories;
    Registry::ScopedOverride<SiteCategoryController> categoriesControllerIn{categories};
    PostController posts;
    Registry::ScopedOverride<PostController> postsControllerIn{posts};
    bool isAdmin = true;
};

TEST_F(PostPageTest, TheSlugFollowsTheTitleOnlyWhileCreating) {
    server.seed(kPosts, {postRow("P1", "Eski Başlık")});
    open();
    press(QStringLiteral("newRecordButton"));
    field(u"İçerik Başlığı"_qs)->setText(u"Yeni Ürün Çıktı / Bölüm 2"_qs);
    // Turkish letters become their plain counterparts, and the space, slash and space each turn
    // into a hyphen, which gives the three in a row.
    EXPECT_EQ(field(u"Slug (URL)"_qs)->text(), u"yeni-urun-cikti---bolum-2"_qs);
    press(QStringLiteral("cancelButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_TRUE(waitForCards(1));
    edit(0);
    // The stored slug is part of an address that may already be in use, so a new title leaves it
    // alone when an existing post is edited.
    field(u"İçerik Başlığı"_qs)->setText(u"Yepyeni Başlık"_qs);
    EXPECT_EQ(field(u"Slug (URL)"_qs)->text(), u"eski-slug"_qs);
}

TEST_F(PostPageTest, TheSaveChecksComeInTheirOrderAndBlanksAreATitle) {
    open();
    press(QStringLiteral("newRecordButton"));
    // Three sites and no site filter: the new post has no site and no category.
    EXPECT_EQ(postPage()->formSiteId(), QString());
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([this] { return snacks->contains(u"Öncelikle Web Siteyi Seçiniz"_qs); }));
    EXPECT_TRUE(snacks->find(u"Öncelikle Web Siteyi Seçiniz"_qs)->isError);

    choose(find<QComboBox>(u"postFormSite"_qs), u"Site A"_qs);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([this] { return snacks->contains(u"Kategori Boş Olamaz"_qs); }));
    // The title is empty as well, but the missing category ends the save before the title is
    // checked, so the field shows no error yet.
    EXPECT_FALSE(field(u"İçerik Başlığı"_qs)->errorText().has_value());

    choose(find<QComboBox>(u"postFormCategory"_qs), u"Duyurular"_qs);
    press(QStringLiteral("submitButton"));
    EXPECT_EQ(field(u"İçerik Başlığı"_qs)->errorText(), u"Zorunlu"_qs);
    EXPECT_TRUE(writes("POST").empty());

    // Three blanks count as a title and are sent untrimmed. Of the four presses of the save button
    // this is the first to reach the server, hence the single POST below.
    field(u"İçerik Başlığı"_qs)->setText(u"   "_qs);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_EQ(writes("POST").size(), 1u);
    const Json sent = writes("POST")[0].json();
    EXPECT_EQ(sent["title"], "   ");
    EXPECT_EQ(sent["siteConfig"]["id"], "S1");
    EXPECT_EQ(sent["category"]["id"], "C2");
    EXPECT_EQ(sent["published"], true);
}

TEST_F(PostPageTest, ANewPostTakesTheFilterSiteItsAuthorAndItsOnlyCategory) {
    // Replaces the fixture's categories so that S1 has just one, which the form can then choose by
    // itself. The entry of S2 must not count as a second choice.
    server.seed("/cms-client-category", {postCategory("C1", "Haberler", "S1"),
                                         postCategory("C3", "Haberler", "S2")});
    posts.selectedSiteId.set(u"S1"_qs);
    open();
    press(QStringLiteral("newRecordButton"));
    EXPECT_EQ(postPage()->formSiteId(), u"S1"_qs);
    EXPECT_EQ(postPage()->formCategoryId(), std::optional<QString>(u"C1"_qs));
    EXPECT_EQ(field(u"Yazar"_qs)->text(), u"Editör"_qs);
}

TEST_F(PostPageTest, AFixedPageIsSavedWithoutItsCategory) {
    posts.selectedSiteId.set(u"S1"_qs);
    // S1 has two categories here, so the form can't pick one by being the only one; C2 comes from
    // the list's filter.
    posts.selectedCategoryId.set(u"C2"_qs);
    open();
    press(QStringLiteral("newRecordButton"));
    EXPECT_EQ(postPage()->formCategoryId(), std::optional<QString>(u"C2"_qs));
    field(u"İçerik Başlığı"_qs)->setText(u"Hakkımızda"_qs);
    find<QCheckBox>(u"postConstantPage"_qs)->setChecked(true);
    // Ticking the fixed page box takes the category box out of the form.
    EXPECT_EQ(find<QComboBox>(u"postFormCategory"_qs), nullptr);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_EQ(writes("POST").size(), 1u);
    const Json sent = writes("POST")[0].json();
    // The key is absent altogether, although C2 had been chosen before the box was ticked.
    EXPECT_FALSE(sent.contains("category"));
    EXPECT_EQ(sent["constantPage"], true);
}

TEST_F(PostPageTest, LibraryPicturesGoInAtTheCaretOneUnderAnother) {
    server.seed(kPostImages, {"https://cdn.example.com/u1.jpg", "https://cdn.example.com/u2.jpg",
                              "https://cdn.example.com/u3.jpg"});
    posts.selectedSiteId.set(u"S1"_qs);
    open();
    press(QStringLiteral("newRecordButton"));
    ASSERT_NE(postPage()->editor(), nullptr);
    press(QStringLiteral("richMediaLibrary"));
    chooseInLibrary({u"https://cdn.example.com/u1.jpg"_qs, u"https://cdn.example.com/u2.jpg"_qs,
                     u"https://cdn.example.com/u3.jpg"_qs});
    ASSERT_TRUE(waitUntil([this] { return markdown().contains(u"u3"_qs); }));
    // Each picture is a paragraph of its own, in the order of choice, with an empty line between
    // them.
    EXPECT_EQ(markdown(), u"![](https://cdn.example.com/u1.jpg)\n\n"
                          "![](https://cdn.example.com/u2.jpg)\n\n"
                          "![](https://cdn.example.com/u3.jpg)\n\n"_qs);
    const QTextCursor caret = postPage()->editor()->textEdit()->textCursor();
    // Blocks count from zero, so the caret is in the third one, at the end of the last picture.
    EXPECT_EQ(caret.blockNumber(), 2);
    EXPECT_TRUE(caret.atBlockEnd());

    // The caret stands by the third picture: its address can be copied.
    QApplication::clipboard()->clear();
    press(QStringLiteral("richCopyImageUrl"));
    EXPECT_EQ(QApplication::clipboard()->text(), u"https://cdn.example.com/u3.jpg"_qs);
    EXPECT_TRUE(snacks->contains(u"Resim adresi kopyalandı."_qs));
}

TEST_F(PostPageTest, AnImageAddressIsCopiedOnlyFromAPlainLine) {
    posts.selectedSiteId.set(u"S1"_qs);
    open();
    press(QStringLiteral("newRecordButton"));
    RichTextEditor* editor = postPage()->editor();
    editor->insertImages({u"https://cdn.example.com/a.jpg"_qs}, 0);
    QTextCursor cursor = editor->textEdit()->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    cursor.insertText(u"madde"_qs);
    // The caret now stands in a list item below the picture, and a list item does not count as
    // standing beside a picture.
    cursor.createList(QTextListFormat::ListDisc);
    editor->textEdit()->setTextCursor(cursor);
    // A known text on the clipboard shows that the refused copy leaves it untouched.
    QApplication::clipboard()->setText(u"önceki"_qs);
    press(QStringLiteral("richCopyImageUrl"));
    EXPECT_TRUE(snacks->find(u"Lütfen önce kopyalamak istediğiniz resmin yanına tıklayın."_qs)
                    ->isError);
    EXPECT_EQ(QApplication::clipboard()->text(), u"önceki"_qs);
}

TEST_F(PostPageTest, EmbedCodeGoesInAsItsEscapedMarkerAndBlanksKeepTheDialogOpen) {
    posts.selectedSiteId.set(u"S1"_qs);
    open();
    press(QStringLiteral("newRecordButton"));
    press(QStringLiteral("richEmbed"));
    auto* dialog = waitForDialogOn<TextPromptDialog>(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), u"Gömme Kodu (Iframe/Script) Ekle"_qs);
    dialog->field()->setText(u"   \n "_qs);
    dialog->addButton()->click();
    QApplication::processEvents();
    // The same dialog is still on top, so blanks neither closed it nor opened a second one.
    EXPECT_EQ(topDialogOf<TextPromptDialog>(window), dialog);
    dialog->field()->setText(u" <iframe>~</iframe> "_qs);
    dialog->addButton()->click();
    ASSERT_TRUE(waitUntil([this] { return markdown().contains(u"embed"_qs); }));
    // The markup is trimmed and goes into the marker as Base64, 18 characters becoming 24.
    // Markdown escapes the brackets and plus signs with backslashes, so a search in the saved text
    // has to expect them.
    EXPECT_TRUE(markdown().contains(u"\\[embed:PGlmcmFtZT5\\+PC9pZnJhbWU\\+\\]"_qs)) << markdown().toStdString();
    EXPECT_FALSE(markdown().contains(u"<iframe"_qs));
    // The marker stands on a line of its own.
    bool ownLine = false;
    // The document holds the marker without the backslashes, which belong to the Markdown form
    // alone. Comparing whole blocks shows that nothing else shares its line.
    for (QTextBlock block = postPage()->body()->document()->begin(); block.isValid();
         block = block.next()) {
        ownLine = ownLine || block.text() == u"[embed:PGlmcmFtZT5+PC9pZnJhbWU+]"_qs;
    }
    EXPECT_TRUE(ownLine);
}

TEST_F(PostPageTest, TheAiSwitchOpensOffAndIsSavedOff) {
    // The post is stored with the switch on, so an off switch in the form and a false in the save
    // both come from the page and not from the seeded data.
    server.seed(kPosts, {postRow("P1", "Yazı", {{"aiWillEditPost", true},
                                                {"aiDescription", "Kısa tut"}})});
    open();
    ASSERT_TRUE(waitForCards(1));
    edit(0);
    EXPECT_FALSE(postPage()->aiWillEdit());
    auto* panel = find<AiInfoPanel>(u"formAiPanel"_qs);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->editPostToggle(), nullptr);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_EQ(writes("PUT").size(), 1u);
    EXPECT_EQ(writes("PUT")[0].json()["aiWillEditPost"], false);
    // Turning the switch off leaves the description for the AI as it was.
    EXPECT_EQ(writes("PUT")[0].json()["aiDescription"], "Kısa tut");
}

TEST_F(PostPageTest, ABodyThatCannotBeReadIsNeverSavedOver) {
    server.seed(kPosts, {postRow("P1", "Yazı", {{"markdownContent", "Gövde metni"}})});
    open();
    // A reader that returns nothing stands for a body that can't be read. It has to be in place
    // before the post is opened, because the body is read then.
    postPage()->body()->setReader([](const QString&) { return std::nullopt; });
    ASSERT_TRUE(waitForCards(1));
    edit(0);
    const QString refused = u"İçerik okunamadı; kayıt değiştirilmeyecek."_qs;
    ASSERT_TRUE(snacks->contains(refused));
    EXPECT_TRUE(snacks->find(refused)->isError);
    field(u"İçerik Başlığı"_qs)->setText(u"Yeni Başlık"_qs);
    // The same message was already shown when the post was opened, so looking for its text would
    // succeed at once. A growing count shows that the save attempt brought its own.
    const int before = int(snacks->entries().size());
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([this, before] { return int(snacks->entries().size()) > before; }));
    EXPECT_EQ(snacks->entries().back().message, refused);
    EXPECT_TRUE(writes("PUT").empty());
    // The form stays open after the refusal, so the typed title is not lost.
    EXPECT_EQ(posts.pageMode(), PageMode::Update);
}

TEST_F(PostPageTest, ACancelledRichResultChoiceLeavesTheListedPostAsItWas) {
    server.seed(kPosts, {postRow("P1", "Yazı", {{"richResultType", "ARTICLE"}})});
    open();
    ASSERT_TRUE(waitForCards(1));
    edit(0);
    // An article offers no details button; it appears once another type, here the event, is
    // chosen.
    EXPECT_EQ(find<QWidget>(u"postRichResultDetails"_qs), nullptr);
    choose(find<QComboBox>(u"postRichResultType"_qs), u"Etkinlik"_qs);
    auto* details = find<AppButton>(u"postRichResultDetails"_qs);
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->text(), u"EVENT Detaylarını Düzenle"_qs);
    press(QStringLiteral("cancelButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_EQ(posts.posts().size(), 1u);
    // The form must work on its own copy: had the choice been written to the listed post, it would
    // read EVENT here despite the cancel.
    EXPECT_EQ(posts.posts().at(0).richResultType, std::optional<QString>(u"ARTICLE"_qs));

    ASSERT_TRUE(waitForCards(1));
    // The second round opens the same post again and saves it, which shows that neither the form
    // nor the request has kept the dropped choice.
    edit(0);
    EXPECT_EQ(postPage()->richResultType(), std::optional<QString>(u"ARTICLE"_qs));
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_EQ(writes("PUT").size(), 1u);
    EXPECT_EQ(writes("PUT")[0].json()["richResultType"], "ARTICLE");
}

TEST_F(PostPageTest, ARefusedDeleteShowsTheServersMessageAndKeepsThePost) {
    server.seed(kPosts, {postRow("P1", "Yazı")});
    // The server refuses the delete and gives its reason in the body. That text is what the user
    // has to see, in place of a general error.
    server.script("DELETE", "/cms-client-post/P1",
                  ScriptedResponse::json(409, {{"message", "Yazı yayında, silinemez."}}));
    open();
    ASSERT_TRUE(waitForCards(1));
    press(postCards().at(0), QStringLiteral("postCardDelete"));
    auto* dialog = waitForDialogOn<ConfirmDialog>(window);
    ASSERT_NE(dialog, nullptr);
    // A click beside the dialog does not close it, so the question needs an answer.
    EXPECT_FALSE(dialog->isBarrierDismissible());
    EXPECT_EQ(dialog->textLabel()->text(), u"'Yazı' silmek istediğinize emin misiniz?"_qs);
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitUntil([this] { return snacks->contains(u"Yazı yayında, silinemez."_qs); }));
    EXPECT_TRUE(snacks->find(u"Yazı yayında, silinemez."_qs)->isError);
    // The post leaves the list only when the server has agreed.
    EXPECT_EQ(posts.posts().size(), 1u);
}

TEST_F(PostPageTest, AnUntitledPostIsAskedAboutAsThisItem) {
    Post post;
    // Without a title the question falls back to "Bu öğeyi", in the same quotes that a title would
    // have.
    EXPECT_EQ(PostCrudPage::deleteQuestion(post), u"'Bu öğeyi' silmek istediğinize emin misiniz?"_qs);
}

TEST_F(PostPageTest, AnAdministratorPublishesEverySiteOneAfterAnother) {
    for (const char* site : {"S1", "S2", "S3"}) {
        // With every answer held back, the test can stop between two sites and see whether the
        // next request is sent too early.
        server.script("PUT", std::string("/cms-client-static-site-generator/generate-site/") + site,
                      ScriptedResponse::held(ScriptedResponse::json(200, Json::object())));
    }
    open(true);
    press(QStringLiteral("postFilterToggle"));
    auto* publish = find<AppButton>(u"postPublish"_qs);
    ASSERT_NE(publish, nullptr);
    EXPECT_EQ(publish->text(), u"Tüm Siteleri Yayınla"_qs);
    publish->click();
    // The starting message comes with the click, before any site has been answered.
    EXPECT_TRUE(snacks->contains(u"Yayınlama işlemi başlatıldı..."_qs));
    const std::string prefix = "/cms-client-static-site-generator/generate-site/";
    const auto rebuilds = [this] {
        std::vector<std::string> paths;
        for (const RecordedRequest& request : server.requests()) {
            // The prefix is wider than the path being tested, so any other PUT to the generator
            // would be counted too and fail the final comparison.
            if (request.method == "PUT" && request.path.rfind("/cms-client-static-site-generator/", 0) == 0) {
                paths.push_back(request.path);
            }
        }
        return paths;
    };
    // On each round exactly one request is waiting: with sent at 2, S1 has been answered, S2 is
    // held and S3 has not been asked for. Releasing the answer lets the page go on to the next
    // site.
    for (size_t sent = 1; sent <= 3; ++sent) {
        ASSERT_TRUE(waitUntil([&] { return rebuilds().size() == sent && server.heldCount() == 1u; }));
        // Gives the page a chance to send the next request; without this a request sent too early
        // could go unnoticed.
        QApplication::processEvents();
        // The next site waits for this answer.
        EXPECT_EQ(rebuilds().size(), sent);
        EXPECT_FALSE(snacks->contains(u"Yayınlama tamamlandı."_qs));
        server.releaseHeld();
    }
    ASSERT_TRUE(waitUntil([this] { return snacks->contains(u"Yayınlama tamamlandı."_qs); }));
    EXPECT_EQ(rebuilds(), (std::vector<std::string>{prefix + "S1", prefix + "S2", prefix + "S3"}));
}

TEST_F(PostPageTest, AFailedRebuildIsNamedInsteadOfTheDoneMessage) {
    // S1 answers 204: published as the generator screen counts it.
    server.script("PUT", "/cms-client-static-site-generator/generate-site/S1",
                  ScriptedResponse::text(204, ""));
    // S2 fails in the middle, which shows two things: S3 is still rebuilt, and the closing message
    // names Site B alone.
    server.script("PUT", "/cms-client-static-site-generator/generate-site/S2",
                  ScriptedResponse::json(500, {{"message", "boom"}}));
    open(true);
    // Calls the coroutine directly and runs it to its end, so the messages can be checked without
    // waiting. No site is given because all of them are to be published.
    runCoroutine(postPage()->publish(true, std::nullopt));
    EXPECT_EQ(server.requestsTo("PUT", "/cms-client-static-site-generator/generate-site/S3").size(),
              1u);
    EXPECT_FALSE(snacks->contains(u"Yayınlama tamamlandı."_qs));
    ASSERT_TRUE(snacks->contains(u"Yayınlanamayan siteler: Site B"_qs));
    EXPECT_TRUE(snacks->find(u"Yayınlanamayan siteler: Site B"_qs)->isError);
}

// The site is the list's filter, or none for all sites. A label of none means that the button must
// not be there at all.
struct PublishButtonCase {
    const char* name;
    bool admin;
    std::optional<QString> site;
    std::optional<QString> label;
};

class PublishButtons : public PostPageTest,
                       public ::testing::WithParamInterface<PublishButtonCase> {};

TEST_P(PublishButtons, ShowForTheRightUsersInTheDetailedFilters) {
    posts.selectedSiteId.set(GetParam().site);
    open(GetParam().admin);
    EXPECT_EQ(find<AppButton>(u"postPublish"_qs), nullptr);  // the details are hidden
    press(QStringLiteral("postFilterToggle"));
    auto* publish = find<AppButton>(u"postPublish"_qs);
    // A missing button becomes an empty optional, so one comparison covers both its presence and
    // its text.
    EXPECT_EQ(publish ? std::optional<QString>(publish->text()) : std::nullopt, GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(
    Users, PublishButtons,
    ::testing::Values(
        PublishButtonCase{"AdminAllSites", true, std::nullopt, u"Tüm Siteleri Yayınla"_qs},
        PublishButtonCase{"AdminOneSite", true, u"S1"_qs, u"Seçili Siteyi Yayınla"_qs},
        PublishButtonCase{"UserOneSite", false, u"S1"_qs, u"Seçili Siteyi Yayınla"_qs},
        PublishButtonCase{"UserNoSite", false, std::nullopt, std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PostPageTest, ThePickedRangeEndsAtTheEndOfItsLastDay) {
    // The posts sit at the edges of March: one in the afternoon of the last day, one at the first
    // moment after it and one at the first moment of the range. The first and third belong in it.
    server.seed(kPosts,
                {postRow("P1", "Son gün", {{"date", "2026-03-31T15:00:00.000"}}),
                 postRow("P2", "Sonrası", {{"date", "2026-04-01T00:00:00.000"}}),
                 postRow("P3", "İlk gün", {{"date", "2026-03-01T00:00:00.000"}})});
    open();
    press(QStringLiteral("postFilterToggle"));
    // The coroutine runs up to the open dialog and waits there, so the task is kept and finished
    // after the dialog has been answered.
    QCoro::Task<> picking = postPage()->pickRange();
    auto* picker = waitForDialogOn<DateRangePickerDialog>(window);
    ASSERT_NE(picker, nullptr);
    // The first click sets the start of the range and the second its end.
    Q_EMIT picker->calendar()->clicked(QDate(2026, 3, 1));
    Q_EMIT picker->calendar()->clicked(QDate(2026, 3, 31));
    picker->okButton()->click();
    runCoroutine(std::move(picking));
    ASSERT_TRUE(waitUntil([this] { return !posts.isLoading(); }));
    // The last grid request is the one that counts, because the list was loaded before without a
    // range.
    const Json filters = server.requestsTo("POST", kPostGrid).back().json()["filters"];
    // Stays null if no date filter was sent, and the checks below then fail.
    Json between;
    for (const Json& filter : filters) {
        if (filter["propertyName"] == "date") {
            between = filter;
        }
    }
    EXPECT_EQ(between["filterType"], "between");
    // The end is the last millisecond of 31 March. Midnight at the start of that day would lose
    // the post from 15:00.
    EXPECT_EQ(between["filterValue"],
              Json::array({"2026-03-01T00:00:00.000", "2026-03-31T23:59:59.999"}));
    EXPECT_EQ(postPage()->rangeText(), u"01.03.2026 - 31.03.2026"_qs);
    ASSERT_TRUE(waitForCards(2));
    QStringList titles;
    for (const Post& post : posts.posts().items()) {
        titles.append(post.title.value_or(QString()));
    }
    // The later post comes first, although the range is given from early to late.
    EXPECT_EQ(titles, (QStringList{u"Son gün"_qs, u"İlk gün"_qs}));
}

TEST_F(PostPageTest, ChoosingAnotherSiteClearsTheCategoryFilter) {
    open();
    press(QStringLiteral("postFilterToggle"));
    auto* categoriesBox = find<QComboBox>(u"postCategoryFilter"_qs);
    ASSERT_NE(categoriesBox, nullptr);
    EXPECT_EQ(categoriesBox->count(), 1);  // "Tüm Kategoriler" only without a site
    choose(find<QComboBox>(u"postSiteFilter"_qs), u"Site A"_qs);
    ASSERT_TRUE(waitUntil([this] { return !posts.isLoading(); }));
    // The box is looked up again after the site has changed, so the test does not rely on the
    // earlier widget still being there.
    categoriesBox = find<QComboBox>(u"postCategoryFilter"_qs);
    // The entry for all categories and the two of S1; the one of S2 stays out.
    ASSERT_EQ(categoriesBox->count(), 3);
    choose(categoriesBox, u"Haberler"_qs);
    ASSERT_TRUE(waitUntil([this] { return !posts.isLoading(); }));
    // S2 has a category with the same name, C3, so the id shows that the entry belongs to the
    // chosen site.
    EXPECT_EQ(posts.selectedCategoryId(), std::optional<QString>(u"C1"_qs));
    choose(find<QComboBox>(u"postSiteFilter"_qs), u"Site B"_qs);
    ASSERT_TRUE(waitUntil([this] { return !posts.isLoading(); }));
    // C1 belongs to S1. Kept as a filter under Site B, it would match no post of that site.
    EXPECT_EQ(posts.selectedCategoryId(), std::nullopt);
    EXPECT_EQ(find<QComboBox>(u"postCategoryFilter"_qs)->currentText(), u"Tüm Kategoriler"_qs);
}

TEST_F(PostPageTest, TwentyFivePostsPageInAsTheListIsScrolledToItsEnd) {
    std::vector<Json> rows;
    for (int i = 0; i < 25; ++i) {
        const std::string id = "P" + std::to_string(i);
        // The day is padded to two digits, from 2026-01-01 to 2026-01-25, so that each post has a
        // date of its own and the timestamp stays valid.
        const std::string day = QStringLiteral("2026-01-%1T10:00:00.000").arg(i + 1, 2, 10, QLatin1Char('0')).toStdString();
        rows.push_back(postRow(id.c_str(), id.c_str(), {{"date", day}}));
    }
    server.seed(kPosts, std::move(rows));
    open();
    ASSERT_TRUE(waitForCards(10));
    // Read down to the end: the next page is asked for only once every card
    // of those at hand is there.
    for (int expected : {20, 25}) {
        // Scrolls to the end on every check, because cards are added bit by bit and each one moves
        // the end further down. A single scroll could stop short of the point where the next page
        // is asked for.
        ASSERT_TRUE(waitUntil([&] {
            auto* scroller = find<QScrollArea>(u"recordList"_qs);
            if (scroller) {
                const size_t pages = server.requestsTo("POST", kPostGrid).size();
                const qsizetype before = postCards().size();
                scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
                // The count is compared right after the scroll, so a new request belongs to that
                // scroll. The cards present before it must then make up full pages: 10 or 20, but
                // not 14.
                if (server.requestsTo("POST", kPostGrid).size() > pages) {
                    EXPECT_EQ(before % 10, 0) << "asked for more with cards still to come";
                }
            }
            return postCards().size() == expected;
        })) << postCards().size();
    }
    const size_t asked = server.requestsTo("POST", kPostGrid).size();
    auto* scroller = find<QScrollArea>(u"recordList"_qs);
    QApplication::processEvents();
    scroller->verticalScrollBar()->setValue(0);
    // A scroll bar reports a change only when its value differs, so it goes to the top first. All
    // 25 posts are loaded by now, and reaching the end again must not bring another request.
    scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(server.requestsTo("POST", kPostGrid).size(), asked);
}

struct FullUrlCase {
    const char* name;
    std::optional<QString> siteUrl;  // none: the post has no site
    QString slug;
    QString url;
};

class PostAddresses : public ::testing::TestWithParam<FullUrlCase> {};

TEST_P(PostAddresses, AreBuiltFromTheSiteAndTheSlug) {
    Post post;
    post.slug = GetParam().slug;
    // With no address in the case the post is left without a site, which differs from a site whose
    // address is empty.
    if (GetParam().siteUrl) {
        SiteConfig site;
        site.siteUrl = GetParam().siteUrl;
        post.siteConfig = site;
    }
    EXPECT_EQ(PostCard::fullUrl(post), GetParam().url);
}

INSTANTIATE_TEST_SUITE_P(
    Slugs, PostAddresses,
    ::testing::Values(
        FullUrlCase{"OneLeadingSlash", u"example.com"_qs, u"/a"_qs, u"http://example.com/posts/a.html"_qs},
        FullUrlCase{"TwoLeadingSlashes", u"example.com"_qs, u"//a"_qs,
                    u"http://example.com/posts//a.html"_qs},
        FullUrlCase{"NoSite", std::nullopt, u"a"_qs, u"http:///posts/a.html"_qs},
        FullUrlCase{"SiteWithTrailingSlash", u"example.com/"_qs, u"a"_qs,
                    u"http://example.com//posts/a.html"_qs},
        FullUrlCase{"SiteWithScheme", u"https://example.com"_qs, u"a"_qs,
                    u"https://example.com/posts/a.html"_qs}),
    [](const auto& row) { return std::string(row.param.name); });

struct TagCase {
    const char* name;
    Post post;
    QStringList tags;
};

// Returns its argument unchanged. Its use is that the cases below can name just the fields they
// set, with the rest at their defaults.
Post taggedPost(Post fields) {
    return fields;
}

class PostTags : public ::testing::TestWithParam<TagCase> {};

TEST_P(PostTags, FollowTheirOrder) {
    EXPECT_EQ(PostCard::tags(GetParam().post), GetParam().tags);
}

INSTANTIATE_TEST_SUITE_P(
    Posts, PostTags,
    ::testing::Values(
        TagCase{"DraftWithoutPublished", taggedPost({}), {u"Taslak"_qs}},
        TagCase{"Everything",
                taggedPost({.date = DateTime::local(2026, 3, 5, 9, 7, 3),
                            .published = true,
                            .constantPage = true,
                            .category = Category{.name = u"Haberler"_qs},
                            .aiDescription = u"x"_qs,
                            .aiProcessed = true,
                            .aiWillEditPost = true}),
                {u"Yayında"_qs, u"Haberler"_qs, u"Sabit Sayfa"_qs, u"05.03.2026 09:07:03"_qs,
                 u"AI ✓"_qs, u"AI Düzenleyecek"_qs}},
        TagCase{"WaitingForTheAi", taggedPost({.published = false, .aiDescription = u"x"_qs}),
                {u"Taslak"_qs, u"AI Bekliyor"_qs}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PostPageTest, TheCardLinkOpensThroughTheWebLinkOpener) {
    // The slug starts with a slash, so the click also shows that the opened address is the one
    // built by fullUrl and not the site and slug put together as they are.
    server.seed(kPosts, {postRow("P1", "Yazı", {{"slug", "/merhaba"}})});
    open();
    ASSERT_TRUE(waitForCards(1));
    auto* link = postCards().at(0)->findChild<QWidget*>(u"postUrl"_qs);
    ASSERT_NE(link, nullptr);
    QTest::mouseClick(link, Qt::LeftButton);
    // The opener records the address instead of starting a browser, and one click must open it
    // once.
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened.at(0), QUrl(u"http://example.com/posts/merhaba.html"_qs));
}

}  // namespace
