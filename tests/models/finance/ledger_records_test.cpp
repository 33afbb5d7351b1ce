/*
 * Checks how ledger records, duplicate expense groups and receipt answers are read from JSON, and
 * how ledger records are written back. Reading treats bad input in two ways: an amount that cannot
 * be understood is often just absent, while a member of the wrong kind throws JsonError and gives
 * no record. Tests of new records run in a fixture that replaces the clock and the session,
 * because create() takes its times and author names from them. Written records are checked for the
 * order of their keys as well as for their values.
 */
#include <gtest/gtest.h>

#include "models/finance/business_revenue_tracking.h"
#include "models/finance/duplicate_expense_group.h"
#include "models/finance/receipt_ocr_result.h"
#include "support/fake_session.h"
#include "support/gtest_printers.h"
#include "util/clock.h"
#include "util/json_error.h"
#include "util/registry.h"

namespace {

// Gathers the keys in the order the JSON object yields them, so comparing the result with a list
// checks the written order and not just which keys are present.
std::vector<std::string> ledgerKeys(const Json& json) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
    }
    return keys;
}

struct LedgerAmountCase {
    const char* json;
    // Empty means that the read succeeds but finds no usable amount; a read that throws would fail
    // the case.
    std::optional<double> amount;
};

std::ostream& operator<<(std::ostream& out, const LedgerAmountCase& c) {
    return out << c.json;
}

class LedgerAmount : public ::testing::TestWithParam<LedgerAmountCase> {};

TEST_P(LedgerAmount, IsANumberOrAPlainDecimalTextAndNothingElse) {
    const Json json = Json::parse(GetParam().json);
    EXPECT_EQ(BusinessRevenueTracking::fromJson(json).amount, GetParam().amount);
}

// A text is read only with a point for the decimals: "1250.50" gives 1250.5, but "1.250,50" gives
// no amount instead of a wrong one such as 1.25. A boolean is not taken as 1, and null counts the
// same as a missing key.
INSTANTIATE_TEST_SUITE_P(Reading, LedgerAmount,
                         ::testing::Values(LedgerAmountCase{R"({"amount": 100})", 100.0},
                                           LedgerAmountCase{R"({"amount": 1250.5})", 1250.5},
                                           LedgerAmountCase{R"({"amount": "1250.50"})", 1250.5},
                                           LedgerAmountCase{R"({"amount": "1.250,50"})",
                                                            std::nullopt},
                                           LedgerAmountCase{R"({"amount": "abc"})", std::nullopt},
                                           LedgerAmountCase{R"({"amount": true})", std::nullopt},
                                           LedgerAmountCase{R"({"amount": null})", std::nullopt},
                                           LedgerAmountCase{R"({})", std::nullopt}));

// Each text has one fault, so the throw can only come from that member. "dün" is of the right JSON
// kind but is no date, and that fails the read too, unlike an amount such as "abc". The last case
// is a list where an object is needed.
TEST(LedgerRecord, AMemberOfTheWrongKindAbortsTheRead) {
    for (const char* json : {R"({"description": 5})", R"({"passive": "false"})",
                             R"({"date": "dün"})", R"({"aiProcessed": 1})", R"([])"}) {
        EXPECT_THROW(BusinessRevenueTracking::fromJson(Json::parse(json)), JsonError) << json;
    }
}

// Member order matters here: the clock and the session are declared before the overrides that
// refer to them, so they are built first and destroyed last. Swapping them would let an override
// refer to an object that does not exist yet or is already gone.
class LedgerNewRecord : public ::testing::Test {
protected:
    LedgerNewRecord() { session.username = u"ayse"_qs; }

