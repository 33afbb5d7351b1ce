// The asset record's JSON (strict texts, lenient dates, the purchase day
// alone, reals kept real), the defaults of a record made here, and the
// workbook import's answer.

#include <gtest/gtest.h>

#include <QUuid>

#include "models/assets/asset.h"
#include "support/fake_session.h"
#include "support/gtest_printers.h"
#include "util/clock.h"
#include "util/json_error.h"
#include "util/registry.h"

namespace {

// Lists the keys in the order they are held, so the comparisons below check the order of writing
// as well as which keys are present.
std::vector<std::string> assetKeysOf(const Json& json) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
    }
    return keys;
}

// The rows describe a trip through fromJson and toJson, so what is checked is the normalised form
// that would be sent back, not the member of the record.
struct AssetReadCase {
    const char* name;
    const char* given;  // merged into {"id": "a1"}
    const char* key;
    // The key's value as written back; "" when left out, nullptr when the read fails.
    const char* written;
};

class AssetReadWrite : public ::testing::TestWithParam<AssetReadCase> {};

TEST_P(AssetReadWrite, ReadsAndWritesBack) {
    Json json{{"id", "a1"}};
    json.update(Json::parse(GetParam().given));
    // A row without an expected text wants the whole read to throw, and it has to leave before the
    // null reaches the comparison.
    if (!GetParam().written) {
        EXPECT_THROW(Asset::fromJson(json), JsonError);
        return;
    }
    const Json written = Asset::fromJson(json).toJson();
    const std::string key = GetParam().key;
    // The value is compared as dumped JSON, which is why a real shows as 5.0 and a text keeps its
    // quotes. An absent key gives "", which no JSON value dumps as.
    EXPECT_EQ(written.contains(key) ? written[key].dump() : "", GetParam().written);
}

// The two kinds of date differ in what they keep: purchaseDate drops its time whether it comes as
// text or as parts, so 14:30 on 1 May becomes "2024-05-01", while createTime keeps it down to the
// second. An integral purchaseValue of 5 is held as a real and written as 5.0. The status is an
// open text, so the unfamiliar "LOANED" survives, but a number in its place throws.
INSTANTIATE_TEST_SUITE_P(
    AssetRecords, AssetReadWrite,
    ::testing::Values(
        AssetReadCase{"PurchaseDateFromIsoTextIsTheDay",
                      R"({"purchaseDate": "2024-05-01T14:30:00"})", "purchaseDate",
                      R"("2024-05-01")"},
        AssetReadCase{"PurchaseDateFromAListIsTheDay",
                      R"({"purchaseDate": [2024, 5, 1, 14, 30, 0]})", "purchaseDate",
                      R"("2024-05-01")"},
        AssetReadCase{"PurchaseDateAloneStaysTheDay", R"({"purchaseDate": "2024-05-01"})",
                      "purchaseDate", R"("2024-05-01")"},
        AssetReadCase{"UnreadableCreateTimeIsLeftOut", R"({"createTime": "gestern"})",
                      "createTime", ""},
        AssetReadCase{"CreateTimeKeepsItsTime", R"({"createTime": [2024, 5, 1, 14, 30, 5]})",
                      "createTime", R"("2024-05-01T14:30:05.000")"},
        AssetReadCase{"IntegralPurchaseValueIsReal", R"({"purchaseValue": 5})", "purchaseValue",
                      "5.0"},
        AssetReadCase{"PurchaseValueAsTextFails", R"({"purchaseValue": "5"})", "purchaseValue",
                      nullptr},
        AssetReadCase{"StatusAsNumberFails", R"({"status": 1})", "status", nullptr},
        AssetReadCase{"PassiveAsTextFails", R"({"passive": "false"})", "passive", nullptr},
        AssetReadCase{"NullStatusIsLeftOut", R"({"status": null})", "status", ""},
        AssetReadCase{"UnknownStatusIsKept", R"({"status": "LOANED"})", "status",
                      R"("LOANED")"}),
    [](const auto& param) { return std::string(param.param.name); });

// The input lists the keys in exactly the reverse of the order expected, so the order seen comes
// from the writer. It is not the fault's order: here the times and authors close the record
// instead of following the ids.
TEST(AssetRecords, AFullRecordWritesEveryKeyInTheServersOrder) {
    const Json asset = Json::parse(R"({"updatedBy": "u", "createdBy": "c",
        "updateTime": "2024-01-02T00:00:00.000", "createTime": "2024-01-01T00:00:00.000",
        "imageMediaFileId": "m1", "purchaseValue": 1250.5, "purchaseDate": "2023-11-30",
        "location": "Depo", "assignedToUserId": "u9", "status": "SOLD", "assetTag": "DMB-1",
        "serialNumber": "SN", "model": "X1", "brand": "Acme", "name": "Matkap",
        "passive": false, "businessId": "b1", "corporationId": "c1", "id": "a1"})");
    const Json written = Asset::fromJson(asset).toJson();
    EXPECT_EQ(assetKeysOf(written),
              (std::vector<std::string>{
                  "id", "corporationId", "businessId", "passive", "name", "brand", "model",
                  "serialNumber", "assetTag", "status", "assignedToUserId", "location",
                  "purchaseDate", "purchaseValue", "imageMediaFileId", "createTime",
                  "updateTime", "createdBy", "updatedBy"}));
    // The same members, whatever their order.
    EXPECT_EQ(nlohmann::json::parse(written.dump()), nlohmann::json::parse(asset.dump()));
}

