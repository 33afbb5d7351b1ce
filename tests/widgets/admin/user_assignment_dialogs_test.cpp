// The three dialogs that change a user's rights, driven in a window against
// the test server: what they show while loading and when the present roles
// can't be read, and which requests their choices send (none on cancel).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include "controllers/admin/user_admin_session.h"
#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "controllers/admin/user_controller.h"
#include "services/core/business_service.h"
#include "services/core/user_service.h"
#include "support/fake_session_corporations.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "support/snack_bar_recorder.h"
#include "util/console.h"
#include "util/registry.h"
#include "widgets/admin/corporation_assignment_dialog.h"
#include "widgets/admin/hierarchical_business_role_dialog.h"
#include "widgets/admin/report_folder_role_assignment_dialog.h"
#include "widgets/admin/role_chip_row.h"
#include "widgets/admin/user_business_roles_dialog.h"
#include "widgets/admin/user_corporations_dialog.h"
#include "widgets/admin/user_report_folders_dialog.h"
#include "widgets/animations/animation_time_scale.h"
#include "widgets/app_button.h"
#include "widgets/app_choice_chip.h"
#include "widgets/app_expansion_tile.h"
#include "widgets/app_loader.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_view.h"
#include "widgets/overlay_dialog.h"

namespace {

// Drives the corporation, business-role and report-folder dialogs from end to end. A test scripts
// the server's answers, starts a dialog coroutine through StartedFlow, works the widgets by object
// name, then checks the coroutine's bool, the snack bars and the recorded requests. The base
// fixture holds the window, the services and the registry overrides; the later fixtures add the
// businesses or folders on offer. An answer has to be scripted before the request that uses it,
// and finish() has to come before the result is read. The parameterised suites pair one way of
// using a dialog with the requests it may send.
class AssignmentDialogsSession : public UserAdminSession {
public:
    // The signed-in administrator has a different id from the edited user u1, so these tests
    // change somebody else's rights.
    std::optional<User> signedInUser() const override {
        return User{.id = "admin", .baseUrl = AppConfig::defaultServerUrl()};
    }
    // Reports success at once without a request, so a refresh adds nothing to the requests that
    // the tests count.
    QCoro::Task<bool> refreshSession() override { co_return true; }
};

// A flow started in the test, its result kept once it ends.
struct StartedFlow {
    // Shared with keep(), which holds its own copy of the pointer. The slot therefore outlives a
    // StartedFlow that leaves scope while its flow is still suspended, as after a failed ASSERT.
    std::shared_ptr<std::optional<bool>> result = std::make_shared<std::optional<bool>>();

