// The order screens against the gallery's server: the order page with four
// orders of every status (one without customer), its sheet over a reserved
// order, and the order form with two lines.

#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include <QTimer>

#include "controllers/sales/customer_controller.h"
#include "controllers/sales/order_controller.h"
#include "controllers/sales/sale_controller.h"
#include "peers/test_app_server.h"
#include "screens/sales/order_form_screen.h"
#include "screens/sales/order_page.h"
#include "services/sales/customer_service.h"
#include "services/sales/order_service.h"
#include "services/sales/sale_service.h"
#include "util/registry.h"
#include "widgets/dialog_host.h"
#include "widgets/sales/order_detail_sheet.h"

namespace {

// Shows the order list, the sheet of one order and the order form, all on the same seeded
// customers and orders. Each builder makes sure of the back end before it creates its screen,
// because the screens depend on the seeded data and on the registered services and controllers.
// The sheet is opened by a timer once the list has loaded, and the form gets its lines directly
// from scanned products. The ready checks follow the same steps, the sheet's check building on the
// list's.
Json galleryOrderLine(const char* id, const char* name, double quantity, double price) {
    // The product id comes from the line id: line "l1" sells product "p-l1", an id the order form
    // uses again.
    return Json{{"id", id},         {"productId", std::string("p-") + id},
                {"productName", name}, {"quantity", quantity},
                {"unitPrice", price},  {"vatRate", 20}};
}

// The total is taken as given, so the caller must keep it in step with the lines. For o1 that is
// 12 * 189.9 + 24 * 42.5 + 2 * 1250 = 5798.8, with no VAT added.
Json galleryOrder(const char* id, const char* customer, const char* date, const char* status,
                  double total, Json items, const char* notes = "") {
    Json order{{"id", id},         {"businessId", "b1"},  {"corporationId", "c1"},
               {"orderDate", date}, {"status", status},    {"totalAmount", total},
               {"items", std::move(items)}, {"passive", false}};
    // An empty string leaves the key out altogether, which is how o4 becomes an order without
    // customer. The pointer itself must not be null, as its first character is read.
    if (*customer) {
        order["customerId"] = customer;
    }
    if (*notes) {
        order["notes"] = notes;
    }
    return order;
}

// Registers a default-constructed T unless there is one already, so pages that share a service can
// be built in any order.
template <typename T>
void galleryPut() {
    Registry& registry = Registry::global();
    if (!registry.has<T>()) {
        registry.put<T>(std::make_unique<T>());
    }
}

// The constructor does the whole set-up. Each of the two builders holds its own static instance,
// so it can run once for each of them, and galleryPut() then leaves the existing entries alone.
struct OrderBackEnd {
    OrderBackEnd() {
        TestAppServer& server = galleryServer();
        server.seed("/customer",
                    {Json{{"id", "cu1"}, {"businessId", "b1"}, {"name", "Demir İnşaat Ltd. Şti."},
                          {"passive", false}},
                     Json{{"id", "cu2"}, {"businessId", "b1"}, {"name", "Ayşe Yılmaz"},
                          {"passive", false}}});
        // The orders run from the newest date to the oldest, and their customer ids must match the
        // customers seeded above.
        server.seed(
            "/order",
            {galleryOrder("o1", "cu1", "2024-03-12T10:15:00", "RESERVED", 5798.8,
                          Json::array({galleryOrderLine("l1", "A4 Fotokopi Kağıdı (500'lü)", 12, 189.9),
                                       galleryOrderLine("l2", "Geniş Klasör", 24, 42.5),
                                       galleryOrderLine("l3", "Toner Kartuşu", 2, 1250)}),
                          "Cuma öğleden önce teslim."),
             galleryOrder("o2", "cu2", "2024-03-09T15:40:00", "PENDING", 1410,
                          Json::array({galleryOrderLine("l4", "Filtre Kahve 1 kg", 2.5, 460),
                                       galleryOrderLine("l5", "Karton Bardak (50'li)", 4, 65)})),
             galleryOrder("o3", "cu1", "2024-03-02T09:05:00", "FULFILLED", 750,
                          Json::array({galleryOrderLine("l6", "Tükenmez Kalem Mavi", 100, 7.5)})),
             galleryOrder("o4", "", "2024-02-26T17:20:00", "CANCELLED", 380,
                          Json::array({galleryOrderLine("l7", "Spiralli Defter A4", 10, 38)}))});
        galleryBusinessBoxes();
        galleryPut<CustomerService>();
        galleryPut<CustomerController>();
        galleryPut<OrderService>();
        galleryPut<OrderController>();
        galleryPut<SaleService>();
        galleryPut<SaleController>();
    }
};

QWidget* buildOrderPage(bool withSheet) {
    static OrderBackEnd backEnd;
    auto* page = new OrderPage;
    if (withSheet) {
        // The waiting starts in the event loop, after the page has been returned to its caller.
        // Both timers are bound to the page and end with it.
        QTimer::singleShot(0, page, [page] {
            auto* waiter = new QTimer(page);
            QObject::connect(waiter, &QTimer::timeout, page, [page, waiter] {
                if (!page->isLoading()) {
                    // Stopped first, so that the sheet is opened a single time. Index 0 is the
                    // reserved order o1 whether the list keeps the seeded order or puts the newest
                    // first.
                    waiter->stop();
                    page->openSheet(0);
                }
            });
            waiter->start(10);
        });
    }
    return page;
}

// The 4 is the number of seeded orders and has to change with them.
bool ordersShown(QWidget* page) {
    auto* orders = qobject_cast<OrderPage*>(page);
    return orders && !orders->isLoading() &&
           Registry::global().find<OrderController>().orders().size() == 4;
}

// The host is tested before its top widget is read, and the sheet counts only once the list
// beneath it is complete.
bool orderSheetShown(QWidget* page) {
    DialogHost* host = DialogHost::of(page);
    return ordersShown(page) && host && qobject_cast<OrderDetailSheet*>(host->top());
}

QWidget* buildOrderForm() {
    static OrderBackEnd backEnd;
    auto* form = new OrderFormScreen;
    ScannedProduct paper{.productType = u"STOCK"_qs,
                         .productId = u"p-l1"_qs,
                         .name = u"A4 Fotokopi Kağıdı (500'lü)"_qs,
                         .salePrice = 189.9};
    ScannedProduct coffee{.productType = u"STOCK"_qs,
                          .productId = u"p-l4"_qs,
                          .name = u"Filtre Kahve 1 kg"_qs,
                          .salePrice = 460};
    // Three scans make the form's two lines, since the paper is scanned twice under the same
    // product id. Two papers and one coffee come to 2 * 189.9 + 460 = 839.8.
    form->addScannedProduct(paper);
    form->addScannedProduct(paper);
    form->addScannedProduct(coffee);
    return form;
}

// The lines are added while the form is built, so the customers are what is left to wait for.
bool orderFormReady(QWidget* page) {
    auto* form = qobject_cast<OrderFormScreen*>(page);
    return form && !form->isLoadingCustomers();
}

const GalleryRegistration kOrderPage{
    {u"sales-orders"_qs, u"Sales: orders"_qs, [] { return buildOrderPage(false); },
     QSize(1100, 760)},
    &ordersShown};
const GalleryRegistration kOrderSheetPage{
    {u"sales-order-sheet"_qs, u"Sales: order sheet"_qs, [] { return buildOrderPage(true); },
     QSize(1100, 760)},
    &orderSheetShown};
// The form's builder takes no argument and is passed directly, while the two order pages need a
// lambda to fix withSheet.
const GalleryRegistration kOrderFormPage{
    {u"sales-order-form"_qs, u"Sales: order form"_qs, &buildOrderForm, QSize(1100, 860)},
    &orderFormReady};

}  // namespace

#endif
