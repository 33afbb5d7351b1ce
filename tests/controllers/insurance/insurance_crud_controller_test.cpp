/*
 * Drives the CRUD controller through coroutines against a test server and checks three places that
 * have to agree: the request body, the list on screen and the local box. A typical test seeds the
 * server, calls grid to fill the list and the box, then saves, updates or deletes and compares
 * listedNames with the order it expects. The grid call has to come first, because later steps act
 * on the list it loaded and repeat the filters it was given. Refusals and connection errors are
 * checked through the snack bars recorded on the shared window.
 */
#include "controllers/insurance/insurance_crud_controller.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "support/gtest_printers.h"
#include "support/insurance_test_record.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/snack_bar_recorder.h"

namespace {

// The values match the filters that grid sends for the signed-in session, passive false and
// business b1. An entry with other values would be filtered out of the answer.
Json listedEntry(const char* id, const char* name) {
    return Json{{"id", id}, {"businessId", "b1"}, {"passive", false}, {"name", name}};
}

// Without an id the record counts as new and goes to saveRecord; with one it addresses a stored
// record for updateRecord.
InsuranceTestRecord namedEntry(const char* name, std::optional<QString> id = std::nullopt) {
    InsuranceTestRecord record;
    record.id = std::move(id);
    record.setName(QString::fromUtf8(name));
    return record;
}

class InsuranceCrudControllerTest : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        window.resize(800, 600);
        window.show();
    }

    // Keeps the list's order, so comparing the result also checks where a record was inserted. A
    // record without a name shows up as "?" instead of being skipped, which keeps the count right.
    std::vector<QString> listedNames() const {
        std::vector<QString> names;
        for (const auto& record : controller.items().items()) {
            names.push_back(record.name().value_or(u"?"_qs));
        }
        return names;
    }

    QString box() const { return businessBox("insurance_policies"); }

    // Has to be declared before bars, which takes its address. Members are built in this order and
    // destroyed in reverse.
    QWidget window;
    SnackBarRecorder bars{&window};
    // The last two arguments are the sort field and direction, and they come back as sortField
    // "dueDate" and sortOrder -1 in the request body.
    InsuranceCrudController<InsuranceTestRecord> controller{
        std::make_unique<InsuranceCrudService<InsuranceTestRecord>>("insurance-policy",
                                                                    "insurance_policies"),
        "dueDate", -1};
};

TEST_F(InsuranceCrudControllerTest, TheListAsksForTheBusinessesActiveRecordsInItsOrder) {
    const std::vector<FilterParam> extra{{"projectId", "equal", {"p1"}}};
    const Json passive = Json::parse(
        R"({"propertyName":"passive","filterType":"equal","filterValue":[false]})");
    const Json business = Json::parse(
        R"({"propertyName":"businessId","filterType":"equal","filterValue":["b1"]})");
    const Json project = Json::parse(
        R"({"propertyName":"projectId","filterType":"equal","filterValue":["p1"]})");

    runCoroutine(controller.grid(&window, extra));
    // The comparison covers the order of the filters as well: passive first, then the business,
    // then whatever the caller passed in.
    EXPECT_EQ(server.lastRequest().json(),
              (Json{{"filters", {passive, business, project}},
                    {"page", 0},
                    {"pageSize", 500},
                    {"sortField", "dueDate"},
                    {"sortOrder", -1}}));

    // With no business in the session the filter is left out of the request altogether, not sent
    // with an empty value.
    session.businessId.reset();
    runCoroutine(controller.grid(&window, extra));
    EXPECT_EQ(server.lastRequest().json()["filters"], (Json{passive, project}));
    runCoroutine(controller.grid(&window));
    EXPECT_EQ(server.lastRequest().json()["filters"], Json{passive});
}

