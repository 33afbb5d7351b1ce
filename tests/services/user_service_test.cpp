/*
 * Runs the user service's list, create, update and delete calls against a scripted server, a
 * stopped one and one that answers too late. After each call the tests look at up to three places:
 * the returned value, the user's box of cached records and the journal of writes still to be sent.
 * A write that was answered leaves the journal empty, while one without an answer stays there and
 * is still visible in the box. SetUp signs in before each test, as the box names belong to a user.
 */
#include "services/core/user_service.h"

#include <gtest/gtest.h>

#include "support/offline_fixture.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "util/console.h"
#include "util/http/api_exception.h"

namespace {

class UserServiceTest : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    QString usersBox() const { return userBox("users"); }
    QString journal() const { return userBox("sync_journal"); }

    static User newUser(const char* id) {
        return User{
            .id = id, .username = "mehmet", .password = "Gizli-123", .temporaryPassword = true};
    }

    UserService users;
};

TEST_F(UserServiceTest, APasswordIsJournaledForTheReplayButNeverBoxed) {
    server.stop();
    runCoroutine(users.post(newUser("n1")));
    ASSERT_EQ(commands(journal()).size(), 1u);
    // The replay has to send the password later, so the journal is the one place that keeps it;
    // the flag temporaryPassword is no secret and is boxed.
    EXPECT_EQ(commands(journal())[0]->data()["password"], "Gizli-123");
    ASSERT_TRUE(stored(usersBox(), "n1"));
    EXPECT_FALSE(stored(usersBox(), "n1")->contains("password"));
    EXPECT_EQ((*stored(usersBox(), "n1"))["temporaryPassword"], true);
}

TEST_F(UserServiceTest, TheListIsOneRequestOfTheFirstThousandAndIsBoxedWithoutPasswords) {
    server.script(
        "GET", "/users",
        ScriptedResponse::json(200, Json::array({Json{{"id", "a"}, {"password", "x"}},
                                                 Json{{"id", "b"}, {"firstName", "Ali"}}})));
    const std::vector<User> listed = runCoroutine(users.grid());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].name, "Ali");
    EXPECT_EQ(server.lastRequest().target, "/users?page=0&size=1000");
    EXPECT_FALSE(stored(usersBox(), "a")->contains("password"));
}

TEST_F(UserServiceTest, AnUnreadableUserIsSkippedAndTheRestIsListedAndBoxed) {
    putStored(usersBox(), {Json{{"id", "stale"}}});
    // The five rows fail in different ways: 1e999 is too large for a double, a list stands where
    // the username belongs, and the 300-character id can be listed but not boxed. Rows a and e are
    // sound.
    const std::string longId(300, 'u');
    const std::string body = R"([{"id":"a","firstName":"Ali"}, {"id":"b","firstName":1e999},)"
                             R"( {"id":"c","username":["x"]}, {"id":")" +
                             longId + R"("}, {"id":"e","password":"p"}])";
    server.script("GET", "/users", ScriptedResponse::text(200, body, "application/json"));
    ScopedConsoleCapture console;
    const std::vector<User> listed = runCoroutine(users.grid());
    std::vector<QString> ids;
    for (const User& user : listed) {
        ids.push_back(user.id.value_or("?"));
    }
    EXPECT_EQ(ids, (std::vector<QString>{"a", QString::fromStdString(longId), "e"}));
    // The long id is missing here though it was listed, and "stale" stays although the answer does
    // not name it.
    EXPECT_EQ(storedIds(usersBox()), (std::vector<std::string>{"a", "e", "stale"}));
    EXPECT_FALSE(stored(usersBox(), "e")->contains("password"));
    // Rows are counted from 1: the second and third are skipped altogether, the fourth is only
    // left out of the box.
    EXPECT_EQ(console.linesStartingWith("/users listesi: ").size(), 3)
        << console.lines().join('\n').toStdString();
    EXPECT_EQ(console.linesStartingWith("/users listesi: 2. satır atlandı").size(), 1);
    EXPECT_EQ(console.linesStartingWith("/users listesi: 3. satır atlandı").size(), 1);
    EXPECT_EQ(console.linesStartingWith("/users listesi: 4. satır kutuya yazılmadı").size(), 1);
}

TEST_F(UserServiceTest, ARefusedListIsRaisedWithoutTheBox) {
    // The box holds a user that could be shown, so the test proves that a refusal is not covered
    // up with cached data.
    putStored(usersBox(), {Json{{"id", "a"}}});
    server.script("GET", "/users", ScriptedResponse::json(403, {}));
    try {
        runCoroutine(users.grid());
        FAIL() << "expected an ApiException";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.statusCode(), 403);
        EXPECT_EQ(error.message(), "Bu işlem için yetkiniz bulunmuyor.");
    }
}

