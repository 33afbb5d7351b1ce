// The user controller: the list of the signed-in user's server, and the
// changes of corporations, business roles and report-folder roles, sent as
// removals before additions against what the server holds.

#include "controllers/admin/user_controller.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "config/app_config.h"
#include "controllers/admin/user_admin_session.h"
#include "counted_sounds.h"
#include "services/core/user_service.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/snack_bar_recorder.h"
#include "util/console.h"

namespace {

// Stands in for the signed-in session. Tests change self to choose whose server and roles count as
// the user's own, and read refreshes to see whether the session was renewed.
class FakeUserAdminSession : public UserAdminSession {
public:
    std::optional<User> self;
    int refreshes = 0;
    bool refreshRaises = false;

    std::optional<User> signedInUser() const override { return self; }
    QCoro::Task<bool> refreshSession() override {
        // Counted before the throw, so an attempt that raises is counted too.
        ++refreshes;
        if (refreshRaises) {
            // The function is a coroutine because of the co_return below, so the exception is
            // stored in the task and comes out where the controller awaits it.
            throw std::runtime_error("token endpoint unreachable");
        }
        co_return true;
    }
};

// Runs the real controller and user service against the test server, with the fake session in
// place of a real one.
class UserControllerTest : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        window.resize(800, 600);
        window.show();
        auto fake = std::make_unique<FakeUserAdminSession>();
        // The id matters: role changes for "admin" are changes to the user's own roles, while
        // those for "u1" are someone else's.
        fake->self = User{.id = "admin", .baseUrl = AppConfig::defaultServerUrl()};
        // The plain pointer is taken before the move, since fake is null afterwards. The
        // controller owns the session, so the pointer is good for as long as the controller lives.
        session = fake.get();
        controller = std::make_unique<UserController>(service, std::move(fake));
    }

    // Scripts one read of the user's group paths. A test that changes the same user's roles twice
    // has to call it again before the second change.
    void holdPaths(const std::string& userId, Json paths) {
        server.script("GET", "/users/" + userId + "/group-paths",
                      ScriptedResponse::json(200, paths));
    }
    // Every change request after the group-path read, as "METHOD path".
    std::vector<std::string> changes() const {
        std::vector<std::string> sent;
        for (const RecordedRequest& request : server.requests()) {
            // Reads are left out, so what remains is the list of changes in the order the server
            // got them, which is what the tests of removal before addition compare.
            if (request.method != "GET") {
                sent.push_back(request.method + " " + request.path);
            }
        }
        return sent;
    }

    QWidget window;
    SnackBarRecorder bars{&window};
    UserService service;
    FakeUserAdminSession* session = nullptr;
    std::unique_ptr<UserController> controller;
};

// The wanted roles by folder, where nullopt means no role in that folder. The expected lines are
// used twice: to script the server's answers and to compare with what was sent.
struct FolderDiffRow {
    std::string name;
    ReportFolderRoles wanted;
    std::vector<std::string> expected;
};

class ReportFolderDiffs : public UserControllerTest,
                          public ::testing::WithParamInterface<FolderDiffRow> {};

TEST_P(ReportFolderDiffs, RemoveBeforeTheyAdd) {
    const FolderDiffRow& row = GetParam();
    // The business path is there to be ignored: a folder change must not touch it, so no row
    // expects a request for it.
    holdPaths("u1", Json{"/REPORTFOLDER_F1/Editor", "/BUSINESS_b1/FinanceManager/Admin"});
    for (const std::string& change : row.expected) {
        // Cuts a line such as "DELETE /users/u1/report-folders/F1/roles/Editor" at its first space
        // into the method and the path, the two keys that a script needs.
        const size_t space = change.find(' ');
        server.script(change.substr(0, space), change.substr(space + 1),
                      ScriptedResponse::json(200, {}));
    }
    EXPECT_TRUE(runCoroutine(controller->updateReportFolderRoles(row.wanted, "u1")));
    EXPECT_EQ(changes(), row.expected);
    EXPECT_FALSE(controller->isLoading.get());
}

