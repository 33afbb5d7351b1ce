// The file library screen: its first load, scope and type chips, paging on
// scrolling and until the rows fill the view, failed listings, the row
// actions and the kept search text.

#include "screens/media/media_library_screen.h"

#include <gtest/gtest.h>

#include <QChildEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include "media_screen_fixture.h"
#include "support/gtest_printers.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/app_button.h"
#include "widgets/app_choice_chip.h"
#include "widgets/elided_label.h"
#include "widgets/media/media_file_card.h"
#include "widgets/media/media_visibility_dialog.h"

namespace {

// Opens the file library on a scripted server and compares the cards, chips and messages with what
// the replies contained. The selection, search text and loading flags live in a controller owned
// by the fixture, so a test can set them before the screen exists and they remain after it is
// deleted. A test scripts its replies first, opens the screen, and then clicks, scrolls or runs an
// action and waits for the cards to change. Scripted replies to one address are used up in the
// order they were added, which is how the paging tests line up their pages.
const std::string kMine = "/media/files/my";

// Builds rows whose id and name share a number: prefix "a" gives id a0 with the name a0.pdf. A
// count of 0 gives an empty list.
Json files(int count, const QString& prefix) {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        rows.push_back(mediaFileJson(prefix + QString::number(i),
                                     prefix + QString::number(i) + u".pdf"_qs));
    }
    return rows;
}

class MediaLibraryScreenTest : public MediaScreenTest {
protected:
    MediaLibraryScreen* open() {
        auto* screen = show(new MediaLibraryScreen);
        // The loading flag is also false before anything has started, so at least one request has
        // to be seen as well.
        EXPECT_TRUE(waitUntil([&] { return !controller.isLoading.get() && server.requestCount() > 0; }));
        QCoreApplication::processEvents();
        return screen;
    }

    static QStringList shownNames(MediaLibraryScreen* screen) {
        QStringList names;
        for (MediaFileCard* card : screen->cards()) {
            // A file without a name is listed as an empty string, so it still counts as a card.
            names.append(card->file().originalName.value_or(QString()));
        }
        return names;
    }

    static QStringList chipLabels(const QList<AppChoiceChip*>& chips) {
        QStringList labels;
        for (AppChoiceChip* chip : chips) {
            // An asterisk marks the checked chip, which lets one list comparison check labels,
            // order and selection.
            labels.append(chip->text() + (chip->isChecked() ? u"*"_qs : QString()));
        }
        return labels;
    }
};

TEST_F(MediaLibraryScreenTest, OpensOnTheFirstPageWithTheChipsOfTheSelection) {
    Json rows = files(2, u"a"_qs);
    // One row gets a creation time so that the date on its card can be checked.
    rows[0]["createTime"] = "2026-03-04T10:00:00";
    server.script("GET", kMine, ScriptedResponse::json(200, rows));
    MediaLibraryScreen* screen = open();
    EXPECT_EQ(screen->view(), MediaLibraryScreen::View::List);
    EXPECT_EQ(shownNames(screen), (QStringList{u"a0.pdf"_qs, u"a1.pdf"_qs}));
    EXPECT_EQ(chipLabels(screen->scopeChips()),
              (QStringList{u"Dosyalarım*"_qs, u"İşletme"_qs, u"Şirket"_qs}));
    EXPECT_EQ(chipLabels(screen->typeChips()),
              (QStringList{u"Tümü*"_qs, u"Video"_qs, u"Ses"_qs, u"Fotoğraf"_qs, u"PDF"_qs,
                           u"Belge"_qs, u"Tablo"_qs}));
    EXPECT_FALSE(screen->moreRow()->isVisible());
    // Size and date appear in Turkish form, with a decimal comma and the day first.
    EXPECT_EQ(screen->cards().front()->detailLabel()->text(), u"1,5 KB · 04.03.2026"_qs);
}

TEST_F(MediaLibraryScreenTest, TheBusinessScopeWithoutABusinessHidesItsChipAndFallsBack) {
    // The chosen scope needs a business id that the session lacks. The controller is set before
    // opening so that the first load already meets this.
    session.businessId.reset();
    controller.scope.set(MediaScope::Business);
    server.script("GET", kMine,
                  ScriptedResponse::json(200, {mediaFileJson(u"1"_qs, u"own.pdf"_qs),
                                               mediaFileJson(u"2"_qs, u"shop.pdf"_qs, u"BUSINESS"_qs)}));
    MediaLibraryScreen* screen = open();
    EXPECT_EQ(server.lastRequest().path, kMine);
    // The request falls back to the user's own files, yet the chosen scope still filters them:
    // own.pdf is dropped and the file with business visibility stays.
    EXPECT_EQ(shownNames(screen), QStringList{u"shop.pdf"_qs});
    // No chip carries the mark, because the scope that is still selected has no chip.
    EXPECT_EQ(chipLabels(screen->scopeChips()), (QStringList{u"Dosyalarım"_qs, u"Şirket"_qs}));
}

