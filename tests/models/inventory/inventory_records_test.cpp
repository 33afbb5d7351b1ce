// The stock item, movement, supply-route and material-request records: what
// each reads, refuses and writes.

#include <gtest/gtest.h>

#include "models/inventory/inventory_item.h"
#include "models/inventory/inventory_request.h"
#include "models/inventory/inventory_supply_route.h"
#include "models/inventory/stock_movement.h"
#include "support/fake_session.h"
#include "support/gtest_printers.h"
#include "util/clock.h"
#include "util/json_error.h"
#include "util/registry.h"

namespace {

// Returns the keys in the order the object yields them, so the tests below can compare the written
// order as a plain list.
std::vector<std::string> inventoryKeys(const Json& json) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
    }
    return keys;
}

// One reading case for the item and the request alike: the JSON, and either
// the quantity and creation time read or a failed read.
struct StockReadCase {
    const char* name;
    // The quantity is called "qty" here and the text field "name"; each test replaces them with
    // the names its record uses before parsing.
    const char* json;
    // When this is set, the read must throw and the two expected values below are not looked at.
    bool fails;
    std::optional<double> quantity;
    std::optional<DateTime> createTime;
};

std::ostream& operator<<(std::ostream& out, const StockReadCase& c) {
    return out << c.name;
}

class StockReading : public ::testing::TestWithParam<StockReadCase> {};

TEST_P(StockReading, TheItemReadsQuantitiesAsRealsAndDatesInBothForms) {
    const StockReadCase& c = GetParam();
    // The item names its quantity "currentQuantity".
    std::string text(c.json);
    // The search includes the quotes, so only a complete "qty" is replaced, and 5 is its length
    // with them. Starting from the beginning each time still comes to an end, because the new name
    // does not contain the quoted old one.
    for (size_t at = text.find("\"qty\""); at != std::string::npos; at = text.find("\"qty\"")) {
        text.replace(at, 5, "\"currentQuantity\"");
    }
    const Json json = Json::parse(text);
    if (c.fails) {
        EXPECT_THROW(InventoryItem::fromJson(json), JsonError);
        // A failed read leaves no item to compare, so the case ends here.
        return;
    }
    const InventoryItem item = InventoryItem::fromJson(json);
    EXPECT_EQ(item.currentQuantity, c.quantity);
    EXPECT_EQ(item.createTime, c.createTime);
    // This holds for every case that succeeds, since each of them gives "Un" as the name. It shows
    // that a date that cannot be read does not cost the record its other fields.
    EXPECT_EQ(item.name, u"Un"_qs);
}

// Runs the same cases through the request, so a difference between the two readers in quantities
// or times shows up as a failure here.
TEST_P(StockReading, TheRequestReadsTheSame) {
    const StockReadCase& c = GetParam();
    std::string text(c.json);
    for (size_t at = text.find("\"qty\""); at != std::string::npos; at = text.find("\"qty\"")) {
        text.replace(at, 5, "\"quantity\"");
    }
    // The text field of the cases is read as the request's status, which lets the wrong-kind case
    // {"name": 5} test the request too. The length 6 again includes the quotes.
    for (size_t at = text.find("\"name\""); at != std::string::npos; at = text.find("\"name\"")) {
        text.replace(at, 6, "\"status\"");
    }
    const Json json = Json::parse(text);
    if (c.fails) {
        EXPECT_THROW(InventoryRequest::fromJson(json), JsonError);
        return;
    }
    const InventoryRequest request = InventoryRequest::fromJson(json);
    EXPECT_EQ(request.quantity, c.quantity);
    EXPECT_EQ(request.createTime, c.createTime);
    EXPECT_EQ(request.status, u"Un"_qs);
}