    // Static, with both arguments by value, so they live in the coroutine frame. A member
    // coroutine would keep only the this pointer, which could dangle after a suspension.
    static QCoro::Task<> keep(QCoro::Task<bool> flow, std::shared_ptr<std::optional<bool>> into) {
        // The slot stays empty until the flow has ended, so an empty optional means "still
        // running" and false is a real result.
        const bool value = co_await flow;
        *into = value;
    }
    // QCoro tasks start eagerly, so the flow is already running when it arrives here. Dropping the
    // task that keep() returns does not cancel it.
    explicit StartedFlow(QCoro::Task<bool> flow) { keep(std::move(flow), result); }
    bool finished() const { return result->has_value(); }
};

// Registers its own services for the length of one test, so that the dialogs work on objects the
// test can prepare. The scripted server comes from the base class.
class AssignmentDialogsTest : public OfflineFixture {
protected:
    AssignmentDialogsTest() {
        // The scale is set through a static call and outlives the fixture, which is why the
        // destructor puts 1.0 back for the tests that follow.
        AnimationTimeScale::set(0);
        signIn();
        window.resize(1200, 900);
        window.show();
        // Retries of the user service wait through this function. Finishing at once lets the tests
        // with three failed attempts run without real delays.
        userService.setRetryWait([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
        // The session holds c1 and c3. The tests rely on c2 being absent and on c3 having no name,
        // which brings out the fallback label.
        corporations.corporations.set({Corporation{.id = "c1", .name = "Alfa"},
                                       Corporation{.id = "c3", .name = std::nullopt}});
    }
    // The body runs before any member is destroyed, so the window is hidden while the services and
    // overrides still exist.
    ~AssignmentDialogsTest() override {
        window.hide();
        AnimationTimeScale::set(1.0);
    }

    template <typename Dialog>
    Dialog* waitForDialog() {
        // The window is the fixture's own, so only the dialog type has to be named. Callers assert
        // that the pointer is not null before they use it.
        return waitForDialogOn<Dialog>(window);
    }
    template <typename Dialog>
    static void waitForState(Dialog* dialog, RoleAssignmentDialog::State state) {
        // ASSERT_TRUE needs a function returning void, and on a timeout it leaves only this
        // helper. The calling test goes on and fails at its own checks.
        ASSERT_TRUE(waitUntil([&] { return dialog->state() == state; }));
        // One more turn of the event loop delivers what the state change has queued, before the
        // test looks for widgets.
        QCoreApplication::processEvents();
    }
    // Searches the whole tree below the dialog and gives null when the name is missing or the type
    // differs. Tests use that null to prove that a button is not offered.
    template <typename Button = QAbstractButton>
    static Button* child(QWidget* dialog, const QString& name) {
        return dialog->findChild<Button*>(name);
    }
    static void press(QAbstractButton* button) {
        // A missing button becomes a test failure here instead of a null dereference. A disabled
        // button passes this check, but Qt's click() does nothing on it.
        ASSERT_NE(button, nullptr);
        button->click();
        QCoreApplication::processEvents();
    }
    // Has to run before the result is read. If the wait times out, the optional is still empty and
    // value() throws instead of passing for false.
    void finish(const StartedFlow& flow) {
        ASSERT_TRUE(waitUntil([&] { return flow.finished(); }));
    }

    // Lets the held group paths out once their request has arrived.
    void answerPaths() {
        // The order counts: the request must have reached the server and be held there before it
        // can be released.
        ASSERT_TRUE(waitUntil([this] { return server.heldCount() >= 1; }));
        server.releaseHeld();
    }
    // Scripts one prompt answer; late() is what keeps an answer back. Tests that apply need two
    // answers, one for the dialog to show and one for the read before the changes are sent.
    void holdPaths(Json paths) {
        server.script("GET", "/users/u1/group-paths", ScriptedResponse::json(200, paths));
    }
    // The requests that change something, as "METHOD path".
    std::vector<std::string> changes() const {
        std::vector<std::string> sent;
        // The requests keep their order, so comparing with an expected vector also checks that a
        // removal goes out before an addition.
        for (const RecordedRequest& request : server.requests()) {
            // The business grid is read with a POST, so going by the method alone would count it
            // as a change.
            if (request.method != "GET" && request.path != "/business/grid") {
                sent.push_back(request.method + " " + request.path);
            }
        }
        return sent;
    }
    // Scripts a 200 for each expected change, in the same "METHOD path" form that changes()
    // returns, so one list can serve both purposes.
    void acceptChanges(const std::vector<std::string>& expected) {
        for (const std::string& change : expected) {
            // Each entry needs a space after the method. In "DELETE /users/u1/corporations/c1" it
            // is at index 6, giving "DELETE" and the path from index 7.
            const size_t space = change.find(' ');
            server.script(change.substr(0, space), change.substr(space + 1),
                          ScriptedResponse::json(200, {}));
        }
    }

    const User user{.id = "u1", .name = "Ayşe"};
    QWidget window;
    // Takes the window's address, so it has to be declared after the window.
    SnackBarRecorder bars{&window};
    UserService userService;
    BusinessService businessService;
    FakeSessionCorporations corporations;
    // Members are destroyed in reverse order, so an override goes before the service it refers to.
    // Declared above its service, it would for a moment outlive the object it points to.
    Registry::ScopedOverride<UserService> userServiceOverride{userService};
    Registry::ScopedOverride<BusinessService> businessOverride{businessService};
    Registry::ScopedOverride<SessionCorporations> corporationsOverride{corporations};
    // The controller is handed over as a unique_ptr, as no member holds it. It is built from
    // userService and must therefore come after it.
    Registry::ScopedOverride<UserController> controllerOverride{std::make_unique<UserController>(
        userService, std::make_unique<AssignmentDialogsSession>())};
};

// --- corporations ---------------------------------------------------------

TEST_F(AssignmentDialogsTest, CorporationsRemoveThenAddOnlyWhatTheSessionHolds) {
    // The user holds c1 and c2 while the session holds c1 and c3. Only c1 and c3 can be offered,
    // and c2 must be left alone: no box, and no DELETE on saving.
    server.script("GET", "/users/u1/corporations", ScriptedResponse::json(200, Json{"c1", "c2"}));
    acceptChanges({"DELETE /users/u1/corporations/c1", "POST /users/u1/corporations/c3"});
    StartedFlow flow(showUserCorporationsDialog(&window, user));
    auto* dialog = waitForDialog<CorporationAssignmentDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->checkBoxFor("c3"), nullptr);
    EXPECT_TRUE(dialog->checkBoxFor("c1")->isChecked());
    EXPECT_FALSE(dialog->checkBoxFor("c3")->isChecked());
    // c3 has no name, so the box shows the fallback text for an unnamed corporation.
    EXPECT_EQ(dialog->checkBoxFor("c3")->text(), "İsimsiz Şirket");
    EXPECT_EQ(dialog->checkBoxFor("c2"), nullptr) << "not a corporation of the session";

    // c3 is ticked before c1 is unticked, yet the DELETE for c1 is expected first. The order of
    // the requests depends on their kind, not on the clicks.
    dialog->checkBoxFor("c3")->click();
    dialog->checkBoxFor("c1")->click();
    press(child(dialog, "corporationAssignmentSave"));
    finish(flow);
    EXPECT_TRUE(flow.result->value());
    EXPECT_EQ(changes(), (std::vector<std::string>{"DELETE /users/u1/corporations/c1",
                                                   "POST /users/u1/corporations/c3"}));
    EXPECT_TRUE(bars.contains("Kullanıcı yetkileri güncellendi."));
}

TEST_F(AssignmentDialogsTest, CorporationsUnreadableOpenUntickedAndOnlyAdd) {
    // Unlike the two role dialogs, this one opens for choices even when the read fails. What is
    // held counts as nothing, so saving can only add and cannot delete a right that was never
    // shown.
    server.script("GET", "/users/u1/corporations", ScriptedResponse::json(500, {}));
    acceptChanges({"POST /users/u1/corporations/c1"});
    StartedFlow flow(showUserCorporationsDialog(&window, user));
    auto* dialog = waitForDialog<CorporationAssignmentDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->checkBoxFor("c1")->isChecked());
    dialog->checkBoxFor("c1")->click();
    press(child(dialog, "corporationAssignmentSave"));
    finish(flow);
    EXPECT_EQ(changes(), std::vector<std::string>{"POST /users/u1/corporations/c1"});
}

// How a corporation dialog is left without saving.
struct CorporationCancelRow {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    std::string name;
    // Has to close the dialog, since finish() waits for the flow to end.
    std::function<void(CorporationAssignmentDialog*)> leave;
};

class CorporationCancels : public AssignmentDialogsTest,
                           public ::testing::WithParamInterface<CorporationCancelRow> {};

TEST_P(CorporationCancels, SendNothing) {
    server.script("GET", "/users/u1/corporations", ScriptedResponse::json(200, Json{"c1"}));
    StartedFlow flow(showUserCorporationsDialog(&window, user));
    auto* dialog = waitForDialog<CorporationAssignmentDialog>();
    ASSERT_NE(dialog, nullptr);
    // Both boxes are changed first, c1 unticked and c3 ticked. A dialog that saved on leaving
    // would show up as a DELETE and a POST.
    dialog->checkBoxFor("c1")->click();
    dialog->checkBoxFor("c3")->click();
    GetParam().leave(dialog);
    finish(flow);
    EXPECT_FALSE(flow.result->value());
    EXPECT_TRUE(changes().empty());
}

// The empty first argument leaves out the instantiation prefix, so a test is called
// CorporationCancels.SendNothing/CancelButton.
INSTANTIATE_TEST_SUITE_P(
    , CorporationCancels,
    ::testing::Values(
        CorporationCancelRow{
            "CancelButton",
            [](CorporationAssignmentDialog* dialog) {
                dialog->findChild<QAbstractButton*>("corporationAssignmentCancel")->click();
            }},
        CorporationCancelRow{"TapOutside",
                             [](CorporationAssignmentDialog* dialog) {
                                 // The point is in the dialog widget's own coordinates, three
                                 // pixels in from its top left corner. That spot has to lie
                                 // outside the visible panel for the click to count as a tap
                                 // outside.
                                 QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
                             }}),
    [](const auto& row) { return row.param.name; });

// --- business roles -------------------------------------------------------

RoleChipRow* businessChipsOf(QWidget* dialog, const QString& business, const QString& module) {
    // The chip row is looked up inside its own section, for example
    // "moduleSection_B1_FinanceManager", because labels such as "Viewer" occur in several modules.
    // A null result means that the module is not shown.
    QWidget* section = dialog->findChild<QWidget*>("moduleSection_" + business + "_" + module);
    return section ? section->findChild<RoleChipRow*>() : nullptr;
}

// Finds the chips of one folder through its row's object name. Null means that there is no such
// row, which is what the failed state should give.
RoleChipRow* folderChipsOf(QWidget* dialog, const QString& folder) {
    QWidget* row = dialog->findChild<QWidget*>("reportFolderRow_" + folder);
    return row ? row->findChild<RoleChipRow*>() : nullptr;
}

class BusinessRolesTest : public AssignmentDialogsTest {
protected:
    // Offers two businesses, of which B2 has no name, so that tests on B2 also cover an unnamed
    // one. It must be called before the flow starts, as the list is fetched first.
    void offerBusinesses() {
        server.script(
            "POST", "/business/grid",
            ScriptedResponse::json(
                200, Json::array({Json{{"id", "B1"}, {"name", "Merkez"}}, Json{{"id", "B2"}}})));
    }
    static QString subtitleOf(QWidget* dialog, const QString& business) {
        auto* label = dialog->findChild<QLabel*>("businessSubtitle_" + business);
        // A missing label reads as an empty string, so a comparison fails with a readable message
        // instead of crashing.
        return label ? label->text() : QString();
    }
};

TEST_F(BusinessRolesTest, ShowsTheLoaderUntilThePresentRolesArrive) {
    offerBusinesses();
    // The answer is held back, which keeps the dialog in its loading state until answerPaths() is
    // called.
    server.script("GET", "/users/u1/group-paths", late(ScriptedResponse::json(200, Json::array())));
    StartedFlow flow(showUserBusinessRolesDialog(&window, user));
    auto* dialog = waitForDialog<HierarchicalBusinessRoleDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->state(), RoleAssignmentDialog::State::Loading);
    EXPECT_NE(dialog->findChild<AppLoader*>(), nullptr);
    // Without the present roles there is nothing to compare a choice with, so Apply must not exist
    // yet.
    EXPECT_EQ(child(dialog, "roleDialogApply"), nullptr);
    answerPaths();
    waitForState(dialog, RoleAssignmentDialog::State::Loaded);
    EXPECT_EQ(dialog->findChild<AppLoader*>(), nullptr);
    EXPECT_EQ(subtitleOf(dialog, "B2"), "Yetki atanmamış");
    auto* tile = dialog->findChild<AppExpansionTile*>("businessTile_B2");
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->isLeadingHighlighted());
    // Calls the dialog's handler directly instead of clicking a chip. B2 goes from no role to one,
    // and both the subtitle and the tile's highlight must follow.
    dialog->onRoleChanged("B2", "StockManager", QStringLiteral("Viewer"));
    EXPECT_EQ(subtitleOf(dialog, "B2"), "Aktif yetkiler mevcut");
    EXPECT_TRUE(tile->isLeadingHighlighted());
    // The Viewer role chosen above is still pending here, so Cancel has to drop it.
    press(child(dialog, "roleDialogCancel"));
    finish(flow);
    EXPECT_TRUE(changes().empty());
    // The grid request is the first one recorded because the business list is fetched before the
    // dialog opens and reads the user's roles.
    const RecordedRequest grid = server.requests().front();
    ASSERT_EQ(grid.path, "/business/grid");
    EXPECT_EQ(grid.json()["pageSize"], 500);
    EXPECT_EQ(grid.json()["filters"][0]["propertyName"], "passive");
}

