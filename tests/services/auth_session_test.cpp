/*
 * Checks what a session holds once a sign-in has succeeded: the corporations and businesses it
 * asks the server for, the boxes it opens, its selection and the server it talks to. The tests
 * seed the tenant and set the user first, because signing in issues the tokens and loads the lists
 * from them. The parameterised suites run one body over a table of users, last servers or server
 * claims. Lists come back sorted by name, c2, c1 and b2, b3, b1, and the tests that pick records
 * by position depend on that order.
 */
#include <gtest/gtest.h>

#include "auth_fixture.h"
#include "config/app_config.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "util/boxes/quorv_json.h"

namespace {

// Keeps the order of the records, so a comparison also checks the sorting. A record without an id
// shows as "(none)" rather than being skipped, which would hide it.
std::vector<QString> sessionIds(const auto& records) {
    std::vector<QString> ids;
    for (const auto& record : records) {
        ids.push_back(record.id.value_or(u"(none)"_qs));
    }
    return ids;
}

// Builds the body a grid request should have. No ids means no "id" filter at all, as for an
// administrator; an empty array still adds the filter, with nothing in it, so the two must not be
// confused.
Json sessionGrid(std::optional<Json> ids, int pageSize) {
    Json filters = Json::array();
    // The inner braces around false make a JSON array of one element, so the filter value is
    // [false] and not false.
    filters.push_back(
        {{"propertyName", "passive"}, {"filterType", "equal"}, {"filterValue", {false}}});
    if (ids) {
        filters.push_back({{"propertyName", "id"}, {"filterType", "in"}, {"filterValue", *ids}});
    }
    return {{"filters", filters},
            {"page", 0},
            {"pageSize", pageSize},
            {"sortField", "name"},
            {"sortOrder", 1}};
}

// Who signs in, what the session asks the server for, and what it selects.
struct OpeningCase {
    const char* name;
    Json roles;
    Json groups;
    // The two grids are compared as whole JSON values, so an additional filter or another page
    // size fails the case.
    Json corporationGrid;
    Json businessGrid;
    // Expected ids in the order of the session's lists, which is by name and not by id.
    std::vector<QString> corporations;
    std::vector<QString> businesses;
    std::optional<QString> selectedCorporation;
    std::optional<QString> selectedBusiness;
    // True just for the role "Admin" here; "user" and the CORP_ role do not make an administrator.
    bool isAdmin;
};

class OpeningTheSession : public AuthFixture, public ::testing::WithParamInterface<OpeningCase> {};

// Signs in as the case's user and follows the result from the requests through the lists and the
// selection to the open boxes.
TEST_P(OpeningTheSession, AsksForTheUsersListsOpensTheirBoxesAndSelects) {
    const OpeningCase& c = GetParam();
    seedTenant();
    setUser(c.roles, c.groups);

    ASSERT_TRUE(signIn());

    const auto corporationGrids = serverRequests("/corporation/grid");
    const auto businessGrids = serverRequests("/business/grid");
    // Asserted rather than expected, because front() below must not be called on an empty list.
    ASSERT_EQ(corporationGrids.size(), 1u);
    ASSERT_EQ(businessGrids.size(), 1u);
    EXPECT_EQ(corporationGrids.front().json(), c.corporationGrid);
    EXPECT_EQ(businessGrids.front().json(), c.businessGrid);
    // The lists are asked for with the same access token that the sign-in put in the secure store.
    EXPECT_EQ(businessGrids.front().header("Authorization"),
              "Bearer " + secureStore.entries().value(u"access_token"_qs).toStdString());

    EXPECT_EQ(auth->isAdmin(), c.isAdmin);
    EXPECT_EQ(auth->roles().size(), c.roles.size());
    EXPECT_EQ(auth->groups().size(), c.groups.size());
    EXPECT_EQ(sessionIds(auth->corporations()), c.corporations);
    EXPECT_EQ(sessionIds(auth->businesses()), c.businesses);
    EXPECT_EQ(auth->selectedCorporationId(), c.selectedCorporation);
    // The selected record and the selected id are separate getters; both have to agree, also when
    // nothing is selected.
    EXPECT_EQ(auth->selectedCorporation() ? auth->selectedCorporation()->id : std::nullopt,
              c.selectedCorporation);
    EXPECT_EQ(auth->selectedBusinessId(), c.selectedBusiness);

    EXPECT_TRUE(boxes->store().isBoxOpen(userBox("corporations").toStdString()));
    EXPECT_TRUE(boxes->store().isBoxOpen(userBox("sync_journal").toStdString()));
    // The selected business is in use; the others' boxes wait until they are.
    for (const QString& id : c.businesses) {
        // Comparing an id with an empty optional gives false, so with no selected business the
        // boxes of the case's businesses would be expected closed.
        const bool inUse = id == c.selectedBusiness;
        EXPECT_EQ(boxes->store().isBoxOpen(businessBox("sync_journal", id).toStdString()), inUse)
            << id.toStdString();
        EXPECT_EQ(boxes->store().isBoxOpen(businessBox("assets", id).toStdString()), inUse)
            << id.toStdString();
    }
    // The boxes know the user's whole list of businesses, although just the selected one's boxes
    // are open.
    EXPECT_EQ(boxes->knownBusinessIds(), QStringList(c.businesses.begin(), c.businesses.end()));
    EXPECT_EQ(auth->businessIds(), QStringList(c.businesses.begin(), c.businesses.end()));
}

// Shows how roles and groups become id filters. "CORP_c1" asks for corporation c1, and a group
// "/BUSINESS_b1/..." asks for business b1. The member's groups name b1 before b3, yet b3 comes
// first and is selected, since the lists are sorted by name. In the third case the corporation
// list is empty and no corporation is selected, but b2 still is: a business can be selected
// without its corporation.
INSTANTIATE_TEST_SUITE_P(Session, OpeningTheSession,
                         ::testing::Values(OpeningCase{"administrator",
                                                       {"offline_access", "Admin"},
                                                       Json::array(),
                                                       sessionGrid(std::nullopt, 500),
                                                       sessionGrid(std::nullopt, 100),
                                                       {u"c2"_qs, u"c1"_qs},
                                                       {u"b2"_qs, u"b3"_qs, u"b1"_qs},
                                                       u"c2"_qs,
                                                       u"b2"_qs,
                                                       true},
                                           OpeningCase{"member_of_a_corporation",
                                                       {"CORP_c1", "user"},
                                                       {"/BUSINESS_b1/PdksManager/Admin",
                                                        "/BUSINESS_b3/AssetManager/Viewer"},
                                                       sessionGrid(Json{"c1"}, 1),
                                                       sessionGrid(Json{"b1", "b3"}, 100),
                                                       {u"c1"_qs},
                                                       {u"b3"_qs, u"b1"_qs},
                                                       u"c1"_qs,
                                                       u"b3"_qs,
                                                       false},
                                           OpeningCase{"without_corporation_roles",
                                                       Json::array(),
                                                       {"/BUSINESS_b2/PdksManager/Viewer"},
                                                       sessionGrid(Json::array(), 1),
                                                       sessionGrid(Json{"b2"}, 100),
                                                       {},
                                                       {u"b2"_qs},
                                                       std::nullopt,
                                                       u"b2"_qs,
                                                       false},
                                           OpeningCase{"without_any_role",
                                                       Json::array(),
                                                       Json::array(),
                                                       sessionGrid(Json::array(), 1),
                                                       sessionGrid(Json::array(), 100),
                                                       {},
                                                       {},
                                                       std::nullopt,
                                                       std::nullopt,
                                                       false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

using Session = AuthFixture;

// Uses a token refresh to reload the lists after the server's data has changed under a selection
// of c1 and b3.
TEST_F(Session, AReloadKeepsSurvivingSelectionsAndReplacesVanishedOnes) {
    seedTenant();
    ASSERT_TRUE(signIn());
    auth->selectCorporation(auth->corporations().at(1));  // c1 "Beta"
    // Selecting c1 moved the business from b2 to b3, the one that the new seed leaves out.
    ASSERT_EQ(auth->selectedBusinessId(), u"b3"_qs);

    // c1 renamed, b3 gone.
    server.seed("/corporation", {{{"id", "c1"}, {"name", "Beta Yeni"}, {"passive", false}},
                                 {{"id", "c2"}, {"name", "Alfa"}, {"passive", false}}});
    server.seed("/business",
                {{{"id", "b1"}, {"name", "Zeytin"}, {"corporationId", "c1"}, {"passive", false}},
                 {{"id", "b2"}, {"name", "Aslan"}, {"corporationId", "c2"}, {"passive", false}}});
    // The refresh loads the lists again as well as renewing the tokens; the expectations below
    // rest on that.
    ASSERT_TRUE(runCoroutine(auth->refreshToken()));

    EXPECT_EQ(auth->selectedCorporationId(), u"c1"_qs);
    EXPECT_EQ(auth->selectedCorporation()->name, u"Beta"_qs) << "the selection keeps its record";
    // c1 is still second under its new name, since "Alfa" sorts before "Beta Yeni".
    EXPECT_EQ(auth->corporations().at(1).name, u"Beta Yeni"_qs) << "the list has the fresh copy";
    // With b3 gone, b1 is the one business left with corporationId c1. b2 comes earlier in the
    // list but belongs to c2, so it must not be taken.
    EXPECT_EQ(auth->selectedBusinessId(), u"b1"_qs) << "the first left of the corporation";
    EXPECT_FALSE(boxes->store().isBoxOpen(businessBox("sync_journal", u"b3"_qs).toStdString()))
        << "the whole list no longer holds b3: its boxes go";
    EXPECT_EQ(boxes->knownBusinessIds(), (QStringList{u"b2"_qs, u"b1"_qs}));
}

// The server named by the identity token, against the one of the last session.
struct ServerChangeCase {
    const char* name;
    std::optional<const char*> persisted;  // "(this)": the test server
    // Whether the sign-in should throw away the records and queued commands that were there before
    // it.
    bool wipes;
};

class ServerChange : public AuthFixture, public ::testing::WithParamInterface<ServerChangeCase> {};

// Fills the user's and a business's boxes before the sign-in, as an earlier session would have
// left them, and checks whether they outlive it.
TEST_P(ServerChange, WipesTheTenantsBoxesOnlyWhenTheServerChanged) {
    const ServerChangeCase& c = GetParam();
    seedTenant();
    // Without a persisted address there is nothing to compare with, so a first session does not
    // count as a change of server and keeps the boxes.
    if (c.persisted) {
        const QString persisted = QString::fromUtf8(*c.persisted);
        preferences.setText(u"persisted_base_url"_qs,
                            persisted == u"(this)"_qs ? appServerUrl() : persisted);
    }
    // No session has opened these boxes yet, so the test opens them itself to have a place for the
    // stale records.
    runCoroutine(boxes->ensureUserScopedBoxesOpen(QLatin1String(kUserId)));
    runCoroutine(boxes->ensureBusinessBoxesOpen({u"b1"_qs}));
    putRecord(userBox("users"), {{"id", "stale-user"}});
    putRecord(businessBox("assets", u"b1"_qs), {{"id", "stale-asset"}});
    queueUserCommand(u"pending"_qs);
    // Seven differs on purpose from the one command queued above. If it stays 7, nothing was
    // counted again; after a wipe the count of the emptied journals gives 0.
    sync->pendingCount.set(7);  // as counted before

    ASSERT_TRUE(signIn());

    EXPECT_EQ(boxHolds(userBox("users"), u"stale-user"_qs), !c.wipes);
    EXPECT_EQ(boxHolds(businessBox("assets", u"b1"_qs), u"stale-asset"_qs), !c.wipes);
    // The queued command goes with the boxes: commands meant for the old server are not kept for
    // the new one.
    EXPECT_EQ(userCommandCount(), c.wipes ? 0u : 1u);
    EXPECT_EQ(sync->pendingCount(), c.wipes ? 0 : 7) << "a wipe counts the journals again";
    EXPECT_EQ(console.linesStartingWith(u"Sunucu değişikliği algılandı ("_qs).size(),
              c.wipes ? 1 : 0);
    // The address is set, persisted and logged in all three cases, whether or not it changed; the
    // persisted text is what the next sign-in compares with.
    EXPECT_EQ(AppConfig::baseUrl(), appServerUrl());
    EXPECT_EQ(preferences.text(u"persisted_base_url"_qs), appServerUrl());
    EXPECT_EQ(console.linesStartingWith(u"Dinamik URL Ayarlandı: "_qs),
              QStringList{u"Dinamik URL Ayarlandı: "_qs + appServerUrl()});
    EXPECT_TRUE(auth->isLoggedIn());
    EXPECT_EQ(auth->businesses().size(), 3u) << "the lists load after the wipe";
}

// "(this)" is replaced in the test body, because the address of the test server is known only at
// run time.
INSTANTIATE_TEST_SUITE_P(Session, ServerChange,
                         ::testing::Values(ServerChangeCase{"first_session", std::nullopt, false},
                                           ServerChangeCase{"same_server", "(this)", false},
                                           ServerChangeCase{"another_server",
                                                            "https://old.example.com", true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The server address an identity token may name.
struct ServerClaimCase {
    const char* name;
    std::optional<const char*> claim;  // "%1": the test server's port
    // False also covers a missing or empty claim, where the default is used without a complaint.
    bool accepted;
};

class ServerClaims : public AuthFixture, public ::testing::WithParamInterface<ServerClaimCase> {};

// An unacceptable claim does not fail the sign-in; the session opens against the default server
// instead.
TEST_P(ServerClaims, TakeOnlyAnHttpsServerOrALoopbackOneElseTheDefault) {
    const ServerClaimCase& c = GetParam();
    const QString claim = c.claim ? QString::fromUtf8(*c.claim).arg(server.port()) : QString();
    setUser({"admin"}, Json::array(), c.claim ? Json(claim.toStdString()) : Json());

    ASSERT_TRUE(signIn());

    EXPECT_EQ(AppConfig::baseUrl(), c.accepted ? claim : appServerUrl());
    // Just a claim that names something and is refused gets a console line. A missing or empty
    // claim falls back silently.
    const bool rejected = c.claim && !claim.isEmpty() && !c.accepted;
    EXPECT_EQ(
        console.linesStartingWith(u"Kimlik bilgisindeki sunucu adresi kabul edilmedi"_qs).size(),
        rejected ? 1 : 0);
}

// Plain http passes for localhost but not for example.com. The https claims listed here are
// refused for their user information, query or fragment, not for their scheme.
INSTANTIATE_TEST_SUITE_P(
    Session, ServerClaims,
    ::testing::Values(ServerClaimCase{"no_claim", std::nullopt, false},
                      ServerClaimCase{"empty_claim", "", false},
                      ServerClaimCase{"loopback_by_name", "http://localhost:%1", true},
                      ServerClaimCase{"plain_http_elsewhere", "http://example.com", false},
                      ServerClaimCase{"with_user_info", "https://user:pw@example.com", false},
                      ServerClaimCase{"with_query", "https://example.com/?tenant=1", false},
                      ServerClaimCase{"with_fragment", "https://example.com/#top", false},
                      ServerClaimCase{"relative", "/api", false},
                      ServerClaimCase{"another_scheme", "file:///etc", false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Walks through selections on one session; each step starts from the business that the step before
// it left.
TEST_F(Session, SelectingACorporationKeepsItsBusinessOrTakesItsFirst) {
    seedTenant();
    ASSERT_TRUE(signIn());  // c2 and its b2 selected
    // Copies, so that the two records do not depend on what the session later does with its list.
    const Corporation c1 = auth->corporations().at(1);
    const Corporation c2 = auth->corporations().at(0);

    auth->selectCorporation(c1);
    EXPECT_EQ(auth->selectedBusinessId(), u"b3"_qs) << "first of c1 by name";
    auth->selectBusiness(auth->businesses().at(2));  // b1, also of c1
    // Selecting c1 a second time must not jump back to b3, the first of its list, because b1
    // already belongs to c1.
    auth->selectCorporation(c1);
    EXPECT_EQ(auth->selectedBusinessId(), u"b1"_qs) << "a business of the corporation stays";
    EXPECT_EQ(sessionIds(auth->businessesOfSelectedCorporation()),
              (std::vector<QString>{u"b3"_qs, u"b1"_qs}));

    // c9 is not in the session's lists. It can still be selected, and its id is reported, but no
    // business matches it.
    const Corporation empty = Corporation::fromJson({{"id", "c9"}, {"name", "Boş"}});
    auth->selectCorporation(empty);
    EXPECT_EQ(auth->selectedCorporationId(), u"c9"_qs);
    EXPECT_FALSE(auth->selectedBusiness()) << "a corporation without businesses clears it";

    // No business is selected at this point, so the first one of c2 is taken.
    auth->selectCorporation(c2);
    EXPECT_EQ(auth->selectedBusinessId(), u"b2"_qs);
}

// The first half runs before a sign-in, on selections alone; the second half signs in, because
// permissions come from the user's groups.
TEST_F(Session, ScreenAndModuleChecksFollowTheSelectionAndThePermissions) {
    EXPECT_TRUE(auth->isCorpScreenEnabled(u"finance"_qs)) << "nothing selected: every screen";
    // The table separates a missing "disabledScreens", an empty one, one that names the screen and
    // one that names another screen. Just the third disables finance.
    const struct {
        Json disabled;
        bool financeEnabled;
    } cases[] = {{Json(), true}, {Json::array(), true}, {{"finance"}, false}, {{"assets"}, true}};
    for (const auto& c : cases) {
        Json corporation{{"id", "c1"}};
        // A null stands for leaving the key out of the record, not for a key with a null value.
        if (!c.disabled.is_null()) {
            corporation["disabledScreens"] = c.disabled;
        }
        auth->selectCorporation(Corporation::fromJson(corporation));
        EXPECT_EQ(auth->isCorpScreenEnabled(u"finance"_qs), c.financeEnabled) << c.disabled.dump();
    }

    // The tenant is not seeded here: access to a module follows from the groups in the token, not
    // from the loaded business list.
    setUser({"user"}, {"/BUSINESS_b1/PdksManager/Editor", "/BUSINESS_b1/AssetManager/Viewer"});
    ASSERT_TRUE(signIn());
    EXPECT_TRUE(auth->hasModuleAccess(u"b1"_qs, u"AssetManager"_qs));
    EXPECT_FALSE(auth->hasModuleAccess(u"b2"_qs, u"AssetManager"_qs));
    // hasRoleInModule takes no module name. "Editor" is held in PdksManager and counts; "Viewer"
    // is held just in AssetManager and does not.
    EXPECT_TRUE(auth->hasRoleInModule(u"b1"_qs, u"Editor"_qs));
    EXPECT_FALSE(auth->hasRoleInModule(u"b1"_qs, u"Viewer"_qs)) << "only the PdksManager module";
    EXPECT_TRUE(auth->permissions().hasModuleAccess(u"b1"_qs, u"PdksManager"_qs));
    // Reads the permissions through the base class, as code that knows only the SessionContext
    // does, and expects the same answer.
    const SessionContext& context = *auth;
    EXPECT_TRUE(context.permissions().hasModuleAccess(u"b1"_qs, u"PdksManager"_qs));
}

}  // namespace
