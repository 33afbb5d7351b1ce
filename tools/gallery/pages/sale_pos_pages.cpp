// The point of sale and the sales list against the gallery's server: a draft
// of two lines being continued, the receipt of a completed sale over it, and
// the business's sales of a few days in every status.

#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include <QTimer>

#include "controllers/sales/customer_controller.h"
#include "controllers/sales/sale_controller.h"
#include "peers/test_app_server.h"
#include "screens/sales/sale_page.h"
#include "screens/sales/sale_pos_screen.h"
#include "services/sales/customer_service.h"
#include "services/sales/sale_service.h"
#include "util/registry.h"
#include "widgets/alert_dialog.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/dialog_host.h"

namespace {

// Shows the point of sale and the sales list over customers and sales seeded into the gallery's
// server. The helpers build the JSON rows, PosGalleryBackEnd seeds them and registers services and
// controllers, and each page function holds a static back end so that this happens before its
// first widget is made. The open draft does not come from the server but is built locally by
// posGalleryDraft(), and the receipt is derived from that same draft. The readiness checks look at
// the finished widget: a visible field, an open dialog or a list that has stopped loading.
Json posGalleryCustomer(const char* id, const char* name) {
    return Json{{"id", id}, {"businessId", "b1"}, {"corporationId", "c1"}, {"name", name},
                {"passive", false}};
}

// The product id is derived from the line id, so "l1" gives "p-l1". The type defaults to a stock
// line; the draft passes "ASSET" for its second one.
Json posGalleryLine(const char* id, const char* name, double quantity, double price,
                    const char* type = "STOCK") {
    return Json{{"id", id},           {"productType", type}, {"productId", std::string("p-") + id},
                {"productName", name}, {"quantity", quantity}, {"unitPrice", price},
                {"vatRate", 20.0}};
}

// The time is fixed and joined to the day, so "2024-03-05" becomes "2024-03-05T10:15:00". The
// total is passed in and not worked out from the single line.
Json posGallerySale(const char* id, const char* day, double total, const char* method,
                    std::optional<const char*> status, std::optional<const char*> customer) {
    Json sale{{"id", id},
              {"businessId", "b1"},
              {"corporationId", "c1"},
              {"passive", false},
              {"saleDate", std::string(day) + "T10:15:00"},
              {"totalAmount", total},
              {"paymentMethod", method},
              {"items", Json::array({posGalleryLine("l1", "Tükenmez Kalem Mavi", 4, 12.5)})}};
    // An absent status or customer leaves its key out altogether instead of writing null, so the
    // list also meets rows that lack these fields.
    if (status) {
        sale["status"] = *status;
    }
    if (customer) {
        sale["customerId"] = *customer;
    }
    return sale;
}

struct PosGalleryBackEnd {
    PosGalleryBackEnd() {
        galleryServer().seed("/customer", {posGalleryCustomer("k1", "Ayşe Demir"),
                                           posGalleryCustomer("k2", "Yıldız Kırtasiye Ltd.")});
        // The rows cover completed, draft, cancelled and no status at all. The last one also has a
        // total of 0 and names a customer, "gone", that is not among the two seeded above.
        galleryServer().seed(
            "/sale",
            {posGallerySale("7f3a9c21-0d4e", "2024-03-05", 125.5, "CARD", "COMPLETED", "k1"),
             posGallerySale("5b8e2d90-1c7f", "2024-03-05", 48, "CASH", "DRAFT", std::nullopt),
             posGallerySale("2c6d4f18-9a3b", "2024-03-04", 310.75, "ON_ACCOUNT", "CANCELLED",
                            "k2"),
             posGallerySale("9e1b7a44-3f2c", "2024-03-03", 0, "CASH", std::nullopt, "gone")});
        galleryBusinessBoxes();
        Registry& registry = Registry::global();
        // Three page functions each hold their own static back end, so this constructor can run up
        // to three times. The check keeps the controller and service that earlier screens may be
        // using.
        if (!registry.tryFind<SaleController>()) {
            registry.put<SaleService>(std::make_unique<SaleService>());
            registry.put<SaleController>(std::make_unique<SaleController>());
        }
        if (!registry.tryFind<CustomerController>()) {
            registry.put<CustomerService>(std::make_unique<CustomerService>());
            registry.put<CustomerController>(std::make_unique<CustomerController>());
        }
    }
};

// Two lines, 12 × 12.5 = 150 and 1 × 4250, for the seeded customer k2. A new Sale is built on each
// call, so changes to one page's draft do not reach another.
Sale posGalleryDraft() {
    return Sale::fromJson(Json{
        {"id", "5b8e2d90-1c7f-4a61-b2d3-8e0f4c9a7d15"},
        {"status", "DRAFT"},
        {"customerId", "k2"},
        {"paymentMethod", "CARD"},
        {"notes", "Fatura kurum adına kesilecek."},
        {"items", Json::array({posGalleryLine("l1", "Tükenmez Kalem Mavi", 12, 12.5),
                               posGalleryLine("l2", "Barkod Yazıcı", 1, 4250, "ASSET")})}});
}

QWidget* buildPosPage() {
    static PosGalleryBackEnd backEnd;
    return new SalePosScreen(posGalleryDraft());
}

QWidget* buildReceiptPage() {
    static PosGalleryBackEnd backEnd;
    auto* screen = new SalePosScreen(posGalleryDraft());
    // A zero timeout fires when control is back in the event loop, after this function has
    // returned the screen. With the screen as context, nothing runs if it has been destroyed by
    // then.
    QTimer::singleShot(0, screen, [screen] {
        // Starts from the draft's own JSON, so the customer, the note and the first two lines are
        // the same on the receipt as on the screen behind it.
        Json completed = posGalleryDraft().toJson();
        completed["status"] = "COMPLETED";
        completed["totalAmount"] = 4400.0;
        completed["items"][0]["quantity"] = 12;
        completed["items"].push_back(posGalleryLine("l3", "Koli Bandı (m)", 2.5, 8));
        DialogHost::open(screen, saleReceiptDialog(Sale::fromJson(completed)));
    });
    return screen;
}

QWidget* buildSaleListPage() {
    static PosGalleryBackEnd backEnd;
    return new SalePage;
}

// isVisibleTo() asks whether the field would show if the screen did, so the check does not depend
// on the window being on screen.
bool posReady(QWidget* page) {
    auto* screen = qobject_cast<SalePosScreen*>(page);
    return screen && screen->customerField()->isVisibleTo(screen);
}

// Both layers must be there: the screen underneath and an alert dialog on top of it.
bool receiptReady(QWidget* page) {
    DialogHost* host = DialogHost::of(page);
    return posReady(page) && host && qobject_cast<AlertDialog*>(host->top());
}

// Only asks that loading has ended, so an empty list would count as ready too.
bool saleListReady(QWidget* page) {
    auto* list = qobject_cast<SalePage*>(page);
    return list && !list->isLoading();
}

const GalleryRegistration kPosPage{
    {u"sales-pos"_qs, u"Sales: point of sale, two lines"_qs, &buildPosPage, QSize(1100, 1150)},
    &posReady};
// The same page function as above at a width of 420, so differences between the two come from the
// layout and not from the data.
const GalleryRegistration kPosNarrowPage{
    {u"sales-pos-narrow"_qs, u"Sales: point of sale, narrow"_qs, &buildPosPage, QSize(420, 1250)},
    &posReady};
const GalleryRegistration kReceiptPage{
    {u"sales-receipt"_qs, u"Sales: receipt"_qs, &buildReceiptPage, QSize(900, 760)},
    &receiptReady};
const GalleryRegistration kSaleListPage{
    {u"sales-list"_qs, u"Sales: sales list"_qs, &buildSaleListPage, QSize(1100, 760)},
    &saleListReady};
const GalleryRegistration kSaleListNarrowPage{
    {u"sales-list-narrow"_qs, u"Sales: sales list, narrow"_qs, &buildSaleListPage,
     QSize(420, 760)},
    &saleListReady};

}  // namespace

#endif
