// The file store client against a real server: uploads, listings, the
// download address through redirects, visibility, deletes, the maintenance
// calls, path encoding and the inactivity limit.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "services/media/media_service.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "support/test_server_fixture.h"
#include "util/console.h"
#include "util/http/api_exception.h"
#include "util/http/network_exception.h"
#include "util/json_error.h"

namespace {

using std::chrono::milliseconds;

const Json kStored = {{"id", "f1"}, {"originalName", "fis.jpg"}, {"seafilePath", "/c1/fis.jpg"},
                      {"fileSize", 2048}, {"visibility", "CORPORATION"}};

class MediaServiceTest : public TestServerFixture {
protected:
    // Sets the token alone, so a test can check that the selection headers stay away when nothing
    // is selected. Tests that want them call select() first.
    MediaServiceTest() { session.token = u"t0k"_qs; }

    void select() {
        session.corporationId = u"c1"_qs;
        session.businessId = u"b1"_qs;
    }

    MediaService media{session};
};

// --- uploads -------------------------------------------------------------

struct UploadRow {
    // One upload: fromDisk chooses between uploadSingle with a path and uploadBytes with the
    // content in memory, and stored says whether a record must come back for the given status.
    std::string name;
    bool fromDisk;
    int status;
    bool stored;
};

class Uploads : public MediaServiceTest, public ::testing::WithParamInterface<UploadRow> {};

TEST_P(Uploads, SendOneFilePartUnderANewIdAndKeepTheStoredRecord) {
    const UploadRow& row = GetParam();
    // A quote, a backslash and a line break: the quote and the break are
    // percent-encoded, the backslash stays.
    const QString name = u"Fiş \"Mart\"\\ön\r\nX-Evil: 1.jpg"_qs;
    // The length is passed because the content holds a zero byte, at which a plain C string would
    // end. The line break followed by dashes resembles a multipart boundary and must reach the
    // server as ordinary content.
    const QByteArray content("\xFF\xD8\xFF\xE0 picture\r\n--not-a-boundary\x00\x01", 31);
    // The body is a good record even for status 500, so the empty result there comes from the
    // status and not from the body.
    server.script("POST", "/media/upload/single", ScriptedResponse::json(row.status, kStored));

    std::optional<MediaFile> stored;
    QTemporaryDir dir;
    if (row.fromDisk) {
        // The name on disk differs from the one passed in, so the check on the part's file name
        // shows which of the two is sent.
        QFile file(dir.filePath(u"on-disk.bin"_qs));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        stored = runCoroutine(media.uploadSingle(name, file.fileName(), u"BUSINESS"_qs));
    } else {
        // No visibility is given here; the request must then say CORPORATION.
        stored = runCoroutine(media.uploadBytes(content, name));
    }

    ASSERT_EQ(stored.has_value(), row.stored);
    if (row.stored) {
        EXPECT_EQ(stored->id, u"f1"_qs);
        EXPECT_EQ(stored->fileSize, 2048);
    }
    const RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/media/upload/single");
    const auto query = request.queryParameters();
    ASSERT_EQ(query.size(), 2u);
    EXPECT_EQ(query[0].first, "fileId");
    // The pattern is a random (version 4) UUID in lower case: the third group begins with 4 and
    // the fourth with 8, 9, a or b.
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_qs)
                    .match(QString::fromStdString(query[0].second))
                    .hasMatch())
        << query[0].second;
    EXPECT_EQ(query[1], (std::pair<std::string, std::string>{
                            "visibility", row.fromDisk ? "BUSINESS" : "CORPORATION"}));

    // The listing calls send a JSON content type. An upload needs the multipart one with its
    // boundary instead, not both, so the headers are counted.
    int contentTypes = 0;
    for (const auto& [header, value] : request.headers) {
        // compare() gives 0 for equal names, so each match adds one. Header names are matched
        // without regard to case.
        contentTypes += QString::fromStdString(header).compare(u"Content-Type"_qs,
                                                               Qt::CaseInsensitive) == 0;
    }
    EXPECT_EQ(contentTypes, 1);
    EXPECT_TRUE(QRegularExpression(u"^multipart/form-data; boundary=[A-Za-z0-9-]+$"_qs)
                    .match(QString::fromStdString(request.header("Content-Type").value_or("")))
                    .hasMatch())
        << request.header("Content-Type").value_or("");
    EXPECT_EQ(request.header("Authorization"), "Bearer t0k");
    EXPECT_FALSE(request.hasHeader("corporationId"));
    EXPECT_FALSE(request.hasHeader("businessId"));

    ASSERT_EQ(request.files.size(), 1u);
    EXPECT_EQ(request.files[0].fieldName, "file");
    // A raw line break would end the part's header line and turn "X-Evil: 1.jpg" into a header of
    // its own; as %0D%0A it stays within the name. Letters outside ASCII go as plain UTF-8.
    EXPECT_EQ(request.files[0].fileName, "Fiş %22Mart%22\\ön%0D%0AX-Evil: 1.jpg");
    // The type is the general one even though the name ends in .jpg; it is not derived from the
    // name.
    EXPECT_EQ(request.files[0].contentType, "application/octet-stream");
    EXPECT_EQ(request.files[0].content, content.toStdString());
}

