// The identity repair and notification console calls against the test
// server: paths, bodies, time limits and how failures are raised.

#include <gtest/gtest.h>

#include "services/admin/keycloak_backfill_service.h"
#include "services/admin/notification_admin_service.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "support/test_server_fixture.h"
#include "util/http/api_exception.h"
#include "util/http/network_exception.h"
#include "util/json_error.h"

namespace {

// Runs the identity repair and notification services against a scripted test server and judges
// them by the request it recorded and by the value or exception that comes back. A test first
// scripts an answer for one method and path, or seeds a collection for the server's own routes to
// work on. It then runs the coroutine to its end before reading lastRequest(), because the next
// call replaces that record.
class AdminCallsTest : public TestServerFixture {
protected:
    KeycloakBackfillService repairs;
    NotificationAdminService notifications;
};

TEST_F(AdminCallsTest, RepairsPostWithoutABodyAndReadTheCounts) {
    server.script("POST", "/internal/keycloak-backfill/corporations",
                  ScriptedResponse::json(200, Json{{"created", 2}, {"skipped", 14}}));
    // The answer carries no third count, so a missing one must be read as 0 instead of failing the
    // call.
    EXPECT_EQ(runCoroutine(repairs.backfillCorporations()), (KeycloakBackfillResult{2, 14, 0}));
    EXPECT_EQ(server.lastRequest().method, "POST");
    EXPECT_EQ(server.lastRequest().body, "");
    // No answer is scripted for the businesses path, so the server's own route replies and counts
    // both seeded rows as skipped.
    server.seed("/business", {Json{{"id", "b1"}}, Json{{"id", "b2"}}});
    EXPECT_EQ(runCoroutine(repairs.backfillBusinesses()).skipped, 2);
    EXPECT_EQ(server.lastRequest().path, "/internal/keycloak-backfill/businesses");
}

TEST_F(AdminCallsTest, RepairFailuresAreRaisedAsTheyCame) {
    const std::string path = "/internal/keycloak-backfill/corporations";
    server.script("POST", path, ScriptedResponse::json(403, Json{{"message", "Yetkisiz."}}));
    try {
        runCoroutine(repairs.backfillCorporations());
        // Reached only if nothing was thrown; without it a call that wrongly succeeds would pass
        // unnoticed.
        FAIL() << "expected an ApiException";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.message(), u"Yetkisiz."_qs);
    }
    // The status is fine here and the shape is wrong, so the failure is a JsonError and not an
    // ApiException.
    server.script("POST", path, ScriptedResponse::json(200, Json::array({1})));
    EXPECT_THROW(runCoroutine(repairs.backfillCorporations()), JsonError);
    // A count that is present but not a number is an error, unlike an absent one, which reads as
    // 0.
    server.script("POST", path, ScriptedResponse::json(200, Json{{"failed", "bir"}}));
    EXPECT_THROW(runCoroutine(repairs.backfillCorporations()), JsonError);
}

TEST_F(AdminCallsTest, ARepairWaitsForItsOwnLimitNotTheUsualOne) {
    {
        // The answer takes 200 ms, past the usual limit of 50 ms but well inside two minutes, so
        // the call succeeds only if the repair limit governs it.
        ScopedTimeouts limits(Timeouts{.httpRequest = std::chrono::milliseconds(50),
                                       .identityRepair = std::chrono::minutes(2)});
        server.script("POST", "/internal/keycloak-backfill/businesses", [] {
            ScriptedResponse slow = ScriptedResponse::json(200, Json{{"created", 1}});
            slow.delay = std::chrono::milliseconds(200);
            return slow;
        }());
        EXPECT_EQ(runCoroutine(repairs.backfillBusinesses()).created, 1);
    }
    // Now the repair limit alone is shortened, so it must be what ends the hanging request.
    ScopedTimeouts limits(Timeouts{.identityRepair = kShortTimeout});
    server.script("POST", "/internal/keycloak-backfill/businesses", ScriptedResponse::hang());
    try {
        runCoroutine(repairs.backfillBusinesses());
        FAIL() << "expected a time-out";
    } catch (const NetworkException& error) {
        EXPECT_TRUE(error.isTimeout());
    }
    // Lets go of the request the server is still holding after the client has given up on it.
    server.releaseHeld();
}