// The user holds Editor on F1 in each row. Wanting Admin on F1 and Viewer on F2 gives one removal
// and then two additions. A folder mapped to nothing and one left out of the map both lose the
// role, and F3, neither held nor wanted, causes no request.
INSTANTIATE_TEST_SUITE_P(
    , ReportFolderDiffs,
    ::testing::Values(FolderDiffRow{"ChangedAndAdded",
                                    {{"F1", "Admin"}, {"F2", "Viewer"}},
                                    {"DELETE /users/u1/report-folders/F1/roles/Editor",
                                     "POST /users/u1/report-folders/F1/roles/Admin",
                                     "POST /users/u1/report-folders/F2/roles/Viewer"}},
                      FolderDiffRow{"MappedToNothing",
                                    {{"F1", std::nullopt}},
                                    {"DELETE /users/u1/report-folders/F1/roles/Editor"}},
                      FolderDiffRow{
                          "Missing", {}, {"DELETE /users/u1/report-folders/F1/roles/Editor"}},
                      FolderDiffRow{"Unchanged", {{"F1", "Editor"}, {"F3", std::nullopt}}, {}}),
    [](const auto& row) { return row.param.name; });

// The paths the user holds, the full set of roles wanted, and the requests that must make up the
// difference. A wanted role lists business, module and role; an empty module means the older form,
// a path such as "/BUSINESS_B1/Admin".
struct BusinessDiffRow {
    std::string name;
    Json present;
    std::vector<HierarchicalRole> wanted;
    std::vector<std::string> expected;
};

class BusinessRoleDiffs : public UserControllerTest,
                          public ::testing::WithParamInterface<BusinessDiffRow> {};

TEST_P(BusinessRoleDiffs, RemoveBeforeTheyAddAndLeaveTheOlderFormAlone) {
    const BusinessDiffRow& row = GetParam();
    holdPaths("u1", row.present);
    for (const std::string& change : row.expected) {
        const size_t space = change.find(' ');
        server.script(change.substr(0, space), change.substr(space + 1),
                      ScriptedResponse::json(200, {}));
    }
    EXPECT_TRUE(runCoroutine(controller->updateHierarchicalBusinessRoles(row.wanted, "u1")));
    EXPECT_EQ(changes(), row.expected);
}

// A held module role that isn't wanted is removed, and one that is both held and wanted sends
// nothing: with Admin and Viewer held in one module and Viewer wanted, a single DELETE for Admin
// goes out. The older form counts as held when it is wanted, so it isn't added again, and it stays
// in place when it isn't wanted.
INSTANTIATE_TEST_SUITE_P(
    , BusinessRoleDiffs,
    ::testing::Values(
        BusinessDiffRow{"RoleChanged",
                        Json{"/BUSINESS_B1/FinanceManager/Viewer"},
                        {{"B1", "FinanceManager", "Admin"}},
                        {"DELETE /users/u1/businesses/B1/modules/FinanceManager/roles/Viewer",
                         "POST /users/u1/businesses/B1/modules/FinanceManager/roles/Admin"}},
        BusinessDiffRow{"OlderFormKeptAndCountedAsHeld",
                        Json{"/BUSINESS_B1/FinanceManager/Viewer", "/BUSINESS_B1/Admin"},
                        {{"B1", "FinanceManager", "Viewer"}, {"B1", "", "Admin"}},
                        {}},
        BusinessDiffRow{"OlderFormNotWantedStays", Json{"/BUSINESS_B1/Admin"}, {}, {}},
        BusinessDiffRow{"SecondRoleOfAModuleRemoved",
                        Json{"/BUSINESS_B1/PdksManager/Admin", "/BUSINESS_B1/PdksManager/Viewer"},
                        {{"B1", "PdksManager", "Viewer"}},
                        {"DELETE /users/u1/businesses/B1/modules/PdksManager/roles/Admin"}},
        BusinessDiffRow{"OtherPathsIgnored",
                        Json{"/REPORTFOLDER_F1/Editor", "/GROUP/x/y/z"},
                        {{"B2", "StockManager", "Operator"}},
                        {"POST /users/u1/businesses/B2/modules/StockManager/roles/Operator"}}),
    [](const auto& row) { return row.param.name; });

