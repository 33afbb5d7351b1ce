// The employee service against the test application server with real boxes:
// the family's offline grid and late create as this member meets them, and
// its own calls (account link, termination, re-analysis).

#include "services/personnel/employee_service.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/http/api_exception.h"
#include "util/http/network_exception.h"

namespace {

// Built through the model, so the same record can serve as a seeded server record, a boxed copy
// and a scripted answer. All are in business b1, the one signed in to.
Json employeeJson(const std::string& id, const std::string& firstName) {
    return Employee::create({.id = QString::fromStdString(id),
                             .firstName = QString::fromStdString(firstName),
                             .lastName = QStringLiteral("Kaya"),
                             .businessId = QStringLiteral("b1")})
        .toJson();
}

// The base of the plain and the parameterized tests here. Most of them compare three places after
// a call: what the server received, what the employees box holds and what waits in the journal.
class EmployeeServiceTest : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    QString employeesBox() const { return businessBox("employees"); }
    QString journal() const { return businessBox("sync_journal"); }

    EmployeeService employees;
};

// One page request and the names it must give. Both numbers are absent when the caller asks for no
// paging.
struct OfflinePage {
    const char* name;
    std::optional<int64_t> page;
    std::optional<int64_t> pageSize;
    std::vector<std::string> firstNames;
};

struct OfflineGridCase {
    const char* name;
    // A function and not a ready response, so each test builds its own; the lambdas below capture
    // nothing and can therefore be held as plain pointers.
    ScriptedResponse (*answer)();
};

class EmployeeOfflineGrid : public EmployeeServiceTest,
                            public ::testing::WithParamInterface<OfflineGridCase> {};

// 25 employees named "P01" .. "P25" in the box, the server out of reach.
TEST_P(EmployeeOfflineGrid, ComesFromTheBoxFilteredSortedAndPaged) {
    std::vector<Json> cached;
    // Stored from 25 down to 1, so an answer in the order of insertion would fail and the
    // ascending order must come from the sort.
    for (int i = 25; i >= 1; --i) {
        // Names are sorted as text, so single digits need the leading zero: "P2" would otherwise
        // come after "P10".
        const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
        cached.push_back(employeeJson("e" + number, "P" + number));
    }
    putStored(employeesBox(), cached);
    // The count of -1 keeps this answer in place for all three page reads.
    server.script("POST", "/employee/grid", GetParam().answer(), -1);

    // Pages count from zero: page 2 of ten skips 20 records and finds the last five, and page 3
    // would skip 30 of 25, which is empty and no failure. With no paging given, the first ten are
    // answered and not all 25.
    const std::vector<OfflinePage> pages{
        {"SecondPageOfTen", 2, 10, {"P21", "P22", "P23", "P24", "P25"}},
        {"PastTheEnd", 3, 10, {}},
        {"NoPaging",
         std::nullopt,
         std::nullopt,
         {"P01", "P02", "P03", "P04", "P05", "P06", "P07", "P08", "P09", "P10"}},
    };
    for (const OfflinePage& page : pages) {
        RequestGrid grid{.filters = std::vector<FilterParam>{FilterParam::notPassive()},
                         .page = page.page,
                         .pageSize = page.pageSize,
                         .sortField = "firstName",
                         .sortOrder = 1};
        std::vector<std::string> names;
        for (const Employee& employee : runCoroutine(employees.grid(grid))) {
            names.push_back(employee.firstName->toStdString());
        }
        EXPECT_EQ(names, page.firstNames) << page.name;
    }
}

// An answer of 404 and a connection cut without an answer are treated alike by this grid: both
// lead to the box.
INSTANTIATE_TEST_SUITE_P(
    EmployeeService, EmployeeOfflineGrid,
    ::testing::Values(
        OfflineGridCase{"NotFound", [] { return ScriptedResponse::json(404, Json::object()); }},
        OfflineGridCase{"DroppedConnection", [] { return ScriptedResponse::closeConnection(); }}),
    [](const auto& param) { return std::string(param.param.name); });

