// The sales records' JSON: strict reading (a wrong kind fails the whole
// record), dates from the server's list form or ISO text, lines, and writing
// in the server's key order with reals kept real.

#include <gtest/gtest.h>

#include "models/sales/customer.h"
#include "models/sales/order.h"
#include "models/sales/sale.h"
#include "support/fake_session.h"
#include "support/gtest_printers.h"
#include "util/clock.h"
#include "util/json_error.h"
#include "util/registry.h"

namespace {

// The keys come in the order in which Json stores them. The order checks below depend on Json
// keeping insertion order: sorted keys would put "address" before "id".
std::vector<std::string> saleKeysOf(const Json& json) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
    }
    return keys;
}

// The same members, whatever their order.
nlohmann::json unordered(const Json& json) {
    // Going through text gives a plain nlohmann::json, which sorts the keys of an object, so
    // comparing two of them ignores key order. The order of array elements still counts.
    return nlohmann::json::parse(json.dump());
}

// One row of the table below: the JSON that goes in and what has to come out for a single key.
struct SalesReadCase {
    const char* name;
    const char* given;  // merged into a sale {"id": "s1"}
    const char* key;
    // The key's value as written back; "" when left out, nullptr when the read fails.
    const char* written;
};

class SaleReadWrite : public ::testing::TestWithParam<SalesReadCase> {};

TEST_P(SaleReadWrite, ReadsStrictlyAndWritesBack) {
    Json json{{"id", "s1"}};
    // The update overwrites keys that are already there, which lets a case replace the id itself
    // with 7 or null.
    json.update(Json::parse(GetParam().given));
    // This has to come before the comparison below, because a std::string must not be compared
    // with a null pointer.
    if (!GetParam().written) {
        EXPECT_THROW(Sale::fromJson(json), JsonError);
        return;
    }
    const Json written = Sale::fromJson(json).toJson();
    const std::string key = GetParam().key;
    // The key is looked up only after contains() has found it, since operator[] on a const Json
    // requires the key to exist. A key left out becomes "", which no written value equals, as even
    // an empty JSON string dumps as two quotes.
    EXPECT_EQ(written.contains(key) ? written[key].dump() : "", GetParam().written);
}

// The expected texts are raw JSON, so a date carries its quotes and a whole real its ".0". A date
// without a zone is written back without one, while an offset is converted: 14:30 at +03:00
// becomes 11:30 with a Z. The 250 at the end of the seven-item list is dropped, yet the .123456 of
// an ISO text survives. Case names become part of the test names, so they must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    SalesRecords, SaleReadWrite,
    ::testing::Values(
        SalesReadCase{"IntegralTotalIsReal", R"({"totalAmount": 12})", "totalAmount", "12.0"},
        SalesReadCase{"TotalAsTextFails", R"({"totalAmount": "12.5"})", "totalAmount", nullptr},
        SalesReadCase{"PassiveAsTextFails", R"({"passive": "false"})", "passive", nullptr},
        SalesReadCase{"IdAsNumberFails", R"({"id": 7})", "id", nullptr},
        SalesReadCase{"NoIdStaysWithout", R"({"id": null})", "id", ""},
        SalesReadCase{"FiveItemListIsLocal", R"({"saleDate": [2024, 5, 1, 14, 30]})", "saleDate",
                 R"("2024-05-01T14:30:00.000")"},
        SalesReadCase{"SevenItemListDropsTheFraction",
                 R"({"saleDate": [2024, 5, 1, 14, 30, 15, 250]})", "saleDate",
                 R"("2024-05-01T14:30:15.000")"},
        SalesReadCase{"TextWithoutZoneIsLocal", R"({"saleDate": "2024-05-01T14:30:00"})", "saleDate",
                 R"("2024-05-01T14:30:00.000")"},
        SalesReadCase{"OffsetIsUtc", R"({"saleDate": "2024-05-01T14:30:00+03:00"})", "saleDate",
                 R"("2024-05-01T11:30:00.000Z")"},
        SalesReadCase{"MicrosecondsAndUtcRoundTrip",
                 R"({"createTime": "2024-05-01T11:30:00.123456Z"})", "createTime",
                 R"("2024-05-01T11:30:00.123456Z")"},
        SalesReadCase{"TextThatIsNoDateIsNone", R"({"saleDate": "abc"})", "saleDate", ""},
        SalesReadCase{"NullItemsAreEmpty", R"({"items": null})", "items", "[]"},
        SalesReadCase{"MissingItemsAreEmpty", R"({})", "items", "[]"},
        SalesReadCase{"ItemsNotAListFail", R"({"items": {"id": "l1"}})", "items", nullptr},
        SalesReadCase{"LineWithTextQuantityFails",
                 R"({"items": [{"id": "l1", "quantity": "1"}]})", "items", nullptr},
        SalesReadCase{"LinesKeepTheirOrderAndReals",
                 R"({"items": [{"id": "l1", "quantity": 2, "lineTotal": 31},
                               {"id": "l2", "saleId": "s1", "unitPrice": 15.5}]})",
                 "items",
                 R"([{"id":"l1","quantity":2.0,"lineTotal":31.0},{"id":"l2","saleId":"s1","unitPrice":15.5}])"}),
    [](const auto& param) { return std::string(param.param.name); });