// What the administrator does in the loaded dialog, and the changes it sends
// for a user holding B1 Finance Viewer, an older-form B1 Admin (kept, and
// counted as held, so never sent again) and a role on B9, a business the
// dialog does not offer (kept as well).
struct BusinessChoiceRow {
    std::string name;
    // Runs after the dialog has loaded and before Apply is pressed.
    std::function<void(QWidget*)> choose;
    // Used twice: to script the server's answers and to compare with what was sent, order
    // included.
    std::vector<std::string> expected;
};

class BusinessChoices : public BusinessRolesTest,
                        public ::testing::WithParamInterface<BusinessChoiceRow> {};

TEST_P(BusinessChoices, SendOnlyTheDifference) {
    offerBusinesses();
    // The report folder path is a right that this dialog does not manage, so no row of the table
    // expects a request for it.
    holdPaths(Json{"/BUSINESS_B1/FinanceManager/Viewer", "/BUSINESS_B1/Admin",
                   "/BUSINESS_B9/AssetManager/Editor", "/REPORTFOLDER_F1/Viewer"});
    // The controller reads the paths again before it applies.
    holdPaths(Json{"/BUSINESS_B1/FinanceManager/Viewer", "/BUSINESS_B1/Admin",
                   "/BUSINESS_B9/AssetManager/Editor", "/REPORTFOLDER_F1/Viewer"});
    // For the unchanged row this list is empty and scripts nothing, and any change sent would
    // still show in changes().
    acceptChanges(GetParam().expected);
    StartedFlow flow(showUserBusinessRolesDialog(&window, user));
    auto* dialog = waitForDialog<HierarchicalBusinessRoleDialog>();
    ASSERT_NE(dialog, nullptr);
    waitForState(dialog, RoleAssignmentDialog::State::Loaded);
    EXPECT_EQ(subtitleOf(dialog, "B1"), "Aktif yetkiler mevcut");
    ASSERT_NE(businessChipsOf(dialog, "B1", "FinanceManager"), nullptr);
    EXPECT_EQ(businessChipsOf(dialog, "B1", "FinanceManager")->selected(), "Viewer");
    // The older-form "/BUSINESS_B1/Admin" names no module, and it must not turn up as a section
    // called "Legacy".
    EXPECT_EQ(businessChipsOf(dialog, "B1", "Legacy"), nullptr);
    GetParam().choose(dialog);
    press(child(dialog, "roleDialogApply"));
    finish(flow);
    // Holds for the unchanged row too: applying without a difference sends nothing but still
    // counts as a success, with the usual message.
    EXPECT_TRUE(flow.result->value());
    EXPECT_EQ(changes(), GetParam().expected);
    EXPECT_TRUE(bars.contains("Ayşe yetkileri başarıyla güncellendi."));
}