// Follows a create whose answer comes after the client stopped waiting. The caller gets a record
// under an id made on the client, and the late answer must then settle both the journal and the
// box, or the employee would be sent again and appear twice.
TEST_F(EmployeeServiceTest, ACreateAnsweredLateIsJournaledThenReplacedByTheServersRecord) {
    // Only the deadline for writes is shortened, and only while this object lives.
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    server.script("POST", "/employee",
                  late(ScriptedResponse::json(200, employeeJson("srv-1", "Ali"))));
    const auto saved =
        runCoroutine(employees.post(Employee{.firstName = "Ali", .lastName = "Kaya"}));
    ASSERT_TRUE(saved && saved->id);
    // Kept aside because the journal and the box must both use this id until the server's own
    // arrives.
    const QString clientId = *saved->id;
    // The write gave up waiting; the request may still be on its way.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    // Stamped before it left, as an update is.
    const auto posted = server.requestsTo("POST", "/employee");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].json()["updatedBy"], "ayse");
    EXPECT_TRUE(posted[0].json()["updateTime"].is_string());
    const auto queued = commands(journal());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->id(), clientId);
    EXPECT_EQ(queued[0]->entityType(), "Employee");
    EXPECT_EQ(queued[0]->action(), "CREATE");
    EXPECT_EQ(storedIds(employeesBox()), std::vector<std::string>{clientId.toStdString()});

    // Lets the held answer through. The waiting creation is dropped from the journal, and srv-1
    // takes the place of the client's id in the box instead of standing beside it.
    answerLate();
    EXPECT_TRUE(commands(journal()).empty());
    EXPECT_EQ(storedIds(employeesBox()), std::vector<std::string>{"srv-1"});
}

TEST_F(EmployeeServiceTest, ATerminationSendsTheLocalDayAndMarksTheBoxedCopyPassive) {
    server.seed("/employee", {employeeJson("e1", "Ali")});
    putStored(employeesBox(), {employeeJson("e1", "Ali")});
    // An afternoon time tells the two uses apart: the request carries the day alone, while the
    // boxed copy keeps the full time, 16:30 included.
    const DateTime day = DateTime::local(2024, 3, 5, 16, 30);
    EXPECT_TRUE(runCoroutine(employees.terminate("e1", day)));
    EXPECT_EQ(server.lastRequest().target, "/employee/e1/terminate?terminationDate=2024-03-05");
    // The date travels in the query, so the request has no body.
    EXPECT_TRUE(server.lastRequest().body.empty());
    const Employee boxed = Employee::fromJson(*stored(employeesBox(), "e1"));
    EXPECT_EQ(boxed.passive, true);
    EXPECT_EQ(boxed.terminationDate, day);
    EXPECT_EQ(boxed.updatedBy, "ayse");
    // The server has already ended the employee, so the change to the boxed copy must not be
    // queued as another update.
    EXPECT_TRUE(commands(journal()).empty());

    // A refusal reaches the caller with the server's message; the box stays.
    server.script("POST", "/employee/e2/terminate",
                  ScriptedResponse::json(409, Json{{"message", "Zaten ayrıldı."}}));
    try {
        runCoroutine(employees.terminate("e2", day));
        ADD_FAILURE() << "expected an ApiException";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.message(), "Zaten ayrıldı.");
    }
}

// Whether the employee is in the box before the connection is lost; this alone decides the
// outcome.
struct OfflineTerminationCase {
    const char* name;
    bool cached;
};

class EmployeeOfflineTermination
    : public EmployeeServiceTest,
      public ::testing::WithParamInterface<OfflineTerminationCase> {};

// Out of reach, a cached employee is ended on the boxed copy and journaled as
// an ordinary update; an uncached one is not ended at all.
TEST_P(EmployeeOfflineTermination, EndsTheBoxedCopyOrAnswersFalse) {
    if (GetParam().cached) {
        putStored(employeesBox(), {employeeJson("e1", "Ali")});
    }
    server.stop();
    const DateTime day = DateTime::local(2024, 3, 5);

    // The answer tells the caller if the termination was recorded anywhere, so without a cached
    // copy it must be false.
    EXPECT_EQ(runCoroutine(employees.terminate("e1", day)), GetParam().cached);

    const auto queued = commands(journal());
    if (!GetParam().cached) {
        EXPECT_TRUE(queued.empty());
        // The call must not leave a partial record behind for an employee it knows only by id.
        EXPECT_FALSE(stored(employeesBox(), "e1"));
        return;
    }
    const Employee boxed = Employee::fromJson(*stored(employeesBox(), "e1"));
    EXPECT_EQ(boxed.passive, true);
    EXPECT_EQ(boxed.terminationDate, day);
    EXPECT_EQ(boxed.updatedBy, "ayse");
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->id(), "e1");
    EXPECT_EQ(queued[0]->entityType(), "Employee");
    EXPECT_EQ(queued[0]->action(), "UPDATE");
    // The journaled data is the record after the change. Had it been taken before, the later
    // update would bring the employee back as active.
    EXPECT_EQ(Employee::fromJson(queued[0]->data()).passive, true);
}