// A quantity must be a number or null: the text "5" fails the whole read. Dates are more lenient,
// as "dün" only leaves the time absent. A list of five items has no seconds and reads as 10:20:00;
// in the list of seven, the last item, 500, does not show in the time. A text with a Z stays a UTC
// time.
INSTANTIATE_TEST_SUITE_P(
    Records, StockReading,
    ::testing::Values(
        StockReadCase{"an integer quantity", R"({"name": "Un", "qty": 5})", false, 5.0,
                      std::nullopt},
        StockReadCase{"a real quantity", R"({"name": "Un", "qty": 2.5})", false, 2.5,
                      std::nullopt},
        StockReadCase{"a null quantity", R"({"name": "Un", "qty": null})", false, std::nullopt,
                      std::nullopt},
        StockReadCase{"a quantity text", R"({"name": "Un", "qty": "5"})", true, std::nullopt,
                      std::nullopt},
        StockReadCase{"a date list of seven items",
                      R"({"name": "Un", "createTime": [2024, 5, 1, 10, 20, 30, 500]})", false,
                      std::nullopt, DateTime::local(2024, 5, 1, 10, 20, 30)},
        StockReadCase{"a date list of five items",
                      R"({"name": "Un", "createTime": [2024, 5, 1, 10, 20]})", false,
                      std::nullopt, DateTime::local(2024, 5, 1, 10, 20)},
        StockReadCase{"a local date text",
                      R"({"name": "Un", "createTime": "2024-05-01T10:20:30.000"})", false,
                      std::nullopt, DateTime::local(2024, 5, 1, 10, 20, 30)},
        StockReadCase{"a UTC date text", R"({"name": "Un", "createTime": "2024-05-01T10:20:30Z"})",
                      false, std::nullopt, DateTime::utc(2024, 5, 1, 10, 20, 30)},
        StockReadCase{"a date text that is no date", R"({"name": "Un", "createTime": "dün"})",
                      false, std::nullopt, std::nullopt},
        StockReadCase{"a text of the wrong kind", R"({"name": 5})", true, std::nullopt,
                      std::nullopt}));

TEST(InventoryItemRecord, TheReservationIsReadButNeverWritten) {
    const InventoryItem item = InventoryItem::fromJson(
        Json::parse(R"({"id": "i1", "name": "Un", "reservedQuantity": 3, "minStockLevel": 2})"));
    EXPECT_EQ(item.reservedQuantity, 3.0);
    const Json written = item.toJson();
    EXPECT_FALSE(written.contains("reservedQuantity"));
    EXPECT_EQ(written["minStockLevel"], 2.0);
    // Reading the written item and writing it again must give the same keys, so leaving out the
    // reservation is the only loss and it happens once.
    EXPECT_EQ(inventoryKeys(InventoryItem::fromJson(written).toJson()), inventoryKeys(written));
}

// The fields are set in another order than the one expected, so the order must come from toJson. A
// passive of false counts as set and is written; the reservation and the other unset fields leave
// no key, not even a null.
TEST(InventoryItemRecord, WritesItsKeysInOrderAndOnlyWhenSet) {
    InventoryItem item;
    item.id = u"i1"_qs;
    item.name = u"Un"_qs;
    item.currentQuantity = 4;
    item.status = u"ACTIVE"_qs;
    item.updatedBy = u"ayse"_qs;
    item.createTime = DateTime::local(2024, 5, 1, 10);
    item.passive = false;
    EXPECT_EQ(inventoryKeys(item.toJson()), (std::vector<std::string>{"id", "passive", "name",
                                                              "currentQuantity", "status",
                                                              "createTime", "updatedBy"}));
    EXPECT_EQ(item.toJson()["createTime"], "2024-05-01T10:00:00.000");
}

// The two questions are not opposites: "RESERVE", "RELEASE" and an unknown kind answer no to both.
// Code that takes "not an increase" for a decrease would be wrong for them.
TEST(StockMovementRecord, TellsIncreasesAndDecreasesByKind) {
    const std::vector<std::tuple<const char*, bool, bool>> kinds{
        {"IN", true, false},      {"ADJUST_IN", true, false}, {"OUT", false, true},
        {"ADJUST_OUT", false, true}, {"RESERVE", false, false}, {"RELEASE", false, false},
        {"OTHER", false, false}};
    for (const auto& [kind, increase, decrease] : kinds) {
        // The quantity is given as an integer and must read as a real. The null userId shows that
        // null is accepted where a number would be refused.
        const StockMovement movement = StockMovement::fromJson(
            Json{{"type", kind}, {"quantity", 2}, {"balanceAfter", 7.5}, {"userId", nullptr}});
        EXPECT_EQ(movement.isIncrease(), increase) << kind;
        EXPECT_EQ(movement.isDecrease(), decrease) << kind;
        EXPECT_EQ(movement.quantity, 2.0);
        EXPECT_EQ(movement.balanceAfter, 7.5);
    }
}

