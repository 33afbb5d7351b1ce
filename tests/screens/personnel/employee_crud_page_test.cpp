// The employee page against the test application server with real boxes:
// what each role may do, the card, the termination, the AI re-analysis poll
// on a manual clock, and the form with its checks and the account link.

#include "screens/personnel/employee_crud_page.h"

#include "controllers/personnel/employee_device_role_controller.h"
#include "controllers/personnel/pdks_device_controller.h"

#include <QCalendarWidget>
#include <QPlainTextEdit>
#include <QTest>

#include "../record_page_fixture.h"
#include "support/fake_session_corporations.h"
#include "support/gtest_printers.h"
#include "support/snack_bar_log.h"
#include "util/clock.h"
#include "widgets/ai_info_panel.h"
#include "widgets/app_button.h"
#include "widgets/counted_text_area.h"
#include "widgets/date_field.h"
#include "widgets/elided_label.h"
#include "widgets/records/pending_tag.h"

namespace {

// Clock values count microseconds, so a wait of 5 seconds is 5'000'000.
constexpr int64_t kSecond = 1'000'000;

// Builds an employee that passes the form's checks; `extra` then overwrites single keys. A null in
// `extra` stays in the row as null and doesn't drop the key, so {"lastName", nullptr} gives an
// employee without a last name. The corporation and business ids match the names the fixture sets
// up.
Json employeeRow(const char* id, const char* firstName, Json extra = Json::object()) {
    Json row = Employee::create({.id = QString::fromUtf8(id),
                                 .firstName = QString::fromUtf8(firstName),
                                 .lastName = QStringLiteral("Kaya"),
                                 .identityNumber = QStringLiteral("12345678950"),
                                 .pdksId = 7,
                                 .corporationId = QStringLiteral("c1"),
                                 .businessId = QStringLiteral("b1"),
                                 .employmentDate = DateTime::local(2020, 5, 4)})
                   .toJson();
    row.update(extra);
    return row;
}

// Rights are tied to a business by the group's path: `employeeGroup("Editor", "b2")` gives
// "/BUSINESS_b2/EmployeeManager/Editor".
QString employeeGroup(const char* role, const char* business = "b1") {
    return QStringLiteral("/BUSINESS_%1/EmployeeManager/%2")
        .arg(QString::fromUtf8(business), QString::fromUtf8(role));
}

// Runs the page with a real controller and service, while corporations and businesses come from a
// fake. Each test starts as Admin of b1 and may call `grant()` for other rights. The usual path is
// to seed or script the server, `open()` the page, press buttons by object name and wait for the
// controller or the cards to change, because requests end asynchronously.
class EmployeePageTest : public RecordPageTest {
protected:
    void TearDown() override {
        // The role section's load must not outlive its controller.
        EXPECT_TRUE(waitUntil([this] { return !roleController.isLoading(); }));
        RecordPageTest::TearDown();
    }
    void SetUp() override {
        RecordPageTest::SetUp();
        corporations.corporations.set({Corporation{.id = "c1", .name = "Anadolu"}});
        corporations.businesses.set({Business{.id = "b1", .name = "Kadıköy"}});
        grant({employeeGroup("Admin")});
    }

    // Replaces the permissions as a whole and adds nothing to the earlier ones. `groups` give
    // rights inside one business, while `roles` hold for all of them.
    void grant(const QStringList& groups, const QStringList& roles = {}) {
        session.currentPermissions = UserPermissions::fromClaims(groups, roles);
    }

    EmployeeCrudPage* open() { return show(new EmployeeCrudPage(controller, corporations)); }

