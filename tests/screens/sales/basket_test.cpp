// The basket shared by the point of sale and the order form, driven through
// its lookup row and its line rows against the test server: repeated
// products merge, equipment goes in once, a missing price counts 0, and each
// keystroke either parses or keeps the line's value.

#include "controllers/sales/basket.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "controllers/sales/sale_controller.h"
#include "screens/sales/product_lookup.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/screen_window.h"
#include "support/snack_bar_log.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/elided_label.h"
#include "widgets/sales/basket_view.h"

namespace {

const Json kPen{{"productId", "p1"}, {"name", "Kalem"}, {"salePrice", 12.5}};
// The ASSET type is what makes this product equipment: its quantity is locked at 1 and a second
// scan is refused with a notice.
const Json kDrill{
    {"productType", "ASSET"}, {"productId", "a1"}, {"name", "Matkap"}, {"salePrice", 1500}};
// Has no salePrice on purpose, for the cases where a missing price counts as 0.
const Json kEraser{{"productId", "p2"}, {"name", "Silgi"}};

// The lookup, the rows and the total row all work on the one `basket`. Tests put products in
// through the lookup, edit them through the row fields, and check both the basket's values and the
// texts shown.
class BasketFixture : public OfflineFixture, public ScreenTestWindow {
protected:
    BasketFixture() : ScreenTestWindow(700, 900) {
        signIn();
        // The layout makes the three widgets children of the window, which then owns them; the
        // members are plain pointers for access.
        auto* column = new QVBoxLayout(&window);
        lookup = new ProductLookup(controller, basket);
        view = new BasketView(basket, u"Sepet boş."_qs);
        total = new BasketTotalRow(basket);
        column->addWidget(lookup);
        column->addWidget(view);
        column->addWidget(total);
        QCoreApplication::processEvents();
    }

    // The product as the server's answer to the next lookup, typed and sent with Enter.
    void enter(const Json& product) {
        // The answer has to be scripted before Enter is pressed, since the key press sends the
        // request.
        server.script("GET", "/sale/scan", ScriptedResponse::json(200, product));
        // The server's log grows over the whole test, so the wait below compares with this count;
        // otherwise a request from an earlier call would satisfy it.
        const std::size_t before = server.requestsTo("GET", "/sale/scan").size();
        QLineEdit* code = lookup->codeField()->lineEdit();
        code->setText(QString::fromStdString(product.value("productId", "x")));
        QTest::keyClick(code, Qt::Key_Return);
        // Both conditions are needed: isScanning() is also false before the request has started. A
        // failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_TRUE(waitUntil([&] {
            return server.requestsTo("GET", "/sale/scan").size() > before &&
                   !controller.isScanning();
        }));
        QCoreApplication::processEvents();
    }
    // Looks the row up by the line's key rather than its position, so it still finds the right one
    // after other lines are removed. A name that matches no field gives null.
    AppFormField* field(const BasketLine& line, const char* name) const {
        return view->row(line.key)->findChild<AppFormField*>(QString::fromLatin1(name));
    }
    // Types `text` into the field key by key, as a user would.
    static void type(AppFormField* into, const QString& text) {
        QTest::keyClicks(into->lineEdit(), text);
    }
    // Select and Backspace go through the line edit as a user's edit; setText() would not emit
    // textEdited.
    static void empty(AppFormField* field) {
        QLineEdit* line = field->lineEdit();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
    }

    SaleService service;
    SaleController controller{service};
    Basket basket;
    ProductLookup* lookup = nullptr;
    BasketView* view = nullptr;
    BasketTotalRow* total = nullptr;
};

// One run of scans and what the basket shows afterwards. The field texts describe the first line
// only, while `total` covers all lines.
struct BasketAddCase {
    const char* name;
    std::vector<Json> entered;
    std::size_t lines;
    QString quantity;
    QString price;
    QString vat;
    QString total;
    // False for equipment, whose quantity field is disabled.
    bool quantityEditable;
    QStringList notices;
};

class BasketAddTest : public BasketFixture, public testing::WithParamInterface<BasketAddCase> {};

TEST_P(BasketAddTest, ProductsGoIntoTheBasket) {
    const BasketAddCase& c = GetParam();
    for (const Json& product : c.entered) {
        enter(product);
    }
    // Has to stop the test on a mismatch, because front() on an empty basket is undefined.
    ASSERT_EQ(basket.lines().size(), c.lines);
    const BasketLine& line = basket.lines().front();
    EXPECT_EQ(field(line, "basketQuantity")->text(), c.quantity);
    EXPECT_EQ(field(line, "basketPrice")->text(), c.price);
    EXPECT_EQ(field(line, "basketVat")->text(), c.vat);
    EXPECT_EQ(field(line, "basketQuantity")->isEnabled(), c.quantityEditable);
    EXPECT_EQ(total->amountLabel()->text(), c.total);
    EXPECT_EQ(snackBarLog(&window), c.notices);
    // A found code leaves the field.
    EXPECT_EQ(lookup->codeField()->text(), QString());
    EXPECT_FALSE(view->emptyState()->isVisibleTo(view));
}

