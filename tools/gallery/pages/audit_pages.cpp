// The audit page's today and headings tabs, the heading form and copy dialog, a
// heading's check items with the item form and the quick result, an item's
// history, and the own-results card on the start screen, against the gallery's
// server seeded with the demo world's audits (moved to the gallery's business).
// Needs the test peers (a build with tests).

#include "../gallery_registry.h"
#include "../gallery_server.h"
#include "../gallery_session.h"

#ifdef VELKORA_GALLERY_PEERS

#include <algorithm>

#include "config/screen_keys.h"
#include "controllers/audits/audit_controllers.h"
#include "controllers/personnel/employee_controller.h"
#include "peers/dev_seed.h"
#include "peers/test_app_server.h"
#include "screens/audits/audit_category_list_screen.h"
#include "screens/audits/audit_check_history_screen.h"
#include "screens/audits/audit_check_in_screen.h"
#include "screens/audits/audit_check_item_list_screen.h"
#include "screens/audits/audit_screen.h"
#include "screens/core/main_panel.h"
#include "screens/screen_factories.h"
#include "services/audits/audit_services.h"
#include "services/core/auth_service.h"
#include "services/personnel/employee_service.h"
#include "util/registry.h"
#include "widgets/app_choice_chip.h"
#include "widgets/app_primary_button.h"
#include "widgets/audits/audit_dialogs.h"
#include "widgets/audits/audit_mine_panel.h"
#include "widgets/audits/audit_status.h"
#include "widgets/dialog_host.h"
#include "widgets/text_controller.h"

