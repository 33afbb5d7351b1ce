// Stored passwords of environments and dependencies: read only on demand from
// their own endpoint, and never kept by the record lists or their boxes.

#include "services/projects/project_secret_service.h"

#include <gtest/gtest.h>

#include "controllers/projects/project_controllers.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/console.h"
#include "util/http/api_exception.h"

namespace {

class ProjectSecretServiceTest : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    QString environmentBox() const { return businessBox("project_environments"); }

    // Members of extra are merged over the base row, so a test can add a password or replace a
    // default. The base row says hasPassword without holding a password, which is the form a
    // record should have in a list.
    static Json environmentRow(const char* id, Json extra = Json::object()) {
        Json row{{"id", id},          {"businessId", "b1"}, {"passive", false},
                 {"projectId", "p1"}, {"name", "Prod"},     {"hasPassword", true}};
        row.update(extra);
        return row;
    }

    ProjectSecretService secrets;
};

// The slash in a/b has to arrive as %2F to stay inside one path segment. The request also names
// the business in a header. For d2, which has no password, the result is an empty string and not
// an error.
TEST_F(ProjectSecretServiceTest, RevealAsksTheRecordsPasswordWithItsIdEncoded) {
    server.seed("/project-environment", {environmentRow("e1", {{"password", "pr0d-Şifre"}})});
    server.seed("/project-dependency", {Json{{"id", "a/b"}, {"password", "redis-pass"}},
                                        Json{{"id", "d2"}, {"hasPassword", false}}});
    EXPECT_EQ(runCoroutine(secrets.reveal(u"project-environment"_qs, u"e1"_qs)), u"pr0d-Şifre"_qs);
    EXPECT_EQ(runCoroutine(secrets.reveal(u"project-dependency"_qs, u"a/b"_qs)), u"redis-pass"_qs);
    EXPECT_EQ(server.lastRequest().target, "/project-dependency/a%2Fb/password");
    EXPECT_EQ(server.lastRequest().header("businessId"), "b1");
    EXPECT_EQ(runCoroutine(secrets.reveal(u"project-dependency"_qs, u"d2"_qs)), QString());
}

TEST_F(ProjectSecretServiceTest, AnAnswerOtherThan200IsRaisedWithTheServersMessage) {
    server.script("GET", "/project-environment/e1/password",
                  ScriptedResponse::json(403, {{"message", "Yetkiniz yok."}}));
    try {
        runCoroutine(secrets.reveal(u"project-environment"_qs, u"e1"_qs));
        // Without this line a reveal that returned normally would skip the catch block and the
        // test would pass without checking anything.
        FAIL() << "no error";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.statusCode(), 403);
        EXPECT_EQ(error.message(), u"Yetkiniz yok."_qs);
    }
    // A 200 does not make the answer valid: an array instead of an object raises too, so a caller
    // never gets an empty password for an answer that could not be read.
    server.script("GET", "/project-environment/e1/password", ScriptedResponse::json(200, Json::array()));
    EXPECT_ANY_THROW(runCoroutine(secrets.reveal(u"project-environment"_qs, u"e1"_qs)));
}

// The server is made to put a password into a list answer, where it does not belong. It must be
// missing from the item, from the box copy and from the console, while hasPassword stays, so a
// record can still tell that one is set.
TEST_F(ProjectSecretServiceTest, APasswordInAListAnswerIsNeitherListedNorBoxed) {
    // The capture starts before the controller is made, so lines written while loading are
    // searched as well.
    ScopedConsoleCapture console;
    server.script("POST", "/project-environment/grid",
                  ScriptedResponse::json(
                      200, Json::array({environmentRow("e1", {{"password", "sızan-şifre"}})})));
    ProjectEnvironmentController environments;
    runCoroutine(environments.grid(nullptr, {}));
    ASSERT_EQ(environments.items().size(), 1u);
    EXPECT_FALSE(environments.items().at(0).toJson().contains("password"));
    EXPECT_TRUE(environments.items().at(0).hasPassword());
    const std::optional<Json> boxed = stored(environmentBox(), u"e1"_qs);
    ASSERT_TRUE(boxed.has_value());
    EXPECT_FALSE(boxed->contains("password"));
    EXPECT_EQ((*boxed)["hasPassword"], true);
    EXPECT_FALSE(console.lines().join(u'\n').contains(u"sızan-şifre"_qs));
}

TEST_F(ProjectSecretServiceTest, ATypedPasswordGoesToTheServerOnlyAndAnEmptyOneNotAtAll) {
    server.seed("/project-environment", {environmentRow("e1", {{"password", "eski"}})});
    ProjectEnvironmentController environments;
    // The list has to be loaded first, because the record to change is taken from the controller's
    // items.
    runCoroutine(environments.grid(nullptr, {}));

    ProjectEnvironment changed = environments.items().at(0);
    changed.setText("password", u"yeni-şifre"_qs);
    runCoroutine(environments.updateRecord(changed));
    EXPECT_EQ(server.lastRequest().json()["password"], "yeni-şifre");
    EXPECT_EQ(server.records("/project-environment").front()["password"], "yeni-şifre");
    // The new password was in the request just sent, so both the box copy and the listed item must
    // have been written without it.
    EXPECT_FALSE(stored(environmentBox(), u"e1"_qs)->contains("password"));
    EXPECT_FALSE(environments.items().at(0).toJson().contains("password"));

    // The record is read from the items again after the update, so it carries hasPassword but no
    // password text, as an edit form would find it.
    ProjectEnvironment renamed = environments.items().at(0);
    renamed.setText("name", u"Canlı"_qs);
    // An empty password means unchanged. The key is left out of the request altogether; if it were
    // sent empty, the server could overwrite "yeni-şifre", which the last check expects to find
    // still there.
    renamed.setText("password", QString());
    runCoroutine(environments.updateRecord(renamed));
    EXPECT_FALSE(server.lastRequest().json().contains("password"));
    EXPECT_EQ(server.lastRequest().json()["hasPassword"], true);
    EXPECT_EQ(server.records("/project-environment").front()["password"], "yeni-şifre");
}

}  // namespace