INSTANTIATE_TEST_SUITE_P(
    , BusinessChoices,
    ::testing::Values(
        BusinessChoiceRow{"Unchanged", [](QWidget*) {}, {}},
        BusinessChoiceRow{
            "FinanceToNone",
            [](QWidget* dialog) {
                // Going from Viewer to "Yok" is a pure removal: one DELETE for Viewer and no POST.
                businessChipsOf(dialog, "B1", "FinanceManager")->chipFor("Yok")->click();
            },
            {"DELETE /users/u1/businesses/B1/modules/FinanceManager/roles/Viewer"}},
        BusinessChoiceRow{
            "StockOperatorOnAnUnnamedBusiness",
            [](QWidget* dialog) {
                // B2 holds nothing at the start, so the choice gives one POST and no DELETE. It
                // also shows that the requests use the id and not the missing name.
                businessChipsOf(dialog, "B2", "StockManager")->chipFor("Operator")->click();
            },
            {"POST /users/u1/businesses/B2/modules/StockManager/roles/Operator"}}),
    [](const auto& row) { return row.param.name; });

TEST_F(BusinessRolesTest, ModulesOfferTheirOwnRolesUnderTheirHeadings) {
    offerBusinesses();
    holdPaths(Json::array());
    StartedFlow flow(showUserBusinessRolesDialog(&window, user));
    auto* dialog = waitForDialog<HierarchicalBusinessRoleDialog>();
    ASSERT_NE(dialog, nullptr);
    waitForState(dialog, RoleAssignmentDialog::State::Loaded);
    // The labels are compared in order, with "Yok" for no role first. The sets differ:
    // TargetManager has no Admin, and only FinanceManager offers ArchiveEditor.
    const std::vector<std::pair<QString, QStringList>> offered = {
        {"TargetManager", {"Yok", "Editor", "Viewer"}},
        {"StockManager", {"Yok", "Admin", "Operator", "Viewer"}},
        {"FinanceManager", {"Yok", "Admin", "Editor", "Viewer", "ArchiveEditor"}}};
    for (const auto& [module, labels] : offered) {
        // The test opens no tile first, so the sections must already be in the widget tree.
        RoleChipRow* row = businessChipsOf(dialog, "B1", module);
        ASSERT_NE(row, nullptr) << module.toStdString();
        QStringList shown;
        for (QWidget* chip : row->items()) {
            // items() gives plain widgets, so this row may hold nothing but choice chips; another
            // kind would make the cast null.
            shown << qobject_cast<AppChoiceChip*>(chip)->text();
        }
        EXPECT_EQ(shown, labels) << module.toStdString();
    }
    EXPECT_EQ(HierarchicalBusinessRoleDialog::moduleHeading("StockManager"), "Stok / Malzeme");
    // A module without a heading of its own is shown under its key.
    EXPECT_EQ(HierarchicalBusinessRoleDialog::moduleHeading("Unknown"), "Unknown");
    press(child(dialog, "roleDialogCancel"));
    finish(flow);
}