// Each status is tried with both ways of uploading, since they must agree on what counts as
// stored.
INSTANTIATE_TEST_SUITE_P(, Uploads,
                         ::testing::Values(UploadRow{"BytesCreated", false, 201, true},
                                           UploadRow{"FileCreated", true, 201, true},
                                           UploadRow{"BytesOk", false, 200, true},
                                           UploadRow{"FileOk", true, 200, true},
                                           UploadRow{"BytesServerError", false, 500, false},
                                           UploadRow{"FileServerError", true, 500, false}),
                         [](const auto& row) { return row.param.name; });

TEST_F(MediaServiceTest, EveryUploadIsANewFileAndTheSelectionTravelsWithIt) {
    select();
    server.script("POST", "/media/upload/single", ScriptedResponse::json(201, kStored), 2);
    runCoroutine(media.uploadBytes("a", u"a.jpg"_qs));
    runCoroutine(media.uploadBytes("a", u"a.jpg"_qs));
    const auto uploads = server.requestsTo("POST", "/media/upload/single");
    ASSERT_EQ(uploads.size(), 2u);
    // Content and name are the same both times, so the id can't be derived from either.
    EXPECT_NE(uploads[0].queryParameter("fileId"), uploads[1].queryParameter("fileId"));
    EXPECT_EQ(uploads[1].header("corporationId"), "c1");
    EXPECT_EQ(uploads[1].header("businessId"), "b1");
}

TEST_F(MediaServiceTest, AnUploadThatCannotBeReadOrAnsweredFails) {
    // A file that can't be opened is found out before anything is sent, which the request count of
    // 0 confirms.
    EXPECT_THROW(runCoroutine(media.uploadSingle(u"a.pdf"_qs, u"/no/such/file.pdf"_qs,
                                                 u"BUSINESS"_qs)),
                 std::runtime_error);
    EXPECT_EQ(server.requestCount(), 0u);

    // The status says stored, but there is no record to return: first the body isn't JSON, then it
    // is JSON of the wrong kind. Both throw, whereas a refusing status gives an empty result.
    server.script("POST", "/media/upload/single", ScriptedResponse::text(201, "<html>ok</html>"));
    EXPECT_THROW(runCoroutine(media.uploadBytes("a", u"a.jpg"_qs)), JsonError);
    server.script("POST", "/media/upload/single", ScriptedResponse::json(200, Json::array()));
    EXPECT_THROW(runCoroutine(media.uploadBytes("a", u"a.jpg"_qs)), JsonError);
}

// --- listings ------------------------------------------------------------

struct ListingRow {
    // One listing call with both forms of its address: the decoded path under which the answer is
    // scripted, and the raw target that the request must carry.
    std::string name;
    std::function<QCoro::Task<MediaFileListing>(MediaService&)> call;
    std::string path;  // decoded
    std::string target;
};

class Listings : public MediaServiceTest, public ::testing::WithParamInterface<ListingRow> {};

