// The terminal page against the test application server with real boxes: the
// form's checks and what it sends, the cards' states, the search, the status
// dialog, the user sheet and the AI re-analysis's poll.

#include "screens/personnel/pdks_device_screen.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QTest>

#include "../record_page_fixture.h"
#include "support/fake_session_corporations.h"
#include "support/gtest_printers.h"
#include "support/snack_bar_log.h"
#include "util/clock.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/ai_info_panel.h"
#include "widgets/counted_text_area.h"
#include "widgets/app_status_badge.h"
#include "widgets/app_tag_badge.h"
#include "widgets/elided_label.h"
#include "widgets/menu_entry.h"
#include "widgets/personnel/pdks_device_user_views.h"
#include "widgets/records/pending_tag.h"

namespace {

// The manual clock counts in microseconds, so five seconds are passed to advance() as 5,000,000.
constexpr int64_t kPdksSecond = 1'000'000;

// The extra keys are merged over the base row, replacing those that exist and adding the others. A
// null value stays in the row as an explicit null. The row has no "active" key of its own, so a
// test that cares about that state has to give one. The default is an empty object because
// update() does not accept a null.
Json pdksDeviceRow(const char* id, Json extra = Json::object()) {
    Json row{{"id", id},           {"deviceName", "Giriş Kapısı"}, {"serialNo", "SN-1"},
             {"ipAddress", "10.0.0.5"}, {"port", 4370},          {"businessId", "b1"},
             {"passive", false}};
    row.update(extra);
    return row;
}

// Puts the real service, controller and page in front of the test server. Tests usually seed rows,
// call open(), act through named buttons and field labels, and wait for the list to return before
// reading the recorded requests.
class PdksDeviceScreenTest : public RecordPageTest {
protected:
    // The business is given the id b1, the same as in the seeded rows, and it is also the id that
    // a new terminal is expected to be sent with.
    void SetUp() override {
        RecordPageTest::SetUp();
        corporations.businesses.set({Business{.id = "b1", .name = "Kadıköy"}});
    }

    void TearDown() override {
        // The sheet's and the dialog's loads must not outlive the controller.
        EXPECT_TRUE(waitUntil([this] {
            return !controller.isUserListLoading() && !controller.isStatusLoading();
        }));
        // Runs after the wait, while the controller still exists: gtest calls TearDown before the
        // fixture's members are destroyed.
        RecordPageTest::TearDown();
    }
    // Returns the page only after its list has loaded, so cards can be read right away. A failed
    // wait is recorded as a failure but does not stop the caller.
    PdksDeviceScreen* open() {
        auto* screen = show(new PdksDeviceScreen(controller, corporations));
        EXPECT_TRUE(waitForList());
        return screen;
    }
    // The add button is looked up on the page, and any other button inside the given card, which
    // must exist. The name field serves as the sign that the form is open, for adding, editing and
    // deleting alike.
    bool openForm(const QString& button, int card = 0) {
        if (button == u"newRecordButton") {
            press(button);
        } else {
            press(cards().at(card), button);
        }
        return waitUntil([this] { return field(QStringLiteral("Cihaz Adı")) != nullptr; });
    }
    // Only the name and the port vary between the tests. The serial number and address are fixed
    // valid values, so that an error can come only from the two that vary.
    void fill(const char* name, const char* port) {
        field(QStringLiteral("Cihaz Adı"))->setText(QString::fromUtf8(name));
        field(QStringLiteral("Seri No"))->setText(QStringLiteral("SN-9"));
        field(QStringLiteral("IP Adresi"))->setText(QStringLiteral("10.0.0.9"));
        field(QStringLiteral("Port"))->setText(QString::fromUtf8(port));
    }
    QStringList bars() const { return snackBarLog(const_cast<QWidget*>(&window)); }
    // Taps the named action chip of card `card`.
    void tap(const char* chip, int card = 0) {
        // The assertion leaves only this helper, so a missing chip is reported here and the test
        // body runs on.
        auto* widget = cards().at(card)->findChild<QWidget*>(QString::fromLatin1(chip));
        ASSERT_NE(widget, nullptr) << chip;
        QTest::mouseClick(widget, Qt::LeftButton);
        // Lets events posted by the click run before the caller looks for their result.
        QApplication::processEvents();
    }
    // Looks at the topmost dialog only. The result is null when there is no dialog host, when
    // nothing is open, or when the top one is of another type.
    template <typename Dialog>
    Dialog* dialog() const {
        DialogHost* host = DialogHost::of(const_cast<QWidget*>(&window));
        return host ? qobject_cast<Dialog*>(host->top()) : nullptr;
    }
    // The outcome of the wait is not used: after a timeout the second lookup gives null, and the
    // caller has to check for it.
    template <typename Dialog>
    Dialog* waitForTop() {
        waitUntil([this] { return dialog<Dialog>() != nullptr; });
        return dialog<Dialog>();
    }

