// The order page against the test application server with real boxes: the
// cards' texts, the sheet's lines and total, which of "Siparişi İptal Et" and
// "Sil" each role sees for each status, a cancel that cannot reach the server,
// and the offline list.

#include "screens/sales/order_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

#include "controllers/sales/customer_controller.h"
#include "controllers/sales/order_controller.h"
#include "support/gtest_printers.h"
#include "util/user_permissions.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "support/snack_bar_log.h"
#include "widgets/app_card.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_tag_badge.h"
#include "widgets/elided_label.h"
#include "widgets/sales/order_detail_sheet.h"

namespace {

// Builds an order as the server lists it. An empty status or date leaves the key out altogether,
// so tests can cover an order that lacks the field. `extra` is merged last and wins over the
// defaults: passing {"passive", true} replaces the false set here.
Json orderPageRow(const char* id, const char* status, const char* date, double total,
                  Json extra = Json::object()) {
    Json row{{"id", id},         {"corporationId", "c1"}, {"businessId", "b1"},
             {"passive", false}, {"totalAmount", total},  {"items", Json::array()}};
    if (*status) {
        row["status"] = status;
    }
    if (*date) {
        row["orderDate"] = date;
    }
    row.update(extra);
    return row;
}

// The line's id is derived from its name, so "Kalem" becomes "l-Kalem"; two lines of one order
// need different names to have different ids.
Json orderPageLine(const char* name, double quantity, double price) {
    return Json{{"id", std::string("l-") + name},
                {"productName", name},
                {"quantity", quantity},
                {"unitPrice", price}};
}

// The group claim that grants `role` in business b1, the same business the seeded rows belong to.
QString orderSalesGroup(const char* role) {
    return u"/BUSINESS_b1/SalesManager/%1"_qs.arg(QString::fromUtf8(role));
}

// The page is given references to controllers that are members here, so it must be gone before
// they are. Each test seeds the server or the box and sets the role first, then calls open(),
// because the page loads its list when it is shown.
class OrderPageTest : public OfflineFixture, public ScreenTestWindow {
protected:
    // Admin is the starting role, and a test that needs another calls grant() again before open().
    // Only customer cu1 is seeded, so any other customerId in an order stands for a customer who
    // cannot be found.
    OrderPageTest() : ScreenTestWindow(900, 700) {
        signIn();
        grant("Admin");
        server.seed("/customer", {Json{{"id", "cu1"},
                                       {"businessId", "b1"},
                                       {"name", "Ayşe Yılmaz"},
                                       {"passive", false}}});
    }
    // The members outlive this body, so the page is deleted while its controllers still exist, and
    // the events left over are processed before the controllers go too. A null page is fine to
    // delete.
    ~OrderPageTest() override {
        delete page;
        server.releaseHeld();
        QCoreApplication::processEvents();
    }

    // Replaces the whole permission set, so roles do not add up: after grant("Viewer") nothing of
    // Admin is left.
    void grant(const char* role) {
        session.currentPermissions = UserPermissions::fromClaims({orderSalesGroup(role)}, {});
    }

    // Returns once the first load is over. A timeout marks the test as failed but still returns
    // the page. The member is overwritten, so a test that opens twice has to delete the first page
    // itself.
    OrderPage* open() {
        page = show(new OrderPage(orders, customers));
        EXPECT_TRUE(waitUntil([this] { return !page->isLoading(); }));
        return page;
    }