// The difference has three parts: the held Viewer role to remove, which the server refuses; the
// AssetManager role to add, which it accepts; and the B9 role, which has no module and fails
// without a request.
TEST_F(UserControllerTest, RefusedRoleChangesAreListedAndTheRestStillSent) {
    holdPaths("u1", Json{"/BUSINESS_B1/FinanceManager/Viewer"});
    server.script("DELETE", "/users/u1/businesses/B1/modules/FinanceManager/roles/Viewer",
                  ScriptedResponse::json(403, {}));
    server.script("POST", "/users/u1/businesses/B1/modules/AssetManager/roles/Editor",
                  ScriptedResponse::json(200, {}));
    ScopedConsoleCapture console;
    EXPECT_FALSE(runCoroutine(controller->updateHierarchicalBusinessRoles(
        {{"B1", "AssetManager", "Editor"}, {"B9", "", "Admin"}}, "u1")));
    // The refused DELETE and the accepted POST. The refusal doesn't stop the addition that follows
    // it.
    EXPECT_EQ(changes().size(), 2u) << "a role without module is never sent";
    // Two failures although one request was refused, since the unsent role is counted as well. Its
    // empty module leaves two slashes in a row in "B9//Admin".
    EXPECT_EQ(console.lines(),
              QStringList{"Yetki güncelleme: 2 işlem başarısız: kaldır B1/FinanceManager/Viewer, "
                          "ekle B9//Admin"});
}