    // The cards' names, in list order.
    QStringList names() const {
        QStringList shownNames;
        for (RecordCard* card : cards()) {
            shownNames.append(
                card->findChild<ElidedLabel*>(QStringLiteral("employeeName"))->text());
        }
        return shownNames;
    }
    // Null means that the card has no line with this label, which tests use to show that a line is
    // left out.
    static AppInfoRow* line(QWidget* card, const QString& label) {
        for (AppInfoRow* row : card->findChildren<AppInfoRow*>()) {
            if (row->label() == label) {
                return row;
            }
        }
        return nullptr;
    }
    static bool hasButton(QWidget* within, const QString& name) {
        for (auto* button : within->findChildren<QAbstractButton*>(name)) {
            // Asks whether the button would show within its window, so one inside a hidden parent
            // counts as missing. It doesn't depend on the window itself being on screen.
            if (button->isVisibleTo(within->window())) {
                return true;
            }
        }
        return false;
    }
    // `card` is the position in the list. The press only asks for the change of mode, so the
    // result tells whether the controller reached `mode` before the wait ran out.
    bool openForm(int card, const QString& button, PageMode mode) {
        press(cards().at(card), button);
        return waitUntil([this, mode] { return controller.pageMode() == mode; });
    }
    std::vector<RecordedRequest> requestsTo(const std::string& method,
                                            const std::string& path) const {
        return server.requestsTo(method, path);
    }
    // The log helper takes a non-const widget; the cast keeps this reader const. In the log a
    // refusal carries a leading "!", as in "!Kimlik no kullanımda.".
    QStringList bars() const { return snackBarLog(const_cast<QWidget*>(&window)); }
    void aiContext(const QString& text) {
        auto* panel = find<AiInfoPanel>(QStringLiteral("formAiPanel"));
        // These ASSERTs leave only the helper. The test would go on with the context unchanged.
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->descriptionEditor(), nullptr);
        panel->descriptionEditor()->editor()->setPlainText(text);
    }

    EmployeeService service;
    EmployeeController controller{service};
    FakeSessionCorporations corporations;
    // The update form's terminal-role section finds these.
    EmployeeDeviceRoleService roleService;
    EmployeeDeviceRoleController roleController{roleService};
    // The overrides hand the fixture's controllers to code that looks them up in the registry.
    // Each is declared after its controller, so it is undone first and the registry never points
    // to a destroyed one.
    Registry::ScopedOverride<EmployeeDeviceRoleController> rolesIn{roleController};
    PdksDeviceService deviceService;
    PdksDeviceController deviceController{deviceService};
    Registry::ScopedOverride<PdksDeviceController> devicesIn{deviceController};
};

// `edits` covers adding, editing and asking for a new AI comment; `manages` covers deleting and
// terminating. `name` becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
struct RoleCase {
    const char* name;
    QStringList groups;
    QStringList roles;
    bool edits;
    bool manages;
};

class EmployeeRoles : public EmployeePageTest, public ::testing::WithParamInterface<RoleCase> {};

TEST_P(EmployeeRoles, OfferWhatTheRoleAllows) {
    const RoleCase& role = GetParam();
    grant(role.groups, role.roles);
    // The AI comment is needed: a card without one has no AI panel, and the re-analysis button
    // would be missing for every role.
    server.seed("/employee", {employeeRow("e1", "Ali", {{"aiComment", "Dakik."}})});
    open();
    ASSERT_EQ(cards().size(), 1);
    RecordCard* card = cards().at(0);
    EXPECT_EQ(hasButton(&window, QStringLiteral("newRecordButton")), role.edits);
    EXPECT_EQ(hasButton(card, QStringLiteral("editButton")), role.edits);
    EXPECT_EQ(hasButton(card, QStringLiteral("aiRequeue")), role.edits);
    EXPECT_EQ(hasButton(card, QStringLiteral("deleteButton")), role.manages);
    EXPECT_EQ(hasButton(card, QStringLiteral("terminateButton")), role.manages);
}

