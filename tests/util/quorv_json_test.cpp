/*
 * Checks the conversion between JSON and the store's values in both directions. The parameterised
 * test sends JSON through a box file on disk and expects the same text back; the other two cover
 * the store's own list and date kinds and the values that one side cannot represent.
 */
#include "util/boxes/quorv_json.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "quorv/quorv.h"
#include "util/json_error.h"

namespace {

struct JsonRoundTrip {
    const char* name;
    const char* json;
};

class QuorvJsonThroughABox : public ::testing::TestWithParam<JsonRoundTrip> {};

// Written to a real box file and read back by a second store: what the record
// boxes and the journal keep of a record.
TEST_P(QuorvJsonThroughABox, ReadsBackTheSameJson) {
    const Json written = Json::parse(GetParam().json);
    // The inner scope destroys the first store before the second opens the folder, so the value
    // has to come from the file and not from memory.
    QTemporaryDir folder;
    {
        quorv::Quorv store;
        store.init(folder.path().toStdString());
        store.openBox("records")->put("r", QuorvJson::toValue(written));
    }
    quorv::Quorv store;
    store.init(folder.path().toStdString());
    const Json read = QuorvJson::toJson(store.openBox("records")->get("r"));
    // Comparing the dumped texts makes the order of keys and the difference between 2 and 2.0
    // count.
    EXPECT_EQ(read.dump(), written.dump());
}

INSTANTIATE_TEST_SUITE_P(
    QuorvJson, QuorvJsonThroughABox,
    ::testing::Values(
        JsonRoundTrip{"IntegersStayIntegers", R"({"hour":9,"minute":0,"big":-4503599627370496})"},
        JsonRoundTrip{"RealsStayRealsEvenWhenWhole", R"({"amount":2.0,"rate":0.125})"},
        JsonRoundTrip{"KeyOrderIsKept", R"({"z":1,"a":2,"m":3})"},
        JsonRoundTrip{"NullsFlagsAndTexts", R"({"n":null,"t":true,"f":false,"s":"Çay Ocağı"})"},
        JsonRoundTrip{"NestedObjectsAndMixedArrays",
                      R"({"o":{"p":{"q":[1,"a",null,2.5,{"r":[]}]}},"e":{}})"},
        JsonRoundTrip{"ArraysOfOneKindStayGeneralLists", R"({"names":["a","b"],"ids":[1,2]})"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(QuorvJson, ReadsTheStoresOwnKindsAsJson) {
    EXPECT_EQ(QuorvJson::toJson(quorv::IntList{1, 2}), Json::parse("[1,2]"));
    EXPECT_EQ(QuorvJson::toJson(quorv::StringList{"a"}), Json::parse(R"(["a"])"));
    EXPECT_EQ(QuorvJson::toJson(quorv::BoolList{true}), Json::parse("[true]"));
    // Microseconds since 1970, with the flag marking UTC, hence the Z. The text has three
    // decimals.
    EXPECT_EQ(QuorvJson::toJson(quorv::DateTime{1'710'495'005'000'000, true}),
              "2024-03-15T09:30:05.000Z");
}

TEST(QuorvJson, RefusesWhatJsonCannotHold) {
    EXPECT_THROW(QuorvJson::toJson(quorv::Value::map({{1, "one"}})), JsonError);
    EXPECT_THROW(QuorvJson::toJson(quorv::Bytes{1, 2}), JsonError);
    // 2 to the power 63 is one more than a signed 64-bit integer holds. A small unsigned number is
    // accepted, as the next line shows.
    EXPECT_THROW(QuorvJson::toValue(Json(uint64_t{1} << 63)), JsonError);
    EXPECT_EQ(QuorvJson::toValue(Json(uint64_t{7})), quorv::Value(7));
}

}  // namespace