TEST_F(BusinessRolesTest, UnreadableRolesOfferOnlyRetryAndClose) {
    offerBusinesses();
    // Three failures use up the attempts of one load. With fewer, a retry could still get past
    // them.
    server.script("GET", "/users/u1/group-paths", ScriptedResponse::json(503, {}), 3);
    // Capturing has to begin before the flow starts, because the line checked below is written
    // while the roles load.
    ScopedConsoleCapture console;
    StartedFlow flow(showUserBusinessRolesDialog(&window, user));
    auto* dialog = waitForDialog<HierarchicalBusinessRoleDialog>();
    ASSERT_NE(dialog, nullptr);
    waitForState(dialog, RoleAssignmentDialog::State::Failed);
    EXPECT_EQ(child<QLabel>(dialog, "roleDialogFailureHeading")->text(),
              "Mevcut yetkiler yüklenemedi");
    EXPECT_EQ(child(dialog, "roleDialogApply"), nullptr);
    EXPECT_EQ(dialog->findChild<QWidget*>("moduleSection_B1_FinanceManager"), nullptr);
    ASSERT_FALSE(console.lines().isEmpty());
    EXPECT_TRUE(console.lines().back().startsWith("Mevcut yetkiler yüklenirken hata: "));

    // Scripted only after the failure has been seen, so this answer can only go to the load that
    // Retry starts.
    holdPaths(Json{"/BUSINESS_B1/FinanceManager/Admin"});
    press(child(dialog, "roleDialogRetry"));
    waitForState(dialog, RoleAssignmentDialog::State::Loaded);
    // The same dialog pointer is used after Retry: the dialog goes from Failed to Loaded in place
    // and is not opened again.
    EXPECT_EQ(businessChipsOf(dialog, "B1", "FinanceManager")->selected(), "Admin");

    // More failures are lined up before Cancel, so leaving must not depend on another successful
    // read.
    server.script("GET", "/users/u1/group-paths", ScriptedResponse::json(503, {}), 3);
    press(child(dialog, "roleDialogCancel"));
    finish(flow);
    EXPECT_FALSE(flow.result->value());
    EXPECT_TRUE(changes().empty());
}

TEST_F(BusinessRolesTest, FailedBusinessListOpensNoDialog) {
    server.script("POST", "/business/grid", ScriptedResponse::json(500, {}), 3);
    std::vector<std::chrono::milliseconds> waits;
    // Takes the place of the real delay between attempts: it notes the length asked for and
    // finishes at once.
    auto wait = [&waits](std::chrono::milliseconds delay) -> QCoro::Task<> {
        waits.push_back(delay);
        co_return;
    };
    StartedFlow flow(showUserBusinessRolesDialog(&window, user, wait));
    finish(flow);
    EXPECT_FALSE(flow.result->value());
    // Three attempts have two pauses between them, and the second, 1200 ms, is twice the first.
    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(600),
                                                             std::chrono::milliseconds(1200)}));
    EXPECT_TRUE(bars.contains("İşletme listesi yüklenemedi, lütfen tekrar deneyin."));
    EXPECT_EQ(DialogHost::of(&window)->top(), nullptr);
    // All three requests went to the business list. The user's roles are not read when there is no
    // list to show them in.
    EXPECT_EQ(server.requests().size(), 3u);
}

