// The supply-route screen and its add dialog against the in-process test
// server: three businesses, three routes (one naming a business outside the
// corporation). Needs the test peers (a build with tests).

#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include "controllers/admin/business_controller.h"
#include "controllers/inventory/inventory_supply_route_controller.h"
#include "peers/test_app_server.h"
#include "platform/memory_secure_store.h"
#include "screens/inventory/inventory_supply_route_screen.h"
#include "services/core/business_service.h"
#include "services/finance/business_revenue_hour_service.h"
#include "util/boxes/quorv_registry.h"
#include "util/registry.h"
#include "util/session_scope.h"
#include "widgets/dialog_host.h"
#include "widgets/inventory/supply_route_dialog.h"

namespace {

// The gallery user's scope, so that the business list has its user box.
class InventoryGalleryScope : public SessionScope {
public:
    std::optional<QString> currentUserId() const override { return u"u1"_qs; }
    QStringList businessIds() const override { return {u"b1"_qs}; }
};

struct InventoryBackEnd {
    MemorySecureStore secureStore;
    QTemporaryDir folder;

    InventoryBackEnd() {
        TestAppServer& server = galleryServer();
        server.seed("/business", {{{"id", "b1"}, {"name", "Merkez Depo"}, {"passive", false}, {"corporationId", "c1"}},
                                  {{"id", "b2"}, {"name", "Kadıköy Şube"}, {"passive", false}, {"corporationId", "c1"}},
                                  {{"id", "b3"}, {"name", "Beşiktaş Şube"}, {"passive", false}, {"corporationId", "c1"}}});
        server.seed("/inventory-supply-route",
                    {{{"id", "r1"}, {"passive", false}, {"requesterBusinessId", "b2"},
                      {"supplierBusinessId", "b1"}, {"createTime", "2024-03-07T10:00:00.000"}},
                     {{"id", "r2"}, {"passive", false}, {"requesterBusinessId", "b3"},
                      {"supplierBusinessId", "b1"}, {"createTime", "2024-03-06T10:00:00.000"}},
                     {{"id", "r3"}, {"passive", false}, {"requesterBusinessId", "b3"},
                      {"supplierBusinessId", "x9"}, {"createTime", "2024-03-05T10:00:00.000"}}});
        Registry& registry = Registry::global();
        if (!registry.has<QuorvRegistry>()) {
            auto boxes = std::make_unique<QuorvRegistry>(secureStore, folder.path().toStdString());
            galleryWait(boxes->init());
            galleryWait(boxes->ensureBusinessBoxesOpen({u"b1"_qs}));
            registry.put<QuorvRegistry>(std::move(boxes));
        }
        registry.put<SessionScope>(std::make_unique<InventoryGalleryScope>());
        galleryWait(registry.find<QuorvRegistry>().ensureUserScopedBoxesOpen(
            registry.find<SessionScope>().currentUserId().value_or(u"u1"_qs)));
        registry.put<BusinessService>(std::make_unique<BusinessService>());
        registry.put<BusinessRevenueHourService>(std::make_unique<BusinessRevenueHourService>());
        registry.put<BusinessController>(std::make_unique<BusinessController>());
    }
};

QWidget* buildSupplyRoutes(bool withDialog) {
    static InventoryBackEnd backEnd;
    auto* screen = new InventorySupplyRouteScreen;
    if (withDialog) {
        QTimer::singleShot(0, screen, [screen] { screen->openAddDialog(); });
    }
    return screen;
}

bool routesLoaded(QWidget* page) {
    auto* screen = qobject_cast<InventorySupplyRouteScreen*>(page);
    const auto* businesses = Registry::global().tryFind<BusinessController>();
    return screen && !screen->controller().isLoading.get() &&
           screen->controller().records.size() == 3 && businesses &&
           businesses->businesses().size() == 3;
}

bool routeDialogShown(QWidget* page) {
    DialogHost* host = DialogHost::of(page);
    auto* dialog = host ? qobject_cast<SupplyRouteDialog*>(host->top()) : nullptr;
    return routesLoaded(page) && dialog != nullptr;
}

const GalleryRegistration kRoutesPage{
    {u"inventory-routes"_qs, u"Supply routes"_qs, [] { return buildSupplyRoutes(false); },
     QSize(1100, 760)},
    &routesLoaded};
const GalleryRegistration kRouteDialogPage{
    {u"inventory-route-dialog"_qs, u"Supply routes: add dialog"_qs,
     [] { return buildSupplyRoutes(true); }, QSize(1100, 760)},
    &routeDialogShown};

}  // namespace

#endif