TEST_P(Listings, GiveThePageInTheServersOrderOrSayTheyWereRefused) {
    const ListingRow& row = GetParam();
    // The first file has no original name and the second a null size; neither may make the listing
    // fail.
    server.script("GET", row.path, ScriptedResponse::json(200, Json::parse(R"([
        {"id":"f2","seafilePath":"/b/rapor.PDF","passive":true},
        {"id":"f1","fileSize":null}])")));
    const MediaFileListing page = runCoroutine(row.call(media));
    EXPECT_FALSE(page.failed());
    ASSERT_EQ(page.files.size(), 2u);
    EXPECT_EQ(page.files[0].id, u"f2"_qs);
    // The group comes from the extension in the stored path, "rapor.PDF", whatever its case.
    EXPECT_EQ(page.files[0].typeGroup(), u"pdf"_qs);
    EXPECT_EQ(page.files[1].id, u"f1"_qs);
    EXPECT_EQ(page.files[1].passive, false);
    EXPECT_EQ(server.lastRequest().target, row.target);
    EXPECT_EQ(server.lastRequest().header("Content-Type"), "application/json");

    // Begins after the successful call, so the lines below belong to the refusal alone.
    ScopedConsoleCapture console;
    server.script("GET", row.path, ScriptedResponse::json(503, {{"message", "bakım"}}));
    const MediaFileListing refused = runCoroutine(row.call(media));
    EXPECT_TRUE(refused.files.empty());
    // A refusal doesn't throw: the caller gets no files together with the status, and can tell
    // this from an empty page.
    EXPECT_EQ(refused.refusedStatus, 503);
    // Only the user's own listing writes its refusal to the console.
    if (row.name == "Mine") {
        EXPECT_EQ(console.lines(), QStringList{u"getMyFiles: HTTP 503 {\"message\":\"bakım\"}"_qs});
    } else {
        EXPECT_TRUE(console.lines().isEmpty());
    }
}

// The page number goes out as given and the size is 30 each time. The business id "b/1?x" must be
// encoded, or its "/" would split the path and its "?" start the query.
INSTANTIATE_TEST_SUITE_P(
    , Listings,
    ::testing::Values(
        ListingRow{"Mine", [](MediaService& s) { return s.getMyFiles(0); }, "/media/files/my",
                   "/media/files/my?page=0&size=30"},
        ListingRow{"Business", [](MediaService& s) { return s.getBusinessFiles(u"b/1?x"_qs, 2); },
                   "/media/files/business/b/1?x", "/media/files/business/b%2F1%3Fx?page=2&size=30"},
        ListingRow{"Corporation",
                   [](MediaService& s) { return s.getCorporationFiles(u"c1"_qs, 7); },
                   "/media/files/corporation/c1", "/media/files/corporation/c1?page=7&size=30"}),
    [](const auto& row) { return row.param.name; });

TEST_F(MediaServiceTest, AListingBodyOfTheWrongShapeFailsTheCall) {
    // An object in place of the array, an id that is a number, and a time that can't be read. The
    // status is 200, so these throw instead of giving a refused listing.
    for (const char* body : {R"({"content":[]})", R"([{"id":5}])", R"([{"createTime":"dün"}])"}) {
        server.script("GET", "/media/files/my", ScriptedResponse::text(200, body));
        EXPECT_THROW(runCoroutine(media.getMyFiles(0)), JsonError) << body;
    }
}

// --- the download address -----------------------------------------------

TEST_F(MediaServiceTest, TheAddressIsTheLastRedirectsTargetAndCredentialsStayHome) {
    // Token, corporation and business are all set, so there is something to hold back from the
    // other server.
    select();
    // A second server with an address of its own plays the foreign host at the end of the chain.
    TestAppServer files;
    // Its body stalls after the first piece: only a call that stops at the
    // headers can come back with the address.
    files.script("GET", "/blob/f1", ScriptedResponse::stallingBody(200, 8 << 20, 64 * 1024));
    // Two hops: /media/f1/url leads to /media/f1/signed on the same server, which still gets the
    // token, and that leads to /blob/f1 on the other one, which must not.
    server.script("GET", "/media/f1/url",
                  ScriptedResponse::redirect(302, server.baseUrl() + "/media/f1/signed"));
    server.script("GET", "/media/f1/signed",
                  ScriptedResponse::redirect(302, files.baseUrl() + "/blob/f1?sig=a%2Bb"));
    // A call that read on would end by this limit, as a failure; it is only a safety net.
    ScopedTimeouts limits(Timeouts{.mediaInactivity = milliseconds(60000)});

    const std::optional<QString> address = runCoroutine(media.getDownloadUrl(u"f1"_qs));

    // The query has to stay as the server wrote it: were %2B decoded to "+", the address would
    // carry a different signature.
    EXPECT_EQ(address, QString::fromStdString(files.baseUrl() + "/blob/f1?sig=a%2Bb"));
    EXPECT_EQ(server.requestsTo("GET", "/media/f1/signed").at(0).header("Authorization"),
              "Bearer t0k");
    const RecordedRequest abroad = files.lastRequest();
    EXPECT_FALSE(abroad.hasHeader("Authorization"));
    EXPECT_FALSE(abroad.hasHeader("corporationId"));
    EXPECT_FALSE(abroad.hasHeader("businessId"));
    // The other server is still in the middle of its stalled body; release it before it goes out
    // of scope.
    files.releaseHeld();
}

TEST_F(MediaServiceTest, WithoutARedirectTheAddressIsTheCallsOwn) {
    server.script("GET", "/media/f1/url", ScriptedResponse::text(200, "dosya"));
    EXPECT_EQ(runCoroutine(media.getDownloadUrl(u"f1"_qs)),
              QString::fromStdString(server.baseUrl() + "/media/f1/url"));
}

TEST_F(MediaServiceTest, NoAddressForARefusalOrARedirectTheRulesDoNotFollow) {
    // times is both how often the answer is scripted and how many requests the call must make.
    struct Case {
        const char* name;
        ScriptedResponse answer;
        int times;
    };
    const Case cases[] = {
        {"unknown file", ScriptedResponse::json(404, {{"message", "yok"}}), 1},
        {"redirect without a location", ScriptedResponse::text(302, ""), 1},
        {"redirect to a file", ScriptedResponse::redirect(302, "file:///etc/hostname"), 1},
        {"redirect to a script", ScriptedResponse::redirect(302, "javascript:alert(1)"), 1},
        // The first answer and five hops, each answered by a redirect again.
        {"endless redirects", ScriptedResponse::redirect(302, "/media/f1/url"), 6},
    };
    for (const Case& c : cases) {
        server.clearLog();
        server.script("GET", "/media/f1/url", c.answer, c.times);
        EXPECT_EQ(runCoroutine(media.getDownloadUrl(u"f1"_qs)), std::nullopt) << c.name;
        // For the file and script targets the count of 1 shows that nothing further was asked of
        // the server; for the endless chain it shows that the client gives up after the fifth hop.
        EXPECT_EQ(server.requestCount(), size_t(c.times)) << c.name;
    }
}

// --- changing and deleting -----------------------------------------------

TEST_F(MediaServiceTest, AVisibilityChangeIsABodilessPatchThatAnswersTheRecord) {
    server.script("PATCH", "/media/files/f1/visibility",
                  ScriptedResponse::json(200, {{"id", "f1"}, {"visibility", "PUBLIC"}}));
    const std::optional<MediaFile> changed =
        runCoroutine(media.updateVisibility(u"f1"_qs, u"PUBLIC"_qs));
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->visibility, u"PUBLIC"_qs);
    const RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.target, "/media/files/f1/visibility?visibility=PUBLIC");
    EXPECT_TRUE(request.body.empty());
    // The empty body is announced with a length of 0 instead of leaving the header out.
    EXPECT_EQ(request.header("Content-Length"), "0");

    // A refused change gives an empty result, not an exception, so callers must check it before
    // using the record.
    server.script("PATCH", "/media/files/f1/visibility", ScriptedResponse::json(403, {}));
    EXPECT_EQ(runCoroutine(media.updateVisibility(u"f1"_qs, u"PUBLIC"_qs)), std::nullopt);
}