// The last case is an Admin of b2 looking at an employee of b1, which must give no more than a
// Viewer has. The first has no group at all and gets everything from the global role.
INSTANTIATE_TEST_SUITE_P(
    EmployeePage, EmployeeRoles,
    ::testing::Values(
        RoleCase{"GlobalAdmin", {}, {QStringLiteral("admin")}, true, true},
        RoleCase{"Admin", {employeeGroup("Admin")}, {}, true, true},
        RoleCase{"Editor", {employeeGroup("Editor")}, {}, true, false},
        RoleCase{"Viewer", {employeeGroup("Viewer")}, {}, false, false},
        RoleCase{"AdminOfAnotherBusiness", {employeeGroup("Admin", "b2")}, {}, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(EmployeePageTest, TheCardShowsTheRecordItsStateAndItsNames) {
    // A passive employee only comes with an answer that lists one.
    server.script("POST", "/employee/grid",
                  ScriptedResponse::json(
                      200, Json::array({employeeRow("e1", "Ali",
                                                    {{"passive", true},
                                                     {"terminationDate", "2024-02-29T00:00:00.000"},
                                                     {"corporationId", "c-yok"},
                                                     {"aiComment", ""}}),
                                        employeeRow("e2", "Veli", {{"lastName", nullptr}})})));
    open();
    // A null last name must not leave a trailing blank after "Veli".
    ASSERT_EQ(names(), (QStringList{"Ali Kaya", "Veli"}));
    RecordCard* passive = cards().at(0);
    EXPECT_EQ(line(passive, "Durum")->shownValue(), "Pasif / Ayrıldı");
    EXPECT_EQ(line(passive, "İşten Çıkış")->shownValue(), "29.02.2024");
    EXPECT_EQ(line(passive, "İşe Giriş")->shownValue(), "04.05.2020");
    // The id "c-yok" is not among the known corporations, so the card falls back to the
    // placeholder name and keeps the line.
    EXPECT_EQ(line(passive, "Kurum")->shownValue(), "İsimsiz Kurum");
    EXPECT_EQ(line(passive, "İşletme")->shownValue(), "Kadıköy");
    EXPECT_EQ(line(passive, "PDKS Cihaz ID")->shownValue(), "7");
    // Someone who has already left can't be terminated again, but the record can still be deleted.
    EXPECT_FALSE(hasButton(passive, QStringLiteral("terminateButton")));
    EXPECT_TRUE(hasButton(passive, QStringLiteral("deleteButton")));
    // An empty comment: the panel without its comment.
    ASSERT_NE(passive->aiPanel(), nullptr);
    EXPECT_EQ(passive->aiPanel()->commentLabel(), nullptr);

    RecordCard* active = cards().at(1);
    EXPECT_EQ(line(active, "Durum")->shownValue(), "Aktif");
    EXPECT_EQ(line(active, "Kurum")->shownValue(), "Anadolu");
    EXPECT_EQ(line(active, "İşten Çıkış"), nullptr);
    EXPECT_TRUE(hasButton(active, QStringLiteral("terminateButton")));
    // No comment at all means no panel, unlike the empty comment above, which keeps the panel and
    // drops only its label.
    EXPECT_EQ(active->aiPanel(), nullptr);
}

TEST_F(EmployeePageTest, AnOfflineUpdateIsPendingAtOnceUntilTheJournalLetsItGo) {
    // The write gets no answer, so its deadline is cut short to keep the test quick.
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    server.seed("/employee", {employeeRow("e1", "Ali")});
    open();
    EXPECT_FALSE(cards().at(0)->pendingTag()->isPending());
    ASSERT_TRUE(openForm(0, QStringLiteral("editButton"), PageMode::Update));
    field(QStringLiteral("Ad"))->setText(QStringLiteral("Alihan"));
    // Scripted only now, after the list and the form have loaded; from here the update loses its
    // connection and has to go to the journal.
    server.script("PUT", "/employee", ScriptedResponse::closeConnection(), -1);
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_EQ(commands(businessBox("sync_journal")).size(), 1u);
    ASSERT_TRUE(waitUntil(
        [this] { return !cards().isEmpty() && !cards().at(0)->pendingTag()->isHidden(); }));
    EXPECT_EQ(cards().at(0)->pendingTag()->text(), "Beklemede");

    // The first load and the one after the save.
    ASSERT_TRUE(waitUntil([this] {
        return requestsTo("POST", "/employee/grid").size() == 2 && !controller.isLoading();
    }));
    // Emptying the journal directly stands for its command having been dealt with. The grid count
    // still being 2 afterwards shows that the tag followed the journal and not a fresh read.
    boxes->store().box<LocalCommand>(businessBox("sync_journal").toStdString()).clear();
    ASSERT_TRUE(waitUntil(
        [this] { return !cards().isEmpty() && cards().at(0)->pendingTag()->isHidden(); }));
    EXPECT_EQ(requestsTo("POST", "/employee/grid").size(), 2u);
}

TEST_F(EmployeePageTest, ARefusedSaveKeepsTheListsRecordAndTheForm) {
    server.seed("/employee", {employeeRow("e1", "Ali")});
    open();
    ASSERT_TRUE(openForm(0, QStringLiteral("editButton"), PageMode::Update));
    field(QStringLiteral("Ad"))->setText(QStringLiteral("Alihan"));
    server.script("PUT", "/employee",
                  ScriptedResponse::json(422, Json{{"message", "Kimlik no kullanımda."}}));
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([this] { return bars().contains("!Kimlik no kullanımda."); }));
    EXPECT_TRUE(dialogs().isEmpty());
    EXPECT_EQ(controller.pageMode(), PageMode::Update);
    EXPECT_EQ(field(QStringLiteral("Ad"))->text(), "Alihan");
    // The form works on its own values: the typed "Alihan" stays in the field, while the list's
    // record keeps "Ali" because the server never accepted the change.
    EXPECT_EQ(controller.employees().at(0).firstName, "Ali");
}

TEST_F(EmployeePageTest, ASaveReturnsToTheListWithoutABar) {
    server.seed("/employee", {employeeRow("e1", "Ali")});
    open();
    ASSERT_TRUE(openForm(0, QStringLiteral("editButton"), PageMode::Update));
    field(QStringLiteral("Ad"))->setText(QStringLiteral("Alihan"));
    press(QStringLiteral("submitButton"));
    // The new name on the card is the only sign of success; unlike a delete, a save shows no
    // message.
    ASSERT_TRUE(waitUntil([this] { return names() == QStringList{"Alihan Kaya"}; }));
    EXPECT_TRUE(bars().isEmpty());
    EXPECT_TRUE(dialogs().isEmpty());
}

TEST_F(EmployeePageTest, AnOfflineDeleteOfAnUncachedEmployeeStaysOnTheFormWithoutAWord) {
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    server.seed("/employee", {employeeRow("e1", "Ali")});
    open();
    ASSERT_TRUE(openForm(0, QStringLiteral("deleteButton"), PageMode::Delete));
    // The record leaves the cache after the form has opened, so the form still has its employee
    // but an offline delete finds nothing to take back or queue.
    boxes->store().box(businessBox("employees").toStdString())->deleteKey("e1");
    server.script("DELETE", "/employee/e1", ScriptedResponse::closeConnection(), -1);
    press(QStringLiteral("submitButton"));
    // The request is awaited before the button. Right after the press the button might not be busy
    // yet, and checking it alone could pass before the submit had begun.
    ASSERT_TRUE(waitUntil([this] { return !requestsTo("DELETE", "/employee/e1").empty(); }));
    // The button is free again once the submit has ended.
    ASSERT_TRUE(waitUntil([this] {
        return !find<AppButton>(QStringLiteral("submitButton"))->isBusy();
    }));
    EXPECT_EQ(controller.pageMode(), PageMode::Delete);
    EXPECT_TRUE(bars().isEmpty());
    EXPECT_TRUE(dialogs().isEmpty());
    // The failure leaves no trace in the journal, so the delete will not be sent later; the form
    // stays open for another try.
    EXPECT_TRUE(commands(businessBox("sync_journal")).empty());
}

TEST_F(EmployeePageTest, ADeleteAnsweredWithAnEmptyBodyReturnsToTheListAndSaysSo) {
    server.seed("/employee", {employeeRow("e1", "Ali"), employeeRow("e2", "Veli")});
    open();
    ASSERT_TRUE(openForm(0, QStringLiteral("deleteButton"), PageMode::Delete));
    // Status 200 with no JSON in the body must count as success and not as an answer that can't be
    // read.
    server.script("DELETE", "/employee/e1", ScriptedResponse::text(200, "", "application/json"));
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(bars(), QStringList{u"İşlem başarılı."_qs});
    // One request and an empty journal show that the delete was neither repeated nor taken for an
    // offline one.
    EXPECT_EQ(requestsTo("DELETE", "/employee/e1").size(), 1u);
    EXPECT_FALSE(stored(businessBox("employees"), "e1"));
    EXPECT_TRUE(commands(businessBox("sync_journal")).empty());
}

TEST_F(EmployeePageTest, TheTerminationSendsThePickedDayAndReloadsTheList) {
    server.seed("/employee", {employeeRow("e1", "Ali"), employeeRow("e2", "Veli")});
    open();
    press(cards().at(0), QStringLiteral("terminateButton"));
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("terminationDialog")); }));
    EXPECT_EQ(find<ElidedLabel>(QStringLiteral("terminationText"))->text(),
              "Ali Kaya isimli personelin iş akdi sonlandırılacaktır.");
    auto* day = find<DateField>(QStringLiteral("terminationDate"));
    // The dialog starts at today, so the expected text is worked out at run time.
    const DateTime now = DateTime::now();
    EXPECT_EQ(day->field()->text(), DateField::dayText(QDate(now.year(), now.month(), now.day())));

    press(day, QStringLiteral("datePickButton"));
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("datePickerCalendar")); }));
    auto* calendar = find<QCalendarWidget>(QStringLiteral("datePickerCalendar"));
    EXPECT_EQ(calendar->minimumDate(), QDate(2020, 5, 4));  // the hire date
    // The day is shown as "10.06.2024" but must be sent as "2024-06-10", without a time that could
    // move it to another day.
    calendar->setSelectedDate(QDate(2024, 6, 10));
    press(QStringLiteral("datePickerOk"));
    ASSERT_TRUE(waitUntil([day] { return day->field()->text() == "10.06.2024"; }));
    press(QStringLiteral("terminationConfirm"));

    // The terminated employee disappears because the list is read again after the answer, not
    // because the card is marked as passive.
    ASSERT_TRUE(waitUntil([this] { return names() == QStringList{"Veli Kaya"}; }));
    EXPECT_EQ(requestsTo("POST", "/employee/e1/terminate").at(0).target,
              "/employee/e1/terminate?terminationDate=2024-06-10");
    EXPECT_TRUE(bars().contains("Personel çıkış işlemi yapıldı."));
}

