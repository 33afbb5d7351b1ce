// The content search screen: blank searches, the latest search winning, a
// failed search keeping the hits, tags as text, opening a hit, and the
// administrators' storage check.

#include "screens/media/media_search_screen.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "media_screen_fixture.h"
#include "support/gtest_printers.h"
#include "widgets/app_card.h"
#include "widgets/app_alert_box.h"
#include "widgets/elided_label.h"
#include "widgets/text_controller.h"

namespace {

const std::string kSearch = "/media/maintenance/search";
const std::string kIntegrity = "/media/maintenance/integrity";

Json hit(const char* id, const char* name) {
    return {{"fileId", id}, {"originalName", name}, {"tags", Json::array({"fiş", "mart"})},
            {"snippet", "…toplam 1.250,00 TL…"}};
}

class MediaSearchScreenTest : public MediaScreenTest {
protected:
    // Opening alone starts the storage check for an administrator, so permissions and scripted
    // answers have to be in place before this call.
    MediaSearchScreen* open() { return show(new MediaSearchScreen); }

    // A hit without an original name is listed by its file id, so the order and identity of the
    // hits can be compared in one list.
    static QStringList titles(MediaSearchScreen* screen) {
        QStringList shown;
        for (const MediaSearchHit& found : screen->results()) {
            shown.append(found.originalName.value_or(found.fileId));
        }
        return shown;
    }
};

TEST_F(MediaSearchScreenTest, ABlankSearchOrNoBusinessSendsNothing) {
    MediaSearchScreen* screen = open();
    screen->query()->setText(u"   "_qs);
    runCoroutine(screen->search());
    // The first try had a business but only blanks; this one has real text, so the missing
    // business alone can stop it. Neither try raises a message bar.
    session.businessId.reset();
    screen->query()->setText(u"fatura"_qs);
    runCoroutine(screen->search());
    EXPECT_TRUE(server.requestsTo("GET", kSearch).empty());
    EXPECT_TRUE(bars().isEmpty());
}

TEST_F(MediaSearchScreenTest, HitsShowTheirTagsAndSnippetAndAFailureKeepsThem) {
    server.script("GET", kSearch,
                  ScriptedResponse::json(200, Json::array({hit("f1", "fis.jpg"),
                                                           {{"fileId", "f2"}}})));
    MediaSearchScreen* screen = open();
    screen->query()->setText(u"  fiş mart "_qs);
    runCoroutine(screen->search());
    // The outer blanks are cut, ş goes out as its UTF-8 bytes C5 9F and the inner space as a plus.
    EXPECT_EQ(server.lastRequest().target, "/media/maintenance/search?businessId=b1&q=fi%C5%9F+mart");
    EXPECT_EQ(titles(screen), (QStringList{u"fis.jpg"_qs, u"f2"_qs}));
    ASSERT_EQ(screen->hitCards().size(), 2);
    auto* lines = screen->hitCards().front()->findChild<ElidedLabel*>(u"mediaHitSubtitle"_qs);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->text(), u"Etiket: fiş, mart\n…toplam 1.250,00 TL…"_qs);
    // Without tags and snippet no subtitle label is made at all, rather than an empty one.
    EXPECT_EQ(screen->hitCards().at(1)->findChild<ElidedLabel*>(u"mediaHitSubtitle"_qs), nullptr);

    // Every try: a dropped kept-alive connection is tried once more.
    server.script("GET", kSearch, ScriptedResponse::closeConnection(), -1);
    runCoroutine(screen->search());
    EXPECT_EQ(titles(screen), (QStringList{u"fis.jpg"_qs, u"f2"_qs}));
    EXPECT_EQ(bars(), QStringList{u"!Arama başarısız."_qs});
    EXPECT_FALSE(screen->isSearching());
    // The old hits are still listed, so the failed search must not bring up the text for an empty
    // result.
    EXPECT_FALSE(screen->noResults()->isVisibleTo(screen));
}

TEST_F(MediaSearchScreenTest, TheLatestSearchWinsOverAnOlderAnswerThatComesLater) {
    // Answers are handed out in the order they were scripted: the first search gets the held one
    // with a hit, the second an empty list at once.
    server.script("GET", kSearch,
                  ScriptedResponse::held(ScriptedResponse::json(200, Json::array({hit("old", "eski.pdf")}))));
    server.script("GET", kSearch, ScriptedResponse::json(200, Json::array()));
    MediaSearchScreen* screen = open();
    screen->query()->setText(u"eski"_qs);
    QCoro::Task<> older = screen->search();
    // The older request must have reached the server before the newer one starts, or the two could
    // swap their answers.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    screen->query()->setText(u"yeni"_qs);
    runCoroutine(screen->search());
    // The older search is still waiting here, yet the screen no longer counts as searching: the
    // newest search decides that.
    EXPECT_FALSE(screen->isSearching());
    EXPECT_TRUE(screen->noResults()->isVisibleTo(screen));
    server.releaseHeld();
    runCoroutine(std::move(older));
    // The late answer holds eski.pdf; an empty list shows that it was dropped.
    EXPECT_TRUE(screen->results().empty());
    EXPECT_FALSE(screen->isSearching());
    EXPECT_TRUE(screen->noResults()->isVisibleTo(screen));
}

struct TagsRow {
    std::string name;
    Json tags;
    QString text;
};

// tagsText is static, so no screen, window or server is set up for it.
class Tags : public ::testing::TestWithParam<TagsRow> {};

TEST_P(Tags, AreWrittenInOneListForm) {
    EXPECT_EQ(MediaSearchScreen::tagsText(GetParam().tags), GetParam().text);
}

