// What belongs to whom: which scopes a change of the session's user or
// selection ends, and, against the test application server with real boxes,
// the states that used to outlive their scope: each case fills a state in
// one scope, the scope changes as the session changes it, the screen asks
// again (the server refusing, or answering for the new scope), and nothing
// of the first scope may be left to show; a create answered after its scope
// ended adds nothing to the list of the next.

#include "util/scoped_state.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoroTask>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "controllers/admin/maintenance_task_controller.h"
#include "controllers/audits/audit_controllers.h"
#include "controllers/finance/business_revenue_tracking_controller.h"
#include "controllers/insurance/insurance_controllers.h"
#include "controllers/media/media_controller.h"
#include "controllers/personnel/employee_device_role_controller.h"
#include "controllers/personnel/employee_report_controller.h"
#include "controllers/personnel/pdks_device_controller.h"
#include "controllers/reports/report_definition_controller.h"
#include "controllers/reports/report_folder_controller.h"
#include "controllers/reports/report_schedule_controller.h"
#include "controllers/reports/weekly_digest_controller.h"
#include "controllers/sales/customer_controller.h"
#include "controllers/sales/order_controller.h"
#include "services/admin/maintenance_task_service.h"
#include "services/audits/audit_services.h"
#include "services/personnel/employee_report_service.h"
#include "services/reports/report_definition_service.h"
#include "services/reports/report_folder_service.h"
#include "services/reports/report_schedule_service.h"
#include "support/background_work.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/sentence_case_name.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/dialog_host.h"
#include "widgets/overlay_dialog.h"
#include "widgets/personnel/device_role_assignment_widget.h"