TEST_F(MediaServiceTest, ADeleteSucceedsOn204Or200Only) {
    // A 404 counts as not deleted, so deleting a file that is already gone reports false.
    for (const auto& [status, deleted] : {std::pair{204, true}, std::pair{200, true},
                                          std::pair{404, false}, std::pair{500, false}}) {
        server.script("DELETE", "/media/files/f1", ScriptedResponse::text(status, ""));
        EXPECT_EQ(runCoroutine(media.deleteFile(u"f1"_qs)), deleted) << status;
    }
    EXPECT_EQ(server.lastRequest().method, "DELETE");
}

TEST_F(MediaServiceTest, AnIdWithASlashAndAQuestionMarkStaysOneSegment) {
    const QString id = u"a/b?c=1"_qs;
    // Decoded paths, as the server matches them. The "*" takes any method, since the three calls
    // use three different ones.
    for (const char* path :
         {"/media/a/b?c=1/url", "/media/files/a/b?c=1/visibility", "/media/files/a/b?c=1"}) {
        server.script("*", path, ScriptedResponse::json(404, {}));
    }
    // The results are ignored: a 404 is enough for each call to end quietly, and what matters is
    // the address it asked for.
    runCoroutine(media.getDownloadUrl(id));
    runCoroutine(media.updateVisibility(id, u"PRIVATE"_qs));
    runCoroutine(media.deleteFile(id));
    std::vector<std::string> targets;
    for (const RecordedRequest& request : server.requests()) {
        targets.push_back(request.method + " " + request.target);
    }
    // The "=" of the id is encoded as well. In the second target the one bare "?" starts the real
    // query.
    EXPECT_EQ(targets, (std::vector<std::string>{
                           "GET /media/a%2Fb%3Fc%3D1/url",
                           "PATCH /media/files/a%2Fb%3Fc%3D1/visibility?visibility=PRIVATE",
                           "DELETE /media/files/a%2Fb%3Fc%3D1"}));
}

