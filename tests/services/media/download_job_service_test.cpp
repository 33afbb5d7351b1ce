// The download manager's client against a real server: the job list, the
// body of a new download, the steering calls, the settings and the
// downloader update, with the statuses that count as success and failure.

#include <gtest/gtest.h>

#include <QUrl>

#include <functional>

#include "services/media/download_job_service.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "support/test_server_fixture.h"
#include "util/http/api_exception.h"
#include "util/http/network_exception.h"
#include "util/json_error.h"

namespace {

using std::chrono::milliseconds;

// A corporation is selected but no business, so the tests can see one header sent and the other
// left out.
class DownloadJobServiceTest : public TestServerFixture {
protected:
    DownloadJobServiceTest() {
        session.token = u"t0k"_qs;
        session.corporationId = u"c1"_qs;
    }

    // The service is built before the constructor's body fills in the session, so it has to read
    // the token when a call is made, not when it is constructed.
    DownloadJobService downloads{session};
};

// The jobs are scripted with j2 before j1, so sorting by id would show. The statuses come in upper
// and lower case, and both must be understood.
TEST_F(DownloadJobServiceTest, TheListKeepsTheServersOrderAndFailsWhole) {
    server.script("GET", "/media/downloads", ScriptedResponse::json(200, Json::parse(R"([
        {"id":"j2","status":"DOWNLOADING","totalBytes":2048.9,"downloadedBytes":1024},
        {"id":"j1","status":"completed","kind":"YTDLP"}])")));
    const std::vector<DownloadJob> jobs = runCoroutine(downloads.list());
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].id, u"j2"_qs);
    EXPECT_EQ(jobs[0].status, DownloadJobStatus::Downloading);
    // The fraction is cut, not rounded: 2048.9 becomes 2048.
    EXPECT_EQ(jobs[0].totalBytes, 2048);
    EXPECT_EQ(jobs[1].id, u"j1"_qs);
    EXPECT_TRUE(jobs[1].isYtdlp());
    const RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Authorization"), "Bearer t0k");
    EXPECT_EQ(request.header("corporationId"), "c1");
    EXPECT_FALSE(request.hasHeader("businessId"));

    // An entry without an id, an id that is a number, and an object where the array should be. In
    // the first two the leading entry is good, so the throw shows that one bad entry costs the
    // whole list instead of being skipped.
    for (const char* body : {R"([{"id":"j1"},{"status":"queued"}])", R"([{"id":"j1"},{"id":7}])",
                             R"({"jobs":[]})"}) {
        server.script("GET", "/media/downloads", ScriptedResponse::text(200, body));
        EXPECT_THROW(runCoroutine(downloads.list()), JsonError) << body;
    }
}

// One call of add() and the exact body it must send. The call takes the service as an argument
// because the table is built before any fixture, and with it any service, exists.
struct AddRow {
    std::string name;
    std::function<QCoro::Task<DownloadJob>(DownloadJobService&)> call;
    std::string body;
};

class AddBodies : public DownloadJobServiceTest, public ::testing::WithParamInterface<AddRow> {};

TEST_P(AddBodies, HoldTheGivenKeysInTheirOrder) {
    server.script("POST", "/media/downloads",
                  ScriptedResponse::json(201, {{"id", "j9"}, {"status", "QUEUED"}}));
    const DownloadJob created = runCoroutine(GetParam().call(downloads));
    EXPECT_EQ(created.id, u"j9"_qs);
    EXPECT_EQ(created.status, DownloadJobStatus::Queued);
    // Compared as text, not as parsed JSON, so a change in key order or an extra null key fails
    // here.
    EXPECT_EQ(server.lastRequest().body, GetParam().body);
    EXPECT_EQ(server.lastRequest().target, "/media/downloads");
}

