// What the client takes of an answer and gives an upload: answers longer
// than their kind are refused at the cap without being read whole, downloads
// go to a file, an upload is sent once and has a limit in all by its size.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "support/test_server_fixture.h"
#include "util/http/answer_caps.h"
#include "util/http/h_client.h"
#include "util/http/network_exception.h"

namespace {

using std::chrono::milliseconds;

constexpr size_t kHalfGigabyte = size_t(512) << 20;

class ClientLimits : public TestServerFixture {
protected:
    ClientLimits() { session.token = u"secret"_qs; }

    static MultipartForm smallForm() {
        return {MultipartPart::fromBytes("ad;tutar\n", u"liste.csv"_qs)};
    }

    HClient client{session};
};

struct CapRow {
    const char* name;
    size_t bytes;
    bool chunked;
    bool taken;
};

class CappedAnswers : public ClientLimits, public ::testing::WithParamInterface<CapRow> {};

TEST_P(CappedAnswers, TakeAnAnswerUpToTheCapAndNoByteMore) {
    const CapRow& row = GetParam();
    server.script("GET", "/liste", ScriptedResponse::largeBody(200, row.bytes, row.chunked));
    client.setAnswerCap(1000);
    if (row.taken) {
        const HResponse answer = runCoroutine(client.get(u"/liste"_qs));
        EXPECT_EQ(size_t(answer.body.size()), row.bytes);
        return;
    }
    try {
        runCoroutine(client.get(u"/liste"_qs));
        FAIL() << "an answer over the cap was taken";
    } catch (const NetworkException& refused) {
        EXPECT_TRUE(refused.isTooLarge()) << refused.what();
        EXPECT_TRUE(refused.serverAnswered());
    }
    EXPECT_TRUE(reachability.reachable());
}

INSTANTIATE_TEST_SUITE_P(, CappedAnswers,
                         ::testing::Values(CapRow{"AtTheCapAnnounced", 1000, false, true},
                                           CapRow{"OverTheCapAnnounced", 1001, false, false},
                                           CapRow{"AtTheCapChunked", 1000, true, true},
                                           CapRow{"OverTheCapChunked", 1001, true, false}),
                         [](const auto& row) { return std::string(row.param.name); });

class HalfGigabyteUploadAnswers : public ClientLimits,
                                  public ::testing::WithParamInterface<bool> {};

// An upload's answer is a record: half a gigabyte of it is refused at the
// record cap while it still comes, whether its length is announced or not.
// The server sends three caps' worth and then waits for good, so a client that
// read on towards the end would never be refused (how far it gets before a
// refusal depends only on the cap, not on how fast the machine is).
TEST_P(HalfGigabyteUploadAnswers, AreRefusedAtTheRecordCapWithoutBeingReadWhole) {
    const size_t sent = 3 * size_t(AnswerCaps::kRecord);
    server.script("POST", "/media/upload/single",
                  ScriptedResponse::stallingBody(200, kHalfGigabyte, sent, GetParam()));
    try {
        runCoroutine(client.postMultipart(u"/media/upload/single"_qs, smallForm(),
                                          HTimeLimit::inactivity()));
        FAIL() << "the answer was taken";
    } catch (const NetworkException& refused) {
        EXPECT_TRUE(refused.isTooLarge()) << refused.what();
    }
    EXPECT_LE(server.streamedBytes(), sent);
}

INSTANTIATE_TEST_SUITE_P(, HalfGigabyteUploadAnswers, ::testing::Values(false, true),
                         [](const auto& row) { return row.param ? "Chunked" : "Announced"; });

TEST_F(ClientLimits, ADownloadGoesToAFileAndKeepsOnlyItsStartInMemory) {
    const size_t bytes = 3 * size_t(HClient::kDownloadHeadBytes) + 17;
    for (const bool chunked : {false, true}) {
        server.script("GET", "/rapor", ScriptedResponse::largeBody(200, bytes, chunked));
        const HDownload download = runCoroutine(client.download(u"/rapor"_qs));
        EXPECT_EQ(download.head.statusCode, 200);
        EXPECT_EQ(download.head.body, QByteArray(HClient::kDownloadHeadBytes, 'x'));
        EXPECT_EQ(size_t(download.file.size()), bytes);
        EXPECT_EQ(download.file.readAll(), QByteArray(qsizetype(bytes), 'x'));

        QTemporaryDir folder;
        const QString target = folder.filePath(u"rapor.pdf"_qs);
        ASSERT_TRUE(download.file.saveAs(target));
        QFile saved(target);
        EXPECT_EQ(saved.size(), qint64(bytes));
    }
}

TEST_F(ClientLimits, ADownloadStopsAtItsCapToo) {
    server.script("GET", "/rapor", ScriptedResponse::largeBody(200, 5000, true));
    client.setAnswerCap(4096);
    try {
        runCoroutine(client.download(u"/rapor"_qs));
        FAIL() << "a download over the cap was kept";
    } catch (const NetworkException& refused) {
        EXPECT_TRUE(refused.isTooLarge()) << refused.what();
    }
}

class UploadsSentOnce : public ClientLimits, public ::testing::WithParamInterface<bool> {};

// The server takes the whole form and drops the connection before it answers:
// the form may be stored, so it is not sent again behind the caller's back.
TEST_P(UploadsSentOnce, AreNotSentAgainWhenTheConnectionDropsBeforeTheAnswer) {
    QTemporaryDir folder;
    MultipartForm form = smallForm();
    if (GetParam()) {
        const QString path = folder.filePath(u"tarama.pdf"_qs);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 tarama");
        file.close();
        form = {MultipartPart::fromFile(path, u"tarama.pdf"_qs)};
    }
    // Once: a form sent again would meet the usual answer and be counted.
    server.script("POST", "/media/upload/single", ScriptedResponse::closeConnection());
    EXPECT_THROW(runCoroutine(client.postMultipart(u"/media/upload/single"_qs, form,
                                                   HTimeLimit::inactivity())),
                 NetworkException);
    EXPECT_EQ(server.requestsTo("POST", "/media/upload/single").size(), 1u);

    // Sent anew by the caller, the same form goes out again as a whole.
    server.script("POST", "/media/upload/single", ScriptedResponse::json(201, {{"id", "m1"}}));
    const HResponse stored = runCoroutine(
        client.postMultipart(u"/media/upload/single"_qs, form, HTimeLimit::inactivity()));
    EXPECT_EQ(stored.statusCode, 201);
    const std::vector<RecordedRequest> sent = server.requestsTo("POST", "/media/upload/single");
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(sent.back().files.size(), 1u);
    EXPECT_EQ(sent.back().files[0].content, sent.front().files.at(0).content);
}

INSTANTIATE_TEST_SUITE_P(, UploadsSentOnce, ::testing::Values(false, true),
                         [](const auto& row) { return row.param ? "FromAFile" : "FromMemory"; });

// Bytes may trickle for ever without ever going idle; the limit in all ends it.
TEST_F(ClientLimits, AnUploadEndsAtItsLimitInAllBesideTheInactivityLimit) {
    ScopedTimeouts quick(Timeouts{.uploadBase = kShortTimeout, .uploadSlowestRate = 1 << 30});
    server.script("POST", "/media/upload/single", ScriptedResponse::hang());
    try {
        runCoroutine(client.postMultipart(u"/media/upload/single"_qs, smallForm(),
                                          HTimeLimit::inactivity(milliseconds(600000))));
        FAIL() << "the upload outlived its limit in all";
    } catch (const NetworkException& expired) {
        EXPECT_TRUE(expired.isTimeout()) << expired.what();
    }
    server.releaseHeld();
}

TEST(UploadTimeLimits, GrowWithTheSizeAndKeepATotalGiven) {
    const Timeouts timeouts{.uploadBase = milliseconds(60000), .uploadSlowestRate = 32 * 1024};
    const std::pair<int64_t, milliseconds> sizes[] = {
        {0, milliseconds(60000)},
        {32 * 1024, milliseconds(61000)},
        {int64_t(100) << 20, milliseconds(60000 + 3200 * 1000)},
        {-5, milliseconds(60000)},
    };
    for (const auto& [bytes, total] : sizes) {
        EXPECT_EQ(timeouts.uploadTotal(bytes), total) << bytes;
    }

    ScopedTimeouts current(timeouts);
    const HTimeLimit idle = HTimeLimit::uploadOf(HTimeLimit::inactivity(milliseconds(500)), 0);
    EXPECT_EQ(idle.inactivityLimit(), milliseconds(500));
    EXPECT_EQ(idle.totalLimit(), milliseconds(60000));
    const HTimeLimit unbounded = HTimeLimit::uploadOf(HTimeLimit::none(), 32 * 1024);
    EXPECT_EQ(unbounded.inactivityLimit(), std::nullopt);
    EXPECT_EQ(unbounded.totalLimit(), milliseconds(61000));
    const HTimeLimit given = HTimeLimit::uploadOf(HTimeLimit::total(milliseconds(30000)), 1 << 30);
    EXPECT_EQ(given.totalLimit(), milliseconds(30000));
    EXPECT_EQ(given.inactivityLimit(), std::nullopt);
}

}  // namespace