// --- report folders -------------------------------------------------------

class ReportFoldersTest : public AssignmentDialogsTest {
protected:
    // These folders are passed in by the caller, not fetched as the businesses are. F2 has no
    // name, to bring out the fallback label.
    const std::vector<ReportFolder> folders{{.id = "F1", .name = "Satış"}, {.id = "F2"}};
};

TEST_F(ReportFoldersTest, StartFromThePresentRolesAndKeepUntouchedOnes) {
    // Only the first path counts for an offered folder. F9 is not offered, and
    // "/REPORTFOLDER_F1/Admin/extra" has a part too many: as the last path of a folder wins,
    // reading it would show Admin instead of Editor.
    const Json paths{"/REPORTFOLDER_F1/Editor", "/REPORTFOLDER_F9/Viewer",
                     "/REPORTFOLDER_F1/Admin/extra", "/BUSINESS_B1/Admin"};
    // The first read is held back to show the loader. The second, scripted below, answers at once
    // when Apply reads the paths again.
    server.script("GET", "/users/u1/group-paths", late(ScriptedResponse::json(200, paths)));
    holdPaths(paths);
    acceptChanges({"POST /users/u1/report-folders/F2/roles/Viewer"});
    StartedFlow flow(showUserReportFoldersDialog(&window, user, folders));
    auto* dialog = waitForDialog<ReportFolderRoleAssignmentDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->findChild<AppLoader*>(), nullptr);
    answerPaths();
    waitForState(dialog, RoleAssignmentDialog::State::Loaded);
    EXPECT_EQ(folderChipsOf(dialog, "F1")->selected(), "Editor");
    // No role is an empty optional, not a string such as "Yok", which is only the chip's label.
    EXPECT_EQ(folderChipsOf(dialog, "F2")->selected(), std::nullopt);
    // selected() gives the role's key, "Editor", while the chip is found by its Turkish label.
    EXPECT_TRUE(folderChipsOf(dialog, "F1")->chipFor("Düzenleyici")->isChecked());
    EXPECT_NE(dialog->findChild<QWidget*>("reportFolderRow_F2")->findChild<QLabel*>(), nullptr);
    EXPECT_EQ(dialog->findChild<QWidget*>("reportFolderRow_F2")->findChild<QLabel*>()->text(),
              "Adsız Klasör");
    folderChipsOf(dialog, "F2")->chipFor("Görüntüleyici")->click();
    press(child(dialog, "roleDialogApply"));
    finish(flow);
    EXPECT_TRUE(flow.result->value());
    // F1's Editor and the F9 role that has no row must both survive, so the only request is the
    // one for F2.
    EXPECT_EQ(changes(), std::vector<std::string>{"POST /users/u1/report-folders/F2/roles/Viewer"});
    EXPECT_TRUE(bars.contains("Ayşe rapor klasörü yetkileri güncellendi."));
}

TEST_F(ReportFoldersTest, RefusedChangeIsReported) {
    holdPaths(Json{"/REPORTFOLDER_F1/Editor"});
    holdPaths(Json{"/REPORTFOLDER_F1/Editor"});
    // Both reads succeed and only the change itself is refused, so this covers a failure after
    // Apply and not one while loading.
    server.script("DELETE", "/users/u1/report-folders/F1/roles/Editor",
                  ScriptedResponse::json(403, {}));
    StartedFlow flow(showUserReportFoldersDialog(&window, user, folders));
    auto* dialog = waitForDialog<ReportFolderRoleAssignmentDialog>();
    ASSERT_NE(dialog, nullptr);
    waitForState(dialog, RoleAssignmentDialog::State::Loaded);
    folderChipsOf(dialog, "F1")->chipFor("Yok")->click();
    press(child(dialog, "roleDialogApply"));
    finish(flow);
    // A refused change still ends the flow, with false and an error message, so the caller can
    // tell it from a success.
    EXPECT_FALSE(flow.result->value());
    EXPECT_TRUE(bars.contains("Rapor klasörü yetkileri güncellenirken hata oluştu."));
}

TEST_F(ReportFoldersTest, UnreadableRolesOfferNothingToApply) {
    server.script("GET", "/users/u1/group-paths", ScriptedResponse::json(503, {}), 3);
    StartedFlow flow(showUserReportFoldersDialog(&window, user, folders));
    auto* dialog = waitForDialog<ReportFolderRoleAssignmentDialog>();
    ASSERT_NE(dialog, nullptr);
    waitForState(dialog, RoleAssignmentDialog::State::Failed);
    EXPECT_EQ(child(dialog, "roleDialogApply"), nullptr);
    // The rows are missing altogether in the failed state, so no folder can look as if it had no
    // role.
    EXPECT_EQ(folderChipsOf(dialog, "F1"), nullptr);
    press(child(dialog, "roleDialogClose"));
    finish(flow);
    EXPECT_FALSE(flow.result->value());
    EXPECT_TRUE(changes().empty());
}