    // Declared before the controller, which is built on it, so the controller is also destroyed
    // first.
    PdksDeviceService service;
    PdksDeviceController controller{service};
    FakeSessionCorporations corporations;
};

// A null error text means that the field must show no error. A case with both texts null is one
// that must be sent.
struct PdksPortCase {
    const char* name;
    const char* deviceName;
    const char* port;
    const char* nameError;
    const char* portError;
};

class PdksDevicePort : public PdksDeviceScreenTest,
                       public ::testing::WithParamInterface<PdksPortCase> {};

TEST_P(PdksDevicePort, OnlyANamedTerminalWithAValidPortIsSent) {
    // One body serves both kinds of case. Refused input ends at the early return, and only valid
    // input reaches the checks on the request.
    open();
    ASSERT_TRUE(openForm(QStringLiteral("newRecordButton")));
    fill(GetParam().deviceName, GetParam().port);
    press(QStringLiteral("submitButton"));
    // Turns a null text into an empty optional, so it can be compared directly with errorText()
    // and "no error" differs from an error with no words.
    const auto error = [](const char* text) {
        return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
    };
    // Both fields are compared in each refused case, so a bad port must not mark the name as well,
    // nor the other way round. Nothing may have been posted.
    if (GetParam().nameError || GetParam().portError) {
        EXPECT_EQ(field(QStringLiteral("Cihaz Adı"))->errorText(), error(GetParam().nameError));
        EXPECT_EQ(field(QStringLiteral("Port"))->errorText(), error(GetParam().portError));
        EXPECT_TRUE(server.requestsTo("POST", "/pdks-device").empty());
        return;
    }
    ASSERT_TRUE(waitForList());
    const Json sent = server.requestsTo("POST", "/pdks-device").at(0).json();
    // The text typed into the field has to be sent as a number: "8080" becomes 8080.
    EXPECT_EQ(sent["port"], std::stoll(GetParam().port));
    EXPECT_EQ(sent["active"], true);
    EXPECT_EQ(sent["businessId"], "b1");
}

// The cases sit on both sides of the rule: two spaces count as no name, "8a0" is not cut down to
// 8, and 0 and 70000 fall outside the port range of 1 to 65535. The first member becomes the
// test's suffix, so it must be made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    PdksDeviceScreen, PdksDevicePort,
    ::testing::Values(PdksPortCase{"BlankName", "  ", "8080", "Zorunlu alan", nullptr},
                      PdksPortCase{"Letter", "Kapı", "8a0", nullptr, "Geçerli bir sayı giriniz"},
                      PdksPortCase{"Zero", "Kapı", "0", nullptr, "Geçerli bir sayı giriniz"},
                      PdksPortCase{"TooLarge", "Kapı", "70000", nullptr, "Geçerli bir sayı giriniz"},
                      PdksPortCase{"Valid", "Kapı", "8080", nullptr, nullptr}),
    [](const auto& param) { return std::string(param.param.name); });