    // Counts only cards that are visible relative to the window, so hidden ones do not reach the
    // comparisons.
    QList<AppCard*> cards() const {
        QList<AppCard*> shown;
        for (AppCard* card : window.findChildren<AppCard*>(QStringLiteral("orderCard"))) {
            if (card->isVisibleTo(&const_cast<QWidget&>(window))) {
                shown.append(card);
            }
        }
        return shown;
    }
    static QString textOf(QWidget* within, const char* name) {
        auto* label = within->findChild<ElidedLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Joins each card into "customer | subtitle | badge", so one comparison covers texts and
    // order, and section() can pick a single field. Every card must have a badge, as its text is
    // read without a null check.
    QStringList cardLines() const {
        QStringList lines;
        for (AppCard* card : cards()) {
            lines.append(textOf(card, "orderCustomer") + u" | " + textOf(card, "orderSubtitle") +
                         u" | " + card->findChild<AppTagBadge*>()->text());
        }
        return lines;
    }

    // Taps the card at `index` and waits for its sheet.
    OrderDetailSheet* openSheet(int index) {
        // The coroutine starts at once and is still under way while the sheet is open, so its task
        // is kept in the fixture rather than dropped at the end of this call.
        sheetTask.emplace(page->openSheet(index));
        return waitForDialog<OrderDetailSheet>();
    }
    // Null when the sheet has no such button, which is how the tests read what a role is offered.
    static QAbstractButton* button(QWidget* sheet, const char* name) {
        return sheet->findChild<QAbstractButton*>(QString::fromLatin1(name));
    }

    // Each controller refers to the service declared above it, so these pairs must keep their
    // order.
    OrderService orderService;
    OrderController orders{orderService};
    CustomerService customerService;
    CustomerController customers{customerService};
    OrderPage* page = nullptr;
    std::optional<QCoro::Task<>> sheetTask;
};

// The rows are seeded out of order and come back by date: 7, 6 and 5 March, then o2, which has no
// date. o3 names an unknown customer and reads "Müşteri", while o2 names none and reads "Müşteri
// seçilmedi". Without a date the subtitle starts at its separator, and without a status the badge
// says "Beklemede".
TEST_F(OrderPageTest, CardsShowTheCustomerDateTotalAndStatusNewestFirst) {
    server.seed("/order",
                {orderPageRow("o1", "RESERVED", "2024-03-05T10:00:00", 125.5, {{"customerId", "cu1"}}),
                 orderPageRow("o2", "", "", 1234.5),
                 orderPageRow("o3", "CANCELLED", "2024-03-07T09:00:00", 0,
                              {{"customerId", "gone"}}),
                 orderPageRow("o4", "FULFILLED", "2024-03-06T09:00:00", 10,
                              {{"customerId", "cu1"}})});
    open();
    EXPECT_EQ(cardLines(), (QStringList{
                               u"Müşteri | 07.03.2024 · 0,00 ₺ | İptal"_qs,
                               u"Ayşe Yılmaz | 06.03.2024 · 10,00 ₺ | Karşılandı"_qs,
                               u"Ayşe Yılmaz | 05.03.2024 · 125,50 ₺ | Rezerve"_qs,
                               u"Müşteri seçilmedi |  · 1.234,50 ₺ | Beklemede"_qs,
                           }));
}

TEST_F(OrderPageTest, AnEmptyListOffersANewOrderToEditorsOnly) {
    grant("Editor");
    open();
    EXPECT_TRUE(cards().isEmpty());
    auto* empty = window.findChild<AppEmptyState*>(QStringLiteral("orderEmpty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->messageLabel()->text(), u"Sipariş bulunamadı."_qs);
    EXPECT_NE(window.findChild<QAbstractButton*>(QStringLiteral("newOrderButton")), nullptr);

    // The search below covers the whole window, so the editor's page and its button have to go
    // before the viewer's page is built.
    delete page;
    page = nullptr;
    grant("Viewer");
    open();
    // findChild also finds hidden widgets, so null means that the button was not built for a
    // viewer, not just hidden.
    EXPECT_EQ(window.findChild<QAbstractButton*>(QStringLiteral("newOrderButton")), nullptr);
}

TEST_F(OrderPageTest, TheSheetShowsEachLineWithItsAmountAndTheServersTotal) {
    // The third line has only an id and must still give a row, with no name and zero for quantity
    // and amount. The amounts are quantity times price, 2 × 10 = 20 and 2,5 × 4 = 10, so the rows
    // add up to 30 while the order says 999.
    Json lines = Json::array({orderPageLine("Kalem", 2, 10), orderPageLine("Peynir", 2.5, 4),
                              Json{{"id", "l3"}}});
    server.seed("/order", {orderPageRow("o1", "RESERVED", "2024-03-05T10:00:00", 999,
                                        {{"customerId", "cu1"},
                                         {"notes", "Kapıda teslim"},
                                         {"items", lines}})});
    open();
    OrderDetailSheet* sheet = openSheet(0);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(textOf(sheet, "orderSheetCustomer"), u"Ayşe Yılmaz"_qs);
    EXPECT_EQ(textOf(sheet, "orderSheetNotes"), u"Kapıda teslim"_qs);
    QStringList rows;
    for (QWidget* row : sheet->findChildren<QWidget*>(QStringLiteral("orderSheetLine"))) {
        rows.append(textOf(row, "orderSheetLineName") + u" = " +
                    textOf(row, "orderSheetLineAmount"));
    }
    EXPECT_EQ(rows, (QStringList{u"Kalem × 2 = 20,00 ₺"_qs, u"Peynir × 2,5 = 10,00 ₺"_qs,
                                 u" × 0 = 0,00 ₺"_qs}));
    // The server's total, not the sum of the rows.
    EXPECT_EQ(textOf(sheet, "orderSheetTotal"), u"999,00 ₺"_qs);
}

// One row of the table below. `name` becomes the test's suffix, so it must be unique and made of
// letters, digits or underscores. An empty status means an order without that field.
struct OrderSheetButtonsCase {
    const char* name;
    const char* role;
    const char* status;
    bool cancels;
    bool deletes;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of the struct; a
// failure then names the case instead of dumping its bytes.
void PrintTo(const OrderSheetButtonsCase& c, std::ostream* os) {
    *os << c.name;
}

class OrderSheetButtons : public OrderPageTest,
                          public ::testing::WithParamInterface<OrderSheetButtonsCase> {};

TEST_P(OrderSheetButtons, FollowTheStatusAndTheRole) {
    const OrderSheetButtonsCase& c = GetParam();
    grant(c.role);
    server.seed("/order", {orderPageRow("o1", c.status, "2024-03-05T10:00:00", 5)});
    open();
    OrderDetailSheet* sheet = openSheet(0);
    ASSERT_NE(sheet, nullptr);
    // Both checks compare presence with the expected flag, so a button too many fails just like a
    // missing one.
    EXPECT_EQ(button(sheet, "orderCancel") != nullptr, c.cancels);
    EXPECT_EQ(button(sheet, "orderDelete") != nullptr, c.deletes);
}

// In these rows cancelling takes an editor or admin and a PENDING or RESERVED order, while
// deleting depends on the admin role alone. An order without status cannot be cancelled, although
// its card reads "Beklemede" like a waiting one.
INSTANTIATE_TEST_SUITE_P(
    StatusAndRole, OrderSheetButtons,
    ::testing::Values(OrderSheetButtonsCase{"PendingEditor", "Editor", "PENDING", true, false},
                      OrderSheetButtonsCase{"ReservedEditor", "Editor", "RESERVED", true, false},
                      OrderSheetButtonsCase{"ReservedAdmin", "Admin", "RESERVED", true, true},
                      OrderSheetButtonsCase{"FulfilledAdmin", "Admin", "FULFILLED", false, true},
                      OrderSheetButtonsCase{"CancelledEditor", "Editor", "CANCELLED", false, false},
                      OrderSheetButtonsCase{"NoStatusAdmin", "Admin", "", false, true},
                      OrderSheetButtonsCase{"PendingViewer", "Viewer", "PENDING", false, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(OrderPageTest, ACancelThatCannotReachTheServerKeepsTheSheetOpenAndJournalsNothing) {
    server.seed("/order", {orderPageRow("o1", "RESERVED", "2024-03-05T10:00:00", 5)});
    open();
    OrderDetailSheet* sheet = openSheet(0);
    ASSERT_NE(sheet, nullptr);
    // Read before the click, so that the comparison at the end shows the failed cancel left the
    // boxed order as it was.
    const auto boxed = stored(businessBox("orders"), u"o1"_qs);
    // Stopped only now: the list and the sheet were loaded online, and the cancel is the request
    // that fails.
    server.stop();
    button(sheet, "orderCancel")->click();
    ASSERT_TRUE(waitUntil([this] { return snackBarLog(&window).contains(u"!Sipariş iptal edilemedi."_qs); }));
    EXPECT_EQ(topDialog<OrderDetailSheet>(), sheet);
    EXPECT_FALSE(sheet->isDismissed());
    // A cancel is not queued for a later sync, so an order that could not be cancelled now is not
    // cancelled behind the user's back later.
    EXPECT_TRUE(commands(businessBox("sync_journal")).empty());
    EXPECT_EQ(stored(businessBox("orders"), u"o1"_qs), boxed);
    // Takes the third field, the badge. value(0) yields an empty string for an empty list, so a
    // missing card fails the check instead of crashing.
    EXPECT_EQ(cardLines().value(0).section(u" | "_qs, 2), u"Rezerve"_qs);
}

TEST_F(OrderPageTest, ACancelledOrderClosesTheSheetAndShowsItsNewStatus) {
    server.seed("/order", {orderPageRow("o1", "RESERVED", "2024-03-05T10:00:00", 5)});
    // The answer carries the whole order with its new status, which the card must show in the end.
    server.script("POST", "/order/o1/cancel",
                  ScriptedResponse::json(200, orderPageRow("o1", "CANCELLED",
                                                           "2024-03-05T10:00:00", 5)));
    open();
    OrderDetailSheet* sheet = openSheet(0);
    ASSERT_NE(sheet, nullptr);
    button(sheet, "orderCancel")->click();
    ASSERT_TRUE(waitUntil([this] { return topDialog<OrderDetailSheet>() == nullptr; }));
    EXPECT_TRUE(snackBarLog(&window).contains(u"Sipariş iptal edildi."_qs));
    EXPECT_TRUE(server.requestsTo("POST", "/order/o1/cancel").at(0).body.empty());
    // The list is drawn again after the sheet has gone.
    const QStringList cancelled{u"Müşteri seçilmedi | 05.03.2024 · 5,00 ₺ | İptal"_qs};
    EXPECT_TRUE(waitUntil([&] { return cardLines() == cancelled; })) << cardLines().join(u'\n').toStdString();
}

TEST_F(OrderPageTest, OfflineTheListComesFromTheBoxNewestFirst) {
    // Written straight to the box and out of order. o4 would come second by date, but it is
    // passive and must not be listed.
    putStored(businessBox("orders"),
              {orderPageRow("o1", "RESERVED", "2024-03-01T10:00:00", 1),
               orderPageRow("o2", "PENDING", "2024-03-09T10:00:00", 2),
               orderPageRow("o3", "RESERVED", "2024-03-05T10:00:00", 3),
               orderPageRow("o4", "RESERVED", "2024-03-08T10:00:00", 4, {{"passive", true}})});
    server.stop();
    open();
    QStringList totals;
    // The middle field holds date and total. The totals repeat the row numbers, so 2, 3, 1 reads
    // as o2, o3, o1.
    for (const QString& line : cardLines()) {
        totals.append(line.section(u" | "_qs, 1, 1));
    }
    EXPECT_EQ(totals, (QStringList{u"09.03.2024 · 2,00 ₺"_qs, u"05.03.2024 · 3,00 ₺"_qs,
                                   u"01.03.2024 · 1,00 ₺"_qs}));
}

}  // namespace
