// Large transfers: the inactivity limit (and the one that rests while the
// server works on a sent request), multipart uploads of several parts and the
// resolution of a download address that stops at the final headers.

#include <gtest/gtest.h>

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <unistd.h>

#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "support/test_server_fixture.h"
#include "util/http/api_path.h"
#include "util/http/h_client.h"
#include "util/http/network_exception.h"

namespace {

using std::chrono::milliseconds;

// The session is filled in so that the tests can tell a header that was dropped from one that was
// never there.
class Transfers : public TestServerFixture {
protected:
    Transfers() {
        session.token = u"secret"_qs;
        session.corporationId = u"c1"_qs;
        session.businessId = u"b1"_qs;
    }
    HClient client{session};
};

TEST_F(Transfers, AStalledDownloadEndsAsAConnectionFailureOnceNoByteMovedForTheLimit) {
    // Announces 1048576 bytes, sends the first 65536 and then goes quiet with the connection still
    // open.
    server.script("GET", "/report/r1/pdf", ScriptedResponse::stallingBody(200, 1 << 20, 64 * 1024));
    // The limit for the whole request is a minute, so only the short inactivity limit can end the
    // call in time. The call names no duration and takes it from here.
    ScopedTimeouts quick(Timeouts{.httpRequest = milliseconds(60000),
                                  .httpInactivity = kShortTimeout});
    try {
        runCoroutine(client.get(u"/report/r1/pdf"_qs, HTimeLimit::inactivity()));
        FAIL() << "expected the stalled transfer to end";
    } catch (const NetworkException& e) {
        EXPECT_TRUE(e.isSocket()) << e.what();
        // The headers and a part of the body had come, so the failure still counts as answered.
        EXPECT_TRUE(e.serverAnswered());
    }
    EXPECT_TRUE(reachability.reachable());  // it had begun to answer
    server.releaseHeld();
}

TEST_F(Transfers, ABodyThatKeepsMovingOutlastsALimitThatWouldEndItInAll) {
    // 24 pieces, 50 ms apart: longer than the limit in all, never idle for it.
    const size_t bytes = 24 * 16 * 1024;
    // Scripted twice, once for each call below. The pieces take about 24 * 50 ms = 1.2 s, twice
    // the limit of 600 ms, while each pause is only a twelfth of it.
    server.script("GET", "/media/f1/content",
                  ScriptedResponse::slowBody(200, bytes, 16 * 1024, milliseconds(50)), 2);
    const milliseconds limit(600);

    EXPECT_THROW(runCoroutine(client.get(u"/media/f1/content"_qs, HTimeLimit::total(limit))),
                 NetworkException);
    // The same limit now starts again with each piece that arrives, so the whole body gets
    // through.
    const HResponse response =
        runCoroutine(client.get(u"/media/f1/content"_qs, HTimeLimit::inactivity(limit)));
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(static_cast<size_t>(response.body.size()), bytes);
}

// Takes connections and never reads from them: an upload to it stalls once
// the system's buffers are full.
class UnreadingTcpServer : public QTcpServer {
public:
    // The descriptors were never handed to a socket object, so nothing else would close them.
    ~UnreadingTcpServer() override {
        for (qintptr descriptor : m_taken) {
            ::close(int(descriptor));
        }
    }

protected:
    // Replaces Qt's own handling, which would wrap the descriptor in a QTcpSocket. Such a socket
    // reads into its own buffer as the event loop runs, and the upload would then not stall.
    void incomingConnection(qintptr descriptor) override { m_taken.append(descriptor); }

private:
    // Open descriptors owned by this server until it is destroyed.
    QList<qintptr> m_taken;
};

TEST_F(Transfers, ATransferLimitWaitsForTheAnswerOnceTheRequestIsSent) {
    // The server works on the upload for four limits before it answers.
    ScriptedResponse slowAnswer = ScriptedResponse::json(200, Json{{"accepted", 3}});
    slowAnswer.delay = 4 * kShortTimeout;
    // Two uses, one for each upload below; the same form serves both.
    server.script("POST", "/asset/import-from-excel", slowAnswer, 2);
    const MultipartForm parts{MultipartPart::fromBytes("PK workbook", u"e.xlsx"_qs)};

    // Plain inactivity also counts the wait for the answer, when no byte moves in either
    // direction, so it runs out during the server's delay.
    EXPECT_THROW(runCoroutine(client.postMultipart(u"/asset/import-from-excel"_qs, parts,
                                                   HTimeLimit::inactivity(kShortTimeout))),
                 NetworkException);
    // This limit rests once the request is fully sent, so a delay of four limits does no harm.
    const HResponse answer = runCoroutine(client.postMultipart(
        u"/asset/import-from-excel"_qs, parts, HTimeLimit::transferInactivity(kShortTimeout)));
    EXPECT_EQ(answer.statusCode, 200);
    EXPECT_EQ(answer.json(), (Json{{"accepted", 3}}));
}

TEST_F(Transfers, ATransferLimitStillEndsAnUploadThatStalls) {
    UnreadingTcpServer unreading;
    // Port 0 lets the system pick a free one, which serverPort() then reports.
    ASSERT_TRUE(unreading.listen(QHostAddress::LocalHost, 0));
    // Sends the client to the unreading server in place of the fixture's own.
    AppConfig::setBaseUrl(u"http://127.0.0.1:"_qs + QString::number(unreading.serverPort()));
    QTemporaryDir dir;
    QFile file(dir.filePath(u"large.xlsx"_qs));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Sets the length to 67108864 bytes without writing them. A file that fitted into the socket
    // buffers would count as sent, and the limit would then rest while waiting for an answer that
    // never comes.
    ASSERT_TRUE(file.resize(qint64(64) << 20));  // far beyond what the buffers take in
    file.close();
    try {
        runCoroutine(client.postMultipart(
            u"/asset/import-from-excel"_qs,
            MultipartForm{MultipartPart::fromFile(file.fileName(), u"large.xlsx"_qs)},
            HTimeLimit::transferInactivity(kShortTimeout)));
        FAIL() << "expected the stalled upload to end";
    } catch (const NetworkException& e) {
        EXPECT_TRUE(e.isSocket()) << e.what();
        // Not even a status line came back, unlike in the stalled answer below.
        EXPECT_FALSE(e.serverAnswered());
    }
}

TEST_F(Transfers, ATransferLimitStillEndsAnAnswerThatStalls) {
    // The small upload goes through and the answer begins, then stops after 65536 of 1048576
    // bytes. The limit that rested during the wait must count again once the answer is under way.
    server.script("POST", "/asset/import-from-excel",
                  ScriptedResponse::stallingBody(200, 1 << 20, 64 * 1024));
    try {
        runCoroutine(client.postMultipart(
            u"/asset/import-from-excel"_qs,
            MultipartForm{MultipartPart::fromBytes("PK workbook", u"e.xlsx"_qs)},
            HTimeLimit::transferInactivity(kShortTimeout)));
        FAIL() << "expected the stalled answer to end";
    } catch (const NetworkException& e) {
        EXPECT_TRUE(e.isSocket()) << e.what();
        EXPECT_TRUE(e.serverAnswered());
    }
    server.releaseHeld();
}

TEST_F(Transfers, AThreePartUploadArrivesAsTheServerRecordsIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tarama-0001.pdf"_qs);
    QByteArray scan;
    for (int i = 0; i < 300 * 1024; ++i) {
        // Runs 0, 7, 14 and so on, and at i = 36 wraps to 252 % 251 = 1. As 251 is prime, the
        // pattern takes all values from 0 to 250, zero and line breaks among them, and repeats
        // every 251 bytes. That never lines up with blocks of a power of two, so a lost or doubled
        // block shows.
        scan.append(static_cast<char>(i * 7 % 251));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(scan);
    file.close();
    // The explicit length sets how many bytes are taken. They end in a line break and a dash, much
    // as a boundary line begins, and must still arrive as content.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 not really a picture\r\n--", 28);

    MultipartForm parts{
        MultipartPart::fromBytes("satır 1\n", u"not\x01\x7F\t.txt"_qs),
        MultipartPart::fromFile(path, u"Fiş \"Mart\"\r\nX-Evil: 1.pdf"_qs),
        MultipartPart::fromBytes(jpeg, u"IMG.01_resized.jpg"_qs, u"file"_qs, "image/jpeg")};
    server.script("POST", "/cms-client-static-site-generator/upload-files/s1",
                  ScriptedResponse::json(200, Json::array({"a.jpg"})));
    // ApiPath appends s1 as a further segment, which gives the path scripted above.
    const HResponse response = runCoroutine(client.postMultipart(
        ApiPath(u"/cms-client-static-site-generator/upload-files"_qs).segment(u"s1"_qs).toString(),
        parts, HTimeLimit::inactivity()));

    EXPECT_EQ(response.statusCode, 200);
    const RecordedRequest request = server.lastRequest();
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    // It also shows that the multipart type took the place of the usual application/json.
    EXPECT_EQ(
        request.header("Content-Type").value_or("").rfind("multipart/form-data; boundary=", 0), 0u);
    EXPECT_EQ(request.header("Authorization"), "Bearer secret");
    EXPECT_EQ(request.header("businessId"), "b1");
    ASSERT_EQ(request.files.size(), 3u);
    EXPECT_EQ(request.files[0].fieldName, "file");
    // The control characters 0x01, 0x7F and the tab are dropped from the name.
    EXPECT_EQ(request.files[0].fileName, "not.txt");
    // The first two parts name neither field nor type, so "file" and this type are the defaults.
    EXPECT_EQ(request.files[0].contentType, "application/octet-stream");
    EXPECT_EQ(request.files[0].content, "satır 1\n");
    // Quotes and line breaks are escaped instead of dropped. Left as they are, the quote would end
    // the file name early and the line break would start a header line of its own inside the part.
    EXPECT_EQ(request.files[1].fileName, "Fiş %22Mart%22%0D%0AX-Evil: 1.pdf");
    EXPECT_EQ(request.files[1].content, scan.toStdString());
    EXPECT_EQ(request.files[2].fileName, "IMG.01_resized.jpg");
    EXPECT_EQ(request.files[2].contentType, "image/jpeg");
    EXPECT_EQ(request.files[2].content, jpeg.toStdString());
}

TEST_F(Transfers, AnUploadWithAMissingFileSendsNothing) {
    // The first part is fine and only the second cannot be read, so the files have to be checked
    // before anything is sent.
    MultipartForm parts{MultipartPart::fromBytes("a", u"a.txt"_qs),
                        MultipartPart::fromFile(u"/no/such/file.pdf"_qs, u"b.pdf"_qs)};
    EXPECT_THROW(runCoroutine(client.postMultipart(u"/media/upload/single"_qs, parts)),
                 std::runtime_error);
    // Zero requests: the failure comes before the server sees even the start of the form.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(Transfers, ResolvingFollowsRedirectsAcrossOriginsAndStopsAtTheFinalHeaders) {
    TestAppServer files;
    // About 50 seconds of body: far past the limit below, were it read.
    files.script("GET", "/blob/f1",
                 ScriptedResponse::slowBody(200, 64 * 1024 * 1024, 64 * 1024, milliseconds(50)));
    // The first hop stays on this server and the second leaves it, so one call shows both
    // treatments of the credentials.
    server.script("GET", "/media/f1/url",
                  ScriptedResponse::redirect(302, server.baseUrl() + "/media/f1/signed"));
    server.script("GET", "/media/f1/signed",
                  ScriptedResponse::redirect(307, files.baseUrl() + "/blob/f1?sig=x"));
    // The body would take 1024 pieces * 50 ms, about 51 s, so a client that read it would run into
    // this limit of 10 s.
    ScopedTimeouts limited(Timeouts{.httpRequest = milliseconds(10000)});

    const HResolved resolved = runCoroutine(client.resolve(u"/media/f1/url"_qs));

    EXPECT_EQ(resolved.url.toString().toStdString(), files.baseUrl() + "/blob/f1?sig=x");
    EXPECT_EQ(resolved.redirects, 2);
    EXPECT_EQ(resolved.head.statusCode, 200);
    // The full length, 64 * 1024 * 1024, is known from the headers although no byte of the body is
    // kept.
    EXPECT_EQ(resolved.head.header("Content-Length"), "67108864");
    EXPECT_TRUE(resolved.head.body.isEmpty());
    // Looks up the middle hop by its path, as it went to the same origin and must still carry the
    // token.
    const RecordedRequest atHome = server.requestsTo("GET", "/media/f1/signed").at(0);
    EXPECT_EQ(atHome.header("Authorization"), "Bearer secret");
    const RecordedRequest abroad = files.lastRequest();
    EXPECT_FALSE(abroad.hasHeader("Authorization"));
    EXPECT_FALSE(abroad.hasHeader("corporationId"));
    EXPECT_FALSE(abroad.hasHeader("businessId"));
    EXPECT_TRUE(reachability.reachable());
}

TEST_F(Transfers, WithoutARedirectTheAddressIsTheCallsOwnWhateverItsStatus) {
    // An error status is returned in the head and not thrown, and its JSON body is left out as
    // with a success.
    server.script("GET", "/media/f2/url", ScriptedResponse::json(404, {{"message", "yok"}}));
    const HResolved resolved = runCoroutine(client.resolve(u"/media/f2/url"_qs));
    EXPECT_EQ(resolved.url.toString().toStdString(), server.baseUrl() + "/media/f2/url");
    EXPECT_EQ(resolved.redirects, 0);
    EXPECT_EQ(resolved.head.statusCode, 404);
    EXPECT_TRUE(resolved.head.body.isEmpty());
}

TEST_F(Transfers, ResolvingRefusesWhatTheRedirectRulesRefuse) {
    // Redirects to itself without end, so the call can finish only by running into the redirect
    // limit.
    server.script("GET", "/media/f3/url", ScriptedResponse::redirect(302, "/media/f3/url"), -1);
    try {
        runCoroutine(client.resolve(u"/media/f3/url"_qs));
        FAIL() << "expected a redirect failure";
    } catch (const NetworkException& e) {
        EXPECT_EQ(e.kind(), NetworkException::Kind::Protocol);
    }
}

}  // namespace
