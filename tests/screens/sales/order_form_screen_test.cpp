// The order form against the test application server with real boxes.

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

QCoro::Task<> awaitOrderFormPush(AppNavigator* navigator, PageRoute* route,
                                 std::optional<QVariant>* result) {
    *result = co_await navigator->push(route);
}

class OrderFormTest : public OfflineFixture, public ScreenTestWindow {
protected:
    OrderFormTest() : ScreenTestWindow(900, 800) {
        signIn();
        session.currentPermissions =
            UserPermissions::fromClaims({u"/BUSINESS_b1/SalesManager/Admin"_qs}, {});
        server.seed("/customer", {Json{{"id", "cu1"},
                                       {"businessId", "b1"},
                                       {"name", "Ayşe Yılmaz"},
                                       {"passive", false}}});
        navigator = show(new AppNavigator(new QWidget));
    }
    ~OrderFormTest() override {
        server.releaseHeld();
        delete navigator;
        QCoreApplication::processEvents();
    }

    // Pushes a form as the order page does and waits for its customers.
    OrderFormScreen* open() {
        form = new OrderFormScreen(orders, sales, customers);
        pushed.emplace(awaitOrderFormPush(navigator, new OskendalePageRoute(form), &result));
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
        ASSERT_TRUE(button->isEnabled());
        button->click();
    }
    bool saved() { return waitUntil([this] { return result.has_value(); }); }
    bool shows(const QString& bar) {
        return waitUntil([this, bar] { return snackBarLog(&window).contains(bar); });
    }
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
    std::optional<QVariant> result;
    std::optional<QCoro::Task<>> pushed;
};

TEST_F(OrderFormTest, AFormWithoutLinesSendsNothing) {
    open();
    save();
    ASSERT_TRUE(shows(u"!En az bir kalem eklemelisiniz."_qs));
    EXPECT_TRUE(sentOrders().empty());
    EXPECT_FALSE(result.has_value());
}

}  // namespace