TEST_F(AdminCallsTest, SearchesSendTheTrimmedTextQueryEncoded) {
    server.seed(
        "/users",
        {Json{{"id", "u1"}, {"firstName", "Ayşe"}, {"lastName", "Kaya"}, {"username", "ayse"}}});
    const auto found = runCoroutine(notifications.searchUsers(u"  ayşe & co "_qs));
    // The outer spaces are gone and the inner ones become %20. The ampersand must be sent as %26,
    // or it would end the search value and start another parameter.
    EXPECT_EQ(server.lastRequest().target, "/notifications/recipients?search=ay%C5%9Fe%20%26%20co");
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(runCoroutine(notifications.searchUsers(u"kaya"_qs)).size(), 1u);
    runCoroutine(notifications.searchGroups(u""_qs));
    // An empty search still sends its parameter, with an empty value.
    EXPECT_EQ(server.lastRequest().target, "/notifications/groups?search=");
}

TEST_F(AdminCallsTest, TheSendBodyIsTheDraftAndTheAnswerItsResult) {
    NotificationDraft draft{u"Bakım"_qs,
                            u"Sistem 22:00'de kapanacak"_qs,
                            NotificationTarget::Users,
                            {u"u2"_qs, u"u1"_qs},
                            {}};
    const Json result = runCoroutine(notifications.send(draft));
    EXPECT_EQ(server.lastRequest().path, "/notifications/send");
    // Compared as parsed JSON, so spacing in the body does not matter.
    EXPECT_EQ(server.lastRequest().json(), draft.toJson());
    EXPECT_EQ(result["targetedUsers"], 2);
    // Even a 201 with a valid object is raised as a failure by send().
    server.script("POST", "/notifications/send", ScriptedResponse::json(201, Json::object()));
    EXPECT_THROW(runCoroutine(notifications.send(draft)), ApiException);
}

TEST_F(AdminCallsTest, TheSenderRoleIsGrantedAndRevokedOnTheUsersPath) {
    // The slash in the id shows whether it is encoded: sent raw, it would split the id into two
    // path segments.
    server.seed("/users", {Json{{"id", "u/1"}, {"username", "ali"}}});
    runCoroutine(notifications.setSender(u"u/1"_qs, true));
    EXPECT_EQ(server.lastRequest().method, "POST");
    EXPECT_EQ(server.lastRequest().target, "/users/u%2F1/notification-sender");
    EXPECT_EQ(runCoroutine(notifications.senders()).size(), 1u);
    runCoroutine(notifications.setSender(u"u/1"_qs, false));
    EXPECT_EQ(server.lastRequest().method, "DELETE");
    EXPECT_TRUE(runCoroutine(notifications.senders()).empty());
    // Scripted paths are written decoded, while target shows the encoded form that was sent.
    server.script("DELETE", "/users/u/1/notification-sender",
                  ScriptedResponse::json(404, Json{{"message", "Kullanıcı yok."}}));
    EXPECT_THROW(runCoroutine(notifications.setSender(u"u/1"_qs, false)), ApiException);
}

TEST_F(AdminCallsTest, StatusAndSetupMustBeObjects) {
    EXPECT_EQ(runCoroutine(notifications.status())["fcmConfigured"], false);
    EXPECT_EQ(runCoroutine(notifications.completeSetup())["errors"], Json::array());
    EXPECT_EQ(server.lastRequest().target, "/notifications/setup?includeBusinessGroups=true");
    server.script("GET", "/notifications/status", ScriptedResponse::json(200, Json::array()));
    EXPECT_THROW(runCoroutine(notifications.status()), JsonError);
    // A refused status gives an ApiException, where the accepted answer of the wrong shape above
    // gave a JsonError.
    server.script("GET", "/notifications/status", ScriptedResponse::json(502, {}));
    EXPECT_THROW(runCoroutine(notifications.status()), ApiException);
}

}  // namespace