TEST_F(InsuranceCrudControllerTest, EnsureLoadedAsksOnlyWhileTheListIsEmpty) {
    // The server has nothing to list yet, so this call sends one request and the list stays empty.
    // The next call therefore asks again and finds the seeded entry.
    EXPECT_TRUE(runCoroutine(controller.ensureLoaded(&window)).empty());
    EXPECT_EQ(server.requestCount(), 1u);

    server.seed("/insurance-policy", {listedEntry("p1", "Kasko")});
    EXPECT_EQ(runCoroutine(controller.ensureLoaded(&window)).size(), 1u);
    // Resets the request count, so the zero expected below belongs to the third call alone. That
    // call finds one record in the list and returns it without asking.
    server.clearLog();
    const auto listed = runCoroutine(controller.ensureLoaded());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, u"p1"_qs);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(InsuranceCrudControllerTest, ASavedRecordHeadsTheListUntilTheNextLoad) {
    server.seed("/insurance-policy", {listedEntry("p1", "Beta"), listedEntry("p2", "Gama")});
    runCoroutine(controller.grid(&window));

    InsuranceTestRecord fresh = namedEntry("Zeta");
    // Set to true on purpose: the request must still carry false, because saving writes the flag
    // itself along with the session's corporation and business.
    fresh.passive = true;
    const auto saved = runCoroutine(controller.saveRecord(fresh));
    ASSERT_TRUE(saved && saved->id);
    const Json sent = server.lastRequest().json();
    EXPECT_EQ(sent["passive"], false);
    EXPECT_EQ(sent["corporationId"], "c1");
    EXPECT_EQ(sent["businessId"], "b1");
    // The saved record is put in front without a reload. The grid call further down takes the
    // server's order, in which Zeta was stored last and so moves from first to last place.
    EXPECT_EQ(listedNames(), (std::vector<QString>{u"Zeta"_qs, u"Beta"_qs, u"Gama"_qs}));
    EXPECT_TRUE(stored(box(), *saved->id));

    runCoroutine(controller.grid(&window));
    EXPECT_EQ(listedNames(), (std::vector<QString>{u"Beta"_qs, u"Gama"_qs, u"Zeta"_qs}));
}

TEST_F(InsuranceCrudControllerTest, ACreateAnsweredWithoutItsRecordListsOnlyWhatTheServerHolds) {
    const std::vector<FilterParam> project{{"projectId", "equal", {"p1"}}};
    Json beta = listedEntry("r1", "Beta");
    beta["projectId"] = "p1";
    server.seed("/insurance-policy", {beta});
    runCoroutine(controller.grid(&window, project));
    ASSERT_EQ(listedNames(), std::vector<QString>{u"Beta"_qs});

    // The server stored the record under an id of its own but sent nothing back.
    Json zeta = listedEntry("srv-9", "Zeta");
    // Needed for the filtered reload to find the record, since the page's last request asked for
    // project p1 only.
    zeta["projectId"] = "p1";
    server.seed("/insurance-policy", {beta, zeta});
    // The empty body gives the controller no id to list the record under, so saveRecord throws
    // UnconfirmedCreate even though the status is 200.
    server.script("POST", "/insurance-policy", ScriptedResponse::text(200, "", "application/json"));
    EXPECT_THROW(runCoroutine(controller.saveRecord(namedEntry("Zeta"))), UnconfirmedCreate);

    // The list was asked again, as the page last asked for it.
    EXPECT_EQ(server.lastRequest().target, "/insurance-policy/grid");
    EXPECT_EQ(server.lastRequest().json()["filters"].back(),
              Json::parse(R"({"propertyName":"projectId","filterType":"equal",
                              "filterValue":["p1"]})"));
    EXPECT_EQ(listedNames(), (std::vector<QString>{u"Beta"_qs, u"Zeta"_qs}));
    // A local copy added without the server's id would be caught here.
    for (const auto& listed : controller.items().items()) {
        EXPECT_TRUE(listed.id) << listed.name().value_or(u"?"_qs).toStdString();
    }
    EXPECT_EQ(storedIds(box()), (std::vector<std::string>{"r1", "srv-9"}));
    EXPECT_TRUE(bars.entries().isEmpty());  // the page tells it
}

