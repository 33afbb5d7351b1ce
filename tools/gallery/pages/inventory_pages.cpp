// The supply-route screen and its add dialog, and the material requests page
// with its tabs, form and dialogs, against the in-process test server: three
// businesses, three routes (one naming a business outside the corporation).
// Needs the test peers (a build with tests).

#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include <QEventLoop>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "controllers/admin/business_controller.h"
#include "controllers/inventory/inventory_item_controller.h"
#include "controllers/inventory/inventory_request_controller.h"
#include "controllers/inventory/inventory_supply_route_controller.h"
#include "peers/test_app_server.h"
#include "platform/memory_secure_store.h"
#include "screens/inventory/inventory_request_page.h"
#include "screens/inventory/inventory_supply_route_screen.h"
#include "services/core/business_service.h"
#include "services/finance/business_revenue_hour_service.h"
#include "util/boxes/quorv_registry.h"
#include "util/registry.h"
#include "util/session_scope.h"
#include "widgets/app_form_field.h"
#include "widgets/dialog_host.h"
#include "widgets/inventory/inventory_fulfillment_dialog.h"
#include "widgets/inventory/inventory_receive_dialog.h"
#include "widgets/inventory/supply_route_dialog.h"

namespace {

// The gallery user's scope, so that the business list has its user box.
class InventoryGalleryScope : public SessionScope {
public:
    // The same user id and business id are used for the boxes that InventoryBackEnd opens, so
    // changing one of them here means changing it there too.
    std::optional<QString> currentUserId() const override { return u"u1"_qs; }
    QStringList businessIds() const override { return {u"b1"_qs}; }
};

// Prepares all that a supply-route page reads: the seeded server replies, the local boxes, the
// session scope and the business services. The work happens in the constructor, so a page builder
// only has to hold a static instance before it creates its screen.
struct InventoryBackEnd {
    MemorySecureStore secureStore;
    // QTemporaryDir deletes its folder when it is destroyed, and the boxes are given this path.
    // The instance that creates the boxes therefore has to live on while they are in use, which is
    // why the builders keep it static.
    QTemporaryDir folder;

