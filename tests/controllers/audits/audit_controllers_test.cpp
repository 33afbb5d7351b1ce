// The audit controllers and services against the test application server
// with real boxes: what each load asks, the counts, the due list, recording a
// result, the answers from the box, and how a write that fails is told.

#include "controllers/audits/audit_controllers.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>
#include <QWidget>

#include <functional>
#include <ostream>
#include <tuple>

#include "controllers/personnel/employee_controller.h"
#include "support/background_work.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/snack_bar_recorder.h"
#include "util/clock.h"
#include "util/console.h"
#include "util/registry.h"
#include "util/user_permissions.h"

namespace {

// Runs the three audit controllers together, since they depend on one another: a heading load
// starts count runs over the check items, a due load of the items controller gives the headings
// their due marks, and a recorded result updates the due list. The registry overrides in the
// fixture make them meet the same instances the test reads. The usual path is to script or seed
// the server, run a coroutine to its end, then compare requests, lists, boxes and bars. Tests of
// overlapping loads hold the first answer back until the second load is done.
Json auditHeading(const std::string& id, const std::string& name, bool passive = false) {
    return Json{{"id", id}, {"passive", passive}, {"businessId", "b1"}, {"name", name}};
}

// Ties an item to its heading through the category id, which the counts and the offline item list
// depend on; passive items must be left out of both.
Json auditItem(const std::string& id, const std::string& category, const std::string& title,
               bool passive = false) {
    return Json{{"id", id}, {"passive", passive}, {"categoryId", category}, {"title", title}};
}

QString auditEditorGroup() {
    return u"/BUSINESS_b1/AuditManager/Admin"_qs;
}

// Members are public because the case tables below hold lambdas that take the fixture by reference
// and call its controllers from outside the class.
class AuditControllersTest : public OfflineFixture {
public:
    void SetUp() override {
        signIn();
        // Set after signing in, so that the session the tests work with carries the audit group of
        // business b1.
        session.currentPermissions = UserPermissions::fromClaims({auditEditorGroup()}, {});
        window.resize(600, 400);
        window.show();
    }
    // The count runs a load starts are not awaited; a held answer a failed
    // test left is let go so they end before the services go.
    void TearDown() override {
        // Released first: a load stuck on a held answer would keep the background work from
        // ending, and the wait on the next line would fail.
        server.releaseHeld();
        EXPECT_TRUE(waitForBackgroundWork());
    }