TEST_F(MediaLibraryScreenTest, ChipsReloadTheFirstPageOfTheirChoice) {
    server.script("GET", kMine, ScriptedResponse::json(200, files(1, u"a"_qs)));
    MediaLibraryScreen* screen = open();
    // The reply is scripted for two requests because the scope chip and the type chip each load
    // again.
    server.script("GET", "/media/files/corporation/c1",
                  ScriptedResponse::json(200, {mediaFileJson(u"k"_qs, u"firm.mp4"_qs, u"CORPORATION"_qs),
                                               mediaFileJson(u"p"_qs, u"firm.pdf"_qs, u"CORPORATION"_qs)}),
                  2);
    screen->scopeChips().at(2)->click();
    ASSERT_TRUE(waitUntil([&] { return shownNames(screen).size() == 2; }));
    screen->typeChips().at(1)->click();
    // The server returns the same two files both times, so it is the screen's side that leaves out
    // the PDF.
    ASSERT_TRUE(waitUntil([&] { return shownNames(screen) == QStringList{u"firm.mp4"_qs}; }));
    EXPECT_EQ(chipLabels(screen->scopeChips()).at(2), u"Şirket*"_qs);
    EXPECT_EQ(chipLabels(screen->typeChips()).at(1), u"Video*"_qs);
    EXPECT_EQ(server.requestsTo("GET", "/media/files/corporation/c1").size(), 2u);
}

// A page of `total` files of which the first `videos` are videos.
Json libraryPage(int total, int videos, const QString& prefix) {
    Json rows = files(total, prefix);
    // Overwrites the leading rows and keeps the length, so the count of videos must not exceed the
    // total.
    for (int i = 0; i < videos; ++i) {
        const QString name = prefix + QString::number(i) + u".mp4"_qs;
        rows[i] = mediaFileJson(prefix + QString::number(i), name);
    }
    return rows;
}

// Besides the pages, a row holds the expected number of cards, the view, whether the row
// announcing more is shown, and the messages.
struct FillRow {
    std::string name;
    std::vector<ScriptedResponse> pages;  // in the order asked
    int cards;
    MediaLibraryScreen::View view;
    bool moreRow;
    QStringList bars;
};

class LibraryFill : public MediaLibraryScreenTest, public ::testing::WithParamInterface<FillRow> {};

TEST_P(LibraryFill, AFilteredListPagesOnUntilItFillsTheViewOrEnds) {
    const FillRow& row = GetParam();
    for (const ScriptedResponse& page : row.pages) {
        server.script("GET", kMine, page);
    }
    // Set before opening, so the first page is already filtered and may leave the view short of
    // rows.
    controller.typeFilter.set(u"video"_qs);
    MediaLibraryScreen* screen = open();
    // Waits for the expected number of requests and for both loading flags to clear, since a first
    // page and a further page use different flags.
    ASSERT_TRUE(waitUntil([&] {
        return server.requestsTo("GET", kMine).size() == row.pages.size() &&
               !controller.isLoading.get() && !controller.isLoadingMore.get();
    }));
    // The checks the last page queued have run: a further page would be on its way now.
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::processEvents();
    }
    ASSERT_FALSE(controller.isLoadingMore.get());
    const auto asked = server.requestsTo("GET", kMine);
    ASSERT_EQ(asked.size(), row.pages.size());
    for (size_t i = 0; i < asked.size(); ++i) {
        // Pages are numbered from 0 and asked in turn with a size of 30, so a skipped or repeated
        // page shows up here.
        EXPECT_EQ(asked[i].target, "/media/files/my?page=" + std::to_string(i) + "&size=30");
    }
    EXPECT_EQ(screen->cards().size(), row.cards);
    EXPECT_EQ(screen->view(), row.view);
    EXPECT_EQ(screen->moreRow()->isVisibleTo(screen), row.moreRow);
    EXPECT_EQ(bars(), row.bars);
}