// Saving from the form turns a terminal active again, even when only its name was changed. Here
// false goes in and true comes out.
TEST_F(PdksDeviceScreenTest, AnInactiveTerminalSavedFromTheFormIsSentActive) {
    server.seed("/pdks-device", {pdksDeviceRow("d1", {{"active", false}})});
    open();
    ASSERT_TRUE(openForm(QStringLiteral("editButton")));
    field(QStringLiteral("Cihaz Adı"))->setText(QStringLiteral("Yeni Ad"));
    // The form edits a copy: the listed terminal stays as it was until saved.
    EXPECT_EQ(controller.devices().at(0).deviceName, u"Giriş Kapısı"_qs);
    // The update is sent only now, after the check that typing alone left the controller's own
    // record unchanged.
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    const Json sent = server.requestsTo("PUT", "/pdks-device").at(0).json();
    EXPECT_EQ(sent["active"], true);
    EXPECT_EQ(sent["deviceName"], "Yeni Ad");
}

TEST_F(PdksDeviceScreenTest, ADeleteAnsweredWithAnEmptyBodyReturnsToTheListAndSaysSo) {
    server.seed("/pdks-device", {pdksDeviceRow("d1")});
    open();
    // Delete goes through the same form as edit, which is why the submit button below is what
    // sends the request.
    ASSERT_TRUE(openForm(QStringLiteral("deleteButton")));
    // The body is empty although its type says JSON, so success must be taken from the status
    // without needing anything to parse.
    server.script("DELETE", "/pdks-device/d1", ScriptedResponse::text(200, "", "application/json"));
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(bars(), QStringList{u"İşlem başarılı."_qs});
    EXPECT_EQ(server.requestsTo("DELETE", "/pdks-device/d1").size(), 1u);
    // The record must also be gone from the local box, not just from the cards.
    EXPECT_FALSE(stored(businessBox("pdks_devices"), "d1"));
}

TEST_F(PdksDeviceScreenTest, TheFilterBarLeadsTheAddButton) {
    open();
    auto* search = find<QLineEdit>(QStringLiteral("deviceSearchField"));
    auto* add = find<QWidget>(QStringLiteral("newRecordButton"));
    ASSERT_TRUE(search && add);
    // Both positions are mapped to the window first, since the widgets may have different parents
    // and their own coordinates could not be compared.
    EXPECT_LT(search->mapTo(&window, QPoint()).y(), add->mapTo(&window, QPoint()).y());
}

// The state is kept as JSON so that a case can hold null as well as true and false.
struct PdksCardCase {
    const char* name;
    Json active;
    const char* badge;
    bool actions;
};

class PdksDeviceCardState : public PdksDeviceScreenTest,
                            public ::testing::WithParamInterface<PdksCardCase> {};

// Seeds one terminal in the given state and checks its badge and which controls its card offers.
TEST_P(PdksDeviceCardState, OnlyAnActiveTerminalOffersItsActions) {
    server.seed("/pdks-device", {pdksDeviceRow("d1", {{"active", GetParam().active}})});
    open();
    ASSERT_EQ(cards().size(), 1);
    RecordCard* card = cards().at(0);
    EXPECT_EQ(card->findChild<AppStatusBadge*>(QStringLiteral("deviceStatusBadge"))->label(),
              QString::fromUtf8(GetParam().badge));
    // Visibility is asked relative to the card, so the answer does not depend on whether the
    // card's own ancestors are showing. A widget that was never created counts as not shown.
    const auto shows = [card](const char* name) {
        QWidget* widget = card->findChild<QWidget*>(QString::fromLatin1(name));
        return widget && widget->isVisibleTo(card);
    };
    EXPECT_EQ(shows("deviceCollectButton"), GetParam().actions);
    EXPECT_EQ(shows("deviceActionRow"), GetParam().actions);
    // Editing and deleting stay available in each state, so an inactive terminal can still be
    // changed or removed.
    EXPECT_TRUE(shows("editButton"));
    EXPECT_TRUE(shows("deleteButton"));
}