// Starts each test just after a re-analysis was asked for, with time standing still.
// `answerChecks()` queues numbered answers, and `nextCheck()` moves the clock by one interval and
// waits for the answer with that number to reach the box. Checks have to be taken one by one and
// in order, since the poll begins its next wait only after the last answer.
class EmployeeReanalysis : public EmployeePageTest {
protected:
    void SetUp() override {
        EmployeePageTest::SetUp();
        // The seeded record carries "check-0", so it can't be mistaken for the answer to the first
        // check.
        server.seed("/employee", {unanalysed(0)});
        open();
        press(cards().at(0), QStringLiteral("aiRequeue"));
        EXPECT_TRUE(waitUntil([this] { return bars().contains("AI yorumu yenileniyor…"); }));
    }

    // The employee as the server answers check `number`, told apart by its
    // decision text.
    static Json unanalysed(int number) {
        return employeeRow("e1", "Ali",
                           {{"aiComment", "Eski"},
                            {"aiProcessed", false},
                            {"aiDecision", "check-" + std::to_string(number)}});
    }
    // The answers are queued in order: `answerChecks(2)` gives "check-1" and then "check-2". A
    // test has to queue them before it moves the clock.
    void answerChecks(int count) {
        for (int i = 1; i <= count; ++i) {
            server.script("GET", "/employee/e1", ScriptedResponse::json(200, unanalysed(i)));
        }
    }
    size_t checks() const { return requestsTo("GET", "/employee/e1").size(); }
    // Moves the clock to the next check and waits until its answer is boxed
    // (the poll has then taken it and waits again).
    bool nextCheck(int number) {
        // Exactly one interval. Advancing 10 seconds at once would not give two checks, because
        // the second wait starts only when the first answer is in.
        clock.advance(5 * kSecond);
        return waitUntil([this, number] {
            const std::optional<Json> boxed = stored(businessBox("employees"), "e1");
            return boxed && (*boxed)["aiDecision"] == "check-" + std::to_string(number);
        });
    }