    QWidget window;
    SnackBarRecorder bars{&window};
    AuditCategoryService categoryService;
    AuditCheckItemService itemService;
    AuditCheckEntryService entryService;
    AuditCategoryController headings{categoryService, itemService};
    AuditCheckItemController items{itemService};
    AuditCheckEntryController entries{entryService};
    // Registered so that the controllers reach these instances and not others. Declared last, the
    // overrides are undone before the controllers they point to are destroyed.
    Registry::ScopedOverride<AuditCategoryController> headingsOverride{headings};
    Registry::ScopedOverride<AuditCheckItemController> itemsOverride{items};
};

// --- what the loads ask -----------------------------------------------------

struct AuditHeadingRequestCase {
    const char* name;
    AuditCategoryScope scope;
    // The business case sets an employee too, to show that the business scope ignores the choice.
    std::optional<QString> employeeId;
    const char* filters;
    bool canCreate;
};

class AuditHeadingRequest : public AuditControllersTest,
                            public ::testing::WithParamInterface<AuditHeadingRequestCase> {};

TEST_P(AuditHeadingRequest, FollowsTheScope) {
    const AuditHeadingRequestCase& c = GetParam();
    headings.scope.set(c.scope);
    headings.selectedEmployeeId.set(c.employeeId);
    runCoroutine(headings.loadAll(&window));
    const Json expected{{"filters", Json::parse(c.filters)},
                        {"page", 0},
                        {"pageSize", 500},
                        {"sortField", "name"},
                        {"sortOrder", 1}};
    // Picked by path, not as the last request, because a load also starts count requests that may
    // come after it.
    EXPECT_EQ(server.requestsTo("POST", "/audit-category/grid").at(0).json(), expected);
    EXPECT_EQ(headings.canCreate(), c.canCreate);
}

// In employee scope without an employee the request has just the passive filter and nothing can be
// created. With e1 the employeeId filter takes the place that businessId has in business scope.
INSTANTIATE_TEST_SUITE_P(
    AuditControllers, AuditHeadingRequest,
    ::testing::Values(
        AuditHeadingRequestCase{
            "EmployeeScopeWithoutEmployee", AuditCategoryScope::Employee, std::nullopt,
            R"([{"propertyName":"passive","filterType":"equal","filterValue":[false]}])", false},
        AuditHeadingRequestCase{
            "EmployeeScopeWithEmployee", AuditCategoryScope::Employee, u"e1"_qs,
            R"([{"propertyName":"passive","filterType":"equal","filterValue":[false]},
                {"propertyName":"employeeId","filterType":"equal","filterValue":["e1"]}])",
            true},
        AuditHeadingRequestCase{
            "BusinessScope", AuditCategoryScope::Business, u"e1"_qs,
            R"([{"propertyName":"passive","filterType":"equal","filterValue":[false]},
                {"propertyName":"businessId","filterType":"equal","filterValue":["b1"]}])",
            true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AuditControllersTest, ItemListHistoryAndDueListAskWhatTheScreensShow) {
    runCoroutine(items.loadForCategory(&window, u"k1"_qs));
    EXPECT_EQ(server.requestsTo("POST", "/audit-check-item/grid").at(0).json(), Json::parse(R"({
        "filters":[{"propertyName":"passive","filterType":"equal","filterValue":[false]},
                   {"propertyName":"categoryId","filterType":"equal","filterValue":["k1"]}],
        "page":0,"pageSize":500,"sortField":"title","sortOrder":1})"));
    // The load leaves its category behind in the controller; saveRecord later puts that value on
    // new items.
    EXPECT_EQ(items.currentCategoryId(), u"k1"_qs);

    runCoroutine(entries.loadHistory(&window, u"i1"_qs));
    EXPECT_EQ(server.requestsTo("POST", "/audit-check-entry/grid").at(0).json(), Json::parse(R"({
        "filters":[{"propertyName":"passive","filterType":"equal","filterValue":[false]},
                   {"propertyName":"checkItemId","filterType":"equal","filterValue":["i1"]}],
        "page":0,"pageSize":200,"sortField":"checkDate","sortOrder":-1})"));

    server.script("GET", "/audit-check-item/due", ScriptedResponse::json(200, Json::array()), 2);
    // Shows the query encoding with one id: the space becomes +, the slash %2F, and ş its two
    // UTF-8 bytes C5 9F, so the target ends in e+1%2F%C5%9F.
    runCoroutine(items.loadDue(&window, u"e 1/ş"_qs));
    // With no employee the parameter is dropped with its question mark, not sent empty.
    runCoroutine(items.loadDue(&window, std::nullopt));
    const auto due = server.requestsTo("GET", "/audit-check-item/due");
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].target, "/audit-check-item/due?employeeId=e+1%2F%C5%9F");
    EXPECT_EQ(due[1].target, "/audit-check-item/due");
    EXPECT_TRUE(bars.entries().isEmpty());
}

TEST_F(AuditControllersTest, EmployeePickersGetTheBusinessEmployeesByFirstName) {
    // What the audit screens take of the employee list.
    EmployeeService employeeService;
    EmployeeController employees{employeeService};
    runCoroutine(employees.grid(&window));
    EXPECT_EQ(server.requestsTo("POST", "/employee/grid").at(0).json(), Json::parse(R"({
        "filters":[{"propertyName":"passive","filterType":"equal","filterValue":[false]},
                   {"propertyName":"businessId","filterType":"equal","filterValue":["b1"]}],
        "page":0,"pageSize":100,"sortField":"firstName","sortOrder":1})"));
}

// --- counts and overlapping loads ------------------------------------------

TEST_F(AuditControllersTest, CountsCoverHeadingsWithAnIdAndAFailedCountIsLeftOut) {
    // Two items belong to k1 and one to k2, which gives the expected counts 2 and 1.
    server.seed("/audit-check-item", {auditItem("i1", "k1", "Kapı"), auditItem("i2", "k1", "Pencere"),
                                      auditItem("i3", "k2", "Raf")});
    // The heading in the middle has no id to count by, so it gets no entry at all, not an entry of
    // 0.
    headings.categories.set({AuditCategory{.id = u"k1"_qs}, AuditCategory{.name = u"Kimliksiz"_qs},
                             AuditCategory{.id = u"k2"_qs}});
    runCoroutine(headings.loadCheckItemCounts());
    const std::map<QString, int64_t> expected{{u"k1"_qs, 2}, {u"k2"_qs, 1}};
    EXPECT_EQ(headings.checkItemCounts(), expected);

    // With the server gone and no box to answer from, every count fails.
    server.stop();
    session.businessId = QStringLiteral("b-closed");
    runCoroutine(headings.loadCheckItemCounts());
    // The counts from the first run are gone as well: a failed run leaves no old number standing
    // as if it were current.
    EXPECT_TRUE(headings.checkItemCounts().empty());
}