// The pen scanned three times becomes one line, 3 × 12,5 = 37,50. The drill scanned twice stays at
// 1 and leaves one notice. In TwoProducts the pen merges although the eraser came in between: 2 ×
// 12,5 plus 1 × 0 gives 25,00. No product carries a VAT rate, so each line shows the default of
// 20.
INSTANTIATE_TEST_SUITE_P(
    Basket, BasketAddTest,
    testing::Values(
        BasketAddCase{"StockItemThrice",
                      {kPen, kPen, kPen},
                      1,
                      u"3"_qs,
                      u"12,5"_qs,
                      u"20"_qs,
                      u"37,50 ₺"_qs,
                      true,
                      {}},
        BasketAddCase{"EquipmentTwice",
                      {kDrill, kDrill},
                      1,
                      u"1"_qs,
                      u"1.500"_qs,
                      u"20"_qs,
                      u"1.500,00 ₺"_qs,
                      false,
                      {u"!Bu demirbaş zaten sepette."_qs}},
        BasketAddCase{
            "NoPrice", {kEraser}, 1, u"1"_qs, u"0"_qs, u"20"_qs, u"0,00 ₺"_qs, true, {}},
        BasketAddCase{"TwoProducts",
                      {kPen, kEraser, kPen},
                      2,
                      u"2"_qs,
                      u"12,5"_qs,
                      u"20"_qs,
                      u"25,00 ₺"_qs,
                      true,
                      {}}),
    [](const auto& param) { return std::string(param.param.name); });

// `typed` is entered key by key, so the expected quantity is the one left by the last prefix that
// was accepted.
struct KeystrokeCase {
    const char* name;
    QString typed;
    double quantity;  // after a 7 was typed and the field emptied
    QString total;    // at a price of 10
};

class BasketKeystrokeTest : public BasketFixture,
                            public testing::WithParamInterface<KeystrokeCase> {};

// The new line starts at quantity 1. Typing 7 and emptying the field leaves 7 in the basket, so a
// case that never parses ends at 7 and not at the initial 1.
TEST_P(BasketKeystrokeTest, EachKeystrokeParsesOrKeepsTheValue) {
    const KeystrokeCase& c = GetParam();
    enter(Json{{"productId", "p9"}, {"name", "Defter"}, {"salePrice", 10}});
    const BasketLine& line = basket.lines().front();
    AppFormField* quantity = field(line, "basketQuantity");
    empty(quantity);
    type(quantity, u"7"_qs);
    empty(quantity);
    type(quantity, c.typed);
    // Read from the basket, not from the field, since the two may differ: after "2x" the field
    // shows the letter and the basket holds 2.
    EXPECT_EQ(basket.lines().front().quantity, c.quantity);
    EXPECT_EQ(total->amountLabel()->text(), c.total);
    // The field keeps what was typed, parsed or not.
    EXPECT_EQ(quantity->text(), c.typed);
}

INSTANTIATE_TEST_SUITE_P(
    Basket, BasketKeystrokeTest,
    testing::Values(KeystrokeCase{"One", u"1"_qs, 1, u"10,00 ₺"_qs},
                    KeystrokeCase{"OneComma", u"1,"_qs, 1, u"10,00 ₺"_qs},
                    KeystrokeCase{"CommaDecimal", u"1,5"_qs, 1.5, u"15,00 ₺"_qs},
                    KeystrokeCase{"Grouped", u"1.500"_qs, 1500, u"15.000,00 ₺"_qs},
                    KeystrokeCase{"GroupedWithDecimals", u"1.234,5"_qs, 1234.5, u"12.345,00 ₺"_qs},
                    KeystrokeCase{"PointDecimal", u"1.5"_qs, 1.5, u"15,00 ₺"_qs},
                    KeystrokeCase{"Emptied", u""_qs, 7, u"70,00 ₺"_qs},
                    KeystrokeCase{"Negative", u"-2"_qs, -2, u"-20,00 ₺"_qs},
                    KeystrokeCase{"Exponent", u"1e2"_qs, 100, u"1.000,00 ₺"_qs},
                    KeystrokeCase{"Blanks", u" 4 "_qs, 4, u"40,00 ₺"_qs},
                    KeystrokeCase{"Letters", u"2x"_qs, 2, u"20,00 ₺"_qs},
                    // Past what the total can hold the last value that fitted stays.
                    KeystrokeCase{"BeyondTheTotal", u"1e300"_qs, 1e30,
                                  u"10.000.000.000.000.000.000.000.000.000.000,00 ₺"_qs}),
    [](const auto& param) { return std::string(param.param.name); });

// The pen is scanned twice, so the quantity is 2 and the total 2 × 0,1 = 0,20. The VAT rate of 8
// is stored on the line but adds nothing to that amount.
TEST_F(BasketFixture, PriceAndVatFollowTheirKeystrokesAndVatStaysOutOfTheTotal) {
    enter(kPen);
    enter(kPen);
    const BasketLine& line = basket.lines().front();
    empty(field(line, "basketPrice"));
    type(field(line, "basketPrice"), u"0.1"_qs);
    empty(field(line, "basketVat"));
    type(field(line, "basketVat"), u"8"_qs);
    EXPECT_EQ(basket.lines().front().unitPrice, 0.1);
    EXPECT_EQ(basket.lines().front().vatRate, 8.0);
    // Compared as Decimal, so the sum must be exactly 0.2 and not merely look like it once rounded
    // to two places.
    EXPECT_EQ(basket.total(), Decimal::fromDouble(0.2));
    EXPECT_EQ(total->amountLabel()->text(), u"0,20 ₺"_qs);
}