INSTANTIATE_TEST_SUITE_P(EmployeeService, EmployeeOfflineTermination,
                         ::testing::Values(OfflineTerminationCase{"Cached", true},
                                           OfflineTerminationCase{"NotCached", false}),
                         [](const auto& param) { return std::string(param.param.name); });

// Month and day have two digits, but the year is written as it is: 987 stays at three digits and
// is not filled up to 0987. The time of day has no effect, even a minute before midnight.
TEST_F(EmployeeServiceTest, TerminationDaysAreZeroPaddedAndTheYearIsNot) {
    EXPECT_EQ(EmployeeService::terminationDay(DateTime::local(2024, 3, 5)), "2024-03-05");
    EXPECT_EQ(EmployeeService::terminationDay(DateTime::local(987, 12, 31, 23, 59)), "987-12-31");
}

// Walks one employee through linking, unlinking and the failures of both. These calls work on the
// server alone: offline they raise and leave nothing in the journal to be sent later.
TEST_F(EmployeeServiceTest, LinkingAndUnlinkingAnAccount) {
    server.seed("/employee", {employeeJson("e1", "Ali")});
    // The server looks the account up by user name here, so the link is sent with the name and
    // answered with the id as well.
    server.seed("/users", {Json{{"id", "u-ali"}, {"username", "ali.kaya"}, {"passive", false}}});
    const Json linked = runCoroutine(employees.linkKeycloakUser("e1", "ali.kaya"));
    EXPECT_EQ(server.lastRequest().method, "PUT");
    EXPECT_EQ(server.lastRequest().json(), (Json{{"username", "ali.kaya"}}));
    EXPECT_EQ(linked["keycloakUserId"], "u-ali");
    EXPECT_EQ(linked["username"], "ali.kaya");

    runCoroutine(employees.unlinkKeycloakUser("e1"));  // 204
    EXPECT_EQ(server.lastRequest().method, "DELETE");
    // Unlinking removes the key from the server's record instead of setting it to null.
    EXPECT_FALSE(server.records("/employee").at(0).contains("keycloakUserId"));
    // An unlink answered with 200 and a body is as good as one answered without content.
    server.script("DELETE", "/employee/e1/keycloak-user", ScriptedResponse::json(200, {}));
    EXPECT_NO_THROW(runCoroutine(employees.unlinkKeycloakUser("e1")));

    // No account has this name, so the server refuses the link and the caller gets an
    // ApiException. With the server stopped the type changes to NetworkException, which lets a
    // caller tell a refusal from a lost connection.
    EXPECT_THROW(runCoroutine(employees.linkKeycloakUser("e1", "yok")), ApiException);
    server.stop();
    EXPECT_THROW(runCoroutine(employees.unlinkKeycloakUser("e1")), NetworkException);
    EXPECT_TRUE(commands(journal()).empty());
}

// The call gives back no result, so success is simply that nothing is thrown; an employee the
// server does not know raises with status 404.
TEST_F(EmployeeServiceTest, AReanalysisIsAcceptedWith202AndRefusedForAnUnknownEmployee) {
    server.seed("/employee", {employeeJson("e1", "Ali")});
    EXPECT_NO_THROW(runCoroutine(employees.reanalyze("e1")));
    try {
        runCoroutine(employees.reanalyze("e9"));
        ADD_FAILURE() << "expected an ApiException";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.statusCode(), 404);
    }
}

// The slash is sent as %2F, and the server still finds the seeded "a/b". Left as it is, it would
// make the path name an employee "a" with a further segment "b". Both calls that add a segment
// after the id are checked.
TEST_F(EmployeeServiceTest, AnIdWithASlashStaysOneSegment) {
    server.seed("/employee", {employeeJson("a/b", "Ali")});
    EXPECT_NO_THROW(runCoroutine(employees.reanalyze("a/b")));
    EXPECT_EQ(server.lastRequest().target, "/employee/a%2Fb/ai-reanalyze");
    runCoroutine(employees.unlinkKeycloakUser("a/b"));
    EXPECT_EQ(server.lastRequest().target, "/employee/a%2Fb/keycloak-user");
}

}  // namespace
