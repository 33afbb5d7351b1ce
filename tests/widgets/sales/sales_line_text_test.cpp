// Sale and order line texts: exact products, and figures beyond what Decimal
// holds still written instead of thrown.

#include "widgets/sales/sales_line_text.h"

#include <gtest/gtest.h>

#include <optional>

#include "models/sales/order.h"
#include "support/gtest_printers.h"
#include "util/turkish_format.h"
#include "widgets/sales/order_texts.h"

namespace {

// An empty lineTotal asks for quantity times unitPrice; the other two may be missing as well.
struct LineCase {
    std::optional<double> lineTotal;
    std::optional<double> quantity;
    std::optional<double> unitPrice;
    const char* text;
};

TEST(SalesLineText, TheLineTotalElseTheExactProductAsMoney) {
    // A given total wins over the product, so 1125.5 stands although 3 × 1 is 3. A missing
    // quantity counts as zero. The exact product 0.435 rounds up to 0,44.
    const LineCase rows[] = {
        {1125.5, 3, 1, "1.125,50 ₺"},
        {std::nullopt, 3, 0.145, "0,44 ₺"},  // the doubles' product gives 0,43
        {std::nullopt, 2.5, 12, "30,00 ₺"},
        {std::nullopt, std::nullopt, 12, "0,00 ₺"},
        {std::nullopt, 1e20, 1e20, "1e+40 ₺"},
        {1e39, 1, 1, "1e+39 ₺"},
    };
    for (const LineCase& row : rows) {
        EXPECT_EQ(salesLineAmountText(row.lineTotal, row.quantity, row.unitPrice),
                  QString::fromUtf8(row.text))
            << row.text;
        // The order item is built without a line total, so it can match just the rows that have
        // none.
        if (!row.lineTotal) {
            const OrderItem item{.quantity = row.quantity, .unitPrice = row.unitPrice};
            EXPECT_EQ(OrderTexts::lineAmountText(item), QString::fromUtf8(row.text)) << row.text;
        }
    }
}

TEST(SalesLineText, AProductTooFineForDecimalIsTheDoublesProduct) {
    // Both fit, but their exact product has more digits than Decimal holds.
    const double quantity = 0.12345678901234568;
    const double price = 1.2345678901234568e23;
    // The fallback must equal the money text of the plain double product, so the loss of exactness
    // is accepted rather than thrown.
    EXPECT_EQ(salesLineAmountText(std::nullopt, quantity, price),
              TurkishFormat::money(quantity * price));
}

TEST(SalesLineText, AmountsAndQuantitiesBeyondDecimalAreWrittenNotThrown) {
    EXPECT_EQ(salesAmountText(4400), u"4.400,00 ₺");
    EXPECT_EQ(salesAmountText(std::nullopt), u"0,00 ₺");
    // The sign survives the switch to exponent form.
    EXPECT_EQ(salesAmountText(-2e39), u"-2e+39 ₺");
    EXPECT_EQ(OrderTexts::moneyText(1e40), u"1e+40 ₺");
    // Quantities drop needless decimals, unlike amounts, which keep two.
    EXPECT_EQ(salesQuantityText(2.5), u"2,5");
    EXPECT_EQ(salesQuantityText(3), u"3");
    EXPECT_EQ(salesQuantityText(1e39), u"1e+39");
    // With the order's other fields left empty, the separator still comes before the amount.
    EXPECT_EQ(OrderTexts::subtitle(Order{.totalAmount = 1e39}), u" · 1e+39 ₺");
}

}  // namespace