// A null state is treated like true. Only an explicit false gives the passive badge and hides the
// actions.
INSTANTIATE_TEST_SUITE_P(PdksDeviceScreen, PdksDeviceCardState,
                         ::testing::Values(PdksCardCase{"Unset", nullptr, "Bağlı / Aktif", true},
                                           PdksCardCase{"Active", true, "Bağlı / Aktif", true},
                                           PdksCardCase{"Inactive", false, "Pasif", false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PdksDeviceScreenTest, AJournaledTerminalIsMarkedPendingAndNoPortShowsAQuestionMark) {
    server.seed("/pdks-device", {pdksDeviceRow("d1", {{"port", nullptr}})});
    // The journal entry is written before the page opens, so the mark has to come from stored
    // state and not from an action taken on the page.
    queue(businessBox("sync_journal"), "PdksDevice", "UPDATE", "d1");
    open();
    ASSERT_TRUE(waitUntil(
        [this] { return !cards().isEmpty() && cards().at(0)->pendingTag()->isPending(); }));
    EXPECT_EQ(cards().at(0)->pendingTag()->text(), "Beklemede");
    // Stays empty if no row has the address label, which then fails the comparison below. The
    // missing port must leave a question mark behind the colon, not a zero or a bare address.
    QString address;
    for (AppInfoRow* row : cards().at(0)->findChildren<AppInfoRow*>()) {
        if (row->label() == u"IP Adresi") {
            address = row->shownValue();
        }
    }
    EXPECT_EQ(address, "10.0.0.5:?");
}

TEST_F(PdksDeviceScreenTest, TypingInTheSearchSendsNothingUntilEnter) {
    server.seed("/pdks-device", {pdksDeviceRow("d1"), pdksDeviceRow("d2", {{"deviceName", "Depo"}})});
    open();
    // The requests made while opening are counted first, so the checks below measure only what the
    // search adds.
    const size_t loads = server.requestsTo("POST", "/pdks-device/grid").size();
    auto* search = find<QLineEdit>(QStringLiteral("deviceSearchField"));
    ASSERT_NE(search, nullptr);
    QTest::keyClicks(search, QStringLiteral("dep"));
    QApplication::processEvents();
    // Neither the server nor the cards may react to the typed text yet: the count is unchanged and
    // both terminals are still listed.
    EXPECT_EQ(server.requestsTo("POST", "/pdks-device/grid").size(), loads);
    EXPECT_EQ(cards().size(), 2);
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return cards().size() == 1; }));
    // Return causes exactly one more request, and of the two names only "Depo" matches "dep".
    EXPECT_EQ(server.requestsTo("POST", "/pdks-device/grid").size(), loads + 1);
}

TEST_F(PdksDeviceScreenTest, TheStatusDialogLeavesOutRowsWithoutAValue) {
    server.seed("/pdks-device", {pdksDeviceRow("d1")});
    // Gives one value of each kind: a text, a number, a zero and an empty text, with the remaining
    // keys left out. The zero is a real value and keeps its row, while the empty text and the
    // absent keys do not.
    server.script("GET", "/pdks-device/d1/status",
                  ScriptedResponse::json(200, Json{{"fk_name", "F1"},
                                                   {"total_user_count", 3},
                                                   {"fp_count", 0},
                                                   {"face_count", ""}}));
    open();
    tap("statusChip");
    auto* status = waitForTop<DeviceStatusDialog>();
    ASSERT_NE(status, nullptr);
    QStringList rows;
    for (QWidget* row : status->findChildren<QWidget*>(QStringLiteral("statusRow"))) {
        // Rows without a value may still exist as hidden widgets, so they are skipped here and not
        // taken as shown.
        if (!row->isHidden()) {
            rows.append(row->accessibleName() + u'=' +
                        row->findChild<ElidedLabel*>(QStringLiteral("statusValue"))->text());
        }
    }
    EXPECT_EQ(rows, (QStringList{"Cihaz Adı (Fiziksel)=F1", "Toplam Kullanıcı=3", "Parmak İzi=0"}));
}

