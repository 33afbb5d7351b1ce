// The fault controller against the test application server with real boxes:
// the page's list request for each filter, the suggestions taken from the
// list, and what its writes give and tell.

#include "controllers/assets/asset_fault_controller.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/snack_bar_recorder.h"

namespace {

// Checks what the controller sends, keeps and tells. A load turns the status and asset filters
// into a request, and its answer fills both the fault list and the suggestions; a delete then
// works on that loaded list, which is why the delete test loads first. Writes differ in how
// failure is told: a refused save or update returns empty without a bar, while a refused delete
// puts the server's message on the window.
class AssetFaultControllerTest : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        window.resize(800, 600);
        window.show();
    }

    QString journal() const { return businessBox("sync_journal"); }

    QWidget window;
    SnackBarRecorder bars{&window};
    AssetFaultService service;
    AssetFaultController controller{service};
};

struct FaultListCase {
    const char* name;
    const char* status;
    // With no value the asset filter is left out; a7 is sent as an object, [{"id":"a7"}], not as a
    // bare id.
    std::optional<QString> asset;
    bool withBusiness;
    const char* filters;
};

class AssetFaultListRequest : public AssetFaultControllerTest,
                              public ::testing::WithParamInterface<FaultListCase> {};

// A sort order of -1 on the reported date puts the latest fault first. Both filters are set before
// the load because grid takes no filter arguments of its own.
TEST_P(AssetFaultListRequest, AsksForTheNewestFirst) {
    const FaultListCase& c = GetParam();
    if (!c.withBusiness) {
        session.businessId.reset();
    }
    controller.statusFilter.set(QString::fromUtf8(c.status));
    controller.assetFilter.set(c.asset);
    runCoroutine(controller.grid(nullptr));
    EXPECT_EQ(server.lastRequest().target, "/asset-fault/grid");
    Json expected{{"filters", Json::parse(c.filters)},
                  {"page", 0},
                  {"pageSize", 100},
                  {"sortField", "reportedDate"},
                  {"sortOrder", -1}};
    EXPECT_EQ(server.lastRequest().json(), expected);
}

// ACTIVE is no plain equality: it becomes a notIn filter over RESOLVED and CANCELLED. ALL adds no
// status filter, and a name such as IN_PROGRESS is sent as equal.
INSTANTIATE_TEST_SUITE_P(
    AssetFaultController, AssetFaultListRequest,
    ::testing::Values(
        FaultListCase{"Active", "ACTIVE", std::nullopt, true,
                      R"([{"propertyName":"passive","filterType":"equal","filterValue":[false]},
                          {"propertyName":"businessId","filterType":"equal","filterValue":["b1"]},
                          {"propertyName":"status","filterType":"notIn","filterValue":["RESOLVED","CANCELLED"]}])"},
        FaultListCase{"AllOfOneAsset", "ALL", u"a7"_qs, true,
                      R"([{"propertyName":"passive","filterType":"equal","filterValue":[false]},
                          {"propertyName":"businessId","filterType":"equal","filterValue":["b1"]},
                          {"propertyName":"asset","filterType":"equal","filterValue":[{"id":"a7"}]}])"},
        FaultListCase{"OneStatusWithoutBusiness", "IN_PROGRESS", std::nullopt, false,
                      R"([{"propertyName":"passive","filterType":"equal","filterValue":[false]},
                          {"propertyName":"status","filterType":"equal","filterValue":["IN_PROGRESS"]}])"}),
    [](const auto& param) { return std::string(param.param.name); });

struct FaultSuggestionCase {
    const char* name;
    std::vector<std::optional<QString>> values;
    QStringList distinct;
};

// distinctValues is static and works on its argument alone, so these cases need neither the server
// nor the signed-in fixture.
class AssetFaultSuggestions : public ::testing::TestWithParam<FaultSuggestionCase> {};

TEST_P(AssetFaultSuggestions, AreTheDistinctValuesInFirstSeenOrder) {
    EXPECT_EQ(AssetFaultController::distinctValues(GetParam().values), GetParam().distinct);
}

