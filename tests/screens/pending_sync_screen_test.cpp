/*
 * Checks how queued commands become text and how the pending-sync screen lists, sends and discards
 * them. The table-driven tests call PendingCommandText directly, while the screen tests queue
 * commands through the fixture, show the screen, and read its tiles, count card and snack bars
 * back. Apart from the empty-state test, the screen tests call signIn() first, because a journal
 * must be open before queue() writes to it. Where a command is sent or discarded, the checks cover
 * what the screen says as well as what stays listed or what reached the server.
 */
#include "screens/core/pending_sync_screen.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "config/app_theme.h"
#include "config/app_theme_installer.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "pending_sync_fixture.h"
#include "screens/core/pending_command_text.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "support/snack_bar_log.h"
#include "widgets/app_button.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_metric_card.h"
#include "widgets/busy_guard.h"
#include "widgets/core/confirm_remove_dialog.h"
#include "widgets/core/pending_command_tile.h"
#include "widgets/core/themed_label.h"
#include "widgets/dialog_host.h"
#include "widgets/glyph_button.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar.h"
#include "widgets/snack_bar_host.h"

namespace {

// One row of the summary table. The name becomes part of the test's name, so it has to be unique
// and made of letters and digits; data is JSON text and summary the UTF-8 text expected for it.
struct SummaryCase {
    const char* name;
    const char* data;
    const char* summary;
};

class PendingSummaries : public ::testing::TestWithParam<SummaryCase> {};

// The id is the same for each row, so a row that offers no usable text is recognised by "ID:
// rec-7".
TEST_P(PendingSummaries, TakeTheFirstNameLikeFieldThenThePersonThenTheId) {
    LocalCommand::Fields fields;
    fields.id = u"rec-7"_qs;
    fields.data = Json::parse(GetParam().data);
    EXPECT_EQ(PendingCommandText::summaryFor(LocalCommand(fields)),
              QString::fromUtf8(GetParam().summary));
}

// A null or blank field counts as absent, so a name of two spaces gives way to the title. A
// name-like field that is chosen keeps its outer spaces, but first and last name are trimmed
// before they are joined: "Ayşe" and " Kaya " give "Ayşe Kaya". A username wins over a first name.
// A number is accepted as text in deviceName, while amount is not a name-like field, so a 5 there
// still ends at the id.
INSTANTIATE_TEST_SUITE_P(
    PendingCommandText, PendingSummaries,
    ::testing::Values(
        SummaryCase{"Name", R"({"name":"Fırın","title":"x"})", "Fırın"},
        SummaryCase{"BlankNameFallsToTitle", R"({"name":"  ","title":"Kasım raporu"})",
                    "Kasım raporu"},
        SummaryCase{"NotTrimmed", R"({"description":"  Kapı kolu "})", "  Kapı kolu "},
        SummaryCase{"NullSkipped", R"({"name":null,"label":"Etiket"})", "Etiket"},
        SummaryCase{"NumberWrittenAsText", R"({"deviceName":42})", "42"},
        SummaryCase{"UsernameLast", R"({"username":"akaya","firstName":"Ayşe"})", "akaya"},
        SummaryCase{"FirstNameOnly", R"({"firstName":" Ayşe "})", "Ayşe"},
        SummaryCase{"FullName", R"({"firstName":"Ayşe","lastName":" Kaya "})", "Ayşe Kaya"},
        SummaryCase{"LastNameOnly", R"({"firstName":"  ","lastName":"Kaya"})", "Kaya"},
        SummaryCase{"NothingUsable", R"({"amount":5,"name":""})", "ID: rec-7"},
        SummaryCase{"NotAnObject", R"([1,2])", "ID: rec-7"}),
    [](const auto& row) { return std::string(row.param.name); });

// As SummaryCase, with withNames telling whether the summary gets a way to look up business names
// or a null one.
struct RouteSummaryCase {
    const char* name;
    const char* data;
    bool withNames;
    const char* summary;
};

class PendingRouteSummaries : public ::testing::TestWithParam<RouteSummaryCase> {};

TEST_P(PendingRouteSummaries, NameTheBusinessesARouteJoins) {
    LocalCommand::Fields fields;
    fields.id = u"4c1ffe20-9d1b-4f7e-a3c2-5b8e6f0d1a27"_qs;
    fields.data = Json::parse(GetParam().data);
    // Knows b1 and b2 only. An id such as b9 gets nullopt, which has to end as the
    // unknown-business text and not as the raw id.
    const PendingCommandText::BusinessName names = [](const QString& id) -> std::optional<QString> {
        if (id == u"b1") {
            return u"Merkez Depo"_qs;
        }
        if (id == u"b2") {
            return u"Kadıköy Şube"_qs;
        }
        return std::nullopt;
    };
    EXPECT_EQ(PendingCommandText::summaryFor(LocalCommand(fields),
                                             GetParam().withNames ? names : nullptr),
              QString::fromUtf8(GetParam().summary));
}

// The requester stands first and the supplier second, whatever their ids: b2 asking b1 reads
// "Kadıköy Şube", then "Merkez Depo". Each side falls back by itself, so an unknown b9 leaves the
// supplier's name intact. A route needs both ids; with the requester alone the summary is the
// plain id line.
INSTANTIATE_TEST_SUITE_P(
    PendingCommandText, PendingRouteSummaries,
    ::testing::Values(
        RouteSummaryCase{"BothKnown", R"({"requesterBusinessId":"b2","supplierBusinessId":"b1"})",
                         true, "Kadıköy Şube · Şuradan isteyebilir: Merkez Depo"},
        RouteSummaryCase{"OneUnknown", R"({"requesterBusinessId":"b9","supplierBusinessId":"b1"})",
                         true, "Bilinmeyen İşletme · Şuradan isteyebilir: Merkez Depo"},
        RouteSummaryCase{"NoNamesAtHand",
                         R"({"requesterBusinessId":"b2","supplierBusinessId":"b1"})", false,
                         "Bilinmeyen İşletme · Şuradan isteyebilir: Bilinmeyen İşletme"},
        RouteSummaryCase{"OnlyOneSide", R"({"requesterBusinessId":"b2"})", true,
                         "ID: 4c1ffe20-9d1b-4f7e-a3c2-5b8e6f0d1a27"}),
    [](const auto& row) { return std::string(row.param.name); });

// A type or action that is not known comes back as it was written. The match is case sensitive:
// "asset" stays "asset" here, while "Asset" is listed as "Demirbaş" in the screen tests.
TEST(PendingCommandText, LabelsKnownTypesAndNamesOthersByThemselves) {
    EXPECT_EQ(PendingCommandText::entityLabel(u"AttendanceLog"_qs), u"Giriş/Çıkış Kaydı"_qs);
    EXPECT_EQ(PendingCommandText::entityLabel(u"PdksDevice"_qs), u"PDKS Cihazı"_qs);
    EXPECT_EQ(PendingCommandText::entityLabel(u"Customer"_qs), u"Customer"_qs);
    EXPECT_EQ(PendingCommandText::entityLabel(u"asset"_qs), u"asset"_qs);
    EXPECT_EQ(PendingCommandText::actionMeta(u"CREATE"_qs).badge, u"Yeni Kayıt"_qs);
    EXPECT_EQ(PendingCommandText::actionMeta(u"UPDATE"_qs).color, QColor(0xFF, 0xCB, 0x6B));
    EXPECT_EQ(PendingCommandText::actionMeta(u"DELETE"_qs).color, QColor(0xFF, 0x53, 0x70));
    EXPECT_EQ(PendingCommandText::actionMeta(u"ASSIGN"_qs).badge, u"ASSIGN"_qs);
}

class PendingSyncScreenTest : public PendingSyncFixture {
protected:
    // Call it once per test, as a widget takes only one layout. The layout makes the window the
    // parent of the screen, so tests keep a plain pointer and never delete it.
    void show() {
        screen = new PendingSyncScreen(*sync);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        window.show();
        settle();
    }
    // processEvents() does not deliver deferred deletes, so they are sent by hand. Otherwise
    // widgets dropped with deleteLater() could still be found by findChild(). The last pass
    // handles what the deletions posted.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // One line per tile, in the form "1 Personel | Usta | time | badge". The position is filled in
    // first and the four texts together after it, so a percent sign inside one text is not taken
    // for a placeholder.
    QStringList rows() const {
        QStringList shown;
        for (PendingCommandTile* tile : screen->tiles()) {
            const auto& c = tile->content();
            shown << QStringLiteral("%1 %2 | %3 | %4 | %5")
                         .arg(c.position)
                         .arg(c.label, c.summary, c.timestamp, c.badge);
        }
        // Sorting makes the result independent of the order of tiles(). It compares text, so it
        // follows the numbers only up to nine tiles: "10 ..." would come before "2 ...".
        std::sort(shown.begin(), shown.end());
        return shown;
    }
    // Gives a null string when there is no count card, so a comparison fails instead of crashing.
    QString shownCount() const {
        auto* card = screen->findChild<AppMetricCard*>(u"pendingCount"_qs);
        return card ? card->shownValue() : QString();
    }
    AppButton* sendAllButton() const { return screen->findChild<AppButton*>(u"pendingSendAll"_qs); }
    // Presses and waits for the message the action ends with.
    void press(AppButton* button) {
        // A failed ASSERT leaves only this helper, and the calling test goes on to its own checks.
        ASSERT_NE(button, nullptr);
        // Old messages are cleared before the click; otherwise the wait below would end at once on
        // the message of an earlier press, as in the test that sends twice.
        clearBars();
        button->click();
        ASSERT_TRUE(waitUntil([this] { return !bars().isEmpty(); }));
        settle();
    }
    QStringList bars() { return snackBarLog(&window); }
    // The newest message, or a null string when there is none.
    QString barText() {
        const QStringList texts = bars();
        return texts.isEmpty() ? QString() : texts.last();
    }
    void clearBars() { clearSnackBars(&window); }
    // Finds a tile by the number it shows, counted from one, and gives null when no tile has it.
    // Numbers move when a command leaves the list, so tests look the tile up again after a change.
    PendingCommandTile* tileAt(int position) const {
        for (PendingCommandTile* tile : screen->tiles()) {
            if (tile->content().position == position) {
                return tile;
            }
        }
        return nullptr;
    }