// --- time limits ---------------------------------------------------------

TEST_F(MediaServiceTest, ATransferThatStallsEndsAsAConnectionFailure) {
    server.script("GET", "/media/files/my", ScriptedResponse::stallingBody(200, 1 << 20, 1024));
    // The total limit is set to a minute, so a prompt end can come only from the inactivity limit.
    ScopedTimeouts quick(Timeouts{.httpRequest = milliseconds(60000),
                                  .mediaInactivity = kShortTimeout});
    try {
        runCoroutine(media.getMyFiles(0));
        FAIL() << "expected the stalled listing to end";
    } catch (const NetworkException& e) {
        // The stall must look like a lost connection to callers, who decide by isSocket().
        EXPECT_TRUE(e.isSocket()) << e.what();
    }
    server.releaseHeld();
}

TEST_F(MediaServiceTest, AnAnswerThatKeepsMovingIsNotCutByTheTotalLimit) {
    // Twelve pieces 50 ms apart: past the total limit, never idle for long.
    server.script("PATCH", "/media/files/f1/visibility",
                  ScriptedResponse::slowBody(404, 12 * 1024, 1024, milliseconds(50)));
    ScopedTimeouts limits(Timeouts{.httpRequest = milliseconds(200),
                                   .mediaInactivity = milliseconds(5000)});
    // The empty result is the 404 being read as a refusal. Had a limit cut the transfer, the call
    // would have thrown, as in the stalled listing above.
    EXPECT_EQ(runCoroutine(media.updateVisibility(u"f1"_qs, u"PUBLIC"_qs)), std::nullopt);
}

// --- maintenance ---------------------------------------------------------

TEST_F(MediaServiceTest, ContentSearchSendsAFormEncodedQueryAndReadsTheHits) {
    server.script("GET", "/media/maintenance/search", ScriptedResponse::json(200, Json::parse(R"([
        {"fileId":"f1","originalName":"fatura.pdf","tags":["fiş","mart"],"snippet":"TOPLAM 120"},
        {"fileId":"f2"}])")));
    const std::vector<MediaSearchHit> hits =
        runCoroutine(media.searchContent(u"b 1"_qs, u"fiş & fatura"_qs));
    // In the query a space becomes "+", "&" becomes %26 so that it can't start another parameter,
    // and "ş" is sent as its two UTF-8 bytes, %C5%9F.
    EXPECT_EQ(server.lastRequest().target,
              "/media/maintenance/search?businessId=b+1&q=fi%C5%9F+%26+fatura");
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].tags, Json::array({"fiş", "mart"}));
    EXPECT_EQ(hits[0].snippet, u"TOPLAM 120"_qs);
    EXPECT_EQ(hits[1].originalName, std::nullopt);
    // Missing tags stay a JSON null, which differs from an empty array; the missing name is an
    // empty optional.
    EXPECT_TRUE(hits[1].tags.is_null());

    server.script("GET", "/media/maintenance/search", ScriptedResponse::json(500, {}));
    try {
        // A refused search throws, unlike a refused listing, which returns its status.
        runCoroutine(media.searchContent(u"b1"_qs, u"x"_qs));
        FAIL() << "expected an ApiException";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.statusCode(), 500);
    }
}

TEST_F(MediaServiceTest, TheIntegrityCheckReadsItsCountsAndProblems) {
    server.script("GET", "/media/maintenance/integrity", ScriptedResponse::json(200, Json::parse(R"(
        {"checked":12,"ok":11,"problems":1,
         "problemList":[{"fileId":"f9","status":"MISSING","message":"yok"}]})")));
    const MediaIntegrityReport report = runCoroutine(media.integrity());
    EXPECT_EQ(report.checked, 12);
    EXPECT_EQ(report.ok, 11);
    ASSERT_EQ(report.problemList.size(), 1u);
    // The second member, for which the answer has no key, stays empty while the others are filled.
    EXPECT_EQ(report.problemList[0],
              (MediaIntegrityProblem{u"f9"_qs, std::nullopt, u"MISSING"_qs, u"yok"_qs}));

    server.script("GET", "/media/maintenance/integrity",
                  ScriptedResponse::json(200, {{"checked", 0}}));
    // A report without the list is accepted and read as having no problems to show.
    EXPECT_TRUE(runCoroutine(media.integrity()).problemList.empty());
    server.script("GET", "/media/maintenance/integrity",
                  ScriptedResponse::json(403, {{"message", "Yetkiniz yok"}}));
    EXPECT_THROW(runCoroutine(media.integrity()), ApiException);
}

}  // namespace
