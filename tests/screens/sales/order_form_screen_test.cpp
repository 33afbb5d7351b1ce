// The order form against the test application server with real boxes: what
// an order carries (customer, notes, lines), a send that fails keeps the form,
// a resend after a send that reached the server too late carries the same
// order id, and a created order closes the form and reloads the order page.

#include "screens/sales/order_form_screen.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>

#include "controllers/sales/customer_controller.h"
#include "controllers/sales/order_controller.h"
#include "controllers/sales/sale_controller.h"
#include "screens/sales/order_page.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "support/snack_bar_log.h"
#include "util/registry.h"
#include "util/timeouts.h"
#include "util/user_permissions.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_navigator.h"
#include "widgets/oskendale_page_route.h"
#include "widgets/text_controller.h"

namespace {

// Pushes the form on a real navigator, fills it through its child widgets, and reads back the
// posted JSON, the snack bars and the value its route closes with. That value lands in the
// fixture's result, which stays empty while the form is open, so tests use it to tell a kept form
// from a closed one. The helpers work on the form that open() pushed; the last test lets the order
// page push it and sets the pointer itself. The fixture's controllers are shared by page and form.
QCoro::Task<> awaitOrderFormPush(AppNavigator* navigator, PageRoute* route,
                                 std::optional<QVariant>* result) {
    *result = co_await navigator->push(route);
}

// A missing price is passed on as nullopt, so a test can see what the form sends for an unpriced
// product.
ScannedProduct orderFormProduct(const char* id, const char* name, std::optional<double> price) {
    return ScannedProduct{.productType = u"STOCK"_qs,
                          .productId = QString::fromUtf8(id),
                          .name = QString::fromUtf8(name),
                          .salePrice = price};
}

class OrderFormTest : public OfflineFixture, public ScreenTestWindow {
protected:
    OrderFormTest() : ScreenTestWindow(900, 800) {
        signIn();
        session.currentPermissions =
            UserPermissions::fromClaims({u"/BUSINESS_b1/SalesManager/Admin"_qs}, {});
        // The only customer, so it stands at index 1 of the dropdown, after the entry for no
        // customer.
        server.seed("/customer", {Json{{"id", "cu1"},
                                       {"businessId", "b1"},
                                       {"name", "Ayşe Yılmaz"},
                                       {"passive", false}}});
        navigator = show(new AppNavigator(new QWidget));
    }
    ~OrderFormTest() override {
        // The order matters: held answers are let go first, then the navigator is deleted with its
        // pages while the controllers they use still exist, as members outlive this body. Deferred
        // deletions are sent by name because processEvents alone may leave them pending.
        server.releaseHeld();
        delete navigator;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Pushes a form as the order page does and waits for its customers.
    OrderFormScreen* open() {
        // The pointer is not cleared when the form closes, so it must not be used after saved().
        form = new OrderFormScreen(orders, sales, customers);
        pushed.emplace(awaitOrderFormPush(navigator, new OskendalePageRoute(form), &result));
        // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(waitUntil([this] { return !form->isLoadingCustomers(); }));
        return form;
    }
    void chooseCustomer(int index) {
        form->findChild<AppDropdownField*>(QStringLiteral("orderCustomer"))
            ->comboBox()
            ->setCurrentIndex(index);
    }
    void writeNotes(const QString& text) {
        form->findChild<TextController*>()->setText(text);
    }
    void save() {
        auto* button = form->findChild<QAbstractButton*>(QStringLiteral("orderSave"));
        // A fatal failure here leaves save() but not the test that called it; the test then fails
        // at its next wait.
        ASSERT_TRUE(button->isEnabled());
        button->click();
    }
    bool saved() { return waitUntil([this] { return result.has_value(); }); }
    bool shows(const QString& bar) {
        return waitUntil([this, bar] { return snackBarLog(&window).contains(bar); });
    }
    // Gives the bodies in the order they were sent, so [0] is the first try and [1] the resend.
    std::vector<Json> sentOrders() const {
        std::vector<Json> sent;
        for (const RecordedRequest& request : server.requestsTo("POST", "/order")) {
            sent.push_back(request.json());
        }
        return sent;
    }

    OrderService orderService;
    OrderController orders{orderService};
    SaleService saleService;
    SaleController sales{saleService};
    CustomerService customerService;
    CustomerController customers{customerService};
    AppNavigator* navigator = nullptr;
    OrderFormScreen* form = nullptr;
    // Empty until the route closes; a created order closes it with true.
    std::optional<QVariant> result;
    // Declared after result, so the task is destroyed before the value it points to.
    std::optional<QCoro::Task<>> pushed;
};

TEST_F(OrderFormTest, AResendAfterALateAnswerCarriesTheSameOrderId) {
    open();
    form->addScannedProduct(orderFormProduct("p1", "Kalem", 10));
    {
        // The server takes the order but answers after the client gave up.
        ScopedTimeouts quick(Timeouts{.httpRequest = kShortTimeout});
        // The scripted answer carries the form's own order id, as a server that took the order
        // would return it, and is held back until releaseHeld().
        server.script("POST", "/order",
                      late(ScriptedResponse::json(200, Json{{"id", form->orderId().toStdString()},
                                                            {"status", "RESERVED"}})));
        save();
        ASSERT_TRUE(shows(u"!Sipariş oluşturulamadı."_qs));
    }
    // The short timeout ended with the block, so the resend below has the normal time to succeed.
    EXPECT_FALSE(result.has_value());
    // Let go only after the failure was shown, so the late answer comes too late to count as a
    // success for the first try.
    server.releaseHeld();
    // The button must be free again, since save() asserts that it is enabled.
    ASSERT_TRUE(waitUntil([this] { return !form->isSubmitting(); }));
    save();
    ASSERT_TRUE(saved());
    EXPECT_EQ(*result, QVariant(true));
    const std::vector<Json> sent = sentOrders();
    ASSERT_EQ(sent.size(), 2u);
    // The id belongs to the form and not to the single send. With a new id for each try, an order
    // the server had already taken would be entered twice.
    EXPECT_EQ(sent[0]["id"], sent[1]["id"]);
    EXPECT_EQ(sent[0]["items"], sent[1]["items"]);
}

struct OrderFormSendCase {
    const char* name;
    int customer;  // 0: "— Müşteri seçilmedi —"
    QString notes;
    // No value means that the key must be absent from the request, not sent empty.
    std::optional<std::string> customerId;
    std::optional<std::string> sentNotes;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const OrderFormSendCase& c, std::ostream* os) {
    *os << c.name;
}

class OrderFormSends : public OrderFormTest,
                       public ::testing::WithParamInterface<OrderFormSendCase> {};

TEST_P(OrderFormSends, TheChosenCustomerTheTrimmedNotesAndTheLines) {
    const OrderFormSendCase& c = GetParam();
    open();
    // Scanning p1 twice makes one line with quantity 2, and p2 gets its own, so three scans send
    // two items.
    form->addScannedProduct(orderFormProduct("p1", "Kalem", 10));
    form->addScannedProduct(orderFormProduct("p1", "Kalem", 10));
    form->addScannedProduct(orderFormProduct("p2", "Fiyatsız", std::nullopt));
    chooseCustomer(c.customer);
    writeNotes(c.notes);
    const QString id = form->orderId();  // the form goes once it closes
    save();
    ASSERT_TRUE(saved());
    EXPECT_TRUE(snackBarLog(&window).contains(u"Sipariş oluşturuldu."_qs));
    const Json sent = sentOrders().at(0);
    EXPECT_EQ(sent["id"], id.toStdString());
    // Asking with contains first turns a left-out field into nullopt, so an empty string sent in
    // its place would fail.
    EXPECT_EQ(sent.contains("customerId") ? std::optional<std::string>(sent["customerId"])
                                          : std::nullopt,
              c.customerId);
    EXPECT_EQ(sent.contains("notes") ? std::optional<std::string>(sent["notes"]) : std::nullopt,
              c.sentNotes);
    EXPECT_EQ(sent["businessId"], "b1");
    ASSERT_EQ(sent["items"].size(), 2u);
    EXPECT_EQ(sent["items"][0]["productId"], "p1");
    EXPECT_EQ(sent["items"][0]["quantity"], 2.0);
    EXPECT_EQ(sent["items"][0]["unitPrice"], 10.0);
    // The unpriced product is sent at 0 instead of being dropped, and with a VAT rate of 20
    // although the scan gave none.
    EXPECT_EQ(sent["items"][1]["unitPrice"], 0.0);
    EXPECT_EQ(sent["items"][1]["vatRate"], 20.0);
    // The created order is also put in the controller's list, under the id the form chose.
    EXPECT_EQ(orders.orders().items().at(0).id, id);
}

// Trimming takes the line break as well as the blanks, so "  Kapıda teslim \n" is sent as "Kapıda
// teslim"; blank notes and no notes both leave the key out.
INSTANTIATE_TEST_SUITE_P(
    Sends, OrderFormSends,
    ::testing::Values(
        OrderFormSendCase{"NoCustomerBlankNotes", 0, u"   "_qs, std::nullopt, std::nullopt},
        OrderFormSendCase{"NoCustomerNoNotes", 0, QString(), std::nullopt, std::nullopt},
        OrderFormSendCase{"CustomerAndNotes", 1, u"  Kapıda teslim \n"_qs, "cu1",
                          "Kapıda teslim"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(OrderFormTest, AnUnreachableServerKeepsTheFormWithItsLines) {
    open();
    form->addScannedProduct(orderFormProduct("p1", "Kalem", 10));
    chooseCustomer(1);
    // Stopped only after the form has loaded its customers, so the order is the first thing to
    // fail.
    server.stop();
    save();
    ASSERT_TRUE(shows(u"!Sipariş oluşturulamadı."_qs));
    ASSERT_TRUE(waitUntil([this] { return !form->isSubmitting(); }));
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(navigator->currentPage(), form);
    ASSERT_EQ(form->lines().size(), 1u);
    EXPECT_EQ(form->lines()[0].productId, u"p1"_qs);
    // A failed order leaves no trace outside the form: no entry in the list, no stored record and
    // no queued command. The form holds the only copy, which is why it must stay open with its
    // lines.
    EXPECT_TRUE(orders.orders().isEmpty());
    EXPECT_TRUE(storedIds(businessBox("orders")).empty());
    EXPECT_TRUE(commands(businessBox("sync_journal")).empty());
}

TEST_F(OrderFormTest, AFormWithoutLinesSendsNothing) {
    open();
    // The button is enabled even without lines; the check runs on the click and answers with a
    // message.
    save();
    ASSERT_TRUE(shows(u"!En az bir kalem eklemelisiniz."_qs));
    EXPECT_TRUE(sentOrders().empty());
    EXPECT_FALSE(result.has_value());
}

TEST_F(OrderFormTest, TheOrderPageReloadsWhenTheFormCreatedAnOrder) {
    // The page is handed the order and customer controllers but no sale controller. Registering
    // all three makes the form it opens work on the fixture's objects.
    Registry::ScopedOverride<OrderController> orderOverride{orders};
    Registry::ScopedOverride<SaleController> saleOverride{sales};
    Registry::ScopedOverride<CustomerController> customerOverride{customers};
    auto* page = new OrderPage(orders, customers);
    navigator->pushRoute(new OskendalePageRoute(page));
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    // Counted after the page's first load has ended, so a higher number later can only come from a
    // new one.
    const size_t lists = server.requestsTo("POST", "/order/grid").size();

    QCoro::Task<> opening = page->openForm();
    ASSERT_TRUE(waitUntil([this] {
        return qobject_cast<OrderFormScreen*>(navigator->currentPage()) != nullptr;
    }));
    // open() was not used here, so the pointer that save() and the waits rely on is set by hand.
    form = qobject_cast<OrderFormScreen*>(navigator->currentPage());
    ASSERT_TRUE(waitUntil([this] { return !form->isLoadingCustomers(); }));
    form->addScannedProduct(orderFormProduct("p1", "Kalem", 10));
    save();
    ASSERT_TRUE(waitUntil([this, page] { return navigator->currentPage() == page; }));
    // Waits for a new request and for its load to end, as the list is read right after.
    ASSERT_TRUE(waitUntil([this, lists, page] {
        return server.requestsTo("POST", "/order/grid").size() > lists && !page->isLoading();
    }));
    ASSERT_FALSE(orders.orders().isEmpty());
}

}  // namespace