// The filter keeps only videos. In the first row 2, 2 and 1 remain, making 5 cards, and the page
// of 5 files ends the list by being shorter than 30. In the second 2 and 30 fill the view, and the
// full page leaves more to come. The empty state appears after a short page has ended the list,
// and a failed page leaves its two cards and no further request.
INSTANTIATE_TEST_SUITE_P(
    , LibraryFill,
    ::testing::Values(
        FillRow{"PagesUntilTheListEnds",
                {ScriptedResponse::json(200, libraryPage(30, 2, u"a"_qs)),
                 ScriptedResponse::json(200, libraryPage(30, 2, u"b"_qs)),
                 ScriptedResponse::json(200, libraryPage(5, 1, u"c"_qs))},
                5, MediaLibraryScreen::View::List, false, {}},
        FillRow{"StopsOnceTheRowsFillTheView",
                {ScriptedResponse::json(200, libraryPage(30, 2, u"a"_qs)),
                 ScriptedResponse::json(200, libraryPage(30, 30, u"b"_qs))},
                32, MediaLibraryScreen::View::List, true, {}},
        FillRow{"NothingLeftPagesToTheEndThenShowsTheEmptyState",
                {ScriptedResponse::json(200, libraryPage(30, 0, u"a"_qs)),
                 ScriptedResponse::json(200, libraryPage(3, 0, u"b"_qs))},
                0, MediaLibraryScreen::View::Empty, false, {}},
        FillRow{"AFailedPageIsNotAskedAgainByItself",
                {ScriptedResponse::json(200, libraryPage(30, 2, u"a"_qs)),
                 ScriptedResponse::json(500, {})},
                2, MediaLibraryScreen::View::List, true, {u"!Dosyalar yüklenemedi."_qs}}),
    [](const auto& row) { return row.param.name; });

TEST_F(MediaLibraryScreenTest, ScrollingNearTheEndFetchesTheNextPage) {
    // A fixed, low window makes thirty cards overflow, so the first page fills the view and there
    // is something to scroll.
    window.resize(900, 500);
    server.script("GET", kMine, ScriptedResponse::json(200, files(30, u"a"_qs)));
    server.script("GET", kMine, ScriptedResponse::json(200, files(3, u"b"_qs)));
    MediaLibraryScreen* screen = open();
    EXPECT_TRUE(screen->moreRow()->isVisibleTo(screen));
    QScrollBar* bar = screen->scroller()->verticalScrollBar();
    // The scroll range grows once the cards are laid out. Positions counted back from the end mean
    // little before that.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 400; }));
    // At 300 from the end nothing is requested, at 150 the next page is, so the trigger lies
    // between the two.
    bar->setValue(bar->maximum() - 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestsTo("GET", kMine).size(), 1u);
    bar->setValue(bar->maximum() - 150);
    ASSERT_TRUE(waitUntil([&] { return screen->cards().size() == 33; }));
    // Three files are fewer than a page of 30, so the list has ended.
    EXPECT_FALSE(screen->moreRow()->isVisibleTo(screen));
    EXPECT_EQ(server.lastRequest().target, "/media/files/my?page=1&size=30");
}

// Counts the file cards put into any widget while it lives.
class CardsPutIn : public QObject {
public:
    // A filter on the application object sees the events of the other objects too, so cards are
    // counted whichever widget receives them. Qt removes the filter when this object is destroyed.
    CardsPutIn() { QCoreApplication::instance()->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The cast recognises a card that is fully constructed when it gets its parent. One given
        // its parent in its constructor is still a base object at that moment and would not count,
        // while moving a card to another parent counts again.
        if (event->type() == QEvent::ChildAdded &&
            qobject_cast<MediaFileCard*>(static_cast<QChildEvent*>(event)->child())) {
            ++count;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Each answer builds the cards it brings once: a further page only adds its
// own below the shown ones, a refresh builds its list once.
TEST_F(MediaLibraryScreenTest, EachAnswerBuildsOnlyTheCardsItBrings) {
    window.resize(900, 500);
    server.script("GET", kMine, ScriptedResponse::json(200, files(30, u"a"_qs)));
    server.script("GET", kMine, ScriptedResponse::json(200, files(3, u"b"_qs)));
    // Has to exist before the screen opens, or the first thirty cards would go uncounted.
    CardsPutIn built;
    MediaLibraryScreen* screen = open();
    ASSERT_EQ(screen->cards().size(), 30);
    EXPECT_EQ(built.count, 30);
    // Turns null if the card is deleted, so it can still be checked after the refresh.
    const QPointer<MediaFileCard> first = screen->cards().front();

    QScrollBar* bar = screen->scroller()->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 400; }));
    bar->setValue(bar->maximum() - 150);
    ASSERT_TRUE(waitUntil([&] { return screen->cards().size() == 33; }));
    // 30 and 3 make 33; rebuilding the list for the second page would have given 63.
    EXPECT_EQ(built.count, 33);
    EXPECT_EQ(screen->cards().front(), first.data());
    // Looks at the seam: the last two names of the first page are followed directly by the second
    // page.
    EXPECT_EQ(shownNames(screen).mid(28),
              (QStringList{u"a28.pdf"_qs, u"a29.pdf"_qs, u"b0.pdf"_qs, u"b1.pdf"_qs, u"b2.pdf"_qs}));