    InventoryBackEnd() {
        TestAppServer& server = galleryServer();
        // Three active businesses of one corporation. Both routesLoaded and requestsLoaded wait
        // for exactly three, so adding or removing a row here means changing those checks as well.
        server.seed("/business", {{{"id", "b1"}, {"name", "Merkez Depo"}, {"passive", false}, {"corporationId", "c1"}},
                                  {{"id", "b2"}, {"name", "Kadıköy Şube"}, {"passive", false}, {"corporationId", "c1"}},
                                  {{"id", "b3"}, {"name", "Beşiktaş Şube"}, {"passive", false}, {"corporationId", "c1"}}});
        // Two routes lead from b1 to b2 and b3, and r3 names x9, which has no row in the business
        // list. All three count as records, since routesLoaded waits for a size of 3. The create
        // times fall by one day from r1 to r3.
        server.seed("/inventory-supply-route",
                    {{{"id", "r1"}, {"passive", false}, {"requesterBusinessId", "b2"},
                      {"supplierBusinessId", "b1"}, {"createTime", "2024-03-07T10:00:00.000"}},
                     {{"id", "r2"}, {"passive", false}, {"requesterBusinessId", "b3"},
                      {"supplierBusinessId", "b1"}, {"createTime", "2024-03-06T10:00:00.000"}},
                     {{"id", "r3"}, {"passive", false}, {"requesterBusinessId", "b3"},
                      {"supplierBusinessId", "x9"}, {"createTime", "2024-03-05T10:00:00.000"}}});
        Registry& registry = Registry::global();
        // Boxes already in the registry are kept, whoever put them there. In that case the
        // secureStore and folder of this instance stay unused.
        if (!registry.has<QuorvRegistry>()) {
            auto boxes = std::make_unique<QuorvRegistry>(secureStore, folder.path().toStdString());
            // Each step is waited for before the next one, so the boxes are initialised before
            // those of b1 are opened, and both are done before the registry hands the object out.
            galleryWait(boxes->init());
            galleryWait(boxes->ensureBusinessBoxesOpen({u"b1"_qs}));
            registry.put<QuorvRegistry>(std::move(boxes));
        }
        // The scope has to be registered before the next call, which looks it up to learn the user
        // id.
        registry.put<SessionScope>(std::make_unique<InventoryGalleryScope>());
        // The boxes are reached through the registry, because the local pointer was moved away
        // above, or never existed if the boxes were already there.
        galleryWait(registry.find<QuorvRegistry>().ensureUserScopedBoxesOpen(
            registry.find<SessionScope>().currentUserId().value_or(u"u1"_qs)));
        registry.put<BusinessService>(std::make_unique<BusinessService>());
        registry.put<BusinessRevenueHourService>(std::make_unique<BusinessRevenueHourService>());
        registry.put<BusinessController>(std::make_unique<BusinessController>());
    }
};

// Builds the route screen, with the add dialog over it if asked. The static back end is set up on
// the first call, before the screen exists, and reused by later calls. As the registrations only
// store lambdas that call this, nothing is seeded until a page is really built.
QWidget* buildSupplyRoutes(bool withDialog) {
    static InventoryBackEnd backEnd;
    auto* screen = new InventorySupplyRouteScreen;
    if (withDialog) {
        // The zero timer runs from the event loop, after this function has returned the screen to
        // the gallery. With the screen as its context, the call is dropped if the screen is
        // destroyed first.
        QTimer::singleShot(0, screen, [screen] { screen->openAddDialog(); });
    }
    return screen;
}

// True once the screen has finished loading and both lists have their seeded size. The null checks
// come first in the chain, so a page of another type or a controller that is not registered yet
// gives false.
bool routesLoaded(QWidget* page) {
    auto* screen = qobject_cast<InventorySupplyRouteScreen*>(page);
    const auto* businesses = Registry::global().tryFind<BusinessController>();
    return screen && !screen->controller().isLoading.get() &&
           screen->controller().records.size() == 3 && businesses &&
           businesses->businesses().size() == 3;
}

// Looks for the dialog at the top of the page's dialog host. A missing host, an empty one or a
// different dialog on top all end as a null pointer, and so as false. The lists behind the dialog
// must be loaded too.
bool routeDialogShown(QWidget* page) {
    DialogHost* host = DialogHost::of(page);
    auto* dialog = host ? qobject_cast<SupplyRouteDialog*>(host->top()) : nullptr;
    return routesLoaded(page) && dialog != nullptr;
}

// The inner braces hold the page's id, title, builder and size, and the last argument is the check
// that tells when the built page shows what it should.
const GalleryRegistration kRoutesPage{
    {u"inventory-routes"_qs, u"Supply routes"_qs, [] { return buildSupplyRoutes(false); },
     QSize(1100, 760)},
    &routesLoaded};
const GalleryRegistration kRouteDialogPage{
    {u"inventory-route-dialog"_qs, u"Supply routes: add dialog"_qs,
     [] { return buildSupplyRoutes(true); }, QSize(1100, 760)},
    &routeDialogShown};

// The stock items and material requests of the requests page: b1 asks b2
// and serves b3.
struct InventoryRequestBackEnd {
    InventoryRequestBackEnd() {
        // The base has to come first: it seeds three supply routes, and the seed below sets the
        // two that these pages need under the same path. The form page's check counts on exactly
        // two.
        static InventoryBackEnd base;
        TestAppServer& server = galleryServer();
        server.seed("/inventory-supply-route",
                    {{{"id", "r1"}, {"passive", false}, {"requesterBusinessId", "b1"},
                      {"supplierBusinessId", "b2"}},
                     {{"id", "r2"}, {"passive", false}, {"requesterBusinessId", "b3"},
                      {"supplierBusinessId", "b1"}}});
        // The items differ only in id, name and business. All are active and measured in KG.
        auto item = [](const char* id, const char* name, const char* business) {
            return Json{{"id", id}, {"name", name}, {"status", "ACTIVE"}, {"passive", false},
                        {"businessId", business}, {"unit", "KG"}};
        };
        server.seed("/inventory-item", {item("i1", "Un (Tip 550)", "b1"), item("i2", "Toz Şeker", "b1"),
                                        item("i3", "Karton Bardak", "b1")});
        // Builds one request row. The group key comes from the date alone, so requests with the
        // same date and time share a group: q5 and q7 both get "g-2024-07-09T14:00:00.000", while
        // q6, an hour later, gets a key of its own.
        auto request = [](const char* id, const char* requester, const char* supplier,
                          const char* itemId, double quantity, const char* status,
                          const char* date, Json extra = Json::object()) {
            Json row{{"id", id},
                     {"passive", false},
                     {"status", status},
                     {"businessId", requester},
                     {"supplierBusinessId", supplier},
                     {"inventoryItemId", itemId},
                     {"quantity", quantity},
                     {"requestDate", date},
                     {"requestGroupKey", std::string("g-") + date}};
            // Merges in the fields that only some states have, such as an approved quantity. A key
            // that is also set above would be overwritten, and the default empty object changes
            // nothing.
            row.update(extra);
            return row;
        };
        // Seen from b1, q1 to q4 are its own requests in four different states, and q5 to q9 are
        // requests it has to supply. Of these, q5, q6 and q7 are pending, under two group keys,
        // and q8 and q9 are approved and share one key. The supplier of q4, x9, is not among the
        // seeded businesses.
        server.seed(
            "/inventory-request",
            {request("q1", "b1", "b2", "i1", 25, "PENDING", "2024-07-08T09:30:00.000"),
             request("q2", "b1", "b2", "i2", 10, "SHIPPED", "2024-07-03T11:00:00.000",
                     {{"approvedQuantity", 8}, {"approvalNote", "Kalanı haftaya"}}),
             request("q3", "b1", "b2", "i3", 4, "DELIVERED", "2024-06-20T10:15:00.000",
                     {{"approvedQuantity", 4}, {"receivedQuantity", 4}, {"receiveNote", "Eksiksiz"}}),
             request("q4", "b1", "x9", "i1", 80, "REJECTED", "2024-06-12T08:45:00.000",
                     {{"rejectReason", "Depoda yeterli stok yok"},
                      {"aiComment", "Talep, son üç ayın ortalamasının iki katı."}}),
             request("q5", "b3", "b1", "i1", 12, "PENDING", "2024-07-09T14:00:00.000"),
             request("q6", "b2", "b1", "i1", 7.5, "PENDING", "2024-07-09T15:00:00.000"),
             request("q7", "b3", "b1", "i3", 3, "PENDING", "2024-07-09T14:00:00.000"),
             request("q8", "b3", "b1", "i2", 6, "APPROVED", "2024-07-05T13:20:00.000",
                     {{"approvedQuantity", 6}, {"approvalNote", "Pazartesi sevk"}}),
             request("q9", "b3", "b1", "i3", 2, "APPROVED", "2024-07-05T13:20:00.000",
                     {{"approvedQuantity", 2}})});
        Registry& registry = Registry::global();
        // The item service stands for the whole set: the four objects are put together, so if it
        // is there the other three are taken to be there as well.
        if (!registry.has<InventoryItemService>()) {
            registry.put<InventoryItemService>(std::make_unique<InventoryItemService>());
            registry.put<InventoryRequestService>(std::make_unique<InventoryRequestService>());
            registry.put<InventoryItemController>(std::make_unique<InventoryItemController>());
            registry.put<InventoryRequestController>(std::make_unique<InventoryRequestController>());
        }
    }
};

// Opens every group card of the page's shown tab, as a tap on its header does.
void openRequestGroups(QWidget* page, const char* headerName) {
    // The search goes by object name through the whole page, so it also returns headers on tabs
    // that are not shown.
    for (QWidget* header : page->findChildren<QWidget*>(QString::fromLatin1(headerName))) {
        // isVisibleTo asks whether the header would be visible if the page were, so the test works
        // even before the page itself is on screen.
        if (!header->isVisibleTo(page)) {
            continue;
        }
        const QPointF at(5, 5);
        // A tap is a press followed by a release at the same point, 5 pixels inside the header.
        // Both are sent with sendEvent, which delivers them before it returns, so the event
        // objects can live on the stack.
        QMouseEvent press(QEvent::MouseButtonPress, at, header->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(header, &press);
        // The left button is the one that changed, but it is no longer held, so the set of held
        // buttons is empty here.
        QMouseEvent release(QEvent::MouseButtonRelease, at, header->mapToGlobal(at),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(header, &release);
    }
}

enum class RequestFace { Own, Incoming, Shipping, Form, Fulfilment, Receive };

// Creates the page and, depending on the face, schedules what brings it into the wanted state.
// None of this is done directly: it runs from the event loop after the page has been returned,
// with the page as context so that it ends with the page.
QWidget* buildRequests(RequestFace face) {
    static InventoryRequestBackEnd backEnd;
    auto& requests = Registry::global().find<InventoryRequestController>();
    // The controller sits in the registry and outlives a single page, so the mode is set back to
    // the list before each new page reads it.
    requests.pageMode.set(PageMode::List);
    auto* page = new InventoryRequestPage;
    switch (face) {
        case RequestFace::Incoming:
        case RequestFace::Shipping: {
            const int tab = face == RequestFace::Incoming ? InventoryRequestPage::IncomingTab
                                                          : InventoryRequestPage::ShippingTab;
            const char* header = face == RequestFace::Incoming ? "incomingHeader" : "shippingHeader";
            // This runs ahead of the opener's first tick at 50 ms. The tab must be current by
            // then, because openRequestGroups passes over headers that are hidden.
            QTimer::singleShot(0, page, [page, tab] { page->tabs()->setCurrentIndex(tab); });
            // Opened once the groups are there.
            auto* opener = new QTimer(page);
            // Here requests is itself a reference, so the capture refers to the registered
            // controller and stays valid after this function returns. The timer is a child of the
            // page and goes away with it.
            QObject::connect(opener, &QTimer::timeout, page, [page, header, opener, &requests] {
                const bool loaded = !requests.isLoading() &&
                                    (requests.incomingGroups.size() + requests.shippingGroups.size()) > 0;
                // Loaded groups are not enough, since their cards may not be built yet. The timer
                // goes on until a header with the wanted name exists.
                if (loaded && !page->findChildren<QWidget*>(QString::fromLatin1(header)).isEmpty()) {
                    openRequestGroups(page, header);
                    // Without the stop, the next tick would tap the same headers again.
                    opener->stop();
                }
            });
            opener->start(50);
            break;
        }
        case RequestFace::Form:
            // The line is added after the form is open. The check of the form page waits for two
            // request lines.
            QTimer::singleShot(0, page, [page] {
                page->openForm();
                page->addLine();
            });
            break;
        case RequestFace::Fulfilment:
            // The dialog gets two records filled in by hand, with only the id, name and quantity
            // set. They don't come from the controller, so their quantities are independent of the
            // seeded rows: the second has 2.5, to show a fraction.
            QTimer::singleShot(0, page, [page] {
                InventoryRequest first;
                first.id = u"q5"_qs;
                first.itemName = u"Un (Tip 550)"_qs;
                first.quantity = 12;
                InventoryRequest second;
                second.id = u"q7"_qs;
                second.itemName = u"Karton Bardak"_qs;
                second.quantity = 2.5;
                DialogHost::of(page)->show(new InventoryFulfillmentDialog({first, second}));
            });
            break;
        case RequestFace::Receive:
            QTimer::singleShot(0, page, [page] {
                InventoryRequest shipped;
                shipped.id = u"q2"_qs;
                shipped.itemName = u"Toz Şeker"_qs;
                shipped.approvedQuantity = 8;
                auto* dialog = new InventoryReceiveDialog(shipped);
                DialogHost::of(page)->show(dialog);
                // The fields are filled after the dialog is shown, as a user would do it. A
                // received 6 against an approved 8 shows a short delivery, with the note giving
                // the reason.
                dialog->noteField()->setText(u"İki paket hasarlı"_qs);
                dialog->quantityField()->setText(u"6"_qs);
            });
            break;
        case RequestFace::Own:
            break;
    }
    return page;
}

// The common condition of all request pages: the right page type, no load running, at least one
// request and all three businesses. The other checks build on it.
bool requestsLoaded(QWidget* page) {
    const auto* requests = Registry::global().tryFind<InventoryRequestController>();
    const auto* businesses = Registry::global().tryFind<BusinessController>();
    return qobject_cast<InventoryRequestPage*>(page) && requests && !requests->isLoading() &&
           requests->requests.size() > 0 && businesses && businesses->businesses().size() == 3;
}

// The emptiness test must stay ahead of front(), which needs an element. Only the first row found
// is tested for visibility, so one open card is enough.
bool requestGroupsOpen(QWidget* page, const char* row) {
    return requestsLoaded(page) && !page->findChildren<QWidget*>(QString::fromLatin1(row)).isEmpty() &&
           page->findChildren<QWidget*>(QString::fromLatin1(row)).front()->isVisibleTo(page);
}

// One check for both dialogs: the template argument names the type that has to be on top of the
// host, and a different dialog gives false.
template <typename Dialog>
bool requestDialogShown(QWidget* page) {
    DialogHost* host = DialogHost::of(page);
    return requestsLoaded(page) && host && qobject_cast<Dialog*>(host->top()) != nullptr;
}

const GalleryRegistration kRequestsOwnPage{
    {u"inventory-requests"_qs, u"Material requests: own"_qs,
     [] { return buildRequests(RequestFace::Own); }, QSize(1100, 900)},
    &requestsLoaded};
const GalleryRegistration kRequestsIncomingPage{
    {u"inventory-requests-incoming"_qs, u"Material requests: incoming"_qs,
     [] { return buildRequests(RequestFace::Incoming); }, QSize(1100, 760)},
    [](QWidget* page) { return requestGroupsOpen(page, "incomingRow"); }};
const GalleryRegistration kRequestsShippingPage{
    {u"inventory-requests-shipping"_qs, u"Material requests: shipping"_qs,
     [] { return buildRequests(RequestFace::Shipping); }, QSize(1100, 760)},
    [](QWidget* page) { return requestGroupsOpen(page, "shippingRow"); }};
const GalleryRegistration kRequestFormPage{
    {u"inventory-request-form"_qs, u"Material requests: new request form"_qs,
     [] { return buildRequests(RequestFace::Form); }, QSize(1100, 760)},
    [](QWidget* page) {
        // With tryFind, the check is false while no route controller is registered. The two routes
        // must have arrived as well as the two lines.
        const auto* routes = Registry::global().tryFind<InventorySupplyRouteController>();
        return requestsLoaded(page) && routes && routes->records.size() == 2 &&
               page->findChildren<QWidget*>(u"requestLine"_qs).size() == 2;
    }};
const GalleryRegistration kFulfilmentDialogPage{
    {u"inventory-fulfilment-dialog"_qs, u"Material requests: fulfilment dialog"_qs,
     [] { return buildRequests(RequestFace::Fulfilment); }, QSize(1100, 760)},
    &requestDialogShown<InventoryFulfillmentDialog>};
const GalleryRegistration kReceiveDialogPage{
    {u"inventory-receive-dialog"_qs, u"Material requests: receive dialog"_qs,
     [] { return buildRequests(RequestFace::Receive); }, QSize(1100, 760)},
    &requestDialogShown<InventoryReceiveDialog>};

}  // namespace

#endif