// Opens the user sheet of one terminal with three users before each test. Card 0 is user 7, with
// neither state nor privilege, card 1 is user 8, a manager, and card 2 is user 12, who has no
// name.
class PdksDeviceUserSheet : public PdksDeviceScreenTest {
protected:
    void SetUp() override {
        PdksDeviceScreenTest::SetUp();
        server.seed("/pdks-device", {pdksDeviceRow("d1")});
        server.seed("/pdks-device-user",
                    {{{"id", "u7"}, {"deviceId", "d1"}, {"userId", 7}, {"userName", "Ali"}},
                     {{"id", "u8"},
                      {"deviceId", "d1"},
                      {"userId", 8},
                      {"userName", "Veli"},
                      {"userPrivilege", "MANAGER"}},
                     {{"id", "u12"}, {"deviceId", "d1"}, {"userId", 12}}});
        open();
        tap("usersChip");
        sheet = waitForTop<DeviceUserManagementSheet>();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the sheet
        // without checking it again.
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(waitUntil([this] { return userCards().size() == 3; }));
    }

    // Cards are looked up anew on each call and hidden ones are left out. Tests should call this
    // again after an action instead of keeping a card pointer, as the list may have been redrawn.
    QList<PdksDeviceUserCard*> userCards() const {
        QList<PdksDeviceUserCard*> shownCards;
        for (auto* card : sheet->findChildren<PdksDeviceUserCard*>()) {
            if (!card->isHidden()) {
                shownCards.append(card);
            }
        }
        return shownCards;
    }
    // Chooses the menu entry of user card `index` whose text is `text`.
    void choose(int index, const QString& text) {
        QMenu* menu = userCards().at(index)->openMenu();
        for (QAction* action : menu->actions()) {
            // Actions of another type, such as separators, fail the cast and are passed over. The
            // text must match exactly.
            if (auto* entry = qobject_cast<MenuEntry*>(action); entry && entry->text() == text) {
                entry->trigger();
                QApplication::processEvents();
                return;
            }
        }
        // Reached only when no entry had the text, so a renamed entry fails here by name and not
        // later through a missing effect.
        ADD_FAILURE() << "no entry " << text.toStdString();
    }
    static QString labelOf(QWidget* card, const char* name) {
        return card->findChild<ElidedLabel*>(QString::fromLatin1(name))->text();
    }

    // Not owned by the fixture. It points at the dialog opened in SetUp and is read by userCards()
    // and the tests.
    DeviceUserManagementSheet* sheet = nullptr;
};

TEST_F(PdksDeviceUserSheet, AUserWithoutAStateIsActiveAndIsDisabledWithOff) {
    EXPECT_EQ(userCards().at(0)->findChild<AppTagBadge*>(QStringLiteral("userState"))->text(),
              "Aktif");
    choose(0, QStringLiteral("Pasif Et"));
    ASSERT_TRUE(waitUntil([this] { return bars().contains("Kullanıcı pasif edildi."); }));
    // The body is the bare word, without JSON quotes or an object around it.
    EXPECT_EQ(server.requestsTo("PUT", "/pdks-device/d1/users/7/enable").at(0).body, "OFF");
    // The cards are hidden while an action runs, so the test waits for all three to return before
    // it reads the new state.
    ASSERT_TRUE(waitUntil([this] { return userCards().size() == 3; }));
    EXPECT_EQ(userCards().at(0)->findChild<AppTagBadge*>(QStringLiteral("userState"))->text(),
              "Pasif");
}