// Each record is given with its keys in exactly the reverse of the expected order, so a writer
// that merely echoed its input would fail. A new field has to be added both to the JSON and to the
// key list.
TEST(SalesRecords, FullRecordsWriteEveryKeyInTheServersOrder) {
    const Json customer = Json::parse(R"({"updatedBy": "u", "createdBy": "c",
        "updateTime": "2024-01-02T00:00:00.000", "createTime": "2024-01-01T00:00:00.000",
        "notes": "n", "contactId": "k", "iban": "TR", "address": "a", "taxOffice": "t",
        "taxNumber": "1", "email": "e", "phone": "p", "name": "Ali", "passive": false,
        "businessId": "b1", "corporationId": "k1", "id": "c1"})");
    EXPECT_EQ(saleKeysOf(Customer::fromJson(customer).toJson()),
              (std::vector<std::string>{"id", "corporationId", "businessId", "passive", "name",
                                        "phone", "email", "taxNumber", "taxOffice", "address",
                                        "iban", "contactId", "notes", "createTime", "updateTime",
                                        "createdBy", "updatedBy"}));
    // The key list says nothing about the values, so the whole record is compared as well. That
    // works on text only because the dates are already given in the written form, with
    // milliseconds and no zone.
    EXPECT_EQ(unordered(Customer::fromJson(customer).toJson()), unordered(customer));

    const Json order = Json::parse(R"({"updatedBy": "u", "createdBy": "c",
        "updateTime": "2024-01-02T00:00:00.000", "createTime": "2024-01-01T00:00:00.000",
        "items": [{"vatRate": 20.0, "unitPrice": 1.5, "quantity": 1.0, "productName": "K",
                   "productId": "p", "productType": "STOCK", "orderId": "o1", "id": "l1"}],
        "notes": "n", "saleId": "s", "totalAmount": 1.5, "status": "PENDING",
        "orderDate": "2024-01-01T00:00:00.000", "orderNumber": "N", "customerId": "c",
        "passive": false, "businessId": "b1", "corporationId": "k1", "id": "o1"})");
    // The order is written once and the result kept, so that the keys of its nested line can be
    // checked too.
    const Json orderWritten = Order::fromJson(order).toJson();
    EXPECT_EQ(saleKeysOf(orderWritten),
              (std::vector<std::string>{"id", "corporationId", "businessId", "passive",
                                        "customerId", "orderNumber", "orderDate", "status",
                                        "totalAmount", "saleId", "notes", "items", "createTime",
                                        "updateTime", "createdBy", "updatedBy"}));
    EXPECT_EQ(saleKeysOf(orderWritten["items"][0]),
              (std::vector<std::string>{"id", "orderId", "productType", "productId",
                                        "productName", "quantity", "unitPrice", "vatRate"}));
    EXPECT_EQ(unordered(orderWritten), unordered(order));

    // This sale has no lines, so "items" has to appear in its place as an empty list. The total
    // 0.1 has no exact binary form and must still come back equal.
    const Json sale = Json::parse(R"({"updatedBy": "u", "createdBy": "c",
        "updateTime": "2024-01-02T00:00:00.000", "createTime": "2024-01-01T00:00:00.000",
        "items": [], "notes": "n", "revenueTrackingId": "r", "invoiceId": "i",
        "totalAmount": 0.1, "status": "DRAFT", "paymentMethod": "CARD",
        "saleDate": "2024-01-01T00:00:00.000", "saleNumber": "S", "orderId": "o",
        "customerId": "c", "passive": true, "businessId": "b1", "corporationId": "k1",
        "id": "s1"})");
    const Json saleWritten = Sale::fromJson(sale).toJson();
    EXPECT_EQ(saleKeysOf(saleWritten),
              (std::vector<std::string>{"id", "corporationId", "businessId", "passive",
                                        "customerId", "orderId", "saleNumber", "saleDate",
                                        "paymentMethod", "status", "totalAmount", "invoiceId",
                                        "revenueTrackingId", "notes", "items", "createTime",
                                        "updateTime", "createdBy", "updatedBy"}));
    EXPECT_EQ(unordered(saleWritten), unordered(sale));
}