TEST_F(UserServiceTest, AnAnswerThatIsNoListComesFromTheBox) {
    putStored(usersBox(), {Json{{"id", "a"}}});
    // The array is cut off before its closing bracket. Although the status is 200, the list comes
    // from the box, and b is neither listed nor boxed.
    server.script("GET", "/users",
                  ScriptedResponse::text(200, R"([{"id":"b"})", "application/json"));
    const std::vector<User> listed = runCoroutine(users.grid());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, "a");
    EXPECT_EQ(storedIds(usersBox()), std::vector<std::string>{"a"});
}

TEST_F(UserServiceTest, WithoutTheServerTheListIsTheFirstThousandOfTheBox) {
    std::vector<Json> cached;
    for (int i = 0; i < 1003; ++i) {
        // Padding to four digits makes text order equal to number order, so the first thousand of
        // u0000 to u1002 end at u0999.
        cached.push_back(Json{{"id", QString("u%1").arg(i, 4, 10, QChar('0')).toStdString()}});
    }
    putStored(usersBox(), cached);
    server.stop();
    const std::vector<User> listed = runCoroutine(users.grid());
    ASSERT_EQ(listed.size(), 1000u);
    EXPECT_EQ(listed.back().id, "u0999");
}

TEST_F(UserServiceTest, ACreateIsAnsweredWithTheNewId) {
    // The answer is the bare id as text, not JSON.
    server.script("POST", "/users", ScriptedResponse::text(200, "u-42"));
    const auto saved = runCoroutine(users.post(newUser("n1")));
    EXPECT_EQ(saved->id, "u-42");
    // One entry only: the user is boxed under the server's id and not under n1 as well.
    EXPECT_EQ(storedIds(usersBox()), std::vector<std::string>{"u-42"});
    EXPECT_TRUE(commands(journal()).empty());
}

TEST_F(UserServiceTest, ALateCreateMovesTheBoxedUserToTheServersId) {
    // The short deadline makes post() return before the answer, so the caller gets n1 and the
    // command is journaled. When the answer does arrive, the box entry moves to u-77 and the
    // command is dropped.
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    server.script("POST", "/users", late(ScriptedResponse::text(200, "u-77")));
    EXPECT_EQ(runCoroutine(users.post(newUser("n1")))->id, "n1");
    EXPECT_EQ(commands(journal()).size(), 1u);
    answerLate();
    EXPECT_EQ(storedIds(usersBox()), std::vector<std::string>{"u-77"});
    EXPECT_TRUE(commands(journal()).empty());
}

TEST_F(UserServiceTest, UpdatesCarryTheIdAndKeepTheLocalVersionAfterALateAnswer) {
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    // The answer carries nothing but the id. Boxing it as it is would lose the username, which is
    // why the local version has to stay.
    server.script("PUT", "/users/n1", late(ScriptedResponse::json(200, Json{{"id", "n1"}})));
    runCoroutine(users.put(newUser("n1")));
    answerLate();
    EXPECT_EQ(server.lastRequest().path, "/users/n1");
    EXPECT_TRUE(commands(journal()).empty());
    EXPECT_EQ((*stored(usersBox(), "n1"))["username"], "mehmet");
    // newUser() sets no such field; the service adds it on the way.
    EXPECT_EQ((*stored(usersBox(), "n1"))["updatedBy"], "ayse");
}

TEST_F(UserServiceTest, ADeleteAnswersWithTheBodyOrTheQueuedId) {
    putStored(usersBox(), {Json{{"id", "n1"}}, Json{{"id", "n2"}}});
    server.script("DELETE", "/users/n1", ScriptedResponse::text(200, ""));
    // An empty body is still a success and comes back as an empty string, distinct from
    // std::nullopt.
    EXPECT_EQ(runCoroutine(users.deleteById("n1")), QString(""));
    EXPECT_FALSE(stored(usersBox(), "n1"));
    server.stop();
    EXPECT_EQ(runCoroutine(users.deleteById("n2")), QString("n2"));
    EXPECT_EQ(commands(journal())[0]->action(), "DELETE");
    // n3 was never boxed and the server is stopped, so there is nothing to delete and no id to
    // return.
    EXPECT_EQ(runCoroutine(users.deleteById("n3")), std::nullopt);
}

}  // namespace
