// The generator's calls against the test server: the rebuild answers it
// takes, the image list, and uploads that store, are refused or find no
// server.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "services/cms/static_site_generator_service.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "support/test_server_fixture.h"
#include "util/http/api_exception.h"

namespace {

// This fixture has no sign-in and no business boxes; the generator calls need only the test server
// and a token for their Authorization header.
class GeneratorServiceTest : public TestServerFixture {
protected:
    void SetUp() override { session.token = u"tok"_qs; }

    QString write(const QString& name, const QByteArray& content) {
        const QString path = files.filePath(name);
        QFile file(path);
        // The ASSERT macros return without a value and so can't be used in a function that returns
        // a string. EXPECT records a failed open and carries on.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QTemporaryDir files;
    StaticSiteGeneratorService builder;
};

struct RebuildCase {
    const char* name;
    int status;
    bool taken;
};

class RebuildAnswers : public GeneratorServiceTest,
                       public ::testing::WithParamInterface<RebuildCase> {};

// Each status is played for both the single-site and the all-sites call, so the two must agree on
// what counts as taken. The single-site request is then looked up by its plain path, while its raw
// target shows the blank sent as %20.
TEST_P(RebuildAnswers, CountEvery2xx) {
    server.script("PUT", "/cms-client-static-site-generator/generate-site/S 1",
                  ScriptedResponse::text(GetParam().status, ""));
    server.script("PUT", "/cms-client-static-site-generator/generate-all-sites",
                  ScriptedResponse::text(GetParam().status, ""));
    EXPECT_EQ(runCoroutine(builder.generateSite(u"S 1"_qs)), GetParam().taken);
    EXPECT_EQ(runCoroutine(builder.generateAllSites()), GetParam().taken);
    const auto one = server.requestsTo("PUT", "/cms-client-static-site-generator/generate-site/S 1");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].target, "/cms-client-static-site-generator/generate-site/S%201");
    EXPECT_TRUE(one[0].body.empty());
    EXPECT_EQ(one[0].header("Authorization"), "Bearer tok");
}