TEST_F(AuditControllersTest, ASlowerEarlierLoadDoesNotReplaceTheLaterOne) {
    const Json businessWide = Json::array({auditHeading("k1", "İşletme")});
    const Json own = Json::array({auditHeading("k2", "Personel")});
    // Answers are handed out in the order scripted, so the first load gets the held one and the
    // second load its own at once.
    server.script("POST", "/audit-category/grid",
                  ScriptedResponse::held(ScriptedResponse::json(200, businessWide)));
    server.script("POST", "/audit-category/grid", ScriptedResponse::json(200, own));
    server.script("POST", "/audit-check-item/grid",
                  ScriptedResponse::json(200, Json::array({auditItem("i1", "k2", "Raf")})));
    // A second count answer that must stay unused. If the outdated load counted too, it would get
    // two items of k1, and both the counts and the request number below would be wrong.
    server.script("POST", "/audit-check-item/grid",
                  ScriptedResponse::json(200, Json::array({auditItem("i1", "k1", "Raf"),
                                                           auditItem("i2", "k1", "Dolap")})));

    QCoro::Task<> slow = headings.loadAll(&window);
    // Waits until the server holds the first request; without this the second load could arrive
    // first and take the held answer.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    headings.scope.set(AuditCategoryScope::Employee);
    headings.selectedEmployeeId.set(u"e1"_qs);
    runCoroutine(headings.loadAll(&window));
    // loadAll returns before its count run is done, so the counts are awaited here; the old answer
    // is let go once the newer state is complete.
    ASSERT_TRUE(waitUntil([&] { return !headings.checkItemCounts().empty(); }));
    server.releaseHeld();
    runCoroutine(std::move(slow));

    ASSERT_EQ(headings.categories.size(), 1u);
    // k2 came from the later load. Had the order of arrival decided, k1 would stand here.
    EXPECT_EQ(headings.categories.at(0).id, u"k2"_qs);
    EXPECT_FALSE(headings.isLoading());
    const std::map<QString, int64_t> expected{{u"k2"_qs, 1}};
    EXPECT_EQ(headings.checkItemCounts(), expected);
    EXPECT_EQ(server.requestsTo("POST", "/audit-check-item/grid").size(), 1u);
}

// --- due list ------------------------------------------------------------------

TEST_F(AuditControllersTest, DueHeadingsAndMarkingARowSubmitted) {
    // One row for each branch: a due item, an item not due, a row without an item, and a second
    // row for i1 that already has a result.
    const Json rows = Json::parse(R"([
        {"item":{"id":"i1","categoryId":"A","title":"Kapı"},"due":true},
        {"item":{"id":"i2","categoryId":"B","title":"Raf"},"due":false},
        {"due":true},
        {"item":{"id":"i1","categoryId":"A","title":"Kapı"},"due":true,"lastStatus":"FAILED"}])");
    server.script("GET", "/audit-check-item/due", ScriptedResponse::json(200, rows));
    runCoroutine(items.loadDue(&window, std::nullopt));
    // B is left out because its row is not due, the row without an item has no category to give,
    // and the two A rows make one entry.
    EXPECT_EQ(headings.dueCategoryIds(), std::set<QString>{u"A"_qs});
    ASSERT_EQ(items.dueItems.size(), 4u);

    // Changes the first row with this id and stops: row 0 gets the day and status, while row 3,
    // also i1, keeps FAILED and stays due.
    items.markSubmitted(u"i1"_qs, u"2026-03-05"_qs, u"MISSING"_qs);
    const AuditCheckItemDue& first = items.dueItems.at(0);
    EXPECT_EQ(first.due, false);
    EXPECT_EQ(first.lastStatus, u"MISSING"_qs);
    EXPECT_EQ(first.lastCheckDate, u"2026-03-05"_qs);
    EXPECT_EQ(first.item->title, u"Kapı"_qs);
    // Comparing with the parsed source also shows that fields absent from the answer are not
    // written out as null.
    EXPECT_EQ(items.dueItems.at(3).toJson(), rows[3]);
    EXPECT_EQ(items.dueItems.at(2).toJson(), rows[2]);
    // The marks wait for the next load.
    EXPECT_EQ(headings.dueCategoryIds(), std::set<QString>{u"A"_qs});

    // An id that is on no row changes nothing and is not an error.
    items.markSubmitted(u"absent"_qs, u"2026-03-05"_qs, u"SUCCESS"_qs);
    EXPECT_EQ(items.dueItems.at(1).toJson(), rows[1]);
}