// The empty first argument leaves the suite without a name prefix. The last argument names each
// case after its row, so row names must be unique and hold only characters that a test name
// allows.
INSTANTIATE_TEST_SUITE_P(
    , AddBodies,
    ::testing::Values(
        AddRow{"OnlyTheAddress",
               [](DownloadJobService& s) {
                   // The engine is sent as "AUTO" even when the caller names none, while
                   // connections, quality and file name are left out when not given.
                   return s.add(u"https://a.example/v.mp4"_qs, u"PRIVATE"_qs);
               },
               R"({"url":"https://a.example/v.mp4","visibility":"PRIVATE","engine":"AUTO"})"},
        AddRow{"ABlankNameIsLeftOut",
               [](DownloadJobService& s) {
                   // The name is nothing but white space, so after trimming it counts as not
                   // given. The connections behind the empty quality must still arrive as 4.
                   return s.add(u"https://a.example/v"_qs, u"BUSINESS"_qs, u" \t "_qs,
                                std::nullopt, 4);
               },
               R"({"url":"https://a.example/v","visibility":"BUSINESS","engine":"AUTO","connections":4})"},
        AddRow{"EverythingGiven",
               [](DownloadJobService& s) {
                   // The outer spaces of the name are trimmed and its quotes escaped for JSON. The
                   // keys go out as engine, connections, quality, fileName, which is not the order
                   // of the arguments.
                   return s.add(u"https://v.example/w?id=1&t=2"_qs, u"PUBLIC"_qs,
                                u"  klip \"1\".mp4 "_qs, u"Q1080"_qs, 8, u"YTDLP"_qs);
               },
               R"({"url":"https://v.example/w?id=1&t=2","visibility":"PUBLIC","engine":"YTDLP",)"
               R"("connections":8,"quality":"Q1080","fileName":"klip \"1\".mp4"})"},
        AddRow{"TheLibrarysUpload",
               [](DownloadJobService& s) {
                   return s.add(u"http://a.example/b.pdf"_qs, u"CORPORATION"_qs, u"b.pdf"_qs,
                                u"BEST"_qs);
               },
               R"({"url":"http://a.example/b.pdf","visibility":"CORPORATION","engine":"AUTO",)"
               R"("quality":"BEST","fileName":"b.pdf"})"}),
    [](const auto& row) { return row.param.name; });

// One steering call with the request it must cause. The target is the raw form on the wire, with
// any reserved characters of the id still encoded.
struct ActionRow {
    std::string name;
    std::function<QCoro::Task<>(DownloadJobService&)> call;
    std::string method;
    std::string target;

    // The path as the server decodes it.
    std::string path() const {
        // Answers are scripted under the decoded path, while the request is compared with the
        // encoded one: "/media/downloads/a%2Fb%3Fc" is scripted as "/media/downloads/a/b?c".
        return QUrl::fromPercentEncoding(QByteArray::fromStdString(target)).toStdString();
    }
};

class Actions : public DownloadJobServiceTest, public ::testing::WithParamInterface<ActionRow> {};

TEST_P(Actions, SucceedOnAny2xxAndRaiseTheServersReasonOtherwise) {
    const ActionRow& row = GetParam();
    // The answers have empty bodies, so the calls must judge by the status and not try to parse
    // JSON.
    for (int status : {200, 202, 204}) {
        // Without clearing, the count below would include the requests of the earlier statuses. A
        // count of one also shows that the call is not repeated.
        server.clearLog();
        server.script(row.method, row.path(), ScriptedResponse::text(status, ""));
        runCoroutine(row.call(downloads));
        ASSERT_EQ(server.requestCount(), 1u) << status;
        const RecordedRequest request = server.lastRequest();
        EXPECT_EQ(request.method + " " + request.target, row.method + " " + row.target);
        EXPECT_TRUE(request.body.empty());
    }

    // The server's own message is what the exception must carry to the user.
    server.script(row.method, row.path(), ScriptedResponse::json(409, {{"message", "İş zaten bitti"}}));
    try {
        runCoroutine(row.call(downloads));
        // Reached when nothing was thrown; without it a call that swallowed the 409 would pass.
        FAIL() << "expected an ApiException";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.statusCode(), 409);
        EXPECT_EQ(e.message(), u"İş zaten bitti"_qs);
    }
    // With no body there is no reason to quote, so the client's own text for a 409 takes its
    // place.
    server.script(row.method, row.path(), ScriptedResponse::text(409, ""));
    try {
        runCoroutine(row.call(downloads));
        FAIL() << "expected an ApiException";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.message(), u"Bu kayıt zaten mevcut veya çakışma oluştu."_qs);
    }
}

// The calls on all jobs have a fixed word where the others have the id. ClearAll uses the bare
// list path, so the method alone sets it apart from reading the list or adding a job.
INSTANTIATE_TEST_SUITE_P(
    , Actions,
    ::testing::Values(
        ActionRow{"Pause", [](DownloadJobService& s) { return s.pause(u"j1"_qs); }, "POST",
                  "/media/downloads/j1/pause"},
        ActionRow{"Resume", [](DownloadJobService& s) { return s.resume(u"j1"_qs); }, "POST",
                  "/media/downloads/j1/resume"},
        ActionRow{"Cancel", [](DownloadJobService& s) { return s.cancel(u"j1"_qs); }, "POST",
                  "/media/downloads/j1/cancel"},
        ActionRow{"Retry", [](DownloadJobService& s) { return s.retry(u"j1"_qs); }, "POST",
                  "/media/downloads/j1/retry"},
        // An id holding "/" and "?" stays one path segment.
        ActionRow{"Redownload", [](DownloadJobService& s) { return s.redownload(u"a/b?c"_qs); },
                  "POST", "/media/downloads/a%2Fb%3Fc/redownload"},
        ActionRow{"Remove", [](DownloadJobService& s) { return s.remove(u"a/b?c"_qs); }, "DELETE",
                  "/media/downloads/a%2Fb%3Fc"},
        ActionRow{"ClearAll", [](DownloadJobService& s) { return s.clearAll(); }, "DELETE",
                  "/media/downloads"},
        ActionRow{"DownloadAll", [](DownloadJobService& s) { return s.downloadAll(); }, "POST",
                  "/media/downloads/download-all"},
        ActionRow{"ResumeAll", [](DownloadJobService& s) { return s.resumeAll(); }, "POST",
                  "/media/downloads/resume-all"},
        ActionRow{"PauseAll", [](DownloadJobService& s) { return s.pauseAll(); }, "POST",
                  "/media/downloads/pause-all"}),
    [](const auto& row) { return row.param.name; });

