// The demo world's application server answers what the sales and equipment
// screens call beyond plain records, as the real one does: completing a sale,
// the product lookup, cancelling an order and the equipment lookup, driven
// through the services the screens use.

#include <gtest/gtest.h>

#include "services/assets/asset_service.h"
#include "services/sales/order_service.h"
#include "services/sales/sale_service.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/http/api_exception.h"

namespace {

// Seeds one piece of equipment and two stock items before each test; sales and orders are seeded
// by the tests that need them.
class SalesRoutesTest : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        server.seed("/asset", {{{"id", "as-kasa"}, {"businessId", "b1"}, {"name", "Yazar Kasa"},
                                {"serialNumber", "SN-77"}, {"assetTag", "DMR-0001"},
                                {"purchaseValue", 4250.0}}});
        // The second item belongs to b2, so its barcode must not be found from b1. The first has
        // 4.5 in stock with 2 reserved, leaving 2.5 available.
        server.seed("/inventory-item",
                    {{{"id", "it-un"}, {"businessId", "b1"}, {"name", "Un"}, {"barcode", "869001"},
                      {"sku", "UN-550"}, {"currentQuantity", 4.5}, {"reservedQuantity", 2}},
                     {{"id", "it-seker"}, {"businessId", "b2"}, {"name", "Şeker"},
                      {"barcode", "869002"}}});
    }

    // The status of the refusal `call` ends with; 0 when it succeeds.
    template <typename Task>
    int refusalOf(Task call) {
        // Only an ApiException is turned into a status; any other exception escapes and fails the
        // test. The task is moved because it is run once and its result dropped.
        try {
            runCoroutine(std::move(call));
        } catch (const ApiException& error) {
            return error.statusCode();
        }
        return 0;
    }

    SaleService sales;
    OrderService orders;
    AssetService assets;
};

TEST_F(SalesRoutesTest, CompletingADraftNumbersAndTotalsItOnce) {
    server.seed("/sale", {{{"id", "s1"}, {"businessId", "b1"}, {"status", "DRAFT"},
                           {"saleDate", "2026-12-15T10:00:00.000"},
                           {"items", {{{"id", "l1"}, {"quantity", 10}, {"unitPrice", 8.5}},
                                      {{"id", "l2"}, {"quantity", 4.5}, {"unitPrice", 9}}}}}});
    const Sale completed = runCoroutine(sales.complete(u"s1"_qs));
    EXPECT_EQ(completed.status, u"COMPLETED"_qs);
    // 10 x 8.5 is 85 and 4.5 x 9 is 40.5, together 125.5. These values are exact in binary, so
    // comparing doubles for equality holds.
    EXPECT_EQ(completed.totalAmount, 125.5);
    EXPECT_EQ(completed.saleNumber, u"S-2026-0001"_qs);
    // An ASSERT, since the next line indexes the second item and must not run on a shorter list.
    ASSERT_EQ(completed.items.size(), 2u);
    EXPECT_EQ(completed.items[1].lineTotal, 40.5);
    // Reads the server's own record, showing that the new status was stored and not merely
    // answered.
    EXPECT_EQ(server.records("/sale").at(0)["status"], "COMPLETED");

    // The sale is no longer a DRAFT after the first call, hence 400; an id that was never seeded
    // gives 404 instead.
    EXPECT_EQ(refusalOf(sales.complete(u"s1"_qs)), 400) << "a sale is completed once";
    EXPECT_EQ(refusalOf(sales.complete(u"yok"_qs)), 404);
}

TEST_F(SalesRoutesTest, TheLookupFindsEquipmentAndStockOfTheBusinessByAnyOfTheirCodes) {
    struct Row {
        const char* code;
        std::optional<QString> type;  // none: not found
        std::optional<QString> id;
    };
    // The hits go by serial number, asset tag, barcode, sku and plain id. The misses are the item
    // of b2 and "SN 77", whose space is not taken for the hyphen of "SN-77".
    const std::vector<Row> rows{
        {"SN-77", u"ASSET"_qs, u"as-kasa"_qs},   {"DMR-0001", u"ASSET"_qs, u"as-kasa"_qs},
        {"869001", u"STOCK"_qs, u"it-un"_qs},    {"UN-550", u"STOCK"_qs, u"it-un"_qs},
        {"it-un", u"STOCK"_qs, u"it-un"_qs},     {"869002", std::nullopt, std::nullopt},
        {"SN 77", std::nullopt, std::nullopt}};
    for (const Row& row : rows) {
        const auto product = runCoroutine(sales.scan(QString::fromUtf8(row.code)));
        EXPECT_EQ(product.has_value(), row.type.has_value()) << row.code;
        // Both sides are checked so that a wrong hit or miss, already reported above, does not
        // dereference an empty optional and the remaining rows still run.
        if (product && row.type) {
            EXPECT_EQ(product->productType, row.type) << row.code;
            EXPECT_EQ(product->productId, row.id) << row.code;
        }
    }
    const auto flour = runCoroutine(sales.scan(u"869001"_qs));
    ASSERT_TRUE(flour);
    EXPECT_EQ(flour->availableQuantity, 2.5) << "what is reserved is not available";
    const auto till = runCoroutine(assets.findByCode(u"DMR-0001"_qs));
    ASSERT_TRUE(till);
    EXPECT_EQ(till->name, u"Yazar Kasa"_qs);
    // The same barcode found a STOCK product through the sales lookup, but the equipment lookup
    // answers empty for it.
    EXPECT_FALSE(runCoroutine(assets.findByCode(u"869001"_qs))) << "stock is no equipment";
}

TEST_F(SalesRoutesTest, OnlyPendingOrReservedOrdersAreCancelled) {
    server.seed("/order", {{{"id", "o1"}, {"businessId", "b1"}, {"status", "RESERVED"}},
                           {{"id", "o2"}, {"businessId", "b1"}, {"status", "FULFILLED"}}});
    const Order cancelled = runCoroutine(orders.cancel(u"o1"_qs));
    EXPECT_EQ(cancelled.status, u"CANCELLED"_qs);
    // The first call left o1 CANCELLED, which is itself a status that cannot be cancelled, so
    // repeating the call is refused.
    EXPECT_EQ(refusalOf(orders.cancel(u"o1"_qs)), 400);
    EXPECT_EQ(refusalOf(orders.cancel(u"o2"_qs)), 400);
    // Index 1 is o2, the second order seeded; its refused cancellation must leave the status
    // untouched.
    EXPECT_EQ(server.records("/order").at(1)["status"], "FULFILLED");
}

}  // namespace
