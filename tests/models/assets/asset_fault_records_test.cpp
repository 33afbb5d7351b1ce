// The fault record's JSON: its key order, the nested asset, dates from a list
// of parts or from ISO text (an unreadable one left out), strict texts and
// flags, and the defaults of a record made here.

#include <gtest/gtest.h>

#include <QUuid>

#include "models/assets/asset_fault.h"
#include "support/fake_session.h"
#include "support/gtest_printers.h"
#include "util/clock.h"
#include "util/json_error.h"
#include "util/registry.h"

namespace {

// Returns the top-level keys in the order the JSON holds them. Keys inside a nested asset are not
// listed.
std::vector<std::string> faultKeysOf(const Json& json) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
    }
    return keys;
}

// The keys are given in exactly the reverse of the expected order, so the writer has to impose its
// own order and cannot pass by echoing the input.
TEST(AssetFaultRecords, AFullRecordWritesEveryKeyInTheServersOrder) {
    const Json fault = Json::parse(R"({"aiProcessed": true, "aiComment": "Rulman",
        "aiDescription": "Nemli ortam", "type": "Bakım", "department": "Makineler",
        "source": "SERVIS", "externalServiceCompany": "Usta Ltd",
        "resolutionDate": "2024-05-03T09:00:00.000", "technicianNote": "Kayış değişti",
        "status": "RESOLVED", "priority": "URGENT", "reportedDate": "2024-05-01T08:15:00.000",
        "issueDescription": "Ses yapıyor", "asset": {"id": "a1", "name": "Vinç"},
        "passive": false, "updatedBy": "u", "createdBy": "c",
        "updateTime": "2024-05-02T00:00:00.000", "createTime": "2024-05-01T08:00:00.000",
        "businessId": "b1", "corporationId": "c1", "id": "f1"})");
    const Json written = AssetFault::fromJson(fault).toJson();
    EXPECT_EQ(faultKeysOf(written),
              (std::vector<std::string>{
                  "id", "corporationId", "businessId", "createTime", "updateTime", "createdBy",
                  "updatedBy", "passive", "asset", "issueDescription", "reportedDate", "priority",
                  "status", "technicianNote", "resolutionDate", "externalServiceCompany",
                  "source", "department", "type", "aiDescription", "aiComment", "aiProcessed"}));
    // nlohmann::json sorts its keys, so parsing both sides into it sets the order aside and
    // compares just the content. The dates are given in the long form with milliseconds that the
    // writer uses, otherwise the texts would differ.
    EXPECT_EQ(nlohmann::json::parse(written.dump()), nlohmann::json::parse(fault.dump()));
}

// One row stands for one of three outcomes: the field is written back, it is left out, or the
// whole read fails. The field written tells them apart.
struct FaultReadCase {
    const char* name;
    const char* given;  // merged into {"id": "f1"}
    const char* key;
    // The key's value as written back; "" when left out, nullptr when the read fails.
    const char* written;
};

class AssetFaultReadWrite : public ::testing::TestWithParam<FaultReadCase> {};

TEST_P(AssetFaultReadWrite, ReadsAndWritesBack) {
    Json json{{"id", "f1"}};
    // The given members are merged over the id, so a row names only the field it is about.
    json.update(Json::parse(GetParam().given));
    // A null here means the read must throw. Returning early also keeps the null pointer away from
    // the text comparison below.
    if (!GetParam().written) {
        EXPECT_THROW(AssetFault::fromJson(json), JsonError);
        return;
    }
    const Json written = AssetFault::fromJson(json).toJson();
    const std::string key = GetParam().key;
    // The dump is JSON text, so an expected text carries its own quotes. That leaves "" free to
    // mean an absent key, since even an empty JSON text dumps as two quote marks. The key is
    // looked up only after contains has found it, because operator[] on a const Json requires it
    // to exist.
    EXPECT_EQ(written.contains(key) ? written[key].dump() : "", GetParam().written);
}