// The 202 and 204 rows keep the check from narrowing to 200, and all the bodies are empty, so the
// answer depends on the status alone.
INSTANTIATE_TEST_SUITE_P(Statuses, RebuildAnswers,
                         ::testing::Values(RebuildCase{"Ok", 200, true},
                                           RebuildCase{"NoContent", 204, true},
                                           RebuildCase{"Accepted", 202, true},
                                           RebuildCase{"BadRequest", 400, false},
                                           RebuildCase{"ServerError", 500, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// A connection dropped before any answer gives false, as a 400 or 500 does, so the caller needs no
// handler for it.
TEST_F(GeneratorServiceTest, ARebuildWithoutServerIsNotTaken) {
    server.script("PUT", "/cms-client-static-site-generator/generate-all-sites",
                  ScriptedResponse::closeConnection(), -1);
    EXPECT_FALSE(runCoroutine(builder.generateAllSites()));
}

TEST_F(GeneratorServiceTest, ImagesComeAsReceivedAndFailuresGiveNone) {
    server.seed("/cms-images/S1", {"/images/S1/b.png", "/images/S1/a.png"});
    // The seeded order, b before a, is kept. PostService::fetchImages sorts its list in descending
    // order, so the two are not interchangeable for a caller that relies on order.
    EXPECT_EQ(runCoroutine(builder.listImages(u"S1"_qs)),
              (QStringList{u"/images/S1/b.png"_qs, u"/images/S1/a.png"_qs}));
    server.script("GET", "/cms-client-static-site-generator/list-images/S1",
                  ScriptedResponse::json(500, Json::object()));
    EXPECT_TRUE(runCoroutine(builder.listImages(u"S1"_qs)).isEmpty());
    server.script("GET", "/cms-client-static-site-generator/list-images/S1",
                  ScriptedResponse::text(200, "not json"));
    EXPECT_TRUE(runCoroutine(builder.listImages(u"S1"_qs)).isEmpty());
}

TEST_F(GeneratorServiceTest, AnUploadSendsEachLocalFileAsItIsUnderItsPickedName) {
    // Quotes in a file name would end the quoted name inside the multipart header, so they go out
    // as %22, which the stored path then shows.
    const QString css = write(u"site \"ana\".css"_qs, "body{}");
    // The length is given because the content starts with a zero byte, at which a plain C string
    // would end. The same four bytes must arrive, so nothing on the way may treat the file as
    // text.
    const QString js = write(u"app.js"_qs, QByteArray("\x00\x01js", 4));
    const QList<PickedFile> picked{PickedFile::fromChoice(css),
                                   PickedFile::fromChoice(u"content://belgeler/uzak.png"_qs),
                                   PickedFile::fromChoice(QUrl::fromLocalFile(js).toString())};
    const QStringList stored = runCoroutine(builder.uploadFiles(u"S1"_qs, picked));
    EXPECT_EQ(stored, (QStringList{u"/images/S1/site %22ana%22.css"_qs, u"/images/S1/app.js"_qs}));
    const RecordedRequest sent = server.lastRequest();
    EXPECT_EQ(sent.path, "/cms-client-static-site-generator/upload-files/S1");
    EXPECT_EQ(sent.header("Authorization"), "Bearer tok");
    ASSERT_EQ(sent.files.size(), 2u);
    EXPECT_EQ(sent.files[0].fieldName, "file");
    // The type is the general binary one even for a .css file; it isn't derived from the
    // extension.
    EXPECT_EQ(sent.files[0].contentType, "application/octet-stream");
    EXPECT_EQ(sent.files[0].content, "body{}");
    EXPECT_EQ(sent.files[1].fileName, "app.js");
    EXPECT_EQ(sent.files[1].content, std::string("\x00\x01js", 4));
}

// An empty list means the server stored nothing, so every failure here has to raise instead: a
// refusal, a dropped connection and an unreadable file. PostService::uploadImages differs, as it
// answers a 413 with an empty list.
TEST_F(GeneratorServiceTest, AFailedUploadRaisesInsteadOfAnsweringNone) {
    const QList<PickedFile> picked{PickedFile::fromChoice(write(u"a.css"_qs, "a{}"))};
    server.script("POST", "/cms-client-static-site-generator/upload-files/S1",
                  ScriptedResponse::json(500, Json{{"message", "Depo dolu"}}));
    try {
        runCoroutine(builder.uploadFiles(u"S1"_qs, picked));
        // ADD_FAILURE records the problem without leaving the test, so the cases below still run.
        ADD_FAILURE() << "a refused upload answered";
    } catch (const ApiException& refused) {
        EXPECT_EQ(refused.message(), "Depo dolu");
    }
    server.script("POST", "/cms-client-static-site-generator/upload-files/S1",
                  ScriptedResponse::closeConnection());
    EXPECT_ANY_THROW(runCoroutine(builder.uploadFiles(u"S1"_qs, picked)));
    const QList<PickedFile> gone{PickedFile::fromChoice(files.filePath(u"yok.css"_qs))};
    // Earlier uploads in this test were counted already, so the check compares with the count just
    // before the call. An unchanged number shows that the missing file stopped the upload before
    // any request.
    const size_t before = server.requestCount();
    EXPECT_ANY_THROW(runCoroutine(builder.uploadFiles(u"S1"_qs, gone)));
    EXPECT_EQ(server.requestCount(), before);
    // An answer that is really empty is no failure.
    server.script("POST", "/cms-client-static-site-generator/upload-files/S1",
                  ScriptedResponse::json(200, Json::array()));
    EXPECT_TRUE(runCoroutine(builder.uploadFiles(u"S1"_qs, picked)).isEmpty());
}

// The local flag stands for a non-empty localPath, which is what decides whether uploadFiles sends
// the choice.
struct ChoiceCase {
    const char* name;
    QString choice;
    QString fileName;
    bool local;
};

// No server or session is needed, since a choice is judged from its text. None of the files named
// in the rows is created by the test.
class PickedChoices : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PickedChoices, TellLocalFilesFromOtherLinks) {
    const PickedFile file = PickedFile::fromChoice(GetParam().choice);
    EXPECT_EQ(file.name, GetParam().fileName);
    EXPECT_EQ(!file.localPath.isEmpty(), GetParam().local);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, PickedChoices,
    ::testing::Values(ChoiceCase{"Path", u"/tmp/a b/stil.css"_qs, u"stil.css"_qs, true},
                      ChoiceCase{"FileLink", u"file:///tmp/x/app.js"_qs, u"app.js"_qs, true},
                      ChoiceCase{"DrivePath", u"C:/site/logo.png"_qs, u"logo.png"_qs, true},
                      ChoiceCase{"OtherScheme", u"content://docs/uzak.png"_qs, u"uzak.png"_qs,
                                 false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