    // Installed as a member, so the clock is already in place when `SetUp()` opens the page and
    // starts the poll. `scopedClock` comes second and is therefore undone before the clock it
    // refers to is destroyed.
    ManualClock clock{1'700'000'000 * kSecond};
    ScopedClock scopedClock{clock};
};

TEST_F(EmployeeReanalysis, AnAnswerAtTheThirdCheckUpdatesTheCard) {
    answerChecks(2);
    Json analysed = unanalysed(3);
    analysed["aiComment"] = "Yeni yorum";
    analysed["aiProcessed"] = true;
    server.script("GET", "/employee/e1", ScriptedResponse::json(200, analysed));
    ASSERT_TRUE(nextCheck(1));
    ASSERT_TRUE(nextCheck(2));
    // Two answers have come in, but both are still unprocessed, so the card must keep the old
    // comment.
    EXPECT_EQ(cards().at(0)->aiPanel()->commentLabel()->text(), "Eski");
    ASSERT_TRUE(nextCheck(3));
    ASSERT_TRUE(waitUntil([this] {
        // `value(0)` gives null for an empty list, where `at(0)` would fail; the list may be empty
        // for a moment while it is rebuilt.
        RecordCard* card = cards().value(0);
        return card && card->aiPanel()->commentLabel() &&
               card->aiPanel()->commentLabel()->text() == "Yeni yorum";
    }));
    EXPECT_TRUE(cards().at(0)->aiPanel()->isProcessed());
    // Four more intervals pass; the count staying at 3 shows that a processed answer ends the
    // poll.
    clock.advance(20 * kSecond);
    QApplication::processEvents();
    EXPECT_EQ(checks(), 3u);
}

TEST_F(EmployeeReanalysis, EightChecksWithoutAnAnswerEndWithAMessage) {
    // One answer more than the poll may ask for, so that stopping at eight comes from its own
    // limit and not from the server running out of answers.
    answerChecks(9);
    const QString late = QStringLiteral("AI yanıtı henüz gelmedi; biraz sonra yeniden deneyin.");
    for (int i = 1; i <= 8; ++i) {
        // Checked before each step, the eighth included, so a message that comes too early fails
        // with the number of the check.
        ASSERT_FALSE(bars().contains(late)) << i;
        ASSERT_TRUE(nextCheck(i)) << i;
    }
    EXPECT_TRUE(bars().contains(late));
    clock.advance(20 * kSecond);
    QApplication::processEvents();
    EXPECT_EQ(checks(), 8u);
}

TEST_F(EmployeeReanalysis, ClosingThePageStopsThePollQuietly) {
    answerChecks(2);
    ASSERT_TRUE(nextCheck(1));
    delete page;
    // The page is gone, so the fixture's pointer is cleared before anything later can use it.
    page = nullptr;
    // Two separate intervals, with events handled after each, give a poll that had survived the
    // page two chances to ask again. An answer is still queued, so the count would rise above 1.
    clock.advance(5 * kSecond);
    QApplication::processEvents();
    clock.advance(5 * kSecond);
    QApplication::processEvents();
    EXPECT_EQ(checks(), 1u);
    EXPECT_FALSE(bars().join(u'|').contains(QStringLiteral("AI yanıtı")));
}

TEST_F(EmployeePageTest, BlankNamesAreRequiredAndNothingIsSent) {
    open();
    press(QStringLiteral("newRecordButton"));
    field(QStringLiteral("Ad"))->setText(QStringLiteral("   "));
    field(QStringLiteral("Soyad"))->setText(QStringLiteral("Kaya"));
    press(QStringLiteral("submitButton"));
    EXPECT_EQ(field(QStringLiteral("Ad"))->errorText(), "Zorunlu alan");
    // No value means no error on the field, so only the blank first name is marked.
    EXPECT_EQ(field(QStringLiteral("Soyad"))->errorText(), std::nullopt);
    // Lets any request already on its way go out, since otherwise an empty list could merely mean
    // that it was read too early.
    QApplication::processEvents();
    EXPECT_TRUE(requestsTo("POST", "/employee").empty());
}

struct IdentityCase {
    const char* name;
    const char* typed;
    bool accepted;
};

class EmployeeIdentityNumbers : public EmployeePageTest,
                                public ::testing::WithParamInterface<IdentityCase> {};

// Accepted input has to reach the server exactly as typed: " 12345678950 " passes the check
// without its blanks but is sent with them. Rejected input marks the field and sends nothing.
TEST_P(EmployeeIdentityNumbers, AreCheckedOnSaveAndStoredAsTyped) {
    const IdentityCase& c = GetParam();
    open();
    press(QStringLiteral("newRecordButton"));
    field(QStringLiteral("Ad"))->setText(QStringLiteral("Ali"));
    field(QStringLiteral("Soyad"))->setText(QStringLiteral("Kaya"));
    field(QStringLiteral("T.C. Kimlik No"))->setText(QString::fromUtf8(c.typed));
    press(QStringLiteral("submitButton"));
    if (!c.accepted) {
        EXPECT_EQ(field(QStringLiteral("T.C. Kimlik No"))->errorText(), "Geçersiz T.C. Kimlik No");
        QApplication::processEvents();
        EXPECT_TRUE(requestsTo("POST", "/employee").empty());
        return;
    }
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(requestsTo("POST", "/employee").at(0).json()["identityNumber"], c.typed);
}

// In 12345678950 the digits at odd places add up to 25 and those at even places to 20; 25 * 7 - 20
// = 155 gives the tenth digit 5. The first ten add up to 50, which gives the last digit 0, so the
// same number ending in 1 is refused. The field may also stay empty.
INSTANTIATE_TEST_SUITE_P(EmployeePage, EmployeeIdentityNumbers,
                         ::testing::Values(IdentityCase{"Empty", "", true},
                                           IdentityCase{"ValidWithBlanksAround", " 12345678950 ",
                                                        true},
                                           IdentityCase{"CheckDigitsWrong", "12345678951", false},
                                           IdentityCase{"TenDigits", "1234567895", false},
                                           IdentityCase{"LeadingZero", "02345678950", false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(EmployeePageTest, TheFormWritesTheTerminalIdAndTheAiContextAsTheRulesSay) {
    server.seed("/employee", {employeeRow("e1", "Ali", {{"aiProcessed", true}})});
    open();
    ASSERT_TRUE(openForm(0, QStringLiteral("editButton"), PageMode::Update));
    EXPECT_EQ(field(QStringLiteral("PDKS Cihaz ID (Sayısal)"))->text(), "7");
    EXPECT_EQ(field(QStringLiteral("İşe Giriş Tarihi"))->text(), "04.05.2020");
    // "12a" is not a number, so the id is cleared. It must neither be read as 12 nor leave the old
    // 7 in place.
    field(QStringLiteral("PDKS Cihaz ID (Sayısal)"))->setText(QStringLiteral("12a"));
    aiContext(QStringLiteral("   "));
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    Json sent = requestsTo("PUT", "/employee").at(0).json();
    EXPECT_EQ(sent["pdksId"], nullptr);
    EXPECT_EQ(sent["aiDescription"], nullptr);
    // A context of blanks counts as none and the employee had none before, so nothing has changed
    // for the AI and its result stays valid.
    EXPECT_EQ(sent["aiProcessed"], true);
    EXPECT_EQ(sent["businessId"], "b1");

    ASSERT_TRUE(openForm(0, QStringLiteral("editButton"), PageMode::Update));
    aiContext(QStringLiteral("x"));
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    // Index 1 is the second save. A real context makes the earlier analysis outdated, so the flag
    // goes back to false.
    sent = requestsTo("PUT", "/employee").at(1).json();
    EXPECT_EQ(sent["aiDescription"], "x");
    EXPECT_EQ(sent["aiProcessed"], false);
}

TEST_F(EmployeePageTest, OnlyAnAdminUpdatingAStoredEmployeeSeesTheAccountSection) {
    server.seed("/employee", {employeeRow("e1", "Ali")});
    open();
    press(QStringLiteral("newRecordButton"));
    EXPECT_EQ(find(QStringLiteral("mobileAccountSection")), nullptr);
    EXPECT_EQ(find(QStringLiteral("deviceRoleSlot")), nullptr);
    press(QStringLiteral("cancelButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_TRUE(openForm(0, QStringLiteral("editButton"), PageMode::Update));
    EXPECT_NE(find(QStringLiteral("mobileAccountSection")), nullptr);
    EXPECT_NE(find(QStringLiteral("deviceRoleSlot")), nullptr);
    press(QStringLiteral("cancelButton"));
    ASSERT_TRUE(waitForList());

    // The rights change while the page is open, so it is reloaded before the form is opened again.
    // An Editor keeps the slot for the terminal roles and loses only the account section.
    grant({employeeGroup("Editor")});
    page->reload();
    ASSERT_TRUE(waitForList());
    ASSERT_TRUE(openForm(0, QStringLiteral("editButton"), PageMode::Update));
    EXPECT_EQ(find(QStringLiteral("mobileAccountSection")), nullptr);
    EXPECT_NE(find(QStringLiteral("deviceRoleSlot")), nullptr);
}

TEST_F(EmployeePageTest, LinkingAndUnlinkingTheMobileAccount) {
    server.seed("/employee", {employeeRow("e1", "Ali")});
    server.seed("/users", {Json{{"id", "u-ali"}, {"username", "ali.kaya"}, {"passive", false}}});
    open();
    ASSERT_TRUE(openForm(0, QStringLiteral("editButton"), PageMode::Update));
    press(QStringLiteral("linkAccountButton"));  // no user name: nothing is sent
    QApplication::processEvents();
    EXPECT_TRUE(requestsTo("PUT", "/employee/e1/keycloak-user").empty());

    auto* user = find<AppFormField>(QStringLiteral("mobileUserField"));
    // There is no such user on the server. The refused name must stay in the field so that it can
    // be corrected.
    user->setText(QStringLiteral("yok"));
    press(QStringLiteral("linkAccountButton"));
    ASSERT_TRUE(
        waitUntil([this] { return bars().contains("!Kullanıcı bulunamadı veya etkin değil."); }));
    EXPECT_EQ(user->text(), "yok");

    user->setText(QStringLiteral(" ali.kaya "));
    press(QStringLiteral("linkAccountButton"));
    // The unlink button takes the place of the link button once the account is linked, so its
    // appearance marks the end of the request.
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("unlinkAccountButton")); }));
    EXPECT_TRUE(bars().contains("ali.kaya hesabı bu personele bağlandı."));
    // The last request is the one to read, as the attempt with "yok" came earlier. The name typed
    // as " ali.kaya " has to be sent without its blanks.
    EXPECT_EQ(requestsTo("PUT", "/employee/e1/keycloak-user").back().json(),
              (Json{{"username", "ali.kaya"}}));

    press(QStringLiteral("unlinkAccountButton"));
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("linkAccountButton")); }));
    EXPECT_TRUE(bars().contains("Mobil hesap bağlantısı kaldırıldı."));
    // The field is looked up afresh because `user` was found before the account was linked and the
    // section has changed twice since then.
    EXPECT_EQ(find<AppFormField>(QStringLiteral("mobileUserField"))->text(), "");
}