// The pen is removed from in front of the eraser, which moves the eraser from index 1 to 0. Its
// half-typed text must move with it rather than stay at the old position or be written anew from
// the value.
TEST_F(BasketFixture, ATextStaysWithItsLineWhenAnotherLineGoes) {
    enter(kPen);
    enter(kEraser);
    enter(kDrill);
    // Copied by value, because after the removal index 1 holds the drill.
    const std::uint64_t eraserKey = basket.lines().at(1).key;
    AppFormField* eraserQuantity = field(basket.lines().at(1), "basketQuantity");
    empty(eraserQuantity);
    // "2," parses to 2 but differs from the "2" the row would write itself, so the comma shows
    // whether the typed text survived.
    type(eraserQuantity, u"2,"_qs);

    view->row(basket.lines().front().key)
        ->findChild<AppIconAction*>(u"basketRemove"_qs)
        ->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(basket.lines().size(), 2u);
    EXPECT_EQ(basket.lines().front().key, eraserKey);
    EXPECT_EQ(field(basket.lines().front(), "basketQuantity")->text(), u"2,"_qs);
    EXPECT_EQ(field(basket.lines().at(1), "basketQuantity")->text(), u"1"_qs);
    EXPECT_EQ(basket.lines().front().quantity, 2.0);
    // Two erasers at 0 plus one drill at 1.500.
    EXPECT_EQ(total->amountLabel()->text(), u"1.500,00 ₺"_qs);

    // A repeated scan writes the raised quantity into the line's field.
    enter(kEraser);
    // The quantity goes from 2 to 3, and this time the typed "2," is replaced, because the value
    // changed from outside the field.
    EXPECT_EQ(field(basket.lines().front(), "basketQuantity")->text(), u"3"_qs);

    // Goes over a copy, since remove() changes the very list that would otherwise be iterated.
    for (const BasketLine& line : std::vector<BasketLine>(basket.lines())) {
        basket.remove(line.key);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->emptyState()->isVisibleTo(view));
}

// The code is trimmed for the request and the notice, but the field keeps its blanks, so the user
// can correct what was typed.
TEST_F(BasketFixture, ACodeNotFoundStaysInTheFieldAndTheBasketStaysAsItWas) {
    server.script("GET", "/sale/scan", ScriptedResponse::json(404, Json::object()));
    QLineEdit* code = lookup->codeField()->lineEdit();
    code->setText(u"  8690 "_qs);
    QTest::keyClick(code, Qt::Key_Return);
    // The notice is the last visible effect of the failed lookup, so waiting for it also covers
    // the request.
    ASSERT_TRUE(waitUntil([&] { return !snackBarLog(&window).isEmpty(); }));
    EXPECT_EQ(server.lastRequest().target, "/sale/scan?code=8690");
    EXPECT_EQ(snackBarLog(&window), QStringList{u"!Ürün bulunamadı: 8690"_qs});
    EXPECT_EQ(code->text(), u"  8690 "_qs);
    EXPECT_TRUE(basket.isEmpty());

    // A blank code asks nothing.
    server.clearLog();
    // Enter and the search button are both tried on blanks only; the log was just cleared, so any
    // request in it would come from one of them.
    code->setText(u"   "_qs);
    QTest::keyClick(code, Qt::Key_Return);
    lookup->searchAction()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests().empty());
}

// Needs no window or server. The lines are compared as JSON, so whatever toJson() writes has to
// survive the way into the basket and back.
TEST(BasketLines, SaleAndOrderLinesComeBackAsTheyWent) {
    Basket basket;
    SaleItem sold = SaleItem::create({.productType = u"STOCK"_qs,
                                      .productId = u"p1"_qs,
                                      .productName = u"Kalem"_qs,
                                      .unitPrice = 2.5});
    // Set after create(), so that the item carries more than the basket's rows let a user edit.
    sold.saleId = u"s1"_qs;
    sold.lineTotal = 30;
    basket.setLines(std::vector<SaleItem>{sold});
    ASSERT_EQ(basket.saleItems().size(), 1u);
    EXPECT_EQ(basket.saleItems().front().toJson(), sold.toJson());

    OrderItem ordered = OrderItem::create({.productId = u"p2"_qs, .unitPrice = 4});
    ordered.orderId = u"o1"_qs;
    // setLines() replaces the content: the sale line from above is gone and only the one order
    // line comes back.
    basket.setLines(std::vector<OrderItem>{ordered});
    ASSERT_EQ(basket.orderItems().size(), 1u);
    EXPECT_EQ(basket.orderItems().front().toJson(), ordered.toJson());
}

}  // namespace