TEST_F(PdksDeviceUserSheet, AManagerIsDemotedWithUser) {
    EXPECT_EQ(labelOf(userCards().at(1), "userPrivilege"), "Yönetici");
    // The entry is offered on the manager's card, and the request must carry the bare word USER
    // for user 8.
    choose(1, QStringLiteral("Kullanıcıya Düşür"));
    ASSERT_TRUE(waitUntil([this] { return bars().contains("Kullanıcı yetkisi güncellendi."); }));
    EXPECT_EQ(server.requestsTo("PUT", "/pdks-device/d1/users/8/privilege").at(0).body, "USER");
    ASSERT_TRUE(waitUntil([this] { return userCards().size() == 3; }));
    EXPECT_EQ(labelOf(userCards().at(1), "userPrivilege"), "Kullanıcı");
    EXPECT_NE(userCards().at(1)->findChild<QWidget*>(QStringLiteral("userTile")), nullptr);
}

TEST_F(PdksDeviceUserSheet, ANamelessUserIsConfirmedByItsNumber) {
    EXPECT_EQ(labelOf(userCards().at(2), "userName"), "İsimsiz Kullanıcı");
    // Without a name there is nothing to quote in the question, so the user's number 12 takes its
    // place there, while the card itself shows a general text.
    choose(2, QStringLiteral("Cihazdan Sil"));
    auto* question = waitForTop<ConfirmDialog>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->textLabel()->text(),
              "\"12\" kullanıcısı cihazdan kalıcı olarak silinecek. Bu işlem geri alınamaz!");
    question->confirmButton()->click();
    ASSERT_TRUE(waitUntil([this] { return userCards().size() == 2; }));
    EXPECT_EQ(server.requestsTo("DELETE", "/pdks-device/d1/users/12").size(), 1u);
}

TEST_F(PdksDeviceUserSheet, WhileAnActionRunsOnlyTheProgressShows) {
    // The answer is held back so that the state in the middle of the action can be looked at.
    server.script("PUT", "/pdks-device/d1/users/7/name",
                  late(ScriptedResponse::json(200, Json::object())));
    // A QCoro task starts running when it is called, so the request goes out now. The task is kept
    // and run to its end after the answer has been released.
    QCoro::Task<bool> renaming = controller.changeUserName(sheet, "d1", 7, "Ayşe");
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    QApplication::processEvents();
    // The user cards are hidden, not just covered, so no second action can be started from them in
    // the meantime.
    EXPECT_TRUE(userCards().isEmpty());
    EXPECT_NE(sheet->findChild<QWidget*>(QStringLiteral("progressIndicator")), nullptr);
    server.releaseHeld();
    EXPECT_TRUE(runCoroutine(std::move(renaming)));
    ASSERT_TRUE(waitUntil([this] { return userCards().size() == 3; }));
    // The scripted answer is an empty object, so the new name on the card cannot have been read
    // from it.
    EXPECT_EQ(labelOf(userCards().at(0), "userName"), "Ayşe");
}

// Values outside the range are pulled to its nearest end: 0.2 becomes 0.5 and 1.0 becomes 0.95,
// while the sheet starts at 0.85.
TEST_F(PdksDeviceUserSheet, ItOpensAtMostOfTheWindowAndDragsWithinItsRange) {
    EXPECT_DOUBLE_EQ(sheet->heightFraction(), 0.85);
    sheet->setHeightFraction(0.2);
    EXPECT_DOUBLE_EQ(sheet->heightFraction(), 0.5);
    sheet->setHeightFraction(1.0);
    EXPECT_DOUBLE_EQ(sheet->heightFraction(), 0.95);
}