// Dates are lenient and the other fields strict. The parts [2024, 5, 1, 8, 15, 30] are year to
// second and give 2024-05-01T08:15:30.000, and the word "yarın" just drops its date, but a number
// as priority throws. The nested asset goes through its own reader: the unknown key "extra"
// disappears, and a bad name inside it fails the whole fault.
INSTANTIATE_TEST_SUITE_P(
    AssetFaultRecords, AssetFaultReadWrite,
    ::testing::Values(
        FaultReadCase{"ReportedDateFromAList", R"({"reportedDate": [2024, 5, 1, 8, 15, 30]})",
                      "reportedDate", R"("2024-05-01T08:15:30.000")"},
        FaultReadCase{"ReportedDateFromIsoText", R"({"reportedDate": "2024-05-01T08:15:30"})",
                      "reportedDate", R"("2024-05-01T08:15:30.000")"},
        FaultReadCase{"UnreadableResolutionDateIsLeftOut", R"({"resolutionDate": "yarın"})",
                      "resolutionDate", ""},
        FaultReadCase{"NullAssetIsLeftOut", R"({"asset": null})", "asset", ""},
        FaultReadCase{"TheAssetIsReadByItsOwnReader", R"({"asset": {"id": "a1", "extra": 1}})",
                      "asset", R"({"id":"a1"})"},
        FaultReadCase{"AnAssetOfTheWrongKindFails", R"({"asset": {"name": 7}})", "asset",
                      nullptr},
        FaultReadCase{"PriorityAsNumberFails", R"({"priority": 2})", "priority", nullptr},
        FaultReadCase{"AiProcessedAsTextFails", R"({"aiProcessed": "true"})", "aiProcessed",
                      nullptr},
        FaultReadCase{"NullAiCommentIsLeftOut", R"({"aiComment": null})", "aiComment", ""}),
    [](const auto& param) { return std::string(param.param.name); });

// A read record holds what the server sent and nothing more. The id, times and passive flag that
// create fills in must not appear here, or writing back would send values the server never gave.
TEST(AssetFaultRecords, ReadingAddsNoDefaults) {
    const Json idAndDescription{{"id", "f"}, {"issueDescription", "d"}};
    EXPECT_EQ(AssetFault::fromJson(idAndDescription).toJson(), idAndDescription);
}

// The order of the members matters: each scoped member is built from the one declared before it,
// and destruction runs in reverse, so the clock and the session outlive the scoped members that
// use them.
class NewAssetFaultRecords : public ::testing::Test {
protected:
    // The clock starts at 10:00 local time on 7 March 2024, given in microseconds, which is what
    // makes the exact createTime below predictable.
    ManualClock clock{DateTime::local(2024, 3, 7, 10).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
    FakeSession session;
    Registry::ScopedOverride<SessionContext> scopedSession{session};
};

TEST_F(NewAssetFaultRecords, GetTheDefaultsOfARecordMadeHereAndNoServerFields) {
    session.username = u"ayse"_qs;
    const Json made = AssetFault::create({.issueDescription = u"Ses"_qs}).toJson();
    // No status, priority or reportedDate appears: create fills in the id, times, authors and
    // passive flag, and leaves the fault's own fields to the caller.
    EXPECT_EQ(faultKeysOf(made),
              (std::vector<std::string>{"id", "createTime", "updateTime", "createdBy",
                                        "updatedBy", "passive", "issueDescription"}));
    // The id is new on each call, so its kind is checked instead of its value: it must parse as a
    // random UUID.
    EXPECT_EQ(QUuid::fromString(QString::fromStdString(made["id"].get<std::string>())).version(),
              QUuid::Random);
    EXPECT_EQ(made["createTime"], "2024-03-07T10:00:00.000");
    EXPECT_EQ(made["createdBy"], "ayse");
    EXPECT_EQ(made["passive"], false);

    // With nobody signed in there is no author, so createdBy has no value instead of an empty
    // text.
    session.username.reset();
    EXPECT_FALSE(AssetFault::create({}).createdBy);
    // A given id is kept; one is generated only when the caller leaves it out.
    EXPECT_EQ(AssetFault::create({.id = u"given"_qs}).id, u"given"_qs);
}

}  // namespace
