// The user administration calls that need the server: their requests, the
// answers they accept, and the retries of the group-path read.

#include <gtest/gtest.h>

#include "services/core/user_service.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "support/test_server_fixture.h"
#include "util/http/api_exception.h"
#include "util/http/network_exception.h"

namespace {

class UserAdminCallsTest : public TestServerFixture {
protected:
    void SetUp() override {
        // Replaces the pause between tries with one that notes its length and ends at once, so the
        // tests can check the waits without sleeping through them.
        users.setRetryWait([this](std::chrono::milliseconds wait) -> QCoro::Task<> {
            waits.push_back(int(wait.count()));
            co_return;
        });
    }

    UserService users;
    // In milliseconds, in the order asked for. Nothing clears it during a test, so later checks
    // also see earlier calls.
    std::vector<int> waits;
};

// One call with the answer it gets and the result it must give. `path` is both the path scripted
// on the server and the one the request must have used.
struct UserFlagRow {
    std::string name;
    std::string method;
    std::string path;
    int status;
    bool expected;
    std::function<QCoro::Task<bool>(UserService&)> call;
};

class UserFlagCalls : public UserAdminCallsTest,
                      public ::testing::WithParamInterface<UserFlagRow> {};

TEST_P(UserFlagCalls, AnswerTrueOnlyForTheAcceptedStatus) {
    const UserFlagRow& row = GetParam();
    // The body is the JSON value true in each row, so a row that expects false must get there
    // through the status alone. hasMobileAccess also needs this body to answer true at 200.
    server.script(row.method, row.path, ScriptedResponse::json(row.status, Json(true)));
    EXPECT_EQ(runCoroutine(row.call(users)), row.expected);
    // Checked for the false rows as well: a call that gave up without sending anything would also
    // answer false.
    EXPECT_EQ(server.lastRequest().method, row.method);
    EXPECT_EQ(server.lastRequest().path, row.path);
}

// Which statuses count depends on the call: deactivation accepts 200 and 204, while granting
// mobile access accepts 200 and treats 204 as a failure.
const std::vector<UserFlagRow> kUserFlagRows = {
    {"Deactivate200", "POST", "/users/u1/deactivate", 200, true,
     [](UserService& s) { return s.deactivateUser("u1"); }},
    {"Deactivate204", "POST", "/users/u1/deactivate", 204, true,
     [](UserService& s) { return s.deactivateUser("u1"); }},
    {"Deactivate403", "POST", "/users/u1/deactivate", 403, false,
     [](UserService& s) { return s.deactivateUser("u1"); }},
    {"Grant200", "POST", "/users/u1/mobile-access", 200, true,
     [](UserService& s) { return s.grantMobileAccess("u1"); }},
    {"Grant204", "POST", "/users/u1/mobile-access", 204, false,
     [](UserService& s) { return s.grantMobileAccess("u1"); }},
    {"Revoke200", "DELETE", "/users/u1/mobile-access", 200, true,
     [](UserService& s) { return s.revokeMobileAccess("u1"); }},
    {"HasAccess", "GET", "/users/u1/mobile-access", 200, true,
     [](UserService& s) { return s.hasMobileAccess("u1"); }},
    {"HasAccessRefused", "GET", "/users/u1/mobile-access", 500, false,
     [](UserService& s) { return s.hasMobileAccess("u1"); }},
    {"AssignCorporation", "POST", "/users/u1/corporations/c1", 200, true,
     [](UserService& s) { return s.assignCorporation("u1", "c1"); }},
    {"RemoveCorporation409", "DELETE", "/users/u1/corporations/c1", 409, false,
     [](UserService& s) { return s.removeCorporation("u1", "c1"); }},
    {"AssignFolderRole", "POST", "/users/u1/report-folders/f1/roles/Editor", 200, true,
     [](UserService& s) { return s.assignReportFolderRole("u1", "f1", "Editor"); }},
    {"RemoveModuleRole", "DELETE", "/users/u1/businesses/b1/modules/FinanceManager/roles/Viewer",
     200, true,
     [](UserService& s) {
         return s.removeBusinessModuleRole("u1", "b1", "FinanceManager", "Viewer");
     }},
};

INSTANTIATE_TEST_SUITE_P(, UserFlagCalls, ::testing::ValuesIn(kUserFlagRows),
                         [](const auto& row) { return row.param.name; });

TEST_F(UserAdminCallsTest, MobileAccessIsOnlyTheJsonValueTrue) {
    // The body is the text "true" in quotes, a JSON string and not a boolean, so it grants nothing
    // despite the 200.
    server.script("GET", "/users/u1/mobile-access", ScriptedResponse::text(200, "\"true\""));
    EXPECT_FALSE(runCoroutine(users.hasMobileAccess("u1")));
    // With no server to reach, the call answers false and does not throw.
    server.stop();
    EXPECT_FALSE(runCoroutine(users.grantMobileAccess("u1")));
}

TEST_F(UserAdminCallsTest, EveryPartOfAPathIsPercentEncoded) {
    // Dots are unreserved characters, so percent-encoding leaves ".." as it is, and in a URL it
    // means the parent path. The call therefore answers false before anything is sent.
    EXPECT_FALSE(runCoroutine(users.assignBusinessModuleRole("u/1", "b?1", "Fin Manager", "..")));
    EXPECT_EQ(server.requestCount(), 0u) << "'..' can't be a path segment";
    // Scripts are matched by the decoded path, while `target` below is the raw text sent. The id
    // u/1 is thus written plainly here and has to appear as u%2F1 there, or it would count as two
    // segments.
    server.script("POST", "/users/u/1/businesses/b?1/modules/Fin Manager/roles/A#1",
                  ScriptedResponse::json(200, {}));
    EXPECT_TRUE(runCoroutine(users.assignBusinessModuleRole("u/1", "b?1", "Fin Manager", "A#1")));
    EXPECT_EQ(server.lastRequest().target,
              "/users/u%2F1/businesses/b%3F1/modules/Fin%20Manager/roles/A%231");
}

TEST_F(UserAdminCallsTest, ARoleWithoutModuleIsNeverSent) {
    // An empty module would leave an empty segment in the path. The request count shows that the
    // refusal comes from the service and not from the server.
    EXPECT_FALSE(runCoroutine(users.assignBusinessModuleRole("u1", "b1", "", "Admin")));
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(UserAdminCallsTest, TheUsernameIsCheckedTrimmedAndFormEncoded) {
    server.script("GET", "/users/username-available",
                  ScriptedResponse::json(200, Json{{"available", true}}));
    // The outer blanks go, and the & must be encoded, as it would otherwise end the parameter and
    // leave only "ali".
    EXPECT_EQ(runCoroutine(users.isUsernameAvailable("  ali&veli ")), true);
    EXPECT_EQ(server.lastRequest().queryParameter("username"), "ali&veli");
    server.script("GET", "/users/username-available",
                  ScriptedResponse::json(200, Json{{"available", false}}));
    EXPECT_EQ(runCoroutine(users.isUsernameAvailable("ali")), false);
    server.script("GET", "/users/username-available", ScriptedResponse::json(500, {}));
    // The result has three states: free, taken and unknown. A server error or a missing server
    // gives std::nullopt, so a failed check can't pass for a taken name.
    EXPECT_EQ(runCoroutine(users.isUsernameAvailable("ali")), std::nullopt);
    server.stop();
    EXPECT_EQ(runCoroutine(users.isUsernameAvailable("ali")), std::nullopt);
}

TEST_F(UserAdminCallsTest, CloneAnswersTheObjectOrRaisesTheRefusal) {
    // The null under "failures" has to come through as well, since the answer is compared as a
    // whole.
    const Json answer{{"roleCount", 3}, {"groupCount", 2}, {"failures", nullptr}};
    server.script("POST", "/users/src/clone", ScriptedResponse::json(200, answer));
    User newUser{.id = "n1", .username = "yeni"};
    EXPECT_EQ(runCoroutine(users.cloneFrom("src", newUser)), answer);
    // The source user's id travels in the path and the new user in the body.
    EXPECT_EQ(Json::parse(server.lastRequest().body)["username"], "yeni");
    server.script("POST", "/users/src/clone",
                  ScriptedResponse::json(409, Json{{"message", "Kullanıcı zaten var"}}));
    try {
        runCoroutine(users.cloneFrom("src", newUser));
        FAIL() << "expected an ApiException";
    } catch (const ApiException& error) {
        // The message comes from the body of the 409, so the user reads the server's own reason.
        EXPECT_EQ(error.message(), "Kullanıcı zaten var");
    }
}

TEST_F(UserAdminCallsTest, ListsAreTextsAndEmptyOnAnyFailure) {
    // The number 7 comes back as the text "7"; an entry that is no string is converted, not
    // dropped.
    server.script("GET", "/users/u1/corporations", ScriptedResponse::json(200, Json{"c1", 7}));
    EXPECT_EQ(runCoroutine(users.getUserCorporationIds("u1")), (QStringList{"c1", "7"}));
    server.script("GET", "/users/u1/group-paths", ScriptedResponse::json(500, {}));
    EXPECT_TRUE(runCoroutine(users.getUserGroupPaths("u1")).isEmpty());
    // An object is valid JSON but no list, and it ends in the same empty result as the 500 above.
    server.script("GET", "/users/u1/group-paths", ScriptedResponse::text(200, "{}"));
    EXPECT_TRUE(runCoroutine(users.getUserGroupPaths("u1")).isEmpty());
}

TEST_F(UserAdminCallsTest, GroupPathsAreTriedAgainAfterBusyAnswersWithGrowingWaits) {
    // The last argument is how often the answer is given: two 503s, then the 200 scripted next.
    server.script("GET", "/users/u1/group-paths", ScriptedResponse::json(503, {}), 2);
    server.script("GET", "/users/u1/group-paths",
                  ScriptedResponse::json(200, Json{"/BUSINESS_b1/FinanceManager/Admin"}));
    EXPECT_EQ(runCoroutine(users.fetchUserGroupPathsOrThrow("u1")),
              QStringList{"/BUSINESS_b1/FinanceManager/Admin"});
    // One wait follows each failed try, the second twice as long as the first: 600, then 1200.
    // Three requests go with two waits.
    EXPECT_EQ(waits, (std::vector<int>{600, 1200}));
    EXPECT_EQ(server.requestCount(), 3u);
}

TEST_F(UserAdminCallsTest, GroupPathsRaiseAnotherStatusAtOnceAndTheThirdBusyAnswer) {
    server.script("GET", "/users/u1/group-paths", ScriptedResponse::json(404, {}));
    try {
        runCoroutine(users.fetchUserGroupPathsOrThrow("u1"));
        FAIL() << "expected an error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "group-paths HTTP 404");
    }
    // No wait recorded means that the 404 was not tried again.
    EXPECT_TRUE(waits.empty());
    // Three busy answers use up all the tries. Only two waits are noted because none follows the
    // last try, and the 404 above added none to the list.
    server.script("GET", "/users/u1/group-paths", ScriptedResponse::json(429, {}), 3);
    EXPECT_THROW(runCoroutine(users.fetchUserGroupPathsOrThrow("u1")), std::runtime_error);
    EXPECT_EQ(waits, (std::vector<int>{600, 1200}));
}

struct GroupPathOutageRow {
    std::string name;
    // Runs once, before the call, and must make all three tries fail in the same way.
    std::function<void(TestAppServer&)> cause;
    NetworkException::Kind kind;
};

class GroupPathOutages : public UserAdminCallsTest,
                         public ::testing::WithParamInterface<GroupPathOutageRow> {};

TEST_P(GroupPathOutages, AreTriedThreeTimesAndTheLastFailureRaised) {
    // Each hanging try lasts until the request timeout, so the default would be waited out three
    // times. The shorter value holds until the end of this test.
    ScopedTimeouts quick(Timeouts{.httpRequest = kShortTimeout});
    GetParam().cause(server);
    try {
        runCoroutine(users.fetchUserGroupPathsOrThrow("u1"));
        FAIL() << "expected a network failure";
    } catch (const NetworkException& error) {
        EXPECT_EQ(error.kind(), GetParam().kind);
    }
    EXPECT_EQ(waits, (std::vector<int>{600, 1200}));
    // Lets go of the requests that the hanging answers still hold on the server; in the refused
    // row there are none.
    server.releaseHeld();
}

INSTANTIATE_TEST_SUITE_P(
    , GroupPathOutages,
    ::testing::Values(GroupPathOutageRow{"TimeOuts",
                                         [](TestAppServer& s) {
                                             // Scripted three times, once per try.
                                             s.script("GET", "/users/u1/group-paths",
                                                      ScriptedResponse::hang(), 3);
                                         },
                                         NetworkException::Kind::Timeout},
                      GroupPathOutageRow{"Refused", [](TestAppServer& s) { s.stop(); },
                                         NetworkException::Kind::Socket}),
    [](const auto& row) { return row.param.name; });

TEST_F(UserAdminCallsTest, AnUnreadableGroupPathAnswerIsRaisedAtOnce) {
    server.script("GET", "/users/u1/group-paths", ScriptedResponse::text(200, "not json"));
    EXPECT_ANY_THROW(runCoroutine(users.fetchUserGroupPathsOrThrow("u1")));
    // A single request shows that an unreadable body, unlike a busy status, is not tried again:
    // the server did answer.
    EXPECT_EQ(server.requestCount(), 1u);
}

}  // namespace