TEST(StockMovementRecord, TheServersUnkeptFieldsMustStillBeTexts) {
    // One key at a time is set to a number beside a valid type, so each of the four has to be
    // checked by the reader on its own; a single shared failure could hide a missing check.
    for (const char* key : {"id", "referenceType", "referenceId", "userId"}) {
        EXPECT_THROW(StockMovement::fromJson(Json{{"type", "IN"}, {key, 5}}), JsonError) << key;
    }
}

// The clock and the session are declared before the overrides that point to them, so they outlive
// those overrides when the members are destroyed in reverse order. The constructor body runs once
// all of them exist, and the name is set before any test creates a record.
class InventoryNewRecords : public ::testing::Test {
protected:
    InventoryNewRecords() { session.username = u"ayse"_qs; }

    ManualClock clock{DateTime::local(2024, 3, 7, 10).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
    FakeSession session;
    Registry::ScopedOverride<SessionContext> scopedSession{session};
};

TEST_F(InventoryNewRecords, ARouteWritesEveryKeyButAnUnsetIdNullIncluded) {
    // The supplier is left empty on purpose, to see it written as null below.
    InventorySupplyRoute route = InventorySupplyRoute::create(u"c1"_qs, u"b1"_qs, std::nullopt);
    ASSERT_TRUE(route.id);
    EXPECT_EQ(route.passive, false);
    EXPECT_EQ(route.createdBy, u"ayse"_qs);
    // create() fills in the id and the author of the last change. Clearing both shows the two ways
    // an empty value is written: a missing id has no key at all, while updatedBy appears as null.
    route.id.reset();
    route.updatedBy.reset();
    // A time read from a text with a zone is written as local time.
    route.updateTime = DateTime::utc(2024, 3, 7, 9);
    const Json written = route.toJson();
    // The text for updateTime is worked out with the same conversion to local time, because its
    // hour depends on the zone the test runs in. The createTime needs no such step: the clock was
    // set in local time, so it reads 10:00 in any zone.
    EXPECT_EQ(written, Json::parse(R"({"corporationId": "c1", "requesterBusinessId": "b1",
        "supplierBusinessId": null, "passive": false, "createTime": "2024-03-07T10:00:00.000",
        "updateTime": ")" + DateTime::utc(2024, 3, 7, 9).toLocal().toIso8601().toStdString() +
                                         R"(", "createdBy": "ayse", "updatedBy": null})"));
}

TEST_F(InventoryNewRecords, NobodySignedInLeavesTheAuthorsNone) {
    // With no user name the author fields must be empty, not an empty text. Both a route and an
    // item are created, since each type has its own create().
    session.username.reset();
    const InventorySupplyRoute route = InventorySupplyRoute::create(u"c1"_qs, u"b1"_qs, u"b2"_qs);
    EXPECT_EQ(route.createdBy, std::nullopt);
    EXPECT_EQ(InventoryItem::create({}).updatedBy, std::nullopt);
}

TEST(InventorySupplyRouteRecord, ReadsPassiveAsFalseAndRefusesDatesThatAreNoIsoText) {
    // A null passive becomes false here and does not stay absent.
    const InventorySupplyRoute route =
        InventorySupplyRoute::fromJson(Json{{"id", "r1"}, {"passive", nullptr}});
    EXPECT_EQ(route.passive, false);
    // The route is stricter about dates than the item and the request. They accept the list of
    // five items and leave "dün" absent, while both make the whole read of a route fail.
    for (const char* json : {R"({"createTime": [2024, 5, 1, 10, 20]})",
                             R"({"updateTime": "dün"})", R"({"requesterBusinessId": 1})"}) {
        EXPECT_THROW(InventorySupplyRoute::fromJson(Json::parse(json)), JsonError) << json;
    }
}

TEST_F(InventoryNewRecords, ANewRequestWritesTheFixedKeysThenTheDatesItHas) {
    InventoryRequest fields;
    fields.businessId = u"b1"_qs;
    fields.supplierBusinessId = u"b2"_qs;
    fields.inventoryItemId = u"i1"_qs;
    fields.quantity = 5;
    fields.currentQuantity = 1.5;
    fields.requestDate = DateTime::local(2024, 3, 7, 9, 30);
    fields.itemName = u"Un"_qs;
    fields.aiComment = u"yorum"_qs;
    fields.aiProcessed = true;
    // The given fields are the starting values, and create() adds what they lack: the id, the
    // status "PENDING", the author and the times of creation and change.
    InventoryRequest request = InventoryRequest::create(fields);
    ASSERT_TRUE(request.id);
    EXPECT_EQ(request.status, u"PENDING"_qs);
    const Json written = request.toJson();
    // The item name, the comment and the processed flag were set above but have no key here, so
    // they do not reach the server. The keys up to updatedBy are written even when empty, and the
    // three dates come last. A new field has to take its place in this list if it is to be
    // written.
    EXPECT_EQ(inventoryKeys(written),
              (std::vector<std::string>{
                  "id", "passive", "corporationId", "businessId", "supplierBusinessId",
                  "requesterUserId", "departmentId", "inventoryItemId", "quantity",
                  "approvedQuantity", "currentQuantity", "receivedQuantity", "status",
                  "approvedByUserId", "rejectReason", "approvalNote", "receiveNote",
                  "requestGroupKey", "createdBy", "updatedBy", "requestDate", "createTime",
                  "updateTime"}));
    // A fixed key without a value is written as null, unlike a date, which is left out when
    // absent.
    EXPECT_TRUE(written["departmentId"].is_null());
    // The kind is checked separately because the comparison on the next line would also accept the
    // integer 5.
    EXPECT_TRUE(written["quantity"].is_number_float());
    EXPECT_EQ(written["quantity"], 5.0);
    EXPECT_EQ(written["requestDate"], "2024-03-07T09:30:00.000");
    EXPECT_EQ(written["createdBy"], "ayse");
}

TEST(InventoryRequestRecord, ChecksTheServersUnkeptFields) {
    // Only the kind of this field matters: a number is refused, while the text "OK" in the next
    // read is accepted.
    EXPECT_THROW(InventoryRequest::fromJson(Json{{"aiDecision", 1}}), JsonError);
    // Neither "dün" nor "x" is a date, yet the read succeeds. The unreadable updateTime becomes
    // absent, so its key is missing from the output below.
    const InventoryRequest request = InventoryRequest::fromJson(Json{
        {"aiDecision", "OK"}, {"shippedDate", "dün"}, {"updateTime", "x"}, {"passive", nullptr}});
    EXPECT_EQ(request.updateTime, std::nullopt);
    EXPECT_EQ(request.passive, false);
    EXPECT_FALSE(request.toJson().contains("updateTime"));
}

// Delivered, rejected and cancelled requests are the final ones. An unknown status shows its own
// code and counts as not final, so such a request is still treated as open. No status at all shows
// a dash.
TEST(InventoryRequestStatusLabel, NamesTheStatesAndShowsOthersAsTheyAre) {
    const std::vector<std::tuple<std::optional<QString>, QString, bool>> cases{
        {u"PENDING"_qs, u"Onay Bekliyor"_qs, false},
        {u"APPROVED"_qs, u"Onaylandı / Gönderim Bekliyor"_qs, false},
        {u"SHIPPED"_qs, u"Kargoda"_qs, false},
        {u"DELIVERED"_qs, u"Teslim Edildi"_qs, true},
        {u"REJECTED"_qs, u"Reddedildi"_qs, true},
        {u"CANCELLED"_qs, u"İptal Edildi"_qs, true},
        {u"ON_HOLD"_qs, u"ON_HOLD"_qs, false},
        {std::nullopt, u"—"_qs, false}};
    // The word final is special only in certain places of a class declaration, so it can be used
    // as a variable name here.
    for (const auto& [status, label, final] : cases) {
        EXPECT_EQ(InventoryRequestStatus::label(status), label);
        // The label is printed on failure, and not the status, because the status of the last case
        // is empty and has no text to show.
        EXPECT_EQ(InventoryRequestStatus::isFinal(status), final) << label.toStdString();
    }
}

}  // namespace