    server.script("GET", kMine, ScriptedResponse::json(200, files(2, u"c"_qs)));
    runCoroutine(screen->reload());
    EXPECT_EQ(shownNames(screen), (QStringList{u"c0.pdf"_qs, u"c1.pdf"_qs}));
    // The refresh adds its two cards to the 33 counted so far.
    EXPECT_EQ(built.count, 35);
    // The old card may already be deleted or may only be hidden by now; both count as gone.
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    EXPECT_FALSE(screen->moreRow()->isVisibleTo(screen));
}

TEST_F(MediaLibraryScreenTest, AFailedRefreshKeepsTheRowsAndSaysSo) {
    server.script("GET", kMine, ScriptedResponse::json(200, files(2, u"a"_qs)));
    MediaLibraryScreen* screen = open();
    server.script("GET", kMine, ScriptedResponse::json(500, {}));
    runCoroutine(screen->reload());
    // The reply brought no list, so the former cards stay and the view does not switch to the
    // empty state.
    EXPECT_EQ(shownNames(screen), (QStringList{u"a0.pdf"_qs, u"a1.pdf"_qs}));
    EXPECT_EQ(screen->view(), MediaLibraryScreen::View::List);
    EXPECT_EQ(bars(), QStringList{u"!Dosyalar yüklenemedi."_qs});
}

struct AddressRow {
    std::string name;
    // Built by a function because the server's address is known only while the test runs.
    std::function<ScriptedResponse(const std::string& base)> answer;
    bool opened;
    QStringList bars;
};

class DownloadAddresses : public MediaLibraryScreenTest,
                          public ::testing::WithParamInterface<AddressRow> {};

TEST_P(DownloadAddresses, OnlyAWebAddressGoesToTheBrowser) {
    server.script("GET", kMine, ScriptedResponse::json(200, files(1, u"a"_qs)));
    MediaLibraryScreen* screen = open();
    server.script("GET", "/media/a0/url", GetParam().answer(server.baseUrl()));
    server.script("GET", "/files/a0.pdf", ScriptedResponse::text(200, "%PDF"));
    runCoroutine(screen->download(screen->cards().front()->file()));
    EXPECT_EQ(opener.opened.size(), GetParam().opened ? 1 : 0);
    if (GetParam().opened) {
        // What is opened is the target of the redirect and not the address that was asked for it.
        EXPECT_EQ(opener.opened.front().toString().toStdString(), server.baseUrl() + "/files/a0.pdf");
    }
    EXPECT_EQ(bars(), GetParam().bars);
}

// A redirect to another scheme ends with the same message as a lost connection, and nothing is
// opened in either case.
INSTANTIATE_TEST_SUITE_P(
    , DownloadAddresses,
    ::testing::Values(
        AddressRow{"Web", [](const std::string& base) { return ScriptedResponse::redirect(302, base + "/files/a0.pdf"); }, true, {}},
        AddressRow{"Script", [](const std::string&) { return ScriptedResponse::redirect(302, "javascript:alert(1)"); }, false,
                   {u"!İndirme linki alınamadı."_qs}},
        AddressRow{"ConnectionLost", [](const std::string&) { return ScriptedResponse::closeConnection(); }, false,
                   {u"!İndirme linki alınamadı."_qs}}),
    [](const auto& row) { return row.param.name; });

