// The daily targets page (view, edit, a day's AI sheet), the month draft with
// its AI comment and the dashboard's finance panels, against the gallery's
// test server seeded with the current month. Needs the test peers.

#include "../gallery_registry.h"
#include "../gallery_server.h"
#include "../gallery_session.h"

#ifdef VELKORA_GALLERY_PEERS

#include "config/screen_keys.h"
#include "controllers/finance/business_target_controller.h"
#include "controllers/finance/dashboard_finance_controllers.h"
#include "peers/test_app_server.h"
#include "platform/memory_secure_store.h"
#include "screens/core/main_panel.h"
#include "screens/finance/business_target_crud_page.h"
#include "screens/screen_factories.h"
#include "services/core/auth_service.h"
#include "services/finance/business_target_service.h"
#include "util/boxes/quorv_registry.h"
#include "util/clock.h"
#include "util/date_time.h"
#include "util/registry.h"
#include "widgets/dialog_host.h"
#include "widgets/finance/dashboard_finance_panels.h"
#include "widgets/finance/target_draft_dialog.h"
#include "widgets/finance/target_table.h"

#include <QCoroTask>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// Seeds targets, rates and reminders, puts the services and controllers into the global registry,
// and builds five pages on them. Each builder calls ensureFinanceBackEnd() before it makes a
// finance widget, so data and controllers are in place by then. States that come only after
// loading, such as editing or an open sheet, are reached by a timer, and the ready checks look for
// the state itself. The draft page also puts its own clock in place, so that its comment does not
// have to be waited for in real time.
void seedFinanceServer(TestAppServer& server) {
    const DateTime now = DateTime::now();
    // The bounds come from the controller itself, so the seeded days fall in what it takes for the
    // current month, whatever the date of the run.
    const MonthBounds month = BusinessTargetController::monthBounds(now);
    std::vector<Json> targets;
    // One target for each day up to the month's last, so a month of 30 days gives gt-1 to gt-30.
    for (int day = 1; day <= month.last.day(); ++day) {
        const DateTime date = DateTime::local(month.first.year(), month.first.month(), day);
        Json target{{"id", "gt-" + std::to_string(day)},
                    {"passive", false},
                    {"corporationId", "c1"},
                    {"businessId", "b1"},
                    {"targetDate", date.toIso8601().toStdString()},
                    {"amount", date.weekday() >= 6 ? 18500.0 : 12250.5}};
        // Day 2 has a description with its finished comment and day 5 a description only, so both
        // cases appear among plain days.
        if (day == 2) {
            target["aiDescription"] = "Sokak festivali nedeniyle yoğunluk bekleniyor.";
            target["aiProcessed"] = true;
            target["aiComment"] = "Geçen yılın festival gününe göre hedef %15 artırılabilir.";
        } else if (day == 5) {
            target["aiDescription"] = "Yakındaki okulda veli toplantısı var.";
        }
        targets.push_back(target);
    }
    server.seed("/business-target", targets);
    // The four rates cover a fall (-1.5), no change (0), a rise (0.42) and, for CHF, a change that
    // is absent altogether.
    server.seed("/exchange-rates/latest",
                {{{"id", "1"}, {"currencyCode", "USD"}, {"rate", 32.0387}, {"changePercent", -1.5}},
                 {{"id", "2"}, {"currencyCode", "EUR"}, {"rate", 34.8186}, {"changePercent", 0}},
                 {{"id", "3"}, {"currencyCode", "GBP"}, {"rate", 40.6215}, {"changePercent", 0.42}},
                 {{"id", "4"}, {"currencyCode", "CHF"}, {"rate", 36.1}}});
    server.seed("/finance-reminders",
                {{{"id", "1"},
                  {"severity", "WARNING"},
                  {"message", "KDV beyannamesinin son günü 26 Aralık; e-Arşiv faturalarınızın "
                              "3'ü henüz aktarılmadı."}},
                 {{"id", "2"},
                  {"severity", "INFO"},
                  {"message", "Muhtasar ve prim hizmet beyannamesi için bordro verileri hazır."}}});
}