// Puts a clock standing at a fixed time and a fake session in place for each test. The order of
// the members matters: they are destroyed in reverse, so each scoped replacement ends before the
// object it was given goes away.
class NewSalesRecords : public ::testing::Test {
protected:
    // Ten o'clock local time on 7 March 2024, which the date checks below expect as
    // "2024-03-07T10:00:00.000".
    ManualClock clock{DateTime::local(2024, 3, 7, 10).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
    FakeSession session;
    Registry::ScopedOverride<SessionContext> scopedSession{session};
};

TEST_F(NewSalesRecords, GetTheDefaultsOfARecordMadeHere) {
    session.username = u"ayse"_qs;
    // Quantity and VAT rate are not given, so the 1.0 and 20.0 checked below are defaults, while
    // the given 15.5 must stay as it is.
    const Json line =
        SaleItem::create({.productId = u"p1"_qs, .productName = u"Kalem"_qs, .unitPrice = 15.5})
            .toJson();
    // The kind is checked first because get<std::string>() throws on a value that is not a string.
    EXPECT_TRUE(line["id"].is_string() && !line["id"].get<std::string>().empty());
    EXPECT_EQ(line["quantity"].dump(), "1.0");
    EXPECT_EQ(line["unitPrice"].dump(), "15.5");
    EXPECT_EQ(line["vatRate"].dump(), "20.0");
    // Fields with neither a given value nor a default are left out of the JSON, not written as
    // null. The line total is not worked out from quantity and price either.
    EXPECT_FALSE(line.contains("saleId") || line.contains("lineTotal"));
    // Two lines made from the same empty input must differ in their ids, so the id is made anew on
    // each call.
    EXPECT_NE(OrderItem::create({}).id, OrderItem::create({}).id);
    EXPECT_EQ(OrderItem::create({}).toJson()["vatRate"].dump(), "20.0");

    // An id that is given is kept; the other fields checked here are filled in by create().
    const Json sale = Sale::create({.id = u"given"_qs}).toJson();
    EXPECT_EQ(sale["id"], "given");
    EXPECT_EQ(sale["paymentMethod"], "CASH");
    EXPECT_EQ(sale["passive"], false);
    EXPECT_EQ(sale["saleDate"], "2024-03-07T10:00:00.000");
    EXPECT_EQ(sale["createdBy"], "ayse");
    EXPECT_EQ(sale["items"], Json::array());
    EXPECT_FALSE(sale.contains("corporationId") || sale.contains("businessId"));
    // A given payment method wins over the default CASH.
    EXPECT_EQ(Sale::create({.paymentMethod = u"CARD"_qs}).paymentMethod, u"CARD"_qs);

    // A new order is dated by the clock like a sale, but its status stays unset.
    const Json order = Order::create({}).toJson();
    EXPECT_FALSE(order.contains("status"));
    EXPECT_EQ(order["orderDate"], "2024-03-07T10:00:00.000");

    // Nobody signed in: no author rather than an empty one.
    session.username.reset();
    // The session is asked when the record is made, so the reset just above already applies to
    // this customer.
    const Json customer = Customer::create({.name = u"Ali"_qs}).toJson();
    EXPECT_FALSE(customer.contains("createdBy") || customer.contains("updatedBy"));
    EXPECT_EQ(customer["passive"], false);
}

// The counterpart of create(): a field missing from the JSON has to stay missing, or reading a
// record and writing it back would add values that the server never sent.
TEST(SalesRecords, ARecordReadFromJsonGetsNoDefaults) {
    const Sale sale = Sale::fromJson(Json::object());
    EXPECT_FALSE(sale.id || sale.paymentMethod || sale.saleDate || sale.passive);
    // The list of lines is the exception, as it is written even when empty. The parentheses around
    // the expected value keep the macro from splitting it at the comma inside the braces.
    EXPECT_EQ(Sale::fromJson(Json::object()).toJson(), (Json{{"items", Json::array()}}));
}

}  // namespace