// No tags and an empty list both give an empty text. List entries are joined with a comma and a
// blank, the number 2 written as its digit, and an object is written as compact JSON.
INSTANTIATE_TEST_SUITE_P(
    , Tags,
    ::testing::Values(TagsRow{"None", Json(), u""_qs},
                      TagsRow{"Text", Json("fatura"), u"fatura"_qs},
                      TagsRow{"List", Json::array({"fiş", "mart"}), u"fiş, mart"_qs},
                      TagsRow{"EmptyList", Json::array(), u""_qs},
                      TagsRow{"MixedList", Json::array({"a", 2}), u"a, 2"_qs},
                      TagsRow{"Object", Json{{"renk", "mavi"}}, u"{\"renk\":\"mavi\"}"_qs}),
    [](const auto& row) { return row.param.name; });

TEST_F(MediaSearchScreenTest, AHitOpensItsWebAddressOnly) {
    // Both ids are answered by a redirect and differ in where it leads: f1 to a web address, which
    // is opened, f2 to a file address, which ends in a message bar instead.
    server.script("GET", "/media/f1/url", ScriptedResponse::redirect(302, server.baseUrl() + "/files/f1.pdf"));
    server.script("GET", "/files/f1.pdf", ScriptedResponse::text(200, "%PDF"));
    server.script("GET", "/media/f2/url", ScriptedResponse::redirect(302, "file:///etc/passwd"));
    MediaSearchScreen* screen = open();
    runCoroutine(screen->openHit(u"f1"_qs));
    runCoroutine(screen->openHit(u"f2"_qs));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.front().path(), u"/files/f1.pdf"_qs);
    EXPECT_EQ(bars(), QStringList{u"!İndirme linki alınamadı."_qs});
}

TEST_F(MediaSearchScreenTest, OnlyAnAdministratorAsksForTheStorageCheck) {
    open();
    // Lets work queued by the opening run first; otherwise the check below could pass before a
    // request had the chance to go out.
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requestsTo("GET", kIntegrity).empty());
}

TEST_F(MediaSearchScreenTest, TheStorageCheckShowsItsCountsAndOneAlertPerProblem) {
    session.currentPermissions = UserPermissions::fromClaims({}, {u"admin"_qs});
    for (const bool withProblems : {false, true}) {
        // The counts add up in both rounds: 12 + 0 = 12 without problems, 10 + 2 = 12 with them.
        // Without problems the answer has no problemList key at all.
        Json answer = {{"checked", 12}, {"ok", withProblems ? 10 : 12}, {"problems", withProblems ? 2 : 0}};
        if (withProblems) {
            // f9 has neither name nor message, so its alert shows the id and ends after the colon;
            // f7 has both and shows rapor.pdf and the server's message.
            answer["problemList"] = Json::array({{{"fileId", "f9"}, {"status", "MISSING"}},
                                                 {{"fileId", "f7"},
                                                  {"originalName", "rapor.pdf"},
                                                  {"status", "CHECKSUM_MISMATCH"},
                                                  {"message", "özet tutmuyor"}}});
        }
        server.script("GET", kIntegrity, ScriptedResponse::json(200, answer));
        MediaSearchScreen* screen = open();
        ASSERT_TRUE(waitUntil([&] { return screen->integrity().has_value(); }));
        EXPECT_TRUE(screen->integritySection()->isVisibleTo(screen));
        auto* counts = screen->findChild<ElidedLabel*>(u"mediaIntegrityCounts"_qs);
        ASSERT_NE(counts, nullptr);
        EXPECT_EQ(counts->text(), withProblems
                                      ? u"Kontrol edilen: 12  •  Sağlam: 10  •  Sorunlu: 2"_qs
                                      : u"Kontrol edilen: 12  •  Sağlam: 12  •  Sorunlu: 0"_qs);
        QStringList alerts;
        for (AppAlertBox* box : screen->findChildren<AppAlertBox*>(u"mediaIntegrityProblem"_qs)) {
            alerts.append(box->messageLabel()->text());
        }
        const QStringList expected =
            withProblems ? QStringList{u"f9\nDosya eksik: "_qs,
                                       u"rapor.pdf\nSağlama toplamı tutmuyor: özet tutmuyor"_qs}
                         : QStringList{};
        EXPECT_EQ(alerts, expected);
        // The next round opens a screen of its own, and the lookups by object name must not find
        // this one's labels.
        delete screen;
    }
}

// The test server's own check: its files counted, the problems seeded for it
// listed (the demo shows its labels this way).
TEST_F(MediaSearchScreenTest, TheStorageCheckListsTheProblemsTheServerHolds) {
    session.currentPermissions = UserPermissions::fromClaims({}, {u"admin"_qs});
    // No answer is scripted: the server counts these three files and the one problem seeded below,
    // which gives 3 checked, 3 - 1 = 2 sound and 1 faulty.
    server.seed("/media/files/my", {mediaFileJson(u"f1"_qs, u"a.pdf"_qs),
                                    mediaFileJson(u"f2"_qs, u"b.pdf"_qs),
                                    mediaFileJson(u"f3"_qs, u"c.pdf"_qs)});
    server.seed(kIntegrity, {Json{{"id", "p1"}, {"fileId", "f2"}, {"originalName", "b.pdf"},
                                  {"status", "MISSING"}}});
    MediaSearchScreen* screen = open();
    ASSERT_TRUE(waitUntil([&] { return screen->integrity().has_value(); }));
    auto* counts = screen->findChild<ElidedLabel*>(u"mediaIntegrityCounts"_qs);
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->text(), u"Kontrol edilen: 3  •  Sağlam: 2  •  Sorunlu: 1"_qs);
    auto* problem = screen->findChild<AppAlertBox*>(u"mediaIntegrityProblem"_qs);
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->messageLabel()->text(), u"b.pdf\nDosya eksik: "_qs);
}

}  // namespace