TEST_F(EmployeePageTest, AnEmployeeStoredWithoutANameCanStillBeDeleted) {
    // Neither the empty first name nor the number "123" would pass the checks on a save; a delete
    // must not be held up by them.
    server.seed("/employee", {employeeRow("e1", "", {{"identityNumber", "123"}})});
    open();
    ASSERT_TRUE(openForm(0, QStringLiteral("deleteButton"), PageMode::Delete));
    // The delete form only shows the record, so the text field is read-only and the date can't be
    // picked.
    EXPECT_TRUE(field(QStringLiteral("Ad"))->options().readOnly);
    EXPECT_FALSE(find<DateField>(QStringLiteral("hireDate"))->pickButton()->isEnabled());
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(requestsTo("DELETE", "/employee/e1").size(), 1u);
    EXPECT_TRUE(waitUntil([this] { return cards().isEmpty(); }));
}

TEST_F(EmployeePageTest, APageReopenedInAnEditModeReturnsToTheList) {
    server.seed("/employee", {employeeRow("e1", "Ali")});
    // The controller outlives its pages, so a mode left from an earlier one can still be set when
    // a new page opens. No employee has been chosen for a form here, and the page has to go back
    // to the list by itself.
    controller.pageMode.set(PageMode::Update);
    open();
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(names(), QStringList{"Ali Kaya"});
}

TEST_F(EmployeePageTest, OnlyASavedEmployeeBeingUpdatedHasTheTerminalRoles) {
    server.seed("/employee", {employeeRow("e1", "Ali")});
    open();
    press(QStringLiteral("newRecordButton"));
    ASSERT_TRUE(waitUntil([this] { return controller.pageMode() == PageMode::Create; }));
    // A new employee has no id yet, so there is nothing a terminal role could be tied to.
    EXPECT_EQ(find(QStringLiteral("deviceRoleSection")), nullptr);
    press(QStringLiteral("cancelButton"));
    ASSERT_TRUE(waitForList());
    ASSERT_TRUE(openForm(0, QStringLiteral("editButton"), PageMode::Update));
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("deviceRoleSection")) != nullptr; }));
    // The roles are asked for by the employee's id, and opening the form once must cause just one
    // such read.
    EXPECT_TRUE(waitUntil([this] {
        return server.requestsTo("GET", "/employee-device-role/by-employee/e1").size() == 1;
    }));
}

}  // namespace