    PendingSyncScreen* screen = nullptr;
};

// Without signIn() no journal has been opened, and the screen has to show its empty state instead
// of failing.
TEST_F(PendingSyncScreenTest, WithoutOpenJournalsShowsTheEmptyState) {
    show();
    auto* empty = screen->findChild<AppEmptyState*>();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_TRUE(screen->tiles().isEmpty());
}

// The commands are queued out of time order and over three journals: seconds 30, 10, 20 and 5
// become numbers 4, 2, 3 and 1. The blank name of e1 gives way to its title, and c9 has no data,
// so its id is shown.
TEST_F(PendingSyncScreenTest, ListsTheUserAndBothBusinessJournalsByTimeNumberedFromOne) {
    signIn();
    queue(journal(u"b2"_qs), u"Customer"_qs, u"CREATE"_qs, u"k1"_qs, 30,
          Json{{"firstName", "Ali"}});
    queue(journal(u"b1"_qs), u"Asset"_qs, u"UPDATE"_qs, u"a1"_qs, 10, Json{{"name", "Fırın"}});
    queue(userJournal(), u"Corporation"_qs, u"DELETE"_qs, u"c9"_qs, 20);
    queue(journal(u"b1"_qs), u"Employee"_qs, u"CREATE"_qs, u"e1"_qs, 5,
          Json{{"name", " "}, {"title", "Usta"}});
    show();
    EXPECT_EQ(rows(), (QStringList{
                          u"1 Personel | Usta | 15.03.2024 10:20:05 | Yeni Kayıt"_qs,
                          u"2 Demirbaş | Fırın | 15.03.2024 10:20:10 | Güncelleme"_qs,
                          u"3 Şirket | ID: c9 | 15.03.2024 10:20:20 | Silme"_qs,
                          u"4 Customer | Ali | 15.03.2024 10:20:30 | Yeni Kayıt"_qs,
                      }));
    EXPECT_EQ(shownCount(), u"4"_qs);
}

TEST_F(PendingSyncScreenTest, AnUnknownActionsBadgeTakesTheMutedColourOfTheThemeShown) {
    signIn();
    queue(journal(u"b1"_qs), u"Customer"_qs, u"ASSIGN"_qs, u"k1"_qs, 1, Json{{"name", "Ali"}});
    show();
    ASSERT_NE(tileAt(1), nullptr);
    EXPECT_EQ(tileAt(1)->content().badgeColor, AppTokens::textSecondary(true));
    // The resolver and the installed theme are global, so both have to be put back before the test
    // ends, or later tests would run in the light theme.
    setThemeResolver([] { return false; });
    installAppTheme(getAppLightTheme());
    settle();
    // The colour is kept and compared only after the theme is restored. A missing tile gives an
    // invalid colour here, since an ASSERT would return early and leave the light theme in place.
    const QColor light = tileAt(1) ? tileAt(1)->content().badgeColor : QColor();
    resetThemeResolver();
    installAppTheme(getAppTheme());
    settle();
    EXPECT_EQ(light, AppTokens::textSecondary(false));
    ASSERT_NE(tileAt(1), nullptr);
    EXPECT_EQ(tileAt(1)->content().badgeColor, AppTokens::textSecondary(true));
}

TEST_F(PendingSyncScreenTest, AWriteJournaledElsewhereAppearsByItself) {
    signIn();
    show();
    // Makes sure the list starts empty, so the tile awaited below can only come from the write
    // that follows. Nothing asks the screen to reload.
    ASSERT_TRUE(screen->tiles().isEmpty());
    queue(journal(u"b1"_qs), u"Asset"_qs, u"CREATE"_qs, u"a1"_qs, 1, Json{{"name", "Fırın"}});
    ASSERT_TRUE(waitUntil([this] { return screen->tiles().size() == 1; }));
    EXPECT_EQ(shownCount(), u"1"_qs);
}

// One answer of the server to a single send: the status it returns, the message expected, and how
// many commands stay in the journal and in the list.
struct SendOneCase {
    const char* name;
    int status;
    const char* shown;  // "!" marks an error bar
    size_t left;
};

class PendingSendOne : public PendingSyncScreenTest,
                       public ::testing::WithParamInterface<SendOneCase> {};

TEST_P(PendingSendOne, ReportsTheOutcomeAndKeepsOnlyWhatTheServerDidNotTake) {
    signIn();
    queue(journal(u"b1"_qs), u"Asset"_qs, u"CREATE"_qs, u"a1"_qs, 1, Json{{"name", "Fırın"}});
    server.script("POST", "/asset", ScriptedResponse::json(GetParam().status, Json::object()));
    show();
    ASSERT_NE(tileAt(1), nullptr);
    press(tileAt(1)->sendButton());
    EXPECT_EQ(barText(), QString::fromUtf8(GetParam().shown));
    EXPECT_EQ(queued(journal(u"b1"_qs)), GetParam().left);
    // The list may follow the message a little later, so its size is waited for and not read at
    // once.
    EXPECT_TRUE(waitUntil([this] { return size_t(screen->tiles().size()) == GetParam().left; }));
    // Exactly one request, so a 500 is not tried again by itself.
    EXPECT_EQ(server.requestCount(), 1u);
}

// A 422 takes the command out of the queue just as a 201 does, but is reported as an error. A 500
// keeps it for another attempt.
INSTANTIATE_TEST_SUITE_P(
    PendingSyncScreen, PendingSendOne,
    ::testing::Values(SendOneCase{"Delivered", 201, "Kayıt gönderildi.", 0},
                      SendOneCase{"Rejected", 422, "!Kayıt reddedildi ve kuyruktan kaldırıldı.", 0},
                      SendOneCase{"ServerError", 500, "!Kayıt gönderilirken bir hata oluştu.", 1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PendingSyncScreenTest, SendingAllWithTheServerGoneKeepsTheList) {
    signIn();
    queue(journal(u"b1"_qs), u"Asset"_qs, u"CREATE"_qs, u"a1"_qs, 1);
    queue(journal(u"b2"_qs), u"Asset"_qs, u"CREATE"_qs, u"a2"_qs, 2);
    show();
    // Stopped only after the screen is up, so the list is filled from the journals and only the
    // sending fails.
    server.stop();
    press(sendAllButton());
    EXPECT_EQ(barText(), u"!Kayıtlar gönderilemedi. Bağlantınızı kontrol edin."_qs);
    EXPECT_EQ(screen->tiles().size(), 2);
}

TEST_F(PendingSyncScreenTest, SendingAllTellsHowManyWentWhenSomeStay) {
    signIn();
    queue(journal(u"b1"_qs), u"Asset"_qs, u"CREATE"_qs, u"a1"_qs, 1);
    queue(journal(u"b1"_qs), u"Asset"_qs, u"CREATE"_qs, u"a2"_qs, 2);
    queue(journal(u"b1"_qs), u"Asset"_qs, u"CREATE"_qs, u"a3"_qs, 3);
    // The first answer serves two requests and the 500 the third, so two of the three commands
    // leave and one stays, which gives the "2 kayıt" message.
    server.script("POST", "/asset", ScriptedResponse::json(201, Json::object()), 2);
    server.script("POST", "/asset", ScriptedResponse::json(500, Json::object()));
    show();
    ASSERT_EQ(screen->tiles().size(), 3);
    press(sendAllButton());
    EXPECT_EQ(server.requestCount(), 3u);
    EXPECT_EQ(barText(), u"2 kayıt gönderildi, kalan kayıtlar için bağlantıyı kontrol edin."_qs);
    EXPECT_EQ(screen->tiles().size(), 1);

    // The one command left now succeeds, so the message changes from the partial count to the text
    // for all records, and the empty state appears.
    server.script("POST", "/asset", ScriptedResponse::json(200, Json::object()));
    press(sendAllButton());
    EXPECT_EQ(barText(), u"Tüm kayıtlar gönderildi."_qs);
    EXPECT_NE(screen->findChild<AppEmptyState*>(), nullptr);
}

TEST_F(PendingSyncScreenTest, DiscardingAsksFirstAndRemovesWithoutARequest) {
    signIn();
    queue(journal(u"b1"_qs), u"Asset"_qs, u"CREATE"_qs, u"a1"_qs, 1, Json{{"name", "Fırın"}});
    queue(journal(u"b1"_qs), u"Asset"_qs, u"UPDATE"_qs, u"a2"_qs, 2, Json{{"name", "Dolap"}});
    show();
    // Presses discard on the tile with this number and returns the dialog now on top, or null when
    // the top is no ConfirmRemoveDialog. The tile must exist.
    const auto openDialog = [this](int position) {
        tileAt(position)->discardButton()->click();
        settle();
        return qobject_cast<ConfirmRemoveDialog*>(DialogHost::of(&window)->top());
    };
    ConfirmRemoveDialog* dialog = openDialog(1);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<ThemedLabel*>(u"confirmRemoveMessage"_qs)->text(),
              u"\"Demirbaş — Fırın\" kaydı gönderilmeden kuyruktan kaldırılacak. Bu işlem geri "
              "alınamaz. Emin misiniz?"_qs);
    // Cancelling must leave both commands in the journal.
    dialog->cancelButton()->click();
    settle();
    EXPECT_EQ(queued(journal(u"b1"_qs)), 2u);

    dialog = openDialog(1);
    ASSERT_NE(dialog, nullptr);
    dialog->dismiss();  // closed another way: no
    settle();
    EXPECT_EQ(queued(journal(u"b1"_qs)), 2u);

    dialog = openDialog(1);
    ASSERT_NE(dialog, nullptr);
    dialog->confirmButton()->click();
    // The removal finishes after the click, so the list is waited for. The command left over moves
    // up from number 2 to number 1, which is why tileAt(1) is "Dolap" below.
    ASSERT_TRUE(waitUntil([this] { return screen->tiles().size() == 1; }));
    EXPECT_EQ(barText(), u"Kayıt kuyruktan kaldırıldı."_qs);
    EXPECT_EQ(shownCount(), u"1"_qs);
    EXPECT_EQ(tileAt(1)->content().summary, u"Dolap"_qs);
    // Counted over the whole test: neither asking nor discarding may reach the server.
    EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