// The poll waits on the manual clock, so its checks happen only when a test moves the time forward
// and no real seconds pass.
class PdksDeviceReanalysis : public PdksDeviceScreenTest {
protected:
    ManualClock clock{1'700'000'000 * kPdksSecond};
    ScopedClock scopedClock{clock};
};

TEST_F(PdksDeviceReanalysis, AnAnswerWhileTheFormIsOpenRedrawsItsPanelAndIsSaved) {
    server.seed("/pdks-device",
                {pdksDeviceRow("d1", {{"aiComment", "Eski"}, {"aiProcessed", false}})});
    open();
    ASSERT_TRUE(openForm(QStringLiteral("editButton")));
    auto* panel = find<AiInfoPanel>(QStringLiteral("formAiPanel"));
    ASSERT_TRUE(panel && panel->descriptionEditor());
    // This text is typed but not saved, and the scripted answer does not contain it. It must
    // survive the redraw of the panel and still be sent with the form.
    panel->descriptionEditor()->editor()->setPlainText(u"Arka kapı"_qs);
    press(panel, QStringLiteral("aiRequeue"));
    ASSERT_TRUE(waitUntil([this] { return bars().contains("AI yorumu yenileniyor…"); }));
    // Scripted after the re-analysis has been accepted, so it is there for the first check, which
    // is due after five seconds.
    server.script("GET", "/pdks-device/d1",
                  ScriptedResponse::json(200, pdksDeviceRow("d1", {{"aiComment", "Yeni yorum"},
                                                                   {"aiProcessed", true}})));
    clock.advance(5 * kPdksSecond);
    // The panel is looked up again on each try, because the answer redraws it and the earlier
    // pointer may no longer be valid.
    ASSERT_TRUE(waitUntil([this] {
        auto* shown = find<AiInfoPanel>(QStringLiteral("formAiPanel"));
        return shown && shown->isVisible() && shown->commentLabel() &&
               shown->commentLabel()->text() == "Yeni yorum";
    }));
    auto* redrawn = find<AiInfoPanel>(QStringLiteral("formAiPanel"));
    EXPECT_TRUE(redrawn->isProcessed());
    ASSERT_TRUE(redrawn->descriptionEditor());
    EXPECT_EQ(redrawn->descriptionEditor()->editor()->toPlainText(), u"Arka kapı"_qs);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    const Json sent = server.requestsTo("PUT", "/pdks-device").at(0).json();
    // The saved form joins both sources: the comment that came from the poll and the description
    // typed by the user.
    EXPECT_EQ(sent["aiComment"], "Yeni yorum");
    EXPECT_EQ(sent["aiDescription"], "Arka kapı");
}

TEST_F(PdksDeviceReanalysis, EightChecksWithoutAnAnswerEndWithAMessage) {
    server.seed("/pdks-device",
                {pdksDeviceRow("d1", {{"aiComment", "Eski"}, {"aiProcessed", false}})});
    open();
    press(cards().at(0), QStringLiteral("aiRequeue"));
    ASSERT_TRUE(waitUntil([this] { return bars().contains("AI yorumu yenileniyor…"); }));
    const QString late = QStringLiteral("AI yanıtı henüz gelmedi; biraz sonra yeniden deneyin.");
    // Queues one unfinished answer per check, each with its own marker, so that the loop below can
    // tell which check has been handled.
    for (int i = 1; i <= 8; ++i) {
        const std::string marker = "check-" + std::to_string(i);
        server.script("GET", "/pdks-device/d1",
                      ScriptedResponse::json(
                          200, pdksDeviceRow("d1", {{"aiProcessed", false}, {"aiDecision", marker}})));
    }
    for (int i = 1; i <= 8; ++i) {
        // Tested before each step, so the message must not appear while any of the eight checks is
        // still to come.
        EXPECT_FALSE(bars().contains(late));
        clock.advance(5 * kPdksSecond);
        // The check's answer is boxed before the poll waits again.
        const std::string marker = "check-" + std::to_string(i);
        // Moving the clock before the poll is waiting again could lose a step, so each round waits
        // until its own marker is in the local box.
        ASSERT_TRUE(waitUntil([this, &marker] {
            const std::optional<Json> boxed = stored(businessBox("pdks_devices"), "d1");
            return boxed && (*boxed)["aiDecision"] == marker;
        })) << i;
    }
    ASSERT_TRUE(waitUntil([this, &late] { return bars().contains(late); }));
    // Another twenty seconds would be time for four more checks. The count must stay at eight,
    // which shows that the poll has ended and is not just slower.
    clock.advance(20 * kPdksSecond);
    QApplication::processEvents();
    EXPECT_EQ(server.requestsTo("GET", "/pdks-device/d1").size(), 8u);
}

}  // namespace