namespace {

// A state of one scope that counts its drops.
class CountedScopedState : public ScopedState {
public:
    // Constructing the object is enough to take part: endScope is static and reaches living states
    // without being handed them.
    explicit CountedScopedState(StateScope scope) : ScopedState(scope) {}
    int drops = 0;
    // Runs inside the drop, after it has been counted, so a test can destroy or create other
    // states while a scope is being ended.
    std::function<void()> onDrop;

protected:
    void dropScopedState() override {
        ++drops;
        if (onDrop) {
            onDrop();
        }
    }
};

// One move of the session from one key to another, with the number of drops expected in a state of
// each width.
struct ScopeChangeCase {
    const char* name;
    SessionScopeKey from;
    SessionScopeKey to;
    // Drops of the user's, the corporation's and the business's state.
    int user;
    int corporation;
    int business;
};

class ScopeChanges : public ::testing::TestWithParam<ScopeChangeCase> {};

// A change ends the scope it happened in and the narrower ones inside it. With another
// corporation, the user's state keeps 0 drops while the corporation's and the business's states
// get 1 each.
TEST_P(ScopeChanges, EndTheWidestScopeThatChangedAndEveryNarrowerOne) {
    const ScopeChangeCase& c = GetParam();
    ScopeTracker tracker;
    // The starting key is followed before the states exist, so reaching it is not counted among
    // their drops.
    tracker.follow(c.from);
    CountedScopedState user(StateScope::User);
    CountedScopedState corporation(StateScope::Corporation);
    CountedScopedState business(StateScope::Business);
    tracker.follow(c.to);
    EXPECT_EQ(user.drops, c.user);
    EXPECT_EQ(corporation.drops, c.corporation);
    EXPECT_EQ(business.drops, c.business);
}

// The starting point of most cases, given as user, corporation and business; each case below names
// what differs from it.
const SessionScopeKey kScopeAyseKadikoy{u"u1"_qs, u"c1"_qs, u"b1"_qs};

// Losing the business counts as a change just like choosing another one. A different user ends all
// three scopes even when the corporation and business ids stay the same, and so does the first
// sign-in from an empty key.
INSTANTIATE_TEST_SUITE_P(
    Session, ScopeChanges,
    ::testing::Values(
        ScopeChangeCase{"NothingChanged", kScopeAyseKadikoy, kScopeAyseKadikoy, 0, 0, 0},
        ScopeChangeCase{"AnotherBusiness", kScopeAyseKadikoy, {u"u1"_qs, u"c1"_qs, u"b2"_qs},
                        0, 0, 1},
        ScopeChangeCase{"NoBusinessAnyMore", kScopeAyseKadikoy, {u"u1"_qs, u"c1"_qs, {}}, 0, 0,
                        1},
        ScopeChangeCase{"AnotherCorporation", kScopeAyseKadikoy, {u"u1"_qs, u"c2"_qs, u"b9"_qs},
                        0, 1, 1},
        ScopeChangeCase{"SignedOut", kScopeAyseKadikoy, {}, 1, 1, 1},
        ScopeChangeCase{"AnotherUserWithTheSameSelection", kScopeAyseKadikoy,
                        {u"u2"_qs, u"c1"_qs, u"b1"_qs}, 1, 1, 1},
        ScopeChangeCase{"FirstSignIn", {}, kScopeAyseKadikoy, 1, 1, 1}),
    SentenceCaseName());

// Covers a list of states that changes while it is being walked: one drop destroys a state that is
// still due and creates a new one. The destroyed state must not be touched, and the new one must
// not be dropped in the same round.
TEST(ScopedStateDrops, AStateGoneDuringAnotherOnesDropIsSkippedAndOneMadeThenIsKept) {
    auto first = std::make_unique<CountedScopedState>(StateScope::Business);
    auto second = std::make_unique<CountedScopedState>(StateScope::Business);
    std::unique_ptr<CountedScopedState> made;
    bool once = false;
    first->onDrop = [&] {
        // std::exchange returns the old value: false on the first drop, which goes on, and true on
        // the second, which returns here. The later endScope therefore does not replace `made` and
        // lose its count.
        if (std::exchange(once, true)) {
            return;
        }
        // `second` was created after `first` and belongs to the same scope, so it disappears while
        // the round that would drop it is still running.
        second.reset();
        made = std::make_unique<CountedScopedState>(StateScope::Business);
    };
    ScopedState::endScope(StateScope::Business);
    EXPECT_EQ(first->drops, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->drops, 0) << "made for the new scope";
    // Ending the corporation also reaches business states. `first` goes from 1 to 2, and `made`,
    // spared in the round it was born in, gets its first drop.
    ScopedState::endScope(StateScope::Corporation);
    EXPECT_EQ(first->drops, 2);
    EXPECT_EQ(made->drops, 1);
}

// ---- the states that outlived their scope --------------------------------

const QString kScopeMark = u"ZQX"_qs;

// Returns the texts that carry the mark. The cases put it into data of the first scope, so a hit
// after the switch is something that scope left behind.
QStringList scopeMarked(const QStringList& texts) {
    QStringList marked;
    for (const QString& text : texts) {
        if (text.contains(kScopeMark)) {
            marked << text;
        }
    }
    return marked;
}

// The states one session keeps, all of them over the session registered by
// the fixture, which moves between scopes as the session service does.
class ScopeCaseFixture : public OfflineFixture {
public:
    using OfflineFixture::server;

    void SetUp() override {
        signIn();
        // Gives the tracker the signed-in key as its starting point, so that a later enter() is
        // compared with this session and not with an empty one.
        tracker.follow(key());
        window.resize(900, 700);
        // The layout belongs to the window; scopeOpenRoleDialog needs it to place the role
        // section.
        new QVBoxLayout(&window);
        window.show();
    }

    // Clears up while the controllers still exist. Held answers are released before the wait, so
    // background work that depends on one can finish.
    void TearDown() override {
        if (DialogHost* host = DialogHost::of(&window)) {
            for (OverlayDialog* dialog : host->dialogs()) {
                delete dialog;
            }
        }
        // The section uses the roles and devices controllers. Those are declared after the window
        // and so are destroyed before it; left to the window as its child, the section would
        // outlive them. Deleting a null section does nothing.
        delete section;
        server.releaseHeld();
        waitForBackgroundWork();
    }

    // Reads the key from the live session, so SetUp and enter() follow what the controllers see
    // and not a copy.
    SessionScopeKey key() const {
        return {scope.userId, session.corporationId, session.businessId};
    }

    // The session moves to `to`; what its change ends goes.
    void enter(SessionScopeKey to) {
        // The session takes its new values first and the tracker follows last, so states are
        // dropped when the session already stands in the next scope. Boxes are opened for the new
        // user before that; after a sign-out there is no user and the step is skipped.
        scope.userId = to.userId;
        session.corporationId = to.corporationId;
        session.businessId = to.businessId;
        if (to.userId) {
            runCoroutine(boxes->ensureUserScopedBoxesOpen(*to.userId));
        }
        tracker.follow(key());
    }