TEST_F(ReportFoldersTest, TheDialogsFaceFollowsTheSelection) {
    // The last path of a folder wins here, unlike the session's rights.
    holdPaths(Json{"/REPORTFOLDER_F1/Viewer", "/REPORTFOLDER_F1/Admin"});
    window.resize(1000, 560);  // too low for every row
    std::vector<ReportFolder> many = folders;
    many[0].description = "Aylık satış ve ciro raporları, bölge kırılımları ve karşılaştırmalar, "
                          "kampanya dönemleri ile birlikte ayrıntılı olarak";
    // With these thirty there are 32 folders, far more than the low window can show, so the panel
    // meets its height limit.
    for (int i = 0; i < 30; ++i) {
        many.push_back(ReportFolder{.id = QString("X%1").arg(i), .name = QString("Klasör %1").arg(i)});
    }
    StartedFlow flow(showUserReportFoldersDialog(&window, user, many));
    auto* dialog = waitForDialog<ReportFolderRoleAssignmentDialog>();
    ASSERT_NE(dialog, nullptr);
    waitForState(dialog, RoleAssignmentDialog::State::Loaded);
    EXPECT_EQ(folderChipsOf(dialog, "F1")->selected(), "Admin");
    EXPECT_TRUE(folderChipsOf(dialog, "F1")->chipFor("Yönetici")->isChecked());

    const QRect panel = dialog->panel()->geometry();
    EXPECT_EQ(panel.width(), 640);
    // With the window 560 high, the limit comes to 476 pixels.
    EXPECT_LE(panel.height(), int(window.height() * 0.85));
    EXPECT_NE(dialog->titleIcon(), nullptr);
    EXPECT_EQ(child<QLabel>(dialog, "reportFolderDescription")->text(),
              "Kullanıcıya rapor klasörü bazlı yetki atayın.");
    auto* description = dialog->findChild<ElidedLabel*>("reportFolderRowDescription");
    ASSERT_NE(description, nullptr);
    // The long description has to stay on one line and be cut short, not wrap and make its row
    // taller.
    EXPECT_EQ(description->shownLines().size(), 1);
    EXPECT_TRUE(description->isElided());
    auto* apply = child<AppButton>(dialog, "roleDialogApply");
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->glyph(), AppIcons::kCheckCircle);

    // A folder with a role is drawn in the accent; clearing it mutes it again.
    auto iconOf = [dialog](const QString& folderId) {
        // Starts from the folder's row because the icons of all rows share one object name.
        return dialog->findChild<QWidget*>("reportFolderRow_" + folderId)
            ->findChild<GlyphView*>("reportFolderIcon");
    };
    EXPECT_EQ(iconOf("F1")->color(), AppTokens::accentReadable());
    EXPECT_EQ(iconOf("F2")->color(), AppTokens::textSecondary());
    folderChipsOf(dialog, "F1")->chipFor("Yok")->click();
    EXPECT_EQ(iconOf("F1")->color(), AppTokens::textSecondary());
    folderChipsOf(dialog, "F2")->chipFor("Düzenleyici")->click();
    EXPECT_EQ(iconOf("F2")->color(), AppTokens::accentReadable());
    // By now F1 has been cleared and F2 given a role. Cancel must drop both.
    press(child(dialog, "roleDialogCancel"));
    finish(flow);
    EXPECT_TRUE(changes().empty());
}

// What the administrator does with F1 held as Viewer and F2 under a role the
// dialog does not offer, and the changes that are sent.
struct FolderChoiceRow {
    std::string name;
    std::function<void(QWidget*)> choose;
    // Also decides which changes the server accepts, so a row lists them in the order they are
    // sent.
    std::vector<std::string> expected;
};

class ReportFolderChoices : public ReportFoldersTest,
                            public ::testing::WithParamInterface<FolderChoiceRow> {};