// An absent status stays without a value, so code that reads it has to handle that case itself.
TEST(AssetRecords, ReadingAddsNoDefaultsAndEqualityIsTheId) {
    const Json idAndName{{"id", "a"}, {"name", "n"}};
    // The JSON forms are compared, not the records, because equality of records looks at the id
    // alone and would miss an added default.
    EXPECT_EQ(Asset::fromJson(idAndName).toJson(), idAndName);
    EXPECT_FALSE(Asset::fromJson(idAndName).status);

    Asset renamed = Asset::fromJson(idAndName);
    // The copy now differs in name and still equals the original, while the same name under
    // another id does not. Code that needs to notice an edit cannot rely on ==.
    renamed.name = u"başka"_qs;
    EXPECT_EQ(renamed, Asset::fromJson(idAndName));
    EXPECT_NE(Asset::fromJson(Json{{"id", "b"}, {"name", "n"}}), Asset::fromJson(idAndName));
    // Two records without an id also count as equal.
    EXPECT_EQ(Asset{}, Asset{});
}

// The clock and session are declared before the scoped members built from them. Swapping a pair
// would use an object before it is constructed.
class NewAssetRecords : public ::testing::Test {
protected:
    ManualClock clock{DateTime::local(2024, 3, 7, 10).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
    FakeSession session;
    Registry::ScopedOverride<SessionContext> scopedSession{session};
};

// The session's username is set before create runs, because create takes the authors from the
// session at that moment.
TEST_F(NewAssetRecords, ANameAloneGetsTheDefaultsOfARecordMadeHere) {
    session.username = u"ayse"_qs;
    const Json signedIn = Asset::create({.name = u"Matkap"_qs}).toJson();
    // No status is among the defaults, so a new asset goes out without one unless the caller gives
    // it.
    EXPECT_EQ(assetKeysOf(signedIn),
              (std::vector<std::string>{"id", "passive", "name", "createTime", "updateTime",
                                        "createdBy", "updatedBy"}));
    EXPECT_TRUE(QUuid::fromString(QString::fromStdString(signedIn["id"].get<std::string>()))
                    .version() == QUuid::Random);
    EXPECT_EQ(signedIn["passive"], false);
    EXPECT_EQ(signedIn["createTime"], "2024-03-07T10:00:00.000");
    // Both times are the fixed clock's 10:00, and both authors are the one signed-in user, so a
    // new record reads as last updated by its creator when it was made.
    EXPECT_EQ(signedIn["updateTime"], "2024-03-07T10:00:00.000");
    EXPECT_EQ(signedIn["createdBy"], "ayse");
    EXPECT_EQ(signedIn["updatedBy"], "ayse");

    // Signing out removes the two author keys altogether; they are not written as null.
    session.username.reset();
    EXPECT_EQ(assetKeysOf(Asset::create({.name = u"Matkap"_qs}).toJson()),
              (std::vector<std::string>{"id", "passive", "name", "createTime", "updateTime"}));
    // The caller's id takes the place of the generated one.
    EXPECT_EQ(Asset::create({.id = u"given"_qs}).id, u"given"_qs);
}

// The expected counts and messages are held in their final types, so a row shows the conversion
// directly: JSON on the left, the numbers and texts read from it on the right.
struct AssetImportAnswerCase {
    const char* name;
    const char* given;
    int64_t accepted;
    int64_t skipped;
    QStringList errors;
};

class AssetImportAnswer : public ::testing::TestWithParam<AssetImportAnswerCase> {};

TEST_P(AssetImportAnswer, Reads) {
    const AssetImportResult result = AssetImportResult::fromJson(Json::parse(GetParam().given));
    EXPECT_EQ(result.accepted, GetParam().accepted);
    EXPECT_EQ(result.skipped, GetParam().skipped);
    EXPECT_EQ(result.errors, GetParam().errors);
}

// This reader is more forgiving than the record's own. Absent and null members become 0 or an
// empty list, and fractions are cut, not rounded: 2.9 gives 2 and 1.2 gives 1. An error that is
// not a text is turned into one, so 7 stays in the list as "7" and the order is kept.
INSTANTIATE_TEST_SUITE_P(
    AssetRecords, AssetImportAnswer,
    ::testing::Values(
        AssetImportAnswerCase{"OnlyAccepted", R"({"accepted": 4})", 4, 0, {}},
        AssetImportAnswerCase{"Empty", R"({})", 0, 0, {}},
        AssetImportAnswerCase{"NullsAreNone", R"({"accepted": null, "skipped": null, "errors": null})",
                         0, 0, {}},
        AssetImportAnswerCase{"FractionsAreCut", R"({"accepted": 2.9, "skipped": 1.2})", 2, 1, {}},
        AssetImportAnswerCase{"ErrorsKeepTheirOrderInTextForm",
                         R"({"skipped": 3, "errors": ["Satır 2: ad yok", 7, "Satır 9"]})", 0, 3,
                         {u"Satır 2: ad yok"_qs, u"7"_qs, u"Satır 9"_qs}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