TEST_F(DownloadJobServiceTest, SettingsAreReadAndSavedAsTheServerKeepsThem) {
    server.script("GET", "/media/downloads/settings", ScriptedResponse::json(200, Json::parse(R"(
        {"settings":{"connectionsPerDownload":4,"maxConcurrentDownloads":1.9},"canEdit":true,
         "qualities":[{"key":"BEST","label":"En iyi"},{"key":"Q720","label":"720p"}]})")));
    const DownloadSettingsInfo info = runCoroutine(downloads.settings());
    // 1.9 is cut to 1, and the speed limit, absent from the answer, becomes 0.
    EXPECT_EQ(info.settings, (DownloadSettings{4, 1, 0}));
    EXPECT_TRUE(info.canEdit);
    ASSERT_EQ(info.qualities.size(), 2u);
    EXPECT_EQ(info.qualities[1].key, u"Q720"_qs);

    server.script("PUT", "/media/downloads/settings",
                  ScriptedResponse::json(200, {{"connectionsPerDownload", 6},
                                               {"maxConcurrentDownloads", 3},
                                               {"speedLimitKBps", 512}}));
    // The server may settle on other values than it was sent: 8 connections are asked for and 6
    // granted, and the caller must get the 6.
    const DownloadSettings saved = runCoroutine(downloads.saveSettings(DownloadSettings{8, 3, 512}));
    EXPECT_EQ(saved, (DownloadSettings{6, 3, 512}));
    EXPECT_EQ(server.lastRequest().body,
              R"({"connectionsPerDownload":8,"maxConcurrentDownloads":3,"speedLimitKBps":512})");

    // An answer without the settings object is an error; it must not pass for settings full of
    // zeros.
    server.script("GET", "/media/downloads/settings",
                  ScriptedResponse::json(200, {{"canEdit", true}}));
    EXPECT_THROW(runCoroutine(downloads.settings()), JsonError);
    // Unlike the steering calls, saving needs a body to return, so a 2xx status with an empty one
    // still fails.
    server.script("PUT", "/media/downloads/settings", ScriptedResponse::text(204, ""));
    EXPECT_THROW(runCoroutine(downloads.saveSettings({})), JsonError);
}

TEST_F(DownloadJobServiceTest, TheDownloaderUpdateAnswersItsOutputUnderItsOwnLimit) {
    server.script("POST", "/media/downloads/ytdlp/update",
                  ScriptedResponse::json(200, {{"output", "Updated to 2024.03.10"}}));
    EXPECT_EQ(runCoroutine(downloads.updateYtdlp()), u"Updated to 2024.03.10"_qs);
    // A null output counts as no text, not as a malformed answer.
    server.script("POST", "/media/downloads/ytdlp/update",
                  ScriptedResponse::json(200, {{"output", nullptr}}));
    EXPECT_EQ(runCoroutine(downloads.updateYtdlp()), QString());

    // An answer later than the usual limit still arrives; one later than the
    // update's own limit does not.
    ScriptedResponse late = ScriptedResponse::json(200, {{"output", "ok"}});
    // Has to be longer than kShortTimeout, or the next call would prove nothing about which limit
    // applies.
    late.delay = milliseconds(600);
    server.script("POST", "/media/downloads/ytdlp/update", late);
    {
        // The usual limit is short and the update's long, so the late answer arrives only if the
        // call uses its own. The block ends these limits before the opposite pair is set.
        ScopedTimeouts limits(Timeouts{.httpRequest = kShortTimeout,
                                       .downloaderUpdate = milliseconds(20000)});
        EXPECT_EQ(runCoroutine(downloads.updateYtdlp()), u"ok"_qs);
    }
    server.script("POST", "/media/downloads/ytdlp/update", ScriptedResponse::hang());
    // Now the other way round: the usual limit is a minute, so a prompt failure can come only from
    // the update's own limit.
    ScopedTimeouts limits(Timeouts{.httpRequest = milliseconds(60000),
                                   .downloaderUpdate = kShortTimeout});
    EXPECT_THROW(runCoroutine(downloads.updateYtdlp()), NetworkException);
    // The server is still holding the unanswered request; let it go before the test ends.
    server.releaseHeld();
}

}  // namespace