TEST_F(MediaLibraryScreenTest, AnotherVisibilityChosenInTheDialogIsSentAndTold) {
    server.script("GET", kMine,
                  ScriptedResponse::json(200, Json::array({mediaFileJson(u"f1"_qs, u"a.pdf"_qs, u"BUSINESS"_qs)})));
    MediaLibraryScreen* screen = open();
    server.script("PATCH", "/media/files/f1/visibility",
                  ScriptedResponse::json(200, mediaFileJson(u"f1"_qs, u"a.pdf"_qs, u"PUBLIC"_qs)));
    screen->cards().front()->choose(u"visibility"_qs);
    auto* dialog = waitForDialog<MediaVisibilityDialog>();
    ASSERT_NE(dialog, nullptr);
    // The current visibility of the file, here the business one, comes preselected.
    QStringList offered;
    for (QRadioButton* row : dialog->rows()) {
        offered.append(row->text() + (row->isChecked() ? u"*"_qs : QString()));
    }
    EXPECT_EQ(offered, (QStringList{u"Özel"_qs, u"İşletme*"_qs, u"Şirket"_qs, u"Herkese Açık"_qs}));
    // Choosing the row is enough to send the change; no further button is pressed.
    dialog->rows().at(3)->click();
    ASSERT_TRUE(waitUntil([&] { return !bars().isEmpty(); }));
    EXPECT_EQ(server.lastRequest().target, "/media/files/f1/visibility?visibility=PUBLIC");
    EXPECT_EQ(bars(), QStringList{u"Görünürlük güncellendi: Herkese Açık"_qs});
    // The card has to show the new value too, not just the message.
    ASSERT_TRUE(waitUntil([&] {
        return !screen->cards().isEmpty() &&
               screen->cards().front()->file().visibility == u"PUBLIC"_qs;
    }));
}

TEST_F(MediaLibraryScreenTest, DeletingAsksFirstAndADeclinedQuestionSendsNothing) {
    server.script("GET", kMine, ScriptedResponse::json(200, files(2, u"a"_qs)));
    MediaLibraryScreen* screen = open();
    // The declined round comes first, so the count of zero is taken before any deletion has been
    // sent.
    for (const bool confirm : {false, true}) {
        screen->cards().front()->choose(u"delete"_qs);
        auto* dialog = waitForDialog<ConfirmDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->textLabel()->text(),
                  u"\"a0.pdf\" dosyasını silmek istediğinize emin misiniz? Bu işlem geri alınamaz."_qs);
        server.script("DELETE", "/media/files/a0", ScriptedResponse::text(204, ""));
        (confirm ? dialog->confirmButton() : dialog->cancelButton())->click();
        // The rounds need different waits: a deletion shows as one card fewer, while a decline
        // changes nothing except that the dialog closes.
        if (confirm) {
            ASSERT_TRUE(waitUntil([&] { return screen->cards().size() == 1; }));
        } else {
            ASSERT_TRUE(waitUntil([&] { return DialogHost::of(&window)->top() == nullptr; }));
        }
        EXPECT_EQ(server.requestsTo("DELETE", "/media/files/a0").size(), confirm ? 1u : 0u);
    }
    // One message for two rounds, so the declined one said nothing.
    EXPECT_EQ(bars(), QStringList{u"\"a0.pdf\" silindi."_qs});
}

TEST_F(MediaLibraryScreenTest, AReopenedLibraryShowsTheSearchThatStillNarrowsIt) {
    // The same list answers the loads of both screens, so any difference in the cards comes from
    // the search.
    server.script("GET", kMine,
                  ScriptedResponse::json(200, {mediaFileJson(u"1"_qs, u"rapor.pdf"_qs),
                                               mediaFileJson(u"2"_qs, u"Rapor2.xlsx"_qs),
                                               mediaFileJson(u"3"_qs, u"klip.mp4"_qs)}),
                  -1);
    MediaLibraryScreen* first = open();
    // Capitals find both "rapor.pdf" and "Rapor2.xlsx", so the search ignores case.
    first->searchField()->setText(u"RAPOR"_qs);
    ASSERT_TRUE(waitUntil([&] { return shownNames(first).size() == 2; }));
    // The search text is kept by the controller, so it survives the screen and narrows the next
    // one.
    delete first;
    MediaLibraryScreen* second = open();
    // The first screen's request already satisfies the count in open(), so loading is waited for
    // once more here.
    ASSERT_TRUE(waitUntil([&] { return !controller.isLoading.get(); }));
    EXPECT_EQ(second->searchField()->text(), u"RAPOR"_qs);
    EXPECT_EQ(shownNames(second), (QStringList{u"rapor.pdf"_qs, u"Rapor2.xlsx"_qs}));
    // Clearing the field has to reach the controller as well, or the next screen would still be
    // narrowed.
    second->searchField()->clear();
    ASSERT_TRUE(waitUntil([&] { return shownNames(second).size() == 3; }));
    EXPECT_EQ(controller.query.get(), QString());
}

}  // namespace