    // With requests answered by a 500, what a screen still shows must come from memory or from
    // stored data, which is where something of the previous scope could hide.
    void refuseEverything() {
        server.script("*", "*", ScriptedResponse::json(500, Json{{"message", "kapalı"}}), -1);
    }

    QStringList comboEntries() {
        QStringList entries;
        // The dialog may appear some time after it was asked for, so this waits for the device
        // field itself. If no dialog comes, the check below returns an empty list, and the test
        // then fails on its comparison.
        waitUntil([this] {
            DialogHost* host = DialogHost::of(&window);
            return host && host->top() && host->top()->findChild<AppDropdownField*>(
                                              QStringLiteral("roleDeviceField"));
        });
        DialogHost* host = DialogHost::of(&window);
        if (!host || !host->top()) {
            return entries;
        }
        QComboBox* box = host->top()
                             ->findChild<AppDropdownField*>(QStringLiteral("roleDeviceField"))
                             ->comboBox();
        // Reads the texts as the user would see them in the picker, not the list held by the
        // controller.
        for (int i = 0; i < box->count(); ++i) {
            entries << box->itemText(i);
        }
        return entries;
    }

    ScopeTracker tracker;
    QWidget window;
    // The controllers outlive a call to enter(), as they would in a running program, and that is
    // what lets old state survive. Those built on a service keep it declared just before them, so
    // that the service is constructed first and destroyed last.
    MediaController media{session};
    ReportDefinitionService definitionService;
    ReportDefinitionController definitions{definitionService};
    ReportScheduleService scheduleService;
    ReportScheduleController schedules{scheduleService};
    WeeklyDigestService weeklyService;
    WeeklyDigestController weekly{weeklyService};
    EmployeeReportService reportService;
    EmployeeReportController attendance{reportService};
    CustomerService customerService;
    CustomerController customers{customerService};
    InsuranceAccountController accounts;
    PdksDeviceService deviceService;
    PdksDeviceController devices{deviceService};
    EmployeeDeviceRoleService roleService;
    EmployeeDeviceRoleController roles{roleService};
    BusinessRevenueTrackingService ledgerService;
    BusinessRevenueTrackingController ledger{ledgerService};
    OrderService orderService;
    OrderController orders{orderService};
    MaintenanceTaskService taskService;
    MaintenanceTaskController tasks{taskService};
    AuditCategoryService headingService;
    AuditCheckItemService checkItemService;
    AuditCategoryController headings{headingService, checkItemService};
    AuditCheckItemController checkItems{checkItemService};
    ReportFolderService folderService;
    ReportFolderController folders{folderService};
    // Created by scopeOpenRoleDialog and deleted there before the next one is made, or in
    // TearDown.
    DeviceRoleAssignmentWidget* section = nullptr;
};

// Another user of another corporation, and another business of the same one.
const SessionScopeKey kScopeOtherUser{u"u2"_qs, u"c2"_qs, u"b2"_qs};
// The user stays while the corporation and the business change, so state kept for the user may
// remain.
const SessionScopeKey kScopeOtherCorporation{u"u1"_qs, u"c2"_qs, u"b2"_qs};
const SessionScopeKey kScopeOtherBusiness{u"u1"_qs, u"c1"_qs, u"b2"_qs};
// The corporation stays but no business is selected, so there is no new business whose data could
// replace the old.
const SessionScopeKey kScopeNoBusiness{u"u1"_qs, u"c1"_qs, {}};

// One screen's story in steps: fill and shown in the first scope, then the move to `next`, then
// reopen and shown again. The same `shown` serves both sides, so a text found before the move is
// looked for in the same place after it.
struct OutlivedCase {
    const char* name;
    // Fills the state in the first scope (user u1, corporation c1, business b1).
    std::function<void(ScopeCaseFixture&)> fill;
    SessionScopeKey next;
    // What the screen does in the next scope.
    std::function<void(ScopeCaseFixture&)> reopen;
    // What it shows then.
    std::function<QStringList(ScopeCaseFixture&)> shown;
    // What it must show, when it must show more than nothing marked.
    std::optional<QStringList> expected;
};

// ScopeCaseFixture is already a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second test base.
class OutlivedScope : public ScopeCaseFixture,
                      public ::testing::WithParamInterface<OutlivedCase> {};

TEST_P(OutlivedScope, ShowsNothingOfTheScopeLeft) {
    const OutlivedCase& c = GetParam();
    c.fill(*this);
    const QStringList before = c.shown(*this);
    // Guards against an empty proof: if the fill had shown nothing marked, finding nothing marked
    // after the switch would say nothing.
    ASSERT_FALSE(scopeMarked(before).isEmpty()) << "the first scope filled nothing: "
                                                << before.join(u" | ").toStdString();
    enter(c.next);
    c.reopen(*this);
    const QStringList after = c.shown(*this);
    EXPECT_EQ(scopeMarked(after), QStringList()) << after.join(u" | ").toStdString();
    // An exact list also catches a screen that is merely empty. After a switch to b2, the
    // customers must be "Demir İnşaat" and not just free of the mark.
    if (c.expected) {
        EXPECT_EQ(after, *c.expected);
    }
}

// businessId decides which business the terminal belongs to, and deviceName is the text the role
// picker lists.
Json scopeDevice(const char* id, const char* name, const char* business) {
    return {{"id", id}, {"deviceName", name}, {"businessId", business}, {"passive", false}};
}

// Serves for insurance accounts as well, whose rows in these cases use the same fields.
Json scopeCustomer(const char* id, const char* name, const char* business) {
    return {{"id", id}, {"name", name}, {"businessId", business}, {"passive", false}};
}

// A terminal of each business; the server lists the asking business's.
void scopeSeedTerminals(ScopeCaseFixture& f) {
    // The first business's terminal carries the mark and the second's does not, so one picker
    // entry tells whose list is on show.
    f.server.seed("/pdks-device", {scopeDevice("d1", "ZQX Ana Giriş", "b1"),
                                   scopeDevice("d2", "Depo Kapısı", "b2")});
}

// Opens the screen afresh: old dialogs and the old section go first, so that the host's top dialog
// is the new one. The controllers are kept, and a terminal list left in them would reach the new
// picker.
void scopeOpenRoleDialog(ScopeCaseFixture& f) {
    if (DialogHost* host = DialogHost::of(&f.window)) {
        for (OverlayDialog* dialog : host->dialogs()) {
            delete dialog;
        }
    }
    delete f.section;
    f.section = new DeviceRoleAssignmentWidget(u"e1"_qs, f.roles, f.devices);
    // The layout makes the window the section's parent, yet f.section still has to be deleted and
    // replaced by hand.
    f.window.layout()->addWidget(f.section);
    f.section->showAddDialog();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutlivedScope,
    ::testing::Values(
        OutlivedCase{
            "FileLibraryAfterSignInAsAnotherUserWithTheServerDown",
            [](ScopeCaseFixture& f) {
                // The private file is marked in its name, and the search below is marked in its
                // text, so the case watches both the list and the query.
                f.server.script("GET", "/media/files/my",
                                ScriptedResponse::json(200, Json::array({Json{
                                                                {"id", "m1"},
                                                                {"originalName", "ZQX bütçe.xlsx"},
                                                                {"visibility", "PRIVATE"}}})));
                runCoroutine(f.media.search(u"ZQX"_qs, &f.window));
            },
            kScopeOtherUser,
            [](ScopeCaseFixture& f) {
                // Refused before loading, so no fresh list can cover up the old one. The expected
                // result is a single empty string: the cleared query, with no file after it.
                f.refuseEverything();
                runCoroutine(f.media.load(&f.window));
            },
            [](ScopeCaseFixture& f) {
                QStringList shown{f.media.query.get()};
                for (const MediaFile& file : f.media.files.items()) {
                    shown << file.originalName.value_or(QString());
                }
                return shown;
            },
            QStringList{QString()}},
        OutlivedCase{
            "OpenReportAndItsSchedulesAfterSignInAsAnotherUser",
            [](ScopeCaseFixture& f) {
                // The schedule is marked in its recipient and the report in its title, so either
                // of them surviving alone is noticed.
                f.server.seed("/report-schedule",
                              {Json{{"id", "s1"},
                                    {"reportDefinitionId", "rd1"},
                                    {"cronExpression", "0 0 8 * * MON"},
                                    {"emailRecipients", "ZQX-muhasebe@ornek.test"},
                                    {"passive", false}}});
                ReportDefinition open{.id = u"rd1"_qs, .title = u"ZQX Kasa Raporu"_qs};
                f.definitions.openDetail(open);
                runCoroutine(f.schedules.loadForDefinition(&f.window, u"rd1"_qs));
            },
            kScopeOtherUser,
            [](ScopeCaseFixture& f) {
                f.refuseEverything();
                // Passes on whatever definition is still open, as the screen would. After the
                // sign-in there should be none, and the schedules are then asked for without an
                // id.
                const std::optional<ReportDefinition>& open = f.definitions.selectedDefinition();
                runCoroutine(f.schedules.loadForDefinition(
                    &f.window, open ? open->id : std::optional<QString>()));
            },
            [](ScopeCaseFixture& f) {
                QStringList shown;
                if (const std::optional<ReportDefinition>& open = f.definitions.selectedDefinition()) {
                    shown << open->title.value_or(QString());
                }
                for (const ReportSchedule& schedule : f.schedules.schedules.items()) {
                    shown << schedule.cronExpression.value_or(QString())
                          << schedule.emailRecipients.value_or(QString());
                }
                return shown;
            },
            QStringList{}},
        OutlivedCase{
            "WeeklyDigestWithNoBusinessSelected",
            [](ScopeCaseFixture& f) {
                // The digest's id is the business id b1, the business selected while the state is
                // being filled.
                f.server.seed("/weekly-digest", {Json{{"id", "b1"},
                                                      {"aiCommentary", "ZQX ciro arttı"},
                                                      {"revenue", {{"amount", 1200}}}}});
                runCoroutine(f.weekly.load());
            },
            kScopeNoBusiness,
            [](ScopeCaseFixture& f) { runCoroutine(f.weekly.load()); },
            [](ScopeCaseFixture& f) {
                const std::optional<WeeklyDigestResponse>& digest = f.weekly.digest.get();
                // A digest without commentary still gives an entry, so one that lingers with its
                // text missing cannot pass for no digest.
                return digest ? QStringList{digest->aiCommentary.value_or(u"(boş)"_qs)}
                              : QStringList{};
            },
            QStringList{}},
        OutlivedCase{
            "AttendanceRowsAfterAnotherBusinessFailedToLoad",
            [](ScopeCaseFixture& f) {
                f.server.script("GET", "/attendance-report/daily-work",
                                ScriptedResponse::json(200, Json::array({Json{
                                                                {"employeeName", "ZQX Deniz"},
                                                                {"date", "2024-03-05T00:00:00.000"},
                                                                {"complianceStatus", "LATE"}}})));
                // The same dates are asked for in both scopes, so the business is the one thing
                // that differs between the two loads.
                runCoroutine(f.attendance.fetchDailyWorkReport(
                    &f.window, DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 8)));
            },
            kScopeOtherBusiness,
            [](ScopeCaseFixture& f) {
                // The second load fails, so the rows of the first business must already be gone:
                // no new answer comes to overwrite them.
                f.refuseEverything();
                runCoroutine(f.attendance.fetchDailyWorkReport(
                    &f.window, DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 8)));
            },
            [](ScopeCaseFixture& f) {
                QStringList shown;
                for (const EmployeeDailyWorkReport& row : f.attendance.dailyReports.items()) {
                    shown << row.employeeName.value_or(QString());
                }
                return shown;
            },
            QStringList{}},
        OutlivedCase{
            "SalesCustomersOfTheFormAfterASwitch",
            [](ScopeCaseFixture& f) {
                // One customer for each business, the first one marked. After the switch the list
                // must hold exactly the other.
                f.server.seed("/customer", {scopeCustomer("c-b1", "ZQX Köşe Kırtasiye", "b1"),
                                            scopeCustomer("c-b2", "Demir İnşaat", "b2")});
                // The same call is repeated after the switch. It has to load again there: if the
                // list still counted as loaded for b1, the form would go on offering b1's
                // customer.
                runCoroutine(f.customers.ensureLoaded(&f.window));
            },
            kScopeOtherBusiness,
            [](ScopeCaseFixture& f) { runCoroutine(f.customers.ensureLoaded(&f.window)); },
            [](ScopeCaseFixture& f) {
                QStringList shown;
                for (const Customer& customer : f.customers.customers().items()) {
                    shown << customer.name.value_or(QString());
                }
                return shown;
            },
            QStringList{u"Demir İnşaat"_qs}},
        OutlivedCase{
            "InsuranceAccountsOfThePolicyFormAfterASwitch",
            [](ScopeCaseFixture& f) {
                f.server.seed("/insurance-account",
                              {scopeCustomer("ia-b1", "ZQX Ayşe Yılmaz", "b1"),
                               scopeCustomer("ia-b2", "Mehmet Kaya", "b2")});
                // As with the customers, the repeated ensureLoaded must fetch b2's account and not
                // settle for the list it already has.
                runCoroutine(f.accounts.ensureLoaded(&f.window));
            },
            kScopeOtherBusiness,
            [](ScopeCaseFixture& f) { runCoroutine(f.accounts.ensureLoaded(&f.window)); },
            [](ScopeCaseFixture& f) {
                QStringList shown;
                for (const InsuranceAccount& account : f.accounts.items().items()) {
                    shown << account.name().value_or(QString());
                }
                return shown;
            },
            QStringList{u"Mehmet Kaya"_qs}},
        OutlivedCase{
            "TerminalRolePickerAfterTheTerminalPageOfAnotherBusiness",
            [](ScopeCaseFixture& f) {
                // The terminal page is loaded before the dialog opens, so the devices controller
                // already holds b1's list when the business changes.
                scopeSeedTerminals(f);
                runCoroutine(f.devices.grid(&f.window));
                scopeOpenRoleDialog(f);
            },
            kScopeOtherBusiness,
            [](ScopeCaseFixture& f) { scopeOpenRoleDialog(f); },
            [](ScopeCaseFixture& f) { return f.comboEntries(); },
            QStringList{u"Depo Kapısı"_qs}},
        OutlivedCase{
            "TerminalRolePickerWhenTheTerminalPageWasNeverOpened",
            [](ScopeCaseFixture& f) {
                // No grid call here, unlike the case before: the dialog has to get its terminals
                // without the page having loaded them, in both scopes.
                scopeSeedTerminals(f);
                scopeOpenRoleDialog(f);
            },
            kScopeOtherBusiness,
            [](ScopeCaseFixture& f) { scopeOpenRoleDialog(f); },
            [](ScopeCaseFixture& f) { return f.comboEntries(); },
            QStringList{u"Depo Kapısı"_qs}},
        OutlivedCase{
            "LedgerDuplicatesAndCategoryFilterAfterAnotherCorporation",
            [](ScopeCaseFixture& f) {
                // The filter is state of its own beside the duplicates. If it survived, it would
                // silently narrow the next corporation's list.
                f.ledger.categoryFilter.set(u"ZQX-kategori"_qs);
                f.server.script(
                    "GET", "/business-revenue-tracking/potential-duplicates",
                    ScriptedResponse::json(
                        200, Json::array({Json{{"vendorName", "ZQX Moda Gayrimenkul"},
                                               {"amount", 4400}}})));
                runCoroutine(f.ledger.fetchPotentialDuplicates(DateTime::local(2024, 3, 1),
                                                               DateTime::local(2024, 3, 31)));
            },
            kScopeOtherCorporation,
            [](ScopeCaseFixture& f) { runCoroutine(f.ledger.grid(&f.window)); },
            [](ScopeCaseFixture& f) {
                QStringList shown;
                for (const DuplicateExpenseGroup& group : f.ledger.duplicateGroups.items()) {
                    shown << group.vendorName.value_or(QString());
                }
                // The filter is read twice over: as the controller holds it here, and as it was
                // sent to the server below.
                if (const std::optional<QString>& category = f.ledger.categoryFilter.get()) {
                    shown << *category;
                }
                // What the list was last asked for, filters included.
                const auto asked = f.server.requestsTo("POST", "/business-revenue-tracking/grid");
                // While the state is being filled no grid request has gone out, so there is
                // nothing to add. Afterwards the filters are added as JSON text, in which a
                // leftover category would still contain the mark.
                if (!asked.empty()) {
                    shown << QString::fromStdString(asked.back().json()["filters"].dump());
                }
                return shown;
            },
            std::nullopt}),
    SentenceCaseName());