TEST_F(InsuranceCrudControllerTest, AnUpdateReplacesOnlyAListedRecord) {
    server.seed("/insurance-policy", {listedEntry("p1", "Kasko"), listedEntry("p2", "Trafik")});
    // The id filter keeps p2 off the list while the server still holds it, which sets up an update
    // of a record the page does not show.
    runCoroutine(controller.grid(&window, {{"id", "equal", {"p1"}}}));
    ASSERT_EQ(listedNames(), std::vector<QString>{u"Kasko"_qs});

    InsuranceTestRecord unlisted = namedEntry("Trafik 2", u"p2"_qs);
    unlisted.passive = true;
    runCoroutine(controller.updateRecord(unlisted));
    EXPECT_EQ(server.lastRequest().json()["passive"], false);
    // Index 1 is p2, the second entry seeded. The server takes the change, but the list must not
    // gain a row for it.
    EXPECT_EQ(server.records("/insurance-policy")[1]["name"], "Trafik 2");
    EXPECT_EQ(listedNames(), std::vector<QString>{u"Kasko"_qs});

    runCoroutine(controller.updateRecord(namedEntry("Kasko 2", u"p1"_qs)));
    EXPECT_EQ(listedNames(), std::vector<QString>{u"Kasko 2"_qs});
}

TEST_F(InsuranceCrudControllerTest, ADeleteTakesTheRecordOffTheList) {
    server.seed("/insurance-policy", {listedEntry("p1", "Kasko"), listedEntry("p2", "Trafik")});
    runCoroutine(controller.grid(&window));
    runCoroutine(controller.deleteRecord(u"p1"_qs));
    EXPECT_EQ(listedNames(), std::vector<QString>{u"Trafik"_qs});
    // The record has to leave the box too, or a later answer from the box would bring it back.
    EXPECT_EQ(storedIds(box()), std::vector<std::string>{"p2"});
}

struct InsuranceListRefusal {
    Json body;
    const char* shown;
};

// Lets the test framework print a failing case by its expected message.
std::ostream& operator<<(std::ostream& out, const InsuranceListRefusal& c) {
    return out << c.shown;
}

class InsuranceCrudControllerRefusal
    : public InsuranceCrudControllerTest,
      public ::testing::WithParamInterface<InsuranceListRefusal> {};

// The first load fills both the list and the box, so the refusal has something to clear and
// something to keep. After the 403 the box is empty, while the list still shows Kasko.
TEST_P(InsuranceCrudControllerRefusal, EmptiesTheBoxShowsWhyAndKeepsTheList) {
    server.seed("/insurance-policy", {listedEntry("p1", "Kasko")});
    runCoroutine(controller.grid(&window));
    server.script("POST", "/insurance-policy/grid", ScriptedResponse::json(403, GetParam().body));

    runCoroutine(controller.grid(&window));
    EXPECT_EQ(listedNames(), std::vector<QString>{u"Kasko"_qs});
    EXPECT_FALSE(controller.loading()());
    EXPECT_TRUE(storedIds(box()).empty());
    ASSERT_EQ(bars.entries().size(), 1);
    EXPECT_EQ(bars.entries()[0].message, QString::fromUtf8(GetParam().shown));
    EXPECT_TRUE(bars.entries()[0].isError);
}

// The first body has a message, which is shown word for word. The second is an empty object, so
// the general text about missing permission takes its place.
INSTANTIATE_TEST_SUITE_P(
    Grid, InsuranceCrudControllerRefusal,
    ::testing::Values(InsuranceListRefusal{Json{{"message", "Sigorta modülü kapalı"}},
                                           "Sigorta modülü kapalı"},
                      InsuranceListRefusal{Json::object(),
                                           "Bu işlem için yetkiniz bulunmuyor."}));

TEST_F(InsuranceCrudControllerTest, AnErrorWithoutAMessageOfItsOwnShowsTheListFallback) {
    session.businessId.reset();  // no business: no open box to answer from
    server.stop();
    // With no window there is nowhere to show the error, so nothing is recorded. The same failure
    // with a window gives exactly one message.
    runCoroutine(controller.grid(nullptr));
    EXPECT_TRUE(bars.entries().isEmpty());

    runCoroutine(controller.grid(&window));
    EXPECT_EQ(bars.messages(), QStringList{u"Liste yüklenemedi."_qs});
    EXPECT_FALSE(controller.loading()());
}

}  // namespace