TEST_P(ReportFolderChoices, SendOnlyTheDifference) {
    // Scripted twice, once for the dialog and once for the read before applying. Both give the
    // same roles, so the difference comes from the choice alone.
    holdPaths(Json{"/REPORTFOLDER_F1/Viewer", "/REPORTFOLDER_F2/Custom"});
    holdPaths(Json{"/REPORTFOLDER_F1/Viewer", "/REPORTFOLDER_F2/Custom"});
    acceptChanges(GetParam().expected);
    StartedFlow flow(showUserReportFoldersDialog(&window, user, folders));
    auto* dialog = waitForDialog<ReportFolderRoleAssignmentDialog>();
    ASSERT_NE(dialog, nullptr);
    waitForState(dialog, RoleAssignmentDialog::State::Loaded);
    // Custom matches none of the chips. "Yok" must stay unchecked as well, since the folder does
    // hold a role.
    for (const char* label : {"Yok", "Yönetici", "Düzenleyici", "Görüntüleyici"}) {
        EXPECT_FALSE(folderChipsOf(dialog, "F2")->chipFor(label)->isChecked()) << label;
    }
    GetParam().choose(dialog);
    press(child(dialog, "roleDialogApply"));
    finish(flow);
    EXPECT_TRUE(flow.result->value());
    EXPECT_EQ(changes(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    , ReportFolderChoices,
    ::testing::Values(
        FolderChoiceRow{"ViewerTappedAgainStays",
                        [](QWidget* dialog) {
                            // Tapping the chip that is already chosen must not switch it off; only
                            // "Yok" clears a role.
                            folderChipsOf(dialog, "F1")->chipFor("Görüntüleyici")->click();
                            EXPECT_EQ(folderChipsOf(dialog, "F1")->selected(), "Viewer");
                        },
                        {}},
        FolderChoiceRow{"NoneClears",
                        [](QWidget* dialog) {
                            folderChipsOf(dialog, "F1")->chipFor("Yok")->click();
                        },
                        {"DELETE /users/u1/report-folders/F1/roles/Viewer"}},
        FolderChoiceRow{"CustomChanged",
                        [](QWidget* dialog) {
                            // Replacing a role takes two requests, and the old one is removed
                            // before the new one is added. It works even though the dialog has no
                            // chip for Custom.
                            folderChipsOf(dialog, "F2")->chipFor("Düzenleyici")->click();
                        },
                        {"DELETE /users/u1/report-folders/F2/roles/Custom",
                         "POST /users/u1/report-folders/F2/roles/Editor"}}),
    [](const auto& row) { return row.param.name; });

TEST_F(ReportFoldersTest, RolesThatCannotBeReadAreNeverApplied) {
    server.script("GET", "/users/u1/group-paths", ScriptedResponse::json(500, {}), 3);
    ScopedConsoleCapture console;
    StartedFlow flow(showUserReportFoldersDialog(&window, user, folders));
    auto* dialog = waitForDialog<ReportFolderRoleAssignmentDialog>();
    ASSERT_NE(dialog, nullptr);
    waitForState(dialog, RoleAssignmentDialog::State::Failed);
    // Exactly three reads: the load gives up after the third, and the failed state does not go on
    // asking.
    EXPECT_EQ(server.requestsTo("GET", "/users/u1/group-paths").size(), 3u);
    EXPECT_EQ(child(dialog, "roleDialogApply"), nullptr);
    EXPECT_EQ(dialog->findChild<QWidget*>("reportFolderRow_F1"), nullptr);
    // back() on an empty list is undefined, so the test has to stop here if nothing was logged.
    ASSERT_FALSE(console.lines().isEmpty());
    EXPECT_TRUE(console.lines().back().startsWith("Rapor klasör yetkileri yüklenemedi: "));
    press(child(dialog, "roleDialogClose"));
    finish(flow);
    EXPECT_FALSE(flow.result->value());
    EXPECT_TRUE(server.requestsTo("DELETE", "/users/u1/report-folders/F1/roles/Viewer").empty());
    EXPECT_TRUE(changes().empty());
}

TEST_F(ReportFoldersTest, WithoutFoldersApplyKeepsTheRolesRead) {
    holdPaths(Json{"/REPORTFOLDER_F1/Editor"});
    holdPaths(Json{"/REPORTFOLDER_F1/Editor"});
    StartedFlow flow(showUserReportFoldersDialog(&window, user, {}));
    auto* dialog = waitForDialog<ReportFolderRoleAssignmentDialog>();
    ASSERT_NE(dialog, nullptr);
    waitForState(dialog, RoleAssignmentDialog::State::Loaded);
    // F1 has no row because no folders were passed in, yet its role stays in the dialog's result.
    // Were it dropped, Apply would see a difference and delete it.
    EXPECT_EQ(dialog->roles(), (ReportFolderRoles{{"F1", "Editor"}}));
    press(child(dialog, "roleDialogApply"));
    finish(flow);
    EXPECT_TRUE(flow.result->value());
    EXPECT_TRUE(changes().empty());
}

TEST_F(ReportFoldersTest, NoFoldersAndCancelSendNothing) {
    // One answer is enough here, because Cancel does not read the paths again.
    holdPaths(Json{"/REPORTFOLDER_F1/Editor"});
    StartedFlow flow(showUserReportFoldersDialog(&window, user, {}));
    auto* dialog = waitForDialog<ReportFolderRoleAssignmentDialog>();
    ASSERT_NE(dialog, nullptr);
    waitForState(dialog, RoleAssignmentDialog::State::Loaded);
    // With no folders the dialog still loads, and shows a note in place of the rows.
    ASSERT_NE(dialog->findChild<QLabel*>("reportFolderNone"), nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>("reportFolderNone")->text(), "Hiç klasör bulunamadı.");
    press(child(dialog, "roleDialogCancel"));
    finish(flow);
    EXPECT_FALSE(flow.result->value());
    EXPECT_TRUE(changes().empty());
}

}  // namespace