TEST_F(AuditControllersTest, AFailedDueLoadKeepsTheListAndSaysSo) {
    server.script("GET", "/audit-check-item/due",
                  ScriptedResponse::json(200, Json::parse(R"([{"item":{"id":"i1","categoryId":"A"},"due":true}])")));
    runCoroutine(items.loadDue(&window, std::nullopt));
    // The first load filled the list and the marks; the second fails on the connection, must keep
    // both and must clear the loading flag.
    server.stop();
    runCoroutine(items.loadDue(&window, std::nullopt));
    EXPECT_EQ(items.dueItems.size(), 1u);
    EXPECT_EQ(headings.dueCategoryIds(), std::set<QString>{u"A"_qs});
    EXPECT_EQ(bars.messages(), QStringList{u"Bugünün denetimleri yüklenemedi."_qs});
    EXPECT_FALSE(items.isDueLoading());
}

// --- overlapping item, due and history loads ------------------------------------

struct AuditLatestLoadCase {
    const char* name;
    const char* method;
    const char* path;
    // Holds a row with id old, the newer answer one with id new, so the ids on show tell which
    // answer won.
    Json olderRows;
    Json newerRows;
    // Starts the load for the first (0) or the second (1) request.
    std::function<QCoro::Task<>(AuditControllersTest&, int)> load;
    std::function<QStringList(AuditControllersTest&)> shownIds;
    std::function<bool(AuditControllersTest&)> loading;
};

// googletest finds this by argument-dependent lookup and prints the name; otherwise it would dump
// the bytes of the struct, which say nothing in a failure report.
void PrintTo(const AuditLatestLoadCase& c, std::ostream* out) {
    *out << c.name;
}

class AuditLatestLoad
    : public AuditControllersTest,
      public ::testing::WithParamInterface<std::tuple<AuditLatestLoadCase, bool>> {};