TEST_F(UserControllerTest, UnreadableRolesSendNothing) {
    // Replaces the pause between retries with a coroutine that ends at once, so the test doesn't
    // wait through real delays.
    service.setRetryWait([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
    server.script("GET", "/users/u1/group-paths", ScriptedResponse::json(503, {}), 3);
    ScopedConsoleCapture console;
    EXPECT_FALSE(runCoroutine(
        controller->updateHierarchicalBusinessRoles({{"B1", "FinanceManager", "Admin"}}, "u1")));
    EXPECT_FALSE(runCoroutine(controller->updateReportFolderRoles({{"F1", "Admin"}}, "u1")));
    // Without the held paths there is nothing to compare the wanted roles with, so neither call
    // may send a change.
    EXPECT_TRUE(changes().empty());
    // Both calls failed, but one line is written: the business change reports its error on the
    // console and the report-folder change does not.
    EXPECT_EQ(console.linesStartingWith("Yetki güncelleme hatası: ").size(), 1);
    EXPECT_FALSE(controller->isLoading.get());
}

TEST_F(UserControllerTest, ChangingOnesOwnRolesRefreshesTheSession) {
    holdPaths("admin", Json::array());
    holdPaths("u1", Json::array());
    runCoroutine(controller->updateReportFolderRoles({}, "u1"));
    EXPECT_EQ(session->refreshes, 0);
    // Nothing is held and nothing wanted, so no change is sent, yet the session is refreshed: what
    // counts is whose roles they are, not whether a request was needed.
    runCoroutine(controller->updateHierarchicalBusinessRoles({}, "admin"));
    EXPECT_EQ(session->refreshes, 1);
    holdPaths("admin", Json::array());
    runCoroutine(controller->updateReportFolderRoles({}, "admin"));
    EXPECT_EQ(session->refreshes, 2);
}

TEST_F(UserControllerTest, ARefreshThatRaisesFailsTheChangeAfterItWasSent) {
    // Scripted for two reads, one for each change below. Each change removes its own kind of role
    // and leaves the other path alone, so the two calls send one DELETE each.
    server.script("GET", "/users/admin/group-paths",
                  ScriptedResponse::json(
                      200, Json{"/BUSINESS_B1/FinanceManager/Viewer", "/REPORTFOLDER_F1/Editor"}),
                  2);
    server.script("DELETE", "/users/admin/businesses/B1/modules/FinanceManager/roles/Viewer",
                  ScriptedResponse::json(200, {}));
    server.script("DELETE", "/users/admin/report-folders/F1/roles/Editor",
                  ScriptedResponse::json(200, {}));
    session->refreshRaises = true;
    ScopedConsoleCapture console;
    // False although the server accepted the removal: the refresh comes after the changes, and its
    // exception fails the whole call without undoing them.
    EXPECT_FALSE(runCoroutine(controller->updateHierarchicalBusinessRoles({}, "admin")));
    EXPECT_EQ(console.lines(), QStringList{"Yetki güncelleme hatası: token endpoint unreachable"});
    EXPECT_FALSE(runCoroutine(controller->updateReportFolderRoles({}, "admin")));
    EXPECT_EQ(console.lines().size(), 1) << "the report-folder change writes no line";
    // Both removals had already been sent when the refresh raised.
    EXPECT_EQ(changes().size(), 2u);
    EXPECT_FALSE(controller->isLoading.get());
}

TEST_F(UserControllerTest, CorporationChangesSucceedOnlyWhenEveryCallWasAccepted) {
    const std::vector<Corporation> added{Corporation{.id = "c3"}};
    const std::vector<Corporation> removed{Corporation{.id = "c1"}};
    server.script("DELETE", "/users/u1/corporations/c1", ScriptedResponse::json(200, {}));
    server.script("POST", "/users/u1/corporations/c3", ScriptedResponse::json(200, {}));
    // The added corporations come before the removed ones in the arguments, but the requests go
    // the other way round: c1 is removed first, then c3 added.
    EXPECT_TRUE(runCoroutine(controller->updateUserRoles(&window, "u1", added, removed)));
    EXPECT_EQ(changes(), (std::vector<std::string>{"DELETE /users/u1/corporations/c1",
                                                   "POST /users/u1/corporations/c3"}));
    // Forgets the first round's requests, so the count below covers the second round alone. The
    // recorded messages are not cleared, which is why two are expected at the end.
    server.clearLog();
    server.script("DELETE", "/users/u1/corporations/c1", ScriptedResponse::json(403, {}));
    server.script("POST", "/users/u1/corporations/c3", ScriptedResponse::json(200, {}));
    EXPECT_FALSE(runCoroutine(controller->updateUserRoles(&window, "u1", added, removed)));
    EXPECT_EQ(changes().size(), 2u);
    // Stops the test if the number is wrong, because the lines below read both entries by index.
    ASSERT_EQ(bars.entries().size(), 2);
    EXPECT_EQ(bars.entries()[0].message, "Kullanıcı yetkileri güncellendi.");
    EXPECT_EQ(bars.entries()[1].message, "Yetkiler güncellenirken bir sorun oluştu.");
    EXPECT_TRUE(bars.entries()[1].isError);
}

struct ServerNormalRow {
    std::string name;
    std::optional<QString> url;
    QString expected;
};

// Needs neither server nor window, as the function under test is static and works on its argument
// alone.
class ServerNormalisation : public ::testing::TestWithParam<ServerNormalRow> {};

TEST_P(ServerNormalisation, TrimsDropsSlashesAndLowers) {
    EXPECT_EQ(UserController::normalizeServer(GetParam().url), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    , ServerNormalisation,
    ::testing::Values(
        ServerNormalRow{"Plain", QString("https://a.example"), "https://a.example"},
        ServerNormalRow{"SpacesCapitalsSlashes", QString("  HTTPS://A.Example// "),
                        "https://a.example"},
        ServerNormalRow{"Empty", QString("  "), AppConfig::defaultServerUrl().toLower()},
        ServerNormalRow{"Missing", std::nullopt, AppConfig::defaultServerUrl().toLower()}),
    [](const auto& row) { return row.param.name; });

TEST_F(UserControllerTest, TheListHoldsTheUsersOfOnesOwnServer) {
    // Written with a capital and a slash, so it equals none of the three addresses below as text.
    // After normalising both sides a and c match, and b is left out.
    session->self->baseUrl = "https://A.example/";
    server.script(
        "GET", "/users",
        ScriptedResponse::json(200, Json{Json{{"id", "a"}, {"baseUrl", "https://a.example"}},
                                         Json{{"id", "b"}, {"baseUrl", "https://b.example"}},
                                         Json{{"id", "c"}, {"baseUrl", "HTTPS://A.EXAMPLE//"}}}));
    runCoroutine(controller->grid(&window));
    ASSERT_EQ(controller->users.size(), 2u);
    EXPECT_EQ(controller->users.at(1).id, "c");
    server.script("GET", "/users", ScriptedResponse::json(403, {}));
    runCoroutine(controller->grid(&window));
    // The refused reload leaves the two users from before in the list instead of emptying it.
    EXPECT_EQ(controller->users.size(), 2u);
    EXPECT_EQ(bars.messages(), QStringList{"Bu işlem için yetkiniz bulunmuyor."});
    EXPECT_FALSE(controller->isLoading.get());
}

TEST_F(UserControllerTest, CachedUsersKeepTheirServerOffline) {
    session->self->baseUrl = "https://a.example";
    // Here the address and the picture sit in one-element arrays under attributes, not at the top
    // level of the user, so the controller depends on them being unpacked and kept in the cache.
    const auto attributes = [](const char* home) {
        return Json{{"baseUrl", Json::array({home})}, {"picture", Json::array({"p.png"})}};
    };
    server.script(
        "GET", "/users",
        ScriptedResponse::json(
            200, Json{Json{{"id", "a"},
                           {"firstName", "Ali"},
                           {"attributes", attributes("https://a.example")}},
                      Json{{"id", "b"}, {"attributes", attributes("https://b.example")}}}));
    runCoroutine(controller->grid(&window));
    server.stop();
    // Emptied after the server stopped, so the user found next must come from the cache filled by
    // the first load.
    controller->users.replaceAll({});
    runCoroutine(controller->grid(&window));
    // Had the cached records lost their server, b could not be told apart from a; one user shows
    // that the filter still works offline.
    ASSERT_EQ(controller->users.size(), 1u);
    EXPECT_EQ(controller->users.at(0).id, "a");
    EXPECT_EQ(controller->users.at(0).name, "Ali");
    EXPECT_EQ(controller->users.at(0).picture, "p.png");
}

TEST_F(UserControllerTest, WithNobodySignedInTheDefaultServersUsersAreListed) {
    session->self.reset();
    // With no session the default server is the one compared with. User d matches once the extra
    // slash is dropped, n has no address and counts as the default server's, and a belongs
    // elsewhere.
    server.script(
        "GET", "/users",
        ScriptedResponse::json(
            200, Json{Json{{"id", "a"}, {"baseUrl", "https://a.example"}},
                      Json{{"id", "d"},
                           {"baseUrl", QString(AppConfig::defaultServerUrl() + "/").toStdString()}},
                      Json{{"id", "n"}}}));
    runCoroutine(controller->grid(&window));
    ASSERT_EQ(controller->users.size(), 2u);
    EXPECT_EQ(controller->users.at(0).id, "d");
    EXPECT_EQ(controller->users.at(1).id, "n");
}

// Starts the call, closes its screen while the server holds the answer, then
// lets the answer go and waits for the call to end.
class UserControllerClosedScreen : public UserControllerTest {
protected:
    // Takes a callable that starts a controller call on the screen it is given. The server must
    // have been scripted to hold the answer, otherwise the wait for one held request fails.
    template <typename Call>
    void closeScreenDuring(Call call) {
        QPointer<QWidget> screen(new QWidget(&window));
        bool ended = false;
        // The callable is passed as a parameter, so the coroutine keeps its own copy for as long
        // as the call is suspended.
        [](Call run, QPointer<QWidget> ctx, bool* out) -> QCoro::Task<> {
            co_await run(ctx);
            *out = true;
        }(call, screen, &ended);
        ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
        delete screen.data();
        server.releaseHeld();
        // Waits for the call itself to end, so that checks made after this helper can't run before
        // a late message would have appeared.
        ASSERT_TRUE(waitUntil([&ended] { return ended; }));
    }
};

TEST_F(UserControllerClosedScreen, FailuresAndOutcomesAreNeitherShownNorSounded) {
    CountedSounds sounds;
    // Checked first, since a count of 0 from a service that isn't active would say nothing.
    ASSERT_TRUE(sounds.isActive());
    server.script("GET", "/users", ScriptedResponse::held(ScriptedResponse::json(403, {})));
    UserController* users = controller.get();
    // The screen is still open when its pointer is handed over, so the controller has to notice
    // the closing by itself once the answer arrives.
    closeScreenDuring([users](QPointer<QWidget> ctx) { return users->grid(ctx.data()); });
    EXPECT_FALSE(controller->isLoading.get());

    // A refused removal normally ends in the error message of a failed change, which makes it a
    // fitting case for the silence expected here.
    server.script("DELETE", "/users/u1/corporations/c1",
                  ScriptedResponse::held(ScriptedResponse::json(403, {})));
    closeScreenDuring([users](QPointer<QWidget> ctx) {
        return users->updateUserRoles(ctx, "u1", {}, {Corporation{.id = "c1"}});
    });
    EXPECT_FALSE(controller->isLoading.get());
    EXPECT_TRUE(bars.messages().isEmpty());
    EXPECT_EQ(sounds.total(), 0);
}

}  // namespace