#include <QPointer>
#include <QTabBar>
#include <QTimer>

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace {

// The demo world's audits and employees, in the gallery's business b1.
void seedAuditGallery(TestAppServer& server) {
    // Read once and used twice: for the audit records and, further down, for the employees.
    const Json seed = gallerySeed(DevSeed::folder());
    // Takes the record by value, so the seed itself keeps its business ids. Records without a
    // businessId pass through unchanged.
    const auto inGalleryBusiness = [](Json record) {
        if (record.contains("businessId")) {
            record["businessId"] = "b1";
        }
        return record;
    };
    // These three lists are handed over whole; employees are merged separately below because other
    // pages have their own there.
    for (const char* path : {"/audit-category", "/audit-check-item", "/audit-check-entry"}) {
        std::vector<Json> records;
        for (const Json& record : seed.at(path)) {
            records.push_back(inGalleryBusiness(record));
        }
        server.seed(path, std::move(records));
    }
    // Other pages' employees stay; the audits' own join them.
    std::vector<Json> employees = server.records("/employee");
    // Ids already on the server, so that an employee present there is not added a second time.
    std::set<std::string> known;
    for (const Json& employee : employees) {
        known.insert(employee.value("id", std::string()));
    }
    for (const Json& employee : seed.at("/employee")) {
        // The filter reads the original business id, before the copy is moved to b1. Employees of
        // other demo businesses are left out.
        if (employee.value("businessId", std::string()) == "b-kadikoy" &&
            !known.count(employee.value("id", std::string()))) {
            employees.push_back(inGalleryBusiness(employee));
        }
    }
    server.seed("/employee", std::move(employees));
}

// Seeds the server first, then registers what reads from it. The static in auditHeadings runs this
// once per process.
struct AuditGalleryBackEnd {
    AuditGalleryBackEnd() {
        seedAuditGallery(galleryServer());
        galleryBusinessBoxes();
        Registry& registry = Registry::global();
        // Employees may already be registered by another page, and that pair is kept. The audit
        // types below are put without such a test.
        if (!registry.has<EmployeeService>()) {
            registry.put<EmployeeService>(std::make_unique<EmployeeService>());
            registry.put<EmployeeController>(std::make_unique<EmployeeController>());
        }
        // The three services go in before the three controllers.
        registry.put<AuditCategoryService>(std::make_unique<AuditCategoryService>());
        registry.put<AuditCheckItemService>(std::make_unique<AuditCheckItemService>());
        registry.put<AuditCheckEntryService>(std::make_unique<AuditCheckEntryService>());
        registry.put<AuditCategoryController>(std::make_unique<AuditCategoryController>());
        registry.put<AuditCheckItemController>(std::make_unique<AuditCheckItemController>());
        registry.put<AuditCheckEntryController>(std::make_unique<AuditCheckEntryController>());
    }
};

// The single place that creates the back end. auditItems and auditEntries go through it, so
// whichever of the three is called first, the controllers are registered before the lookup.
AuditCategoryController& auditHeadings() {
    static AuditGalleryBackEnd backEnd;
    return Registry::global().find<AuditCategoryController>();
}

AuditCheckItemController& auditItems() {
    // Called for its side effect, the setup; the returned controller is not needed here.
    auditHeadings();
    return Registry::global().find<AuditCheckItemController>();
}

AuditCheckEntryController& auditEntries() {
    auditHeadings();
    return Registry::global().find<AuditCheckEntryController>();
}

// Runs `step` every 20 ms on `page` until it answers true.
void auditPoll(QWidget* page, std::function<bool()> step) {
    // Child of the page and connected with the page as context, so polling ends with the page even
    // if the step never answers true.
    auto* poll = new QTimer(page);
    QObject::connect(poll, &QTimer::timeout, page, [poll, step] {
        // The first try comes after 20 ms, not at once. A step should answer true right after it
        // has acted, or it would act again on the next tick.
        if (step()) {
            poll->stop();
        }
    });
    poll->start(20);
}

// Returns a copy, which stays valid if the list is reloaded while a dialog uses it. Gives nullopt
// when the id is not in the current list; a heading without an id never matches.
std::optional<AuditCategory> auditHeading(const QString& id) {
    for (const AuditCategory& heading : auditHeadings().categories.items()) {
        if (heading.id == id) {
            return heading;
        }
    }
    return std::nullopt;
}

// Counts arrive after the list, and the last page's counts stay until they
// do: loaded means a count for every heading listed.
bool auditHeadingsLoaded() {
    const AuditCategoryController& headings = auditHeadings();
    // An empty list counts as not loaded, so the pages using this check need at least one heading
    // in the seed.
    if (headings.isLoading() || headings.categories.size() == 0) {
        return false;
    }
    const auto& counts = headings.checkItemCounts();
    return std::all_of(headings.categories().begin(), headings.categories().end(),
                       [&counts](const AuditCategory& heading) {
                           // A heading without an id can have no count to look up, so it is passed
                           // over; the test also guards the dereference.
                           return !heading.id || counts.contains(*heading.id);
                       });
}

// --- the audit page's tabs ------------------------------------------------------

QWidget* buildAuditHeadings() {
    AuditCategoryController& headings = auditHeadings();
    // Scope and employee are kept in the shared controller, and the dialog pages set them to one
    // employee. They are set back before the screen is created.
    headings.scope.set(AuditCategoryScope::Business);
    headings.selectedEmployeeId.set(std::nullopt);
    auto* screen = new AuditScreen;
    // Switches the tab once the event loop runs again, after this function has returned the
    // screen. With the screen as context, nothing happens if it is gone by then.
    QTimer::singleShot(0, screen, [screen] { screen->tabs()->setCurrentIndex(1); });
    return screen;
}

// The cast of the current tab comes first and fails on null, so the later findChild has a tab to
// search. Looking for a card as well makes sure the loaded headings have become widgets.
bool auditHeadingsReady(QWidget* page) {
    auto* screen = qobject_cast<AuditScreen*>(page);
    return screen && qobject_cast<AuditCategoryListScreen*>(screen->currentTab()) &&
           auditHeadingsLoaded() && !auditItems().isDueLoading() &&
           screen->currentTab()->findChild<QWidget*>(u"auditCategoryCard"_qs);
}

// --- heading dialogs --------------------------------------------------------------

enum class AuditHeadingDialog { Form, Copy };

// The heading list with the employee's "Kasa Devri" open in a dialog.
QWidget* buildAuditHeadingDialog(AuditHeadingDialog which) {
    AuditCategoryController& headings = auditHeadings();
    // Set before the screen is created, so that it starts with this employee's headings and not
    // the business's.
    headings.scope.set(AuditCategoryScope::Employee);
    headings.selectedEmployeeId.set(u"e-zeynep"_qs);
    auto* screen = new AuditCategoryListScreen({});
    // Becomes null when the screen is deleted, which the step tests before using it.
    QPointer<AuditCategoryListScreen> guard(screen);
    auditPoll(screen, [guard, which] {
        // The employee list must have arrived as well, for either dialog. The lookup needs no
        // test, since the back end has registered the controller.
        const auto& employees = Registry::global().find<EmployeeController>().employees();
        if (!guard || !auditHeadingsLoaded() || employees.isEmpty()) {
            return false;
        }
        const std::optional<AuditCategory> heading = auditHeading(u"ak-kasa"_qs);
        // Not an error: the headings of an earlier scope may still be listed, complete with
        // counts. Answering false keeps the poll going until ak-kasa appears.
        if (!heading) {
            return false;
        }
        if (which == AuditHeadingDialog::Form) {
            guard->showCategoryFormDialog(*heading);
        } else {
            showAuditCategoryCopySheet(guard, *heading);
        }
        // Ends the polling, so the dialog opens once.
        return true;
    });
    return screen;
}

// Looks at the top dialog only: one of another type, or no host yet, gives false. Used with the
// form and copy dialogs here and with the item dialogs further down.
template <typename Dialog>
bool auditDialogShown(QWidget* page) {
    DialogHost* host = DialogHost::of(page);
    return host && qobject_cast<Dialog*>(host->top()) != nullptr;
}

// --- check items and history ----------------------------------------------------

enum class AuditItemsFace { List, ItemForm, QuickCheckIn };

QWidget* buildAuditItems(AuditItemsFace face) {
    // Makes sure the controllers are registered before the screen is constructed.
    auditItems();
    // Written out by hand, so the page does not have to wait for the headings. The id has to match
    // a heading in the demo seed.
    const AuditCategory opening{.id = u"ak-acilis"_qs, .name = u"Açılış Kontrolleri"_qs};
    auto* screen = new AuditCheckItemListScreen(opening);
    if (face == AuditItemsFace::List) {
        return screen;
    }
    QPointer<AuditCheckItemListScreen> guard(screen);
    auditPoll(screen, [guard, face] {
        const AuditCheckItemController& items = auditItems();
        // The items must be there before a dialog can be opened for one of them, so an empty list
        // means another try.
        if (!guard || items.isLoading() || items.items.size() == 0) {
            return false;
        }
        // Filled by the search below; both dialogs count on am-vitrin being among the heading's
        // seeded items.
        AuditCheckItem vitrine;
        for (const AuditCheckItem& item : items.items.items()) {
            if (item.id == u"am-vitrin") {
                vitrine = item;
            }
        }
        // Returns before the quick result is reached, so just one of the two dialogs opens.
        if (face == AuditItemsFace::ItemForm) {
            guard->showItemFormDialog(vitrine);
            return true;
        }
        guard->showQuickCheckInDialog(vitrine);
        // The dialog is fetched back from the host as the one on top, right after being shown. If
        // the top is something else, the cast gives null and the filling is skipped.
        auto* dialog = qobject_cast<AuditQuickCheckInDialog*>(DialogHost::of(guard)->top());
        if (dialog) {
            // Clicks the chip as a user would, so the dialog takes the choice the normal way, then
            // adds the note.
            dialog->selector()->chip(u"FAILED"_qs)->click();
            dialog->noteText()->setText(u"Vitrin camında parmak izleri var."_qs);
        }
        return true;
    });
    return screen;
}

// Also used by the two dialog registrations, so those wait for the list behind the dialog and not
// just for the dialog.
bool auditItemsLoaded(QWidget* page) {
    const AuditCheckItemController& items = auditItems();
    return qobject_cast<AuditCheckItemListScreen*>(page) && !items.isLoading() &&
           items.items.size() > 0 && page->findChild<QWidget*>(u"auditItemCard"_qs);
}

// --- today's check-in and an item's history -------------------------------------

// The first result chooser of the rows shown now (a rebuilt list's old rows
// are hidden until deleted).
AuditStatusSelector* auditShownSelector(AuditScreen* screen) {
    QWidget* tab = screen->currentTab();
    if (!tab) {
        return nullptr;
    }
    // Searches the whole tree below the tab. isVisible is true only when the parents are shown
    // too, so this finds nothing until the page itself is on screen.
    for (AuditStatusSelector* selector : tab->findChildren<AuditStatusSelector*>()) {
        if (selector->isVisible()) {
            return selector;
        }
    }
    return nullptr;
}

// The "Bugün" tab over the seeded due list, grouped under the business's
// headings (loaded afresh: an earlier page may have left another scope), with a
// result chosen on the first row.
QWidget* buildAuditToday() {
    AuditCategoryController& headings = auditHeadings();
    headings.scope.set(AuditCategoryScope::Business);
    headings.selectedEmployeeId.set(std::nullopt);
    auto* screen = new AuditScreen;
    // Asked for after the scope is set, so the load is for the business's headings.
    headings.loadAll(screen);
    QPointer<AuditScreen> guard(screen);
    auditPoll(screen, [guard] {
        // Due items and headings load separately, and the rows are grouped by heading, so both
        // have to be finished before a row is chosen.
        if (!guard || auditItems().isDueLoading() || !auditHeadingsLoaded()) {
            return false;
        }
        AuditStatusSelector* selector = auditShownSelector(guard);
        // The data can be ready before the rows are shown; in that case the next tick looks again.
        if (!selector) {
            return false;
        }
        // Makes the choice that auditTodayReady waits for.
        selector->chip(u"MISSING"_qs)->click();
        return true;
    });
    return screen;
}

// Repeats the loading tests of the poll and then asks for a chosen result, so the page is not
// reported ready between loading and the click.
bool auditTodayReady(QWidget* page) {
    auto* screen = qobject_cast<AuditScreen*>(page);
    if (!screen || !qobject_cast<AuditCheckInScreen*>(screen->currentTab()) ||
        auditItems().isDueLoading() || !auditHeadingsLoaded()) {
        return false;
    }
    AuditStatusSelector* selector = auditShownSelector(screen);
    return selector && selector->selected().has_value();
}

// "Yangın tüpü basıncı": three results, one of them with a note.
QWidget* buildAuditHistory() {
    // Called for the setup alone; the entry controller has to exist before the history screen
    // does.
    auditEntries();
    return new AuditCheckHistoryScreen(
        AuditCheckItem{.id = u"am-yangin"_qs, .categoryId = u"ak-depo"_qs,
                       .title = u"Yangın tüpü basıncı"_qs});
}

// Waits for the summary widget besides the entries, since loaded entries alone do not prove that
// the screen has drawn them.
bool auditHistoryReady(QWidget* page) {
    const AuditCheckEntryController& entries = auditEntries();
    return qobject_cast<AuditCheckHistoryScreen*>(page) && !entries.isHistoryLoading() &&
           entries.entries.size() > 0 && page->findChild<QWidget*>(u"auditTrendSummary"_qs);
}

// --- the start screen ------------------------------------------------------------

QWidget* buildAuditDashboard() {
    auditEntries();
    // Made once and never deleted, so the factories stay valid for panels built later. The
    // own-results panel is the one factory added to them.
    static const ScreenFactories* factories = [] {
        auto* made = new ScreenFactories;
        made->add<AuditMinePanel>(PanelKeys::kAuditMinePanel);
        return made;
    }();
    return new MainPanel(gallerySession(), *factories);
}

// The page's type is not tested; the title is found by object name, so renaming that widget means
// changing it here.
bool auditDashboardReady(QWidget* page) {
    const AuditCheckEntryController& entries = auditEntries();
    return !entries.isMineLoading() && entries.mineEntries.size() > 0 &&
           page->findChild<QWidget*>(u"auditMineTitle"_qs);
}

const GalleryRegistration kAuditHeadingsPage{
    {u"audits-headings"_qs, u"Audits: headings"_qs, &buildAuditHeadings, QSize(1100, 760)},
    &auditHeadingsReady};
// The check is the template instantiated for the form dialog. It passes once that dialog is on
// top, since the builder opens it only after headings and employees have loaded.
const GalleryRegistration kAuditHeadingFormPage{
    {u"audits-heading-form"_qs, u"Audits: heading form"_qs,
     [] { return buildAuditHeadingDialog(AuditHeadingDialog::Form); }, QSize(1100, 760)},
    &auditDialogShown<AuditCategoryFormDialog>};
const GalleryRegistration kAuditCopyPage{
    {u"audits-heading-copy"_qs, u"Audits: copy a heading"_qs,
     [] { return buildAuditHeadingDialog(AuditHeadingDialog::Copy); }, QSize(1100, 760)},
    &auditDialogShown<AuditCategoryCopyDialog>};
const GalleryRegistration kAuditItemsPage{
    {u"audits-items"_qs, u"Audits: check items"_qs,
     [] { return buildAuditItems(AuditItemsFace::List); }, QSize(1100, 760)},
    &auditItemsLoaded};
// Asks for both the loaded list and the right dialog type, so the quick-result dialog would not
// satisfy it.
const GalleryRegistration kAuditItemFormPage{
    {u"audits-item-form"_qs, u"Audits: check item form"_qs,
     [] { return buildAuditItems(AuditItemsFace::ItemForm); }, QSize(1100, 760)},
    [](QWidget* page) {
        return auditItemsLoaded(page) && auditDialogShown<AuditCheckItemFormDialog>(page);
    }};
const GalleryRegistration kAuditQuickPage{
    {u"audits-quick-check-in"_qs, u"Audits: quick result"_qs,
     [] { return buildAuditItems(AuditItemsFace::QuickCheckIn); }, QSize(1100, 760)},
    [](QWidget* page) {
        return auditItemsLoaded(page) && auditDialogShown<AuditQuickCheckInDialog>(page);
    }};
const GalleryRegistration kAuditTodayPage{
    {u"audits-today"_qs, u"Audits: today's check-in"_qs, &buildAuditToday, QSize(1100, 760)},
    &auditTodayReady};
const GalleryRegistration kAuditHistoryPage{
    {u"audits-history"_qs, u"Audits: an item's history"_qs, &buildAuditHistory, QSize(1100, 760)},
    &auditHistoryReady};
// Shows the whole start screen, but its check follows the own-results panel alone.
const GalleryRegistration kAuditDashboardPage{
    {u"audits-dashboard"_qs, u"Audits: own results on the start screen"_qs,
     &buildAuditDashboard, QSize(1100, 700)},
    &auditDashboardReady};

}  // namespace

#endif