// ---- creates answered after their scope ended ----------------------------

// What a create gave back: the saved record's id, or whether it succeeded.
template <typename R>
QCoro::Task<QString> scopeSavedId(QCoro::Task<std::optional<R>> create) {
    // The task was taken by value, so it lives in this coroutine until it finishes. A create that
    // returns no record, or a record without an id, gives "(yok)".
    const std::optional<R> saved = co_await create;
    QString id = saved && saved->id ? *saved->id : u"(yok)"_qs;
    co_return id;
}

// Turns a yes-or-no create into text, so that it fits the same table as those that return a
// record.
QCoro::Task<QString> scopeSaid(QCoro::Task<bool> create) {
    const bool ok = co_await create;
    QString said = ok ? u"başarılı"_qs : u"başarısız"_qs;
    co_return said;
}

// A row without an id becomes an empty string instead of being left out, so it still makes the
// list differ from the empty one expected.
template <typename R>
QStringList scopeIds(const std::vector<R>& rows) {
    QStringList ids;
    for (const R& row : rows) {
        ids << row.id.value_or(QString());
    }
    return ids;
}

// One create and the list it might wrongly join. The steps are plain function pointers, so the
// lambdas given for them must not capture anything and get what they need from the fixture.
struct LateCreateCase {
    const char* name;
    // The resource the create goes to; its answer names the record "ZQX-new".
    const char* path;
    // The scope entered while the create is still waiting for its answer.
    SessionScopeKey next;
    // Starts the create; the task tells what it gave back.
    QCoro::Task<QString> (*start)(ScopeCaseFixture& f);
    QStringList (*listed)(ScopeCaseFixture& f);
    // The id "ZQX-new" for creates that return their record, or "başarılı" for those that return a
    // bool.
    QString expectedAnswer;
};

