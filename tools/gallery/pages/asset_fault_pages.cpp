// The fault page against the in-process test server: the list of faults of
// every status and priority under its filters, the status dialog, and the
// report form empty and filled from a fault. Needs the test peers (a build
// with tests).

#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include <QTimer>

#include "asset_gallery_back_end.h"
#include "controllers/assets/asset_fault_controller.h"
#include "screens/assets/asset_fault_page.h"
#include "services/assets/asset_fault_service.h"
#include "widgets/assets/asset_fault_status_dialog.h"
#include "widgets/dialog_host.h"

namespace {

// Puts the fault page of the gallery on screen in four states: plain list, status dialog, empty
// form and form filled from a fault. The back end seeds the test server and registers the
// controller once; the builder then resets that shared controller and creates a page. For the
// states beyond the list, a timer on the page waits for the loaded faults and opens the dialog or
// form. The registrations at the end pair each builder with a check that reports when its state
// has been reached. Builder and checks count on the four seeded faults, so a change to the seed
// must be carried into them.
struct FaultGalleryBackEnd {
    FaultGalleryBackEnd() {
        assetGalleryBackEnd();
        TestAppServer& server = galleryServer();
        const Json firin{{"id", "a1"}, {"name", "Endüstriyel Fırın"}, {"serialNumber", "TX4-00912"}};
        const Json hamur{{"id", "a2"}, {"name", "Hamur Yoğurma Makinesi"}, {"serialNumber", "HY-2231"}};
        const Json depo{{"id", "a3"}, {"name", "Soğuk Hava Deposu"}};
        // Fills the fields shared by the seeded faults; the reported date also serves as the
        // creation time.
        auto fault = [](const char* id, const Json& asset, const char* status, const char* priority,
                        const char* description, const char* reported, Json extra) {
            Json row{{"id", id},
                     {"corporationId", "c1"},
                     {"businessId", "b1"},
                     {"passive", false},
                     {"asset", asset},
                     {"status", status},
                     {"priority", priority},
                     {"issueDescription", description},
                     {"reportedDate", reported},
                     {"createTime", reported}};
            // Merged last, so a key in extra replaces the common value of the same name.
            row.update(extra);
            return row;
        };
        // Four faults, one for each status used here and each with a different priority. The
        // opener waits for at least four and faultsLoaded for exactly four, so adding or removing
        // a row means changing both numbers.
        server.seed(
            "/asset-fault",
            {fault("f1", hamur, "PENDING", "URGENT",
                   "Yoğurma kolu dönmüyor, motor çalışırken yanık kokusu geliyor.",
                   "2024-07-09T08:15:00.000",
                   {{"source", "SORUNLU"},
                    {"department", "Makineler"},
                    {"type", "Arıza"},
                    {"aiDescription", "Son bakım 4 ay önce; makine günde iki vardiya çalışıyor."},
                    {"aiComment",
                     "Yanık kokusu ve dönmeyen kol motor sargısının ısındığını gösteriyor; "
                     "kayış gerginliği ve motor akımı ölçülmeli."},
                    {"aiProcessed", true}}),
             fault("f2", firin, "IN_PROGRESS", "HIGH",
                   "Fırın ısısı ayarlanan değere çıkmıyor.", "2024-07-08T13:40:00.000",
                   {{"source", "SERVIS"},
                    {"department", "Mutfak"},
                    {"type", "Bakım"},
                    {"technicianNote", "Rezistans ölçüldü, biri değişecek."},
                    {"resolutionDate", "2024-07-12T00:00:00.000"},
                    {"externalServiceCompany", "Termo Servis"}}),
             fault("f3", depo, "RESOLVED", "MEDIUM", "Kapı contası soğuk kaçırıyor.",
                   "2024-07-01T10:00:00.000",
                   {{"department", "Mutfak"},
                    {"technicianNote", "Conta değiştirildi."},
                    {"resolutionDate", "2024-07-03T00:00:00.000"}}),
             fault("f4", firin, "CANCELLED", "LOW", "Kontrol panelinde bir tuş zor basıyor.",
                   "2024-06-20T16:20:00.000", {{"type", "Bakım"}})});
        Registry& registry = Registry::global();
        // The controller's presence stands for the pair: service and controller are put together,
        // the service first, and neither is replaced if a controller is already registered.
        if (!registry.has<AssetFaultController>()) {
            registry.put<AssetFaultService>(std::make_unique<AssetFaultService>());
            registry.put<AssetFaultController>(std::make_unique<AssetFaultController>());
        }
    }
};

enum class FaultFace { List, StatusDialog, Create, Edit };

QWidget* buildFaultPage(FaultFace face) {
    // Built on the first call and kept for the process. It has to precede the lookup below, which
    // needs the controller it registers.
    static FaultGalleryBackEnd backEnd;
    auto& controller = Registry::global().find<AssetFaultController>();
    // The controller outlives the pages, so a form opened for an earlier page could leave its mode
    // behind; mode and filter are set back before the new page is created.
    controller.pageMode.set(PageMode::List);
    controller.statusFilter.set(AssetFaultController::kAllStatuses);
    auto* page = new AssetFaultPage;
    if (face == FaultFace::List) {
        return page;
    }
    // Started once the cards are there.
    auto* opener = new QTimer(page);
    // The page is both the timer's parent and the connection's context, so deleting it ends the
    // polling and the captured page pointer is not used afterwards.
    QObject::connect(opener, &QTimer::timeout, page, [page, opener, face, &controller] {
        // Tries again on the next tick until the controller is idle, holds four faults and the
        // page has finished its first load. The size test also covers the indexes 0 and 1 used
        // below.
        if (controller.isLoading() || controller.faults().size() < 4 || page->isFirstLoad()) {
            return;
        }
        // Stopped before anything opens, so a later tick cannot open a second dialog or form.
        opener->stop();
        switch (face) {
            case FaultFace::StatusDialog:
                // Chosen by position in the controller's list, not by id, so the fault shown
                // depends on the list's order.
                page->showStatusDialog(controller.faults().at(1));
                break;
            case FaultFace::Create:
                page->openCreate();
                break;
            case FaultFace::Edit:
                page->openListed(controller.faults().at(0), PageMode::Update);
                break;
            case FaultFace::List:
                break;
        }
    });
    opener->start(50);
    return page;
}

// Answers false, without failing, for a null page, another kind of page or a controller not yet
// registered. The page's own first load must be over too, as the controller's data alone does not
// satisfy the check.
bool faultsLoaded(QWidget* page) {
    const auto* controller = Registry::global().tryFind<AssetFaultController>();
    auto* faults = dynamic_cast<AssetFaultPage*>(page);
    return faults && !faults->isFirstLoad() && controller && !controller->isLoading() &&
           controller->faults().size() == 4;
}

bool faultFormShown(QWidget* page, PageMode mode) {
    const auto* controller = Registry::global().tryFind<AssetFaultController>();
    // faultsLoaded has already tested the controller for null, so the order of the two conditions
    // matters.
    return faultsLoaded(page) && controller->pageMode() == mode;
}

const GalleryRegistration kFaultListPage{
    {u"asset-faults"_qs, u"Faults: list"_qs, [] { return buildFaultPage(FaultFace::List); },
     QSize(1100, 1300)},
    &faultsLoaded};
const GalleryRegistration kFaultStatusPage{
    {u"asset-fault-status"_qs, u"Faults: status dialog"_qs,
     [] { return buildFaultPage(FaultFace::StatusDialog); }, QSize(1100, 900)},
    [](QWidget* page) {
        // The list behind must be loaded as well as the dialog being on top; a missing host counts
        // as not ready yet.
        DialogHost* host = DialogHost::of(page);
        return faultsLoaded(page) && host &&
               qobject_cast<AssetFaultStatusDialog*>(host->top()) != nullptr;
    }};
const GalleryRegistration kFaultCreatePage{
    {u"asset-fault-form"_qs, u"Faults: report form"_qs,
     [] { return buildFaultPage(FaultFace::Create); }, QSize(1100, 1200)},
    [](QWidget* page) { return faultFormShown(page, PageMode::Create); }};
// Differs from the create form in the mode awaited: openListed is called with PageMode::Update,
// and the check waits for the controller to report the same mode.
const GalleryRegistration kFaultEditPage{
    {u"asset-fault-edit"_qs, u"Faults: edit form"_qs,
     [] { return buildFaultPage(FaultFace::Edit); }, QSize(1100, 1200)},
    [](QWidget* page) { return faultFormShown(page, PageMode::Update); }};

}  // namespace

#endif