// Keeps what the box registry was built from. The secure store and the folder stay here after the
// registry object has moved to the global one, and QTemporaryDir deletes its folder when
// destroyed, so this must live as long as the boxes are used.
struct FinanceBackEnd {
    TestAppServer& server = galleryServer();
    MemorySecureStore secureStore;
    QTemporaryDir folder;
    std::unique_ptr<QuorvRegistry> boxes;

    FinanceBackEnd() {
        seedFinanceServer(server);
        Registry& registry = Registry::global();
        // Boxes that are already registered are left in place, since others may be using them.
        if (!registry.has<QuorvRegistry>()) {
            boxes = std::make_unique<QuorvRegistry>(secureStore, folder.path().toStdString());
            // Both waits finish before the registry is published below, so nobody finds it there
            // without the boxes of b1, the business that the seeded targets belong to.
            galleryWait(boxes->init());
            galleryWait(boxes->ensureBusinessBoxesOpen({u"b1"_qs}));
            // Ownership passes to the global registry; the member is null from here on.
            registry.put<QuorvRegistry>(std::unique_ptr<QuorvRegistry>(boxes.release()));
        }
        // Each service goes in before its controller, so it can already be found while the
        // controller is constructed.
        registry.put<BusinessTargetService>(std::make_unique<BusinessTargetService>());
        registry.put<BusinessTargetController>(std::make_unique<BusinessTargetController>());
        registry.put<ExchangeRateService>(std::make_unique<ExchangeRateService>());
        registry.put<ExchangeRateController>(std::make_unique<ExchangeRateController>());
        registry.put<FinanceReminderService>(std::make_unique<FinanceReminderService>());
        registry.put<FinanceReminderController>(std::make_unique<FinanceReminderController>());
    }
};

void ensureFinanceBackEnd() {
    // Built by the first call only. Later pages share its controllers, along with whatever these
    // have loaded.
    static FinanceBackEnd backEnd;
}

enum class TargetShot { View, Edit, AiSheet };

// The plain view needs no help. The other two shots can only be reached once there are rows, so a
// timer waits for them and then acts a single time.
QWidget* buildTargets(TargetShot shot) {
    ensureFinanceBackEnd();
    auto* page = new BusinessTargetCrudPage;
    if (shot == TargetShot::View) {
        return page;
    }
    auto* poll = new QTimer(page);
    QObject::connect(poll, &QTimer::timeout, page, [page, poll, shot] {
        // A page without rows counts as not loaded even when it is idle.
        if (page->isLoading() || page->model()->rowCount() == 0) {
            return;
        }
        poll->stop();
        if (shot == TargetShot::Edit) {
            page->startEditing();
        } else {
            page->openAiSheet(1);
        }
    });
    poll->start(20);
    return page;
}

// Asks for the state that the shot is about, beyond the loaded rows that all three need. For the
// sheet, any overlay on top will do. The last return is reached only by a value outside the enum.
bool targetsReady(QWidget* widget, TargetShot shot) {
    auto* page = qobject_cast<BusinessTargetCrudPage*>(widget);
    if (!page || page->isLoading() || page->model()->rowCount() == 0) {
        return false;
    }
    DialogHost* host = DialogHost::of(page);
    switch (shot) {
    case TargetShot::View:
        return true;
    case TargetShot::Edit:
        return page->isEditing();
    case TargetShot::AiSheet:
        return host && host->top() != nullptr;
    }
    return false;
}

QWidget* buildDashboard() {
    ensureFinanceBackEnd();
    static const ScreenFactories* factories = [] {
        auto* made = new ScreenFactories;
        made->add<ExchangeRatesPanel>(PanelKeys::kExchangeRatesPanel);
        made->add<FinanceRemindersPanel>(PanelKeys::kFinanceRemindersPanel);
        return made;
    }();
    return new MainPanel(gallerySession(), *factories);
}