// GoogleTest finds this overload by the type's namespace and prints the case's name in its
// messages; otherwise it would print the struct's raw bytes.
void PrintTo(const LateCreateCase& c, std::ostream* out) {
    *out << c.name;
}

class LateCreate : public ScopeCaseFixture,
                   public ::testing::WithParamInterface<LateCreateCase> {};

// The caller still gets its answer, because the record was saved on the server, but the list now
// belongs to another scope and must stay empty.
TEST_P(LateCreate, ReturnsItsRecordButLeavesTheNextScopesListAlone) {
    const LateCreateCase& c = GetParam();
    // Scripted before the create starts, since its request goes out at once. The record answered
    // belongs to b1, the business that is about to be left.
    server.script("POST", c.path,
                  ScriptedResponse::held(ScriptedResponse::json(
                      200, Json{{"id", "ZQX-new"}, {"businessId", "b1"}, {"passive", false}})));
    QCoro::Task<QString> create = c.start(*this);
    // The scope may change only after the request has arrived; otherwise the create could go out
    // in the next scope and the test would miss the case it is about.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    enter(c.next);
    // The answer is let go after enter() has returned, when the states of the old scope have
    // already been dropped.
    server.releaseHeld();
    // QCoro tasks can be moved but not copied, so the running create is handed over to be waited
    // for.
    const QString answer = runCoroutine(std::move(create));
    EXPECT_EQ(answer, c.expectedAnswer);
    EXPECT_EQ(c.listed(*this), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LateCreate,
    ::testing::Values(
        LateCreateCase{
            "CustomerAfterAnotherBusiness", "/customer", kScopeOtherBusiness,
            [](ScopeCaseFixture& f) {
                // A blank record without an id, so the save is a create; the id in the result can
                // come only from the server's answer.
                Customer customer;
                QCoro::Task<std::optional<Customer>> create =
                    f.customers.saveRecord(std::move(customer));
                return scopeSavedId(std::move(create));
            },
            [](ScopeCaseFixture& f) { return scopeIds(f.customers.records.items()); },
            u"ZQX-new"_qs},
        LateCreateCase{
            "OrderAfterSignOut", "/order", SessionScopeKey{},
            [](ScopeCaseFixture& f) {
                // The next key is empty here, so enter() opens no boxes and the answer arrives
                // with nobody signed in.
                Order order;
                QCoro::Task<std::optional<Order>> create = f.orders.saveRecord(std::move(order));
                return scopeSavedId(std::move(create));
            },
            [](ScopeCaseFixture& f) { return scopeIds(f.orders.records.items()); },
            u"ZQX-new"_qs},
        LateCreateCase{
            "InsuranceAccountAfterAnotherCorporation", "/insurance-account",
            kScopeOtherCorporation,
            [](ScopeCaseFixture& f) {
                InsuranceAccount account;
                QCoro::Task<std::optional<InsuranceAccount>> create =
                    f.accounts.saveRecord(std::move(account));
                return scopeSavedId(std::move(create));
            },
            [](ScopeCaseFixture& f) { return scopeIds(f.accounts.items().items()); },
            u"ZQX-new"_qs},
        LateCreateCase{
            "MaintenanceTaskAfterSignInAsAnotherUser", "/maintenance-task", kScopeOtherUser,
            [](ScopeCaseFixture& f) {
                MaintenanceTask job;
                // A QPointer turns null by itself if the window is deleted while the create is
                // waiting.
                QPointer<QWidget> context(&f.window);
                QCoro::Task<bool> create = f.tasks.saveRecord(std::move(job), context);
                return scopeSaid(std::move(create));
            },
            [](ScopeCaseFixture& f) { return scopeIds(f.tasks.tasks.items()); },
            u"başarılı"_qs},
        LateCreateCase{
            "AuditHeadingAfterAnotherBusiness", "/audit-category", kScopeOtherBusiness,
            [](ScopeCaseFixture& f) {
                AuditCategory heading;
                QPointer<QWidget> context(&f.window);
                // This controller takes the context first and the record second, the reverse of
                // the maintenance task's order.
                QCoro::Task<bool> create = f.headings.saveRecord(context, std::move(heading));
                return scopeSaid(std::move(create));
            },
            [](ScopeCaseFixture& f) { return scopeIds(f.headings.categories.items()); },
            u"başarılı"_qs},
        LateCreateCase{
            "AuditCheckItemAfterAnotherBusiness", "/audit-check-item", kScopeOtherBusiness,
            [](ScopeCaseFixture& f) {
                // Shares its service object with the headings controller, but the list checked is
                // its own.
                AuditCheckItem item;
                QPointer<QWidget> context(&f.window);
                QCoro::Task<bool> create = f.checkItems.saveRecord(context, std::move(item));
                return scopeSaid(std::move(create));
            },
            [](ScopeCaseFixture& f) { return scopeIds(f.checkItems.items.items()); },
            u"başarılı"_qs},
        LateCreateCase{
            "ReportFolderAfterAnotherBusiness", "/report-folder", kScopeOtherBusiness,
            [](ScopeCaseFixture& f) {
                ReportFolder folder;
                // Takes the window as a plain pointer, so the window must outlive the create; as a
                // member of the fixture it does.
                QCoro::Task<bool> create = f.folders.saveRecord(&f.window, std::move(folder));
                return scopeSaid(std::move(create));
            },
            [](ScopeCaseFixture& f) { return scopeIds(f.folders.folders.items()); },
            u"başarılı"_qs},
        LateCreateCase{
            "ReportDefinitionAfterAnotherBusiness", "/report-definition", kScopeOtherBusiness,
            [](ScopeCaseFixture& f) {
                ReportDefinition definition;
                QCoro::Task<bool> create =
                    f.definitions.saveRecord(&f.window, std::move(definition));
                return scopeSaid(std::move(create));
            },
            [](ScopeCaseFixture& f) { return scopeIds(f.definitions.definitions.items()); },
            u"başarılı"_qs},
        LateCreateCase{
            "ReportScheduleAfterAnotherBusiness", "/report-schedule", kScopeOtherBusiness,
            [](ScopeCaseFixture& f) {
                // Not tied to a report: no definition id is set, and the created schedule must
                // still stay out of the next business's list.
                ReportSchedule schedule;
                QCoro::Task<bool> create = f.schedules.saveRecord(&f.window, std::move(schedule));
                return scopeSaid(std::move(create));
            },
            [](ScopeCaseFixture& f) { return scopeIds(f.schedules.schedules.items()); },
            u"başarılı"_qs}),
    SentenceCaseName());

}  // namespace