// In the first case A, a, empty, A gives A, a: letter case separates values, the empty text goes
// and the second A is a repeat. Absent values are skipped like empty ones.
INSTANTIATE_TEST_SUITE_P(
    AssetFaultController, AssetFaultSuggestions,
    ::testing::Values(
        FaultSuggestionCase{"CaseCountsAndBlanksGo",
                            {u"A"_qs, u"a"_qs, u""_qs, u"A"_qs}, {u"A"_qs, u"a"_qs}},
        FaultSuggestionCase{"AbsentValuesGo",
                            {std::nullopt, u"Makineler"_qs, std::nullopt, u"Softplay"_qs},
                            {u"Makineler"_qs, u"Softplay"_qs}},
        FaultSuggestionCase{"NoneGiven", {}, {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AssetFaultControllerTest, ALoadFillsTheSuggestionsOfEachField) {
    // Each record lacks type or source, and such a gap must not disturb the other fields.
    // Makineler comes from f1 and f3 but is suggested once.
    server.script("POST", "/asset-fault/grid",
                  ScriptedResponse::json(200, Json::array({
                      Json{{"id", "f1"}, {"department", "Makineler"}, {"source", "SERVIS"}},
                      Json{{"id", "f2"}, {"department", "Softplay"}, {"type", "Bakım"}},
                      Json{{"id", "f3"}, {"department", "Makineler"}, {"type", "Arıza"}},
                  })));
    runCoroutine(controller.grid(nullptr));
    EXPECT_EQ(controller.departmentSuggestions(), (QStringList{u"Makineler"_qs, u"Softplay"_qs}));
    EXPECT_EQ(controller.sourceSuggestions(), QStringList{u"SERVIS"_qs});
    EXPECT_EQ(controller.typeSuggestions(), (QStringList{u"Bakım"_qs, u"Arıza"_qs}));
    EXPECT_FALSE(controller.isLoading());
}

TEST_F(AssetFaultControllerTest, RefusedWritesGiveNothingAndTellNothing) {
    // A 400 is an answer, not a lost connection, so neither write may leave a command in the
    // journal.
    server.script("POST", "/asset-fault", ScriptedResponse::json(400, Json{{"message", "Hayır"}}));
    server.script("PUT", "/asset-fault", ScriptedResponse::json(400, Json{{"message", "Hayır"}}));
    AssetFault fault = AssetFault::create({.issueDescription = u"Ses"_qs});
    EXPECT_FALSE(runCoroutine(controller.saveRecord(fault)));
    EXPECT_FALSE(runCoroutine(controller.updateRecord(fault)));
    EXPECT_TRUE(bars.messages().isEmpty());
    EXPECT_TRUE(commands(journal()).empty());
}

TEST_F(AssetFaultControllerTest, ADeleteTakesTheFaultOffTheListAndAFailureIsTold) {
    server.script("POST", "/asset-fault/grid",
                  ScriptedResponse::json(200, Json::array({Json{{"id", "f1"}}, Json{{"id", "f2"}}})));
    runCoroutine(controller.grid(nullptr));
    server.script("DELETE", "/asset-fault/f1", ScriptedResponse::text(200, ""));
    EXPECT_TRUE(runCoroutine(controller.deleteRecord(&window, u"f1"_qs)));
    // Of f1 and f2 just f2 is left once the server took the delete.
    ASSERT_EQ(controller.faults().size(), 1u);
    EXPECT_EQ(controller.faults().at(0).id, u"f2"_qs);

    // A refusal must leave f2 on the list, because the server still has it.
    server.script("DELETE", "/asset-fault/f2",
                  ScriptedResponse::json(409, Json{{"message", "Kayıt kilitli"}}));
    EXPECT_FALSE(runCoroutine(controller.deleteRecord(&window, u"f2"_qs)));
    EXPECT_EQ(controller.faults().size(), 1u);
    // The bar is waited for because it may appear after the task has ended.
    EXPECT_TRUE(waitUntil([this] { return bars.contains(u"Kayıt kilitli"_qs); }));
    EXPECT_TRUE(bars.find(u"Kayıt kilitli"_qs)->isError);
}

}  // namespace