TEST_P(AuditLatestLoad, AnOlderAnswerArrivingLastIsDropped) {
    const auto& [c, olderFails] = GetParam();
    // Held in both variants: a late success must not replace the newer rows, and a late 500 must
    // not be told to the user.
    server.script(c.method, c.path,
                  ScriptedResponse::held(olderFails ? ScriptedResponse::json(500, Json::object())
                                                    : ScriptedResponse::json(200, c.olderRows)));
    server.script(c.method, c.path, ScriptedResponse::json(200, c.newerRows));

    QCoro::Task<> older = c.load(*this, 0);
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    runCoroutine(c.load(*this, 1));
    ASSERT_EQ(c.shownIds(*this), QStringList{u"new"_qs});
    server.releaseHeld();
    runCoroutine(std::move(older));

    EXPECT_EQ(c.shownIds(*this), QStringList{u"new"_qs});
    // Checked after the older task ended: a dropped answer must not leave the flag set.
    EXPECT_FALSE(c.loading(*this));
    EXPECT_TRUE(bars.messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    AuditControllers, AuditLatestLoad,
    ::testing::Combine(
        ::testing::Values(
            AuditLatestLoadCase{
                "Items", "POST", "/audit-check-item/grid",
                Json::array({auditItem("old", "k1", "Raf")}),
                Json::array({auditItem("new", "k2", "Kapı")}),
                [](AuditControllersTest& f, int which) {
                    return f.items.loadForCategory(&f.window, which == 0 ? u"k1"_qs : u"k2"_qs);
                },
                [](AuditControllersTest& f) {
                    QStringList ids;
                    for (const AuditCheckItem& item : f.items.items.items()) {
                        ids.append(item.id.value_or(QString()));
                    }
                    return ids;
                },
                [](AuditControllersTest& f) { return f.items.isLoading(); }},
            AuditLatestLoadCase{
                "Due", "GET", "/audit-check-item/due",
                Json::parse(R"([{"item":{"id":"old","categoryId":"A"},"due":true}])"),
                Json::parse(R"([{"item":{"id":"new","categoryId":"B"},"due":false}])"),
                [](AuditControllersTest& f, int which) {
                    return f.items.loadDue(&f.window, which == 0 ? std::optional<QString>(u"e1"_qs)
                                                                 : std::nullopt);
                },
                [](AuditControllersTest& f) {
                    // The newer row is not due, so a correct state has no due heading and the list
                    // is just new; a mark left by the older answer would make it new, marks.
                    QStringList ids;
                    for (const AuditCheckItemDue& row : f.items.dueItems.items()) {
                        ids.append(row.item ? row.item->id.value_or(QString()) : QString());
                    }
                    // The older answer's due heading must not come back either.
                    if (!f.headings.dueCategoryIds().empty()) {
                        ids.append(u"marks"_qs);
                    }
                    return ids;
                },
                [](AuditControllersTest& f) { return f.items.isDueLoading(); }},
            AuditLatestLoadCase{
                "History", "POST", "/audit-check-entry/grid",
                Json::parse(R"([{"id":"old","checkItemId":"i1","status":"FAILED"}])"),
                Json::parse(R"([{"id":"new","checkItemId":"i2","status":"SUCCESS"}])"),
                [](AuditControllersTest& f, int which) {
                    return f.entries.loadHistory(&f.window, which == 0 ? u"i1"_qs : u"i2"_qs);
                },
                [](AuditControllersTest& f) {
                    QStringList ids;
                    for (const AuditCheckEntry& entry : f.entries.entries.items()) {
                        ids.append(entry.id.value_or(QString()));
                    }
                    return ids;
                },
                [](AuditControllersTest& f) { return f.entries.isHistoryLoading(); }}),
        ::testing::Bool()),
    [](const auto& param) {
        // Three loads with two endings of the older request make six tests, named for example
        // DueOlderFails and DueOlderAnswers; googletest requires the names to differ.
        return std::string(std::get<0>(param.param).name) +
               (std::get<1>(param.param) ? "OlderFails" : "OlderAnswers");
    });

// --- recording a result ------------------------------------------------------

struct AuditSubmitCase {
    const char* name;
    QDate day;
    QString note;
    std::optional<QString> employeeId;
    bool withBusiness;
    // Both 200 and 201 appear in the cases and count as saved.
    int status;
    // The whole body to be sent; a field without a value must be absent, not null or empty.
    Json expected;
};

class AuditSubmit : public AuditControllersTest,
                    public ::testing::WithParamInterface<AuditSubmitCase> {};

TEST_P(AuditSubmit, SendsTheDayAndOnlyTheFieldsThatHoldSomething) {
    const AuditSubmitCase& c = GetParam();
    // Noon lies far from both midnights, so the local date stays the intended one while the test
    // runs.
    const QDateTime noon(c.day, QTime(12, 0));
    // The clock counts in microseconds, hence the factor of 1000 on Qt's milliseconds.
    ManualClock clock(noon.toMSecsSinceEpoch() * 1000);
    ScopedClock scopedClock(clock);
    if (!c.withBusiness) {
        session.businessId.reset();
    }
    server.script("GET", "/audit-check-item/due",
                  ScriptedResponse::json(200, Json::parse(R"([{"item":{"id":"i1"},"due":true}])")));
    runCoroutine(items.loadDue(&window, std::nullopt));
    server.script("POST", "/audit-check-entry",
                  ScriptedResponse::json(c.status, Json{{"id", "x1"}, {"checkItemId", "i1"}}));

    EXPECT_TRUE(runCoroutine(entries.submitEntry(&window, u"i1"_qs, c.note, u"MISSING"_qs,
                                                 c.employeeId)));
    EXPECT_EQ(server.requestsTo("POST", "/audit-check-entry").at(0).json(), c.expected);
    EXPECT_FALSE(entries.isSubmitting());
    // entries was built with its own service alone, so it reaches this list through the registry
    // override.
    EXPECT_EQ(items.dueItems.at(0).due, false);
    EXPECT_EQ(items.dueItems.at(0).lastCheckDate, QString::fromStdString(c.expected["checkDate"].get<std::string>()));
    EXPECT_EQ(bars.messages(), QStringList{u"Kontrol sonucu kaydedildi."_qs});
}

// The note is trimmed first and then judged: two leading spaces and one trailing go from kapı
// açık, while three spaces alone leave nothing and the key is dropped.
INSTANTIATE_TEST_SUITE_P(
    AuditControllers, AuditSubmit,
    ::testing::Values(
        AuditSubmitCase{"FifthOfMarchWithNoteAndEmployee", QDate(2026, 3, 5), u"  kapı açık "_qs,
                        u"e1"_qs, true, 200,
                        Json::parse(R"({"checkItemId":"i1","businessId":"b1","employeeId":"e1",
                            "checkDate":"2026-03-05","status":"MISSING","note":"kapı açık"})")},
        AuditSubmitCase{"BlankNoteNoEmployeeCreated", QDate(2026, 11, 20), u"   "_qs,
                        std::nullopt, true, 201,
                        Json::parse(R"({"checkItemId":"i1","businessId":"b1",
                                        "checkDate":"2026-11-20","status":"MISSING"})")},
        // The server takes it; the business's box, which there is none of,
        // can't be what decides.
        AuditSubmitCase{"NoBusinessSelected", QDate(2026, 3, 5), QString(), std::nullopt,
                        false, 201,
                        Json::parse(R"({"checkItemId":"i1","checkDate":"2026-03-05",
                                        "status":"MISSING"})")},
        AuditSubmitCase{"YearBelowAThousand", QDate(987, 3, 5), u"eski"_qs, std::nullopt, true,
                        200,
                        Json::parse(R"({"checkItemId":"i1","businessId":"b1",
                            "checkDate":"0987-03-05","status":"MISSING","note":"eski"})")}),
    [](const auto& param) { return std::string(param.param.name); });

// The year is padded as well, so 987 becomes 0987 and the texts sort in date order.
TEST(AuditCheckDates, AreYearMonthDayPaddedToFourTwoAndTwo) {
    EXPECT_EQ(AuditCheckEntry::dateText(QDate(987, 3, 5)), u"0987-03-05"_qs);
    EXPECT_EQ(AuditCheckEntry::dateText(QDate(2026, 12, 31)), u"2026-12-31"_qs);
}

// The row stays due and the box stays empty, so nothing on the client claims a check that the
// server does not have.
TEST_F(AuditControllersTest, AResultTheServerNeverGotIsToldAndChangesNothing) {
    server.script("GET", "/audit-check-item/due",
                  ScriptedResponse::json(200, Json::parse(R"([{"item":{"id":"i1"},"due":true}])")));
    runCoroutine(items.loadDue(&window, std::nullopt));
    server.stop();
    EXPECT_FALSE(runCoroutine(
        entries.submitEntry(&window, u"i1"_qs, u"not"_qs, u"FAILED"_qs, std::nullopt)));
    EXPECT_EQ(bars.messages(), QStringList{u"Kontrol sonucu kaydedilemedi."_qs});
    EXPECT_EQ(items.dueItems.at(0).due, true);
    EXPECT_FALSE(entries.isSubmitting());
    EXPECT_TRUE(storedIds(businessBox("audit_check_entries")).empty());
}

// The second row has no entry and is kept all the same, so a reader of the list must test entry
// before using it.
TEST_F(AuditControllersTest, OwnEntriesAreReadAndAFailureEmptiesThem) {
    server.script("GET", "/audit-check-entry/mine", ScriptedResponse::json(200, Json::parse(R"([
        {"entry":{"id":"x1","status":"SUCCESS","checkedBy":"ayse"},"itemTitle":"Kapı"},
        {"itemTitle":"Raf"}])")));
    runCoroutine(entries.loadMine());
    ASSERT_EQ(entries.mineEntries.size(), 2u);
    EXPECT_EQ(entries.mineEntries.at(0).entry->checkedBy, u"ayse"_qs);
    EXPECT_FALSE(entries.mineEntries.at(1).entry);

    // A failed load empties this list and shows no bar, unlike the due list, which keeps its rows
    // and tells the failure.
    server.script("GET", "/audit-check-entry/mine", ScriptedResponse::json(500, Json::object()));
    runCoroutine(entries.loadMine());
    EXPECT_TRUE(entries.mineEntries.isEmpty());
    EXPECT_FALSE(entries.isMineLoading());
    EXPECT_TRUE(bars.entries().isEmpty());
}

// --- answers from the box ------------------------------------------------------

TEST_F(AuditControllersTest, OfflineListsComeFromTheBoxActiveAndSorted) {
    // Stored out of order and with a passive k3, so the controller's answer has to be sorted and
    // filtered on the client once the server is gone.
    putStored(businessBox("audit_categories"),
              {auditHeading("k1", "Mutfak"), auditHeading("k2", "Depo"),
               auditHeading("k3", "Arşiv", true)});
    // For k1 two of the four items remain: i3 belongs to k2 and i4 is passive.
    putStored(businessBox("audit_check_items"),
              {auditItem("i1", "k1", "Tezgah"), auditItem("i2", "k1", "Buzdolabı"),
               auditItem("i3", "k2", "Raf"), auditItem("i4", "k1", "Ocak", true)});
    server.stop();

    runCoroutine(headings.loadAll(&window));
    ASSERT_EQ(headings.categories.size(), 2u);
    EXPECT_EQ(headings.categories.at(0).name, u"Depo"_qs);
    EXPECT_EQ(headings.categories.at(1).name, u"Mutfak"_qs);

    runCoroutine(items.loadForCategory(&window, u"k1"_qs));
    ASSERT_EQ(items.items.size(), 2u);
    EXPECT_EQ(items.items.at(0).title, u"Buzdolabı"_qs);
    EXPECT_EQ(items.items.at(1).title, u"Tezgah"_qs);
    // The count run started by loadAll is not awaited by it. It too is answered from the box, so
    // k1 counts 2, without the passive i4.
    ASSERT_TRUE(waitUntil([&] { return headings.checkItemCounts().size() == 2; }));
    EXPECT_EQ(headings.checkItemCounts().at(u"k1"_qs), 2);
    EXPECT_TRUE(bars.entries().isEmpty());
}

// --- writes that fail ----------------------------------------------------------

struct AuditWriteCase {
    const char* name;
    // Called twice by the test, so it builds a new record at each call.
    std::function<QCoro::Task<bool>(AuditControllersTest&)> write;
    const char* method;
    const char* path;
    QString fallback;
};

class AuditWriteWithoutAnswer : public AuditControllersTest,
                                public ::testing::WithParamInterface<AuditWriteCase> {};

TEST_P(AuditWriteWithoutAnswer, IsToldWithItsFallbackAndLeavesTheListsAlone) {
    const AuditWriteCase& c = GetParam();
    headings.categories.set({AuditCategory{.id = u"k1"_qs, .name = u"Mutfak"_qs}});
    items.items.set({AuditCheckItem{.id = u"i1"_qs, .title = u"Tezgah"_qs}});
    // A body that is not the record, then no server at all.
    server.script(c.method, c.path, ScriptedResponse::json(200, Json::array({1})));
    EXPECT_FALSE(runCoroutine(c.write(*this)));
    server.stop();
    EXPECT_FALSE(runCoroutine(c.write(*this)));
    EXPECT_EQ(bars.messages(), QStringList({c.fallback, c.fallback}));
    EXPECT_EQ(headings.categories.size(), 1u);
    EXPECT_EQ(headings.categories.at(0).name, u"Mutfak"_qs);
    EXPECT_EQ(items.items.size(), 1u);
    EXPECT_EQ(items.items.at(0).title, u"Tezgah"_qs);
    // These writes are not kept for later: even with the server gone the journal has no command.
    EXPECT_TRUE(commands(businessBox("sync_journal")).empty());
}

INSTANTIATE_TEST_SUITE_P(
    AuditControllers, AuditWriteWithoutAnswer,
    ::testing::Values(
        AuditWriteCase{"HeadingCreate",
                       [](AuditControllersTest& fixture) {
                           return fixture.headings.saveRecord(&fixture.window, AuditCategory{.name = u"Yeni"_qs});
                       },
                       "POST", "/audit-category", u"Başlık oluşturulamadı."_qs},
        AuditWriteCase{"HeadingUpdate",
                       [](AuditControllersTest& fixture) {
                           return fixture.headings.updateRecord(
                               &fixture.window, AuditCategory{.id = u"k1"_qs, .name = u"Yeni"_qs});
                       },
                       "PUT", "/audit-category", u"Güncelleme başarısız."_qs},
        AuditWriteCase{"ItemCreate",
                       [](AuditControllersTest& fixture) {
                           return fixture.items.saveRecord(&fixture.window, AuditCheckItem{.title = u"Yeni"_qs});
                       },
                       "POST", "/audit-check-item", u"Kontrol maddesi oluşturulamadı."_qs},
        AuditWriteCase{"ItemUpdate",
                       [](AuditControllersTest& fixture) {
                           return fixture.items.updateRecord(
                               &fixture.window, AuditCheckItem{.id = u"i1"_qs, .title = u"Yeni"_qs});
                       },
                       "PUT", "/audit-check-item", u"Güncelleme başarısız."_qs},
        AuditWriteCase{"CheckIn",
                       [](AuditControllersTest& fixture) {
                           return fixture.entries.submitEntry(&fixture.window, u"i1"_qs, QString(),
                                                        u"SUCCESS"_qs, std::nullopt);
                       },
                       "POST", "/audit-check-entry", u"Kontrol sonucu kaydedilemedi."_qs}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AuditControllersTest, A200WithoutRecordDeletesAndNoAnswerIsTold) {
    headings.categories.set({AuditCategory{.id = u"k1"_qs}, AuditCategory{.id = u"k2"_qs}});
    putStored(businessBox("audit_categories"),
              {auditHeading("k1", "Mutfak"), auditHeading("k2", "Depo")});

    // The body is a bare text and no record, yet the heading goes from the list and from the box,
    // because a delete needs nothing from the body.
    server.script("DELETE", "/audit-category/k2", ScriptedResponse::json(200, Json("gone")));
    EXPECT_TRUE(runCoroutine(headings.deleteRecord(&window, u"k2"_qs)));
    ASSERT_EQ(headings.categories.size(), 1u);
    EXPECT_EQ(headings.categories.at(0).id, u"k1"_qs);
    EXPECT_FALSE(stored(businessBox("audit_categories"), u"k2"_qs));

    // Without an answer the server may still have k1, so both the list and the box keep it.
    server.stop();
    EXPECT_FALSE(runCoroutine(headings.deleteRecord(&window, u"k1"_qs)));
    EXPECT_EQ(headings.categories.size(), 1u);
    EXPECT_TRUE(stored(businessBox("audit_categories"), u"k1"_qs));
    EXPECT_EQ(bars.messages(),
              QStringList({u"Denetim başlığı silindi."_qs, u"Silme başarısız."_qs}));
}

TEST_F(AuditControllersTest, CreatesAccept201AndAppendTheServersRecord) {
    server.script("POST", "/audit-category",
                  ScriptedResponse::json(201, auditHeading("k9", "Yeni")));
    // Made without an id or business; the body sent shows that the controller does not add b1 to
    // this heading, which belongs to an employee.
    AuditCategory made{.employeeId = u"e1"_qs, .name = u"Yeni"_qs};
    EXPECT_TRUE(runCoroutine(headings.saveRecord(&window, made)));
    EXPECT_EQ(server.lastRequest().json(),
              Json::parse(R"({"passive":false,"employeeId":"e1","name":"Yeni"})"));
    ASSERT_EQ(headings.categories.size(), 1u);
    // The list and the box take the server's record: k9 exists in its answer alone.
    EXPECT_EQ(headings.categories.at(0).id, u"k9"_qs);
    EXPECT_TRUE(stored(businessBox("audit_categories"), u"k9"_qs));

    // Set by hand where a load would otherwise do it. The item is saved without a category, and
    // the k9 in the body comes from here.
    items.currentCategoryId.set(u"k9"_qs);
    server.script("POST", "/audit-check-item",
                  ScriptedResponse::json(201, auditItem("i9", "k9", "Kapı")));
    EXPECT_TRUE(runCoroutine(items.saveRecord(&window, AuditCheckItem{.title = u"Kapı"_qs})));
    EXPECT_EQ(server.lastRequest().json(),
              Json::parse(R"({"passive":false,"categoryId":"k9","title":"Kapı"})"));
    EXPECT_EQ(bars.messages(), QStringList({u"Denetim başlığı oluşturuldu."_qs,
                                            u"Kontrol maddesi oluşturuldu."_qs}));
}

TEST_F(AuditControllersTest, WritesTheServerTookSucceedWithoutABusinessBox) {
    // No business selected: the box such writes would be kept in is not there.
    session.businessId.reset();
    server.script("POST", "/audit-category", ScriptedResponse::json(201, auditHeading("k9", "Yeni")));
    // Started before the first write, as the three writes log one line each and the lines are
    // counted at the end.
    ScopedConsoleCapture console;
    EXPECT_TRUE(runCoroutine(headings.saveRecord(&window, AuditCategory{.name = u"Yeni"_qs})));
    server.script("PUT", "/audit-category", ScriptedResponse::json(200, auditHeading("k9", "Eski")));
    EXPECT_TRUE(runCoroutine(
        headings.updateRecord(&window, AuditCategory{.id = u"k9"_qs, .name = u"Eski"_qs})));
    // One row, not two: the update finds k9 by its id and replaces it.
    ASSERT_EQ(headings.categories.size(), 1u);
    EXPECT_EQ(headings.categories.at(0).name, u"Eski"_qs);
    server.script("DELETE", "/audit-category/k9", ScriptedResponse::json(200, Json::object()));
    EXPECT_TRUE(runCoroutine(headings.deleteRecord(&window, u"k9"_qs)));
    EXPECT_TRUE(headings.categories.isEmpty());
    EXPECT_EQ(bars.messages(), QStringList({u"Denetim başlığı oluşturuldu."_qs,
                                            u"Denetim başlığı güncellendi."_qs,
                                            u"Denetim başlığı silindi."_qs}));
    // A box that cannot be written is a matter for the console; the user still gets the three
    // success texts, since the server took the writes.
    EXPECT_EQ(console.linesStartingWith(u"/audit-category: kayıt kutuya yazılamadı"_qs).size(), 3);
}

TEST_F(AuditControllersTest, CopyTellsTheCountAndAFailure) {
    // The answer names the new heading but gives no count, which is why the message below tells 0
    // items.
    server.script("POST", "/audit-category/copy-category",
                  ScriptedResponse::json(201, Json{{"newCategoryId", "k7"}}));
    const auto copied = runCoroutine(
        headings.copyCategory(&window, AuditCategoryCopyRequest{.sourceCategoryId = u"k1"_qs}));
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->newCategoryId, u"k7"_qs);
    EXPECT_EQ(server.lastRequest().json(), Json::parse(R"({"sourceCategoryId":"k1"})"));

    server.stop();
    EXPECT_FALSE(runCoroutine(headings.copyCategory(
        &window, AuditCategoryCopyRequest{.sourceCategoryId = u"k1"_qs,
                                          .targetEmployeeId = u"e1"_qs})));
    EXPECT_EQ(bars.messages(), QStringList({u"0 kontrol maddesi kopyalandı."_qs,
                                            u"Kopyalama başarısız."_qs}));
}

}  // namespace