// Looks at the controllers and not at the widget, so it needs them registered, which
// buildDashboard() sees to. Both lists must have entries; one panel's data is not enough.
bool dashboardReady(QWidget*) {
    return Registry::global().find<ExchangeRateController>().rates.size() > 0 &&
           Registry::global().find<FinanceReminderController>().reminders.size() > 0;
}

// The draft page's own clock, standing at the time the page was built: the
// comment's poll answers when the page moves it on, not seconds later.
class DraftPageClock : public QObject {
public:
    // Members are initialised before the constructor's body and in order, so the start time is
    // read from the clock in force before this one is installed.
    explicit DraftPageClock(QObject* page)
        : QObject(page), clock(Clock::current().microsecondsSinceEpoch()) {}

    // Must stay declared before the member below, which refers to it: it is then built first and
    // destroyed last, and the installed clock never points at a dead object.
    ManualClock clock;
    ScopedClock installed{clock};
};

// Either object may be destroyed while prepare() is awaited, so both come as QPointers and are
// tested again afterwards. The clock moves only once prepare() is done, by exactly one poll
// interval in microseconds; an interval of 2 seconds would be 2000000.
QCoro::Task<> prepareDraftWithComment(QPointer<TargetDraftDialog> dialog,
                                      QPointer<DraftPageClock> pageClock) {
    co_await dialog->prepare();
    if (dialog && pageClock) {
        pageClock->clock.advance(
            std::chrono::microseconds(TargetDraftDialog::kPollInterval).count());
    }
}

QWidget* buildDraftDialog() {
    ensureFinanceBackEnd();
    auto* page = new QWidget;
    page->resize(900, 900);
    // Runs from the event loop, after the builder has returned the page.
    QTimer::singleShot(0, page, [page] {
        auto* dialog = new TargetDraftDialog;
        DialogHost::of(page)->show(dialog);
        // Made after the dialog, so it goes after it.
        auto* pageClock = new DraftPageClock(page);
        // The returned task is dropped on purpose: a QCoro coroutine starts at once and carries on
        // without its task object.
        prepareDraftWithComment(dialog, pageClock);
    });
    return page;
}

bool draftDialogReady(QWidget* page) {
    DialogHost* host = DialogHost::of(page);
    auto* dialog = host ? qobject_cast<TargetDraftDialog*>(host->top()) : nullptr;
    // A draft alone is not enough; the page counts as ready when its comment has arrived too.
    return dialog && dialog->hasDraft() && dialog->aiStatus() == u"READY";
}

const GalleryRegistration kTargetsPage{
    {u"finance-targets"_qs, u"Daily targets"_qs, [] { return buildTargets(TargetShot::View); },
     QSize(1280, 900)},
    [](QWidget* page) { return targetsReady(page, TargetShot::View); }};
// Builder and check must name the same shot. Checked as View, this page would pass before editing
// had begun.
const GalleryRegistration kTargetsEditPage{
    {u"finance-targets-edit"_qs, u"Daily targets: editing"_qs,
     [] { return buildTargets(TargetShot::Edit); }, QSize(1280, 900)},
    [](QWidget* page) { return targetsReady(page, TargetShot::Edit); }};
const GalleryRegistration kTargetsAiPage{
    {u"finance-targets-ai"_qs, u"Daily targets: AI sheet"_qs,
     [] { return buildTargets(TargetShot::AiSheet); }, QSize(1280, 900)},
    [](QWidget* page) { return targetsReady(page, TargetShot::AiSheet); }};
const GalleryRegistration kDraftPage{
    {u"finance-target-draft"_qs, u"Daily targets: month draft with its AI comment"_qs,
     &buildDraftDialog, QSize(900, 900)},
    &draftDialogReady};
const GalleryRegistration kFinanceDashboardPage{
    {u"finance-dashboard"_qs, u"Dashboard: rates and reminders"_qs, &buildDashboard,
     QSize(1280, 800)},
    &dashboardReady};

}  // namespace

#endif
