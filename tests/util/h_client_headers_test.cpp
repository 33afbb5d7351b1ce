/*
 * Sends HClient calls to a local test server and compares what arrived with what the session and
 * the arguments should produce. The header tests fill the fixture's session step by step, issue a
 * request and read it back through server.lastRequest(). The parameterised suite runs a table of
 * calls against one scripted answer and checks the method, target and body on the way out and the
 * status and text on the way back. The client reads the session when a call is made, so a test may
 * change the session after building the client.
 */
#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "support/test_server_fixture.h"
#include "util/http/h_client.h"

namespace {

class HClientHeaders : public TestServerFixture {
protected:
    // Drops the response and returns the request as the server recorded it, so the assertions see
    // what was really sent rather than what the client meant to send.
    RecordedRequest get() {
        HClient client(session);
        runCoroutine(client.get(u"/ping"_qs));
        return server.lastRequest();
    }
};

TEST_F(HClientHeaders, DefaultsComeInOrderAndOnlyWhenThereIsSomethingToSend) {
    HClient client(session);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(runCoroutine(client.getDefaultHeaders()),
              (HttpHeaders{{"Content-Type", "application/json"}}));

    session.token = u"tok"_qs;
    session.corporationId = u"c1"_qs;
    session.businessId = u"b1"_qs;
    EXPECT_EQ(runCoroutine(client.getDefaultHeaders()),
              (HttpHeaders{{"Content-Type", "application/json"},
                           {"Authorization", "Bearer tok"},
                           {"corporationId", "c1"},
                           {"businessId", "b1"}}));
    // Same session as above, so the only difference is the missing Content-Type.
    EXPECT_EQ(runCoroutine(client.getDefaultHeadersWithoutContent()),
              (HttpHeaders{
                  {"Authorization", "Bearer tok"}, {"corporationId", "c1"}, {"businessId", "b1"}}));
}

TEST_F(HClientHeaders, AnEmptyTokenSendsNoAuthorizationButTheRequestStillGoes) {
    // A null QString also counts as empty. The header is left out altogether, not sent as "Bearer
    // " with nothing behind it.
    session.token = QString();
    const RecordedRequest request = get();
    EXPECT_FALSE(request.hasHeader("Authorization"));
    EXPECT_EQ(request.header("Content-Type"), "application/json");
}

TEST_F(HClientHeaders, WithoutASelectedBusinessOrWithOneWithoutIdNoBusinessIdIsSent) {
    session.token = u"tok"_qs;
    session.corporationId = u"c1"_qs;
    EXPECT_FALSE(get().hasHeader("businessId"));
    // The first check leaves the id as the fixture made it and this one sets a null id; both must
    // lead to no header, not to one with an empty value.
    session.businessId = QString();
    EXPECT_FALSE(get().hasHeader("businessId"));
    session.businessId = u"b1"_qs;
    const RecordedRequest request = get();
    EXPECT_EQ(request.header("Authorization"), "Bearer tok");
    EXPECT_EQ(request.header("corporationId"), "c1");
    EXPECT_EQ(request.header("businessId"), "b1");
}

TEST_F(HClientHeaders, ExtraHeadersReplaceTheSessionsOwn) {
    session.corporationId = u"c1"_qs;
    session.businessId = u"b1"_qs;
    HClient client(session);
    // Both names are already set by the session, to b1 and c1, so the values given here must win
    // over them.
    runCoroutine(client.postAsString(u"/sync"_qs, "{\"x\":1}",
                                     {{"businessId", "b-queued"}, {"corporationId", "c-q"}}));
    const RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.header("businessId"), "b-queued");
    EXPECT_EQ(request.header("corporationId"), "c-q");
    EXPECT_EQ(request.body, "{\"x\":1}");

    // The name is spelt in another case than the session's businessId. It must still replace b1,
    // since HTTP header names do not depend on case.
    runCoroutine(client.del(u"/thing/1"_qs, {{"BUSINESSID", "b-upper"}}));
    EXPECT_EQ(server.lastRequest().header("businessId"), "b-upper");
    EXPECT_EQ(server.lastRequest().method, "DELETE");
}

struct MethodCase {
    const char* method;
    // Takes the client as an argument because the table is built before a fixture, and so a
    // session, exists.
    std::function<QCoro::Task<HResponse>(HClient&)> call;
    const char* body;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a row, so it has to stay
// in the namespace of MethodCase.
std::ostream& operator<<(std::ostream& out, const MethodCase& c) {
    return out << c.method << " " << c.body;
}

// The fixture already brings in ::testing::Test, so only the parameter interface is added here;
// TestWithParam would bring in Test a second time.
class HClientMethods : public TestServerFixture,
                       public ::testing::WithParamInterface<MethodCase> {};

TEST_P(HClientMethods, SendTheirMethodAndBodyBelowTheBaseUrl) {
    // The star lets one script serve each row's method. The path is given without its query, yet
    // it answers the target that ends in ?q=1.
    server.script("*", "/corporation/x", ScriptedResponse::text(299, "done"));
    HClient client(session);
    const HResponse response = runCoroutine(GetParam().call(client));
    const RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.method, GetParam().method);
    EXPECT_EQ(request.target, "/corporation/x?q=1");
    EXPECT_EQ(request.body, GetParam().body);
    EXPECT_EQ(response.statusCode, 299);
    EXPECT_EQ(response.text(), u"done");
}

INSTANTIATE_TEST_SUITE_P(
    HClient, HClientMethods,
    ::testing::Values(
        MethodCase{"GET", [](HClient& c) { return c.get(u"/corporation/x?q=1"_qs); }, ""},
        MethodCase{"POST",
                   [](HClient& c) {
                       // Keys must keep the order of insertion, b before a, and 2.0 must stay a
                       // decimal: sorted keys or a plain 2 would change the expected body.
                       return c.post(u"/corporation/x?q=1"_qs, Json{{"b", 1}, {"a", 2.0}});
                   },
                   R"({"b":1,"a":2.0})"},
        MethodCase{"POST", [](HClient& c) { return c.post(u"/corporation/x?q=1"_qs); }, ""},
        MethodCase{"PUT",
                   [](HClient& c) {
                       return c.put(u"/corporation/x?q=1"_qs, Json{{"id", "x"}});
                   },
                   R"({"id":"x"})"},
        MethodCase{"DELETE", [](HClient& c) { return c.del(u"/corporation/x?q=1"_qs); }, ""},
        MethodCase{"PUT",
                   [](HClient& c) { return c.putAsString(u"/corporation/x?q=1"_qs, "raw text"); },
                   "raw text"},
        MethodCase{"POST",
                   [](HClient& c) {
                       RequestGrid grid;
                       // Only this field is set, and the expected body holds only this field, so
                       // the unset ones must be left out rather than written as null.
                       grid.pageSize = 5;
                       return c.requestGrid(u"/corporation/x?q=1"_qs, grid);
                   },
                   R"({"pageSize":5})"}));

}  // namespace