    // Time stands still at 10:00 local time, which lets the tests compare createTime and
    // updateTime as exact texts.
    ManualClock clock{DateTime::local(2024, 3, 7, 10).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
    FakeSession session;
    Registry::ScopedOverride<SessionContext> scopedSession{session};
};

TEST_F(LedgerNewRecord, WritesItsDefaultsOnly) {
    const Json json = BusinessRevenueTracking::create().toJson();
    ASSERT_TRUE(json.contains("id"));
    // The id is new for each record, so only its length is checked: 36 characters is a UUID with
    // its hyphens and without braces.
    EXPECT_EQ(json["id"].get<std::string>().size(), 36u);
    // The id is removed from a copy, because the key order check below still needs the complete
    // object.
    Json rest = json;
    rest.erase("id");
    EXPECT_EQ(rest, Json::parse(R"({"updateTime": "2024-03-07T10:00:00.000",
                                    "updatedBy": "ayse", "createdBy": "ayse",
                                    "createTime": "2024-03-07T10:00:00.000", "passive": false})"));
    EXPECT_EQ(ledgerKeys(json), (std::vector<std::string>{"id", "updateTime", "updatedBy",
                                                          "createdBy", "createTime", "passive"}));
}

TEST_F(LedgerNewRecord, WithNobodySignedInHasNoAuthors) {
    // The override works on this very session object, so clearing the name after the fixture is
    // set up still reaches create().
    session.username.reset();
    const BusinessRevenueTracking record = BusinessRevenueTracking::create();
    EXPECT_EQ(record.createdBy, std::nullopt);
    EXPECT_EQ(record.updatedBy, std::nullopt);
    // An absent author is left out of the JSON altogether, not written as null.
    EXPECT_FALSE(record.toJson().contains("createdBy"));
}

TEST(LedgerRecord, ARecordReadWithoutPassiveIsWrittenWithoutIt) {
    const Json read = Json::parse(
        R"({"type": "Gider", "amount": "1250.50", "id": "r1", "date": "2024-03-07T14:30:00Z"})");
    // Reading adds no default for passive, although create() sets it to false. The amount text
    // "1250.50" is written as the number 1250.5, the date gains its milliseconds and keeps its Z,
    // and id moves to the front whatever its place in the input.
    EXPECT_EQ(BusinessRevenueTracking::fromJson(read).toJson().dump(),
              R"({"id":"r1","type":"Gider","date":"2024-03-07T14:30:00.000Z","amount":1250.5})");
}

TEST(LedgerRecord, AFullRecordKeepsEveryMemberInTheWrittenOrder) {
    // The members are given in a different order from the one expected below, so the written order
    // has to come from the record and not from the input.
    const Json full = Json::parse(R"({
        "imageMediaFileId": "m1", "vendorName": "ABC", "gibEttn": "ettn", "expenseCategoryId": "c1",
        "aiProcessed": true, "aiDecision": "OK", "aiComment": "yorum", "aiDescription": "açıklama",
        "amount": 12.5, "date": "2024-03-07T14:30:00.000", "businessId": "b1",
        "corporationId": "k1", "passive": false, "createTime": "2024-03-01T08:00:00.000",
        "createdBy": "ali", "updatedBy": "ayse", "updateTime": "2024-03-02T08:00:00.000Z",
        "type": "Gider", "description": "kira", "id": "r1"})");
    const Json written = BusinessRevenueTracking::fromJson(full).toJson();
    // Equal sizes together with the loop show that no member is lost and none is added. In the
    // loop a missing key yields null, which differs from the given value and is reported by name.
    EXPECT_EQ(written.size(), full.size());
    for (const auto& [key, value] : full.items()) {
        EXPECT_EQ(written.value(key, Json()), value) << key;
    }
    EXPECT_EQ(ledgerKeys(written),
              (std::vector<std::string>{
                  "id", "description", "type", "updateTime", "updatedBy", "createdBy",
                  "createTime", "passive", "corporationId", "businessId", "date", "amount",
                  "aiDescription", "aiComment", "aiDecision", "aiProcessed", "expenseCategoryId",
                  "gibEttn", "vendorName", "imageMediaFileId"}));
}

// An entry takes its amount as a number or as a text, so 100 and "100.00" both become 100.0. The
// order of the entries must match the list, since they are checked by index.
TEST(DuplicateExpenseGroup, ReadsEntriesInOrderAndAnIntegerAmountAsAReal) {
    const DuplicateExpenseGroup group = DuplicateExpenseGroup::fromJson(Json::parse(
        R"({"vendorName": "ABC", "amount": 100,
            "entries": [{"id": "r1", "amount": 100}, {"id": "r2", "amount": "100.00"}]})"));
    EXPECT_EQ(group.vendorName, u"ABC"_qs);
    EXPECT_EQ(group.amount, 100.0);
    ASSERT_EQ(group.entries.size(), 2u);
    EXPECT_EQ(group.entries[0].id, u"r1"_qs);
    EXPECT_EQ(group.entries[1].amount, 100.0);
}

TEST(DuplicateExpenseGroup, WithoutEntriesIsEmptyAndATextAmountIsAnError) {
    const DuplicateExpenseGroup bare = DuplicateExpenseGroup::fromJson(Json::parse(R"({})"));
    EXPECT_EQ(bare.vendorName, std::nullopt);
    EXPECT_EQ(bare.amount, std::nullopt);
    EXPECT_TRUE(bare.entries.empty());
    EXPECT_TRUE(
        DuplicateExpenseGroup::fromJson(Json::parse(R"({"entries": null})")).entries.empty());
    // The group's own amount is stricter than that of its entries: the text "100" is refused here.
    // A missing or null list means no entries, but an object in its place or a number as an entry
    // is an error.
    for (const char* json : {R"({"amount": "100"})", R"({"entries": {}})", R"({"entries": [3]})"}) {
        EXPECT_THROW(DuplicateExpenseGroup::fromJson(Json::parse(json)), JsonError) << json;
    }
}

TEST(ReceiptOcrResult, TheServersParseAnswer) {
    const ReceiptOcrResult abc =
        ReceiptOcrResult::fromJson(Json::parse(R"({"vendorName": "ABC", "amount": "x"})"));
    // The arguments are vendor name, amount and description. The amount "x" is dropped without
    // losing the vendor name read next to it.
    EXPECT_EQ(abc, ReceiptOcrResult(u"ABC"_qs, std::nullopt, std::nullopt));
    EXPECT_EQ(ReceiptOcrResult::fromJson(
                  Json::parse(R"({"amount": "1180.00", "description": "Fatura"})")),
              ReceiptOcrResult(std::nullopt, 1180.0, u"Fatura"_qs));
    EXPECT_TRUE(ReceiptOcrResult::fromJson(Json::object()).isEmpty());
    // The vendor name alone is enough to make a result not empty, even though the amount could not
    // be read.
    EXPECT_FALSE(abc.isEmpty());
    EXPECT_THROW(ReceiptOcrResult::fromJson(Json::parse(R"({"vendorName": 7})")), JsonError);
}

}  // namespace
