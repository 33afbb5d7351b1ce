// The asset service against the test application server with real boxes: the
// family's offline query with dotted paths and order operators, writes that
// come late, a delete whose answer holds no record, the workbook import, the
// template and the lookup by code; and what the asset page takes of the file
// store.

#include "services/assets/asset_service.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "services/media/media_service.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/http/api_exception.h"
#include "util/timeouts.h"

namespace {

// Every asset starts with a purchase value of 100, so a test of the order operators has to raise
// only the one it wants found.
Json assetJson(const std::string& id, const std::string& name, const std::string& status,
               const std::string& business = "b1", bool passive = false) {
    return Json{{"id", id},     {"businessId", business}, {"passive", passive},
                {"name", name}, {"status", status},       {"purchaseValue", 100.0}};
}

class AssetServiceTest : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    QString assetsBox() const { return businessBox("assets"); }
    QString journal() const { return businessBox("sync_journal"); }

    AssetService assets;
};

// A case without a page size leaves the choice to the service. The names are compared in order, so
// they check the sort too.
struct AssetOfflineCase {
    const char* name;
    std::vector<FilterParam> filters;
    std::optional<int64_t> pageSize;
    std::vector<std::string> names;
};

class AssetOfflineQuery : public AssetServiceTest,
                          public ::testing::WithParamInterface<AssetOfflineCase> {};

TEST_P(AssetOfflineQuery, AnswersFromTheBox) {
    std::vector<Json> cached{assetJson("a1", "Vinç", "ACTIVE"),
                             assetJson("a2", "Bilgisayar", "ACTIVE"),
                             assetJson("a3", "Araba", "HAS_FAILURE"),
                             assetJson("a4", "Eski Masa", "ACTIVE", "b1", true),
                             assetJson("a5", "Forklift", "ACTIVE", "b2")};
    // Index 2 is "Araba", which becomes the only asset above the 500 of the greaterThan case.
    cached[2]["purchaseValue"] = 900.0;
    putStored(assetsBox(), cached);
    // With the connection closed and no answer given, the grid has to be served from the box.
    server.script("POST", "/asset/grid", ScriptedResponse::closeConnection(), -1);

    const AssetOfflineCase& c = GetParam();
    // Sorting by name in ascending order makes the expected lists independent of the order in
    // which the records were put in.
    RequestGrid grid{.filters = c.filters,
                     .page = 0,
                     .pageSize = c.pageSize,
                     .sortField = "name",
                     .sortOrder = 1};
    std::vector<std::string> names;
    for (const Asset& asset : runCoroutine(assets.grid(grid))) {
        names.push_back(asset.name->toStdString());
    }
    EXPECT_EQ(names, c.names);
}

const FilterParam kAssetActive{"passive", "equal", {false}};
const FilterParam kAssetOwnBusiness{"businessId", "equal", {"b1"}};

// The page's query drops the passive "Eski Masa" and the "Forklift" of b2, which leaves three
// names. Without the passive filter "Eski Masa" returns, and without the business filter
// "Forklift" does. The size limit applies after filter and sort: four active assets remain, and a
// page of 2 takes "Araba" and "Bilgisayar", the first two by name.
INSTANTIATE_TEST_SUITE_P(
    AssetService, AssetOfflineQuery,
    ::testing::Values(
        AssetOfflineCase{"ThePagesQuery", {kAssetActive, kAssetOwnBusiness}, 100,
                         {"Araba", "Bilgisayar", "Vinç"}},
        AssetOfflineCase{"WithAStatus",
                         {kAssetActive, kAssetOwnBusiness, {"status", "equal", {"HAS_FAILURE"}}}, 100,
                         {"Araba"}},
        AssetOfflineCase{"PassiveKeptWithoutTheFilter", {kAssetOwnBusiness}, 100,
                         {"Araba", "Bilgisayar", "Eski Masa", "Vinç"}},
        // A step through a text names no value.
        AssetOfflineCase{"ADottedPathThroughAText", {kAssetActive, {"name.first", "isNull", {}}},
                         100, {"Araba", "Bilgisayar", "Forklift", "Vinç"}},
        AssetOfflineCase{"AnOrderOperator",
                         {kAssetActive, {"purchaseValue", "greaterThan", {500}}}, 100, {"Araba"}},
        AssetOfflineCase{"TheDefaultPageSizeIsTen", {}, std::nullopt,
                         {"Araba", "Bilgisayar", "Eski Masa", "Forklift", "Vinç"}},
        AssetOfflineCase{"AtMostThePageSize", {kAssetActive}, 2, {"Araba", "Bilgisayar"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AssetServiceTest, APostPastTheDeadlineIsJournaledAndTheLateAnswerReconciles) {
    // With so short a deadline the scripted answer comes too late, and the post has to finish
    // without it.
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    const Json fromServer{{"id", "srv-1"}, {"businessId", "b1"}, {"name", "Matkap (sunucu)"}};
    server.script("POST", "/asset", late(ScriptedResponse::json(200, fromServer)));
    // Made without an id. The post still returns one, because the box and the journal need a key
    // before the server has given its own.
    Asset made;
    made.name = u"Matkap"_qs;
    const auto saved = runCoroutine(assets.post(made));
    ASSERT_TRUE(saved && saved->id);
    const auto queued = commands(journal());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->id(), *saved->id);
    EXPECT_EQ(queued[0]->entityType(), "Asset");
    EXPECT_EQ(queued[0]->action(), "CREATE");
    // Exactly one entry under the local id: the post has stored its copy before any answer came.
    EXPECT_EQ(storedIds(assetsBox()), std::vector<std::string>{saved->id->toStdString()});

    // The late answer removes the command and puts srv-1 in place of the local entry. Had the
    // command stayed, the asset could be created a second time.
    answerLate();
    EXPECT_TRUE(commands(journal()).empty());
    EXPECT_EQ(storedIds(assetsBox()), std::vector<std::string>{"srv-1"});
}

TEST_F(AssetServiceTest, APutIsStampedAlsoWhenItIsJournaled) {
    session.username = u"ayse"_qs;
    server.stop();
    // The old editor and time are filled in on purpose: the put has to overwrite existing stamps,
    // not merely fill empty ones.
    Asset edited = Asset::fromJson(Json{{"id", "a1"}, {"name", "Matkap"},
                                        {"updatedBy", "eski"},
                                        {"updateTime", "2020-01-01T00:00:00.000"}});
    const auto saved = runCoroutine(assets.put(edited));
    ASSERT_TRUE(saved);
    const auto queued = commands(journal());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->action(), "UPDATE");
    // Read from the box, which shows that the stamping comes before the local copy is written and
    // does not depend on the server.
    const Json sent = stored(assetsBox(), "a1").value();
    EXPECT_EQ(sent["updatedBy"], "ayse");
    // The new time is not known beforehand, so the test asks only that the old one is gone.
    EXPECT_NE(sent["updateTime"], "2020-01-01T00:00:00.000");
}

// The expected record is compared as whole JSON, so a field that is neither in the answer nor in
// the box must not turn up in the result, not even as null.
struct AssetDeleteCase {
    const char* name;
    ScriptedResponse answer;
    bool boxed;
    Json deleted;
};

class AssetDeleteAnswers : public AssetServiceTest,
                           public ::testing::WithParamInterface<AssetDeleteCase> {};

// The server has deleted the asset whatever its body says: the result is a
// record, never nothing, and the box entry is gone.
TEST_P(AssetDeleteAnswers, AreSuccessAndEmptyTheBoxEntry) {
    const AssetDeleteCase& c = GetParam();
    if (c.boxed) {
        // The boxed name differs from the one in the server's answer, so the result shows which
        // source it was taken from.
        putStored(assetsBox(), {Json{{"id", "a1"}, {"name", "kutudaki"}}});
    }
    server.script("DELETE", "/asset/a1", c.answer);
    const auto deleted = runCoroutine(assets.deleteById("a1"));
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->toJson(), c.deleted);
    EXPECT_FALSE(stored(assetsBox(), "a1"));
    // The server has confirmed the delete, so no command may wait to repeat it.
    EXPECT_TRUE(commands(journal()).empty());
}

// The sources are tried in a fixed order: an object in the answer wins, otherwise the boxed record
// is returned, and with neither a record that holds only the id. The body "true" is valid JSON but
// no object, so it counts like an empty one. The boxed record has to be read before its entry is
// removed.
INSTANTIATE_TEST_SUITE_P(
    AssetService, AssetDeleteAnswers,
    ::testing::Values(
        AssetDeleteCase{"TheAnswersRecord",
                         ScriptedResponse::json(200, Json{{"id", "a1"}, {"name", "sunucu"}}),
                         true, Json{{"id", "a1"}, {"name", "sunucu"}}},
        AssetDeleteCase{"AnEmptyBodyGivesTheBoxedRecord", ScriptedResponse::text(200, ""), true,
                         Json{{"id", "a1"}, {"name", "kutudaki"}}},
        AssetDeleteCase{"ABodyThatIsNoObjectGivesTheBoxedRecord",
                         ScriptedResponse::json(200, Json(true)), true,
                         Json{{"id", "a1"}, {"name", "kutudaki"}}},
        AssetDeleteCase{"NothingBoxedGivesTheId", ScriptedResponse::text(200, ""), false,
                         Json{{"id", "a1"}}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AssetServiceTest, TheWorkbookIsStreamedUnchangedUnderACleanName) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"upload.xlsx"_qs);
    // The bytes are ones a careless upload would damage: a zero byte, a line break, text that
    // resembles a multipart boundary, and bytes that are not valid UTF-8. The length is given
    // because a plain C string would end at the zero.
    const QByteArray workbook("PK\x03\x04\x00\r\n--boundary?\xFF\xFE", 21);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(workbook);
    // Closing writes out what the file object still buffers, so the upload reads the complete
    // content from the path.
    file.close();
    server.script("POST", "/asset/import-from-excel",
                  ScriptedResponse::json(200, Json{{"accepted", 2}, {"skipped", 1},
                                                   {"errors", {"Satır 3"}}}));

    // The name shown is passed apart from the path. Its quotes would end the quoted file name in
    // the part's header, and its line break would start a new header line.
    const AssetImportResult result =
        runCoroutine(assets.importFromExcel(path, u"Envanter \"Mart\"\r\nX-Evil: 1.xlsx"_qs));
    EXPECT_EQ(result.accepted, 2);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(result.errors, QStringList{u"Satır 3"_qs});

    const RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.header("businessId"), "b1");
    // The text after the line break must stay part of the file name and not become a header.
    EXPECT_FALSE(request.hasHeader("X-Evil"));
    ASSERT_EQ(request.files.size(), 1u);
    EXPECT_EQ(request.files[0].fieldName, "file");
    // Only the quotes, the carriage return and the line feed are escaped, as %22, %0D and %0A;
    // spaces and the colon stay as they are.
    EXPECT_EQ(request.files[0].fileName, "Envanter %22Mart%22%0D%0AX-Evil: 1.xlsx");
    EXPECT_EQ(request.files[0].contentType, "application/octet-stream");
    EXPECT_EQ(request.files[0].content, workbook.toStdString());
}

TEST_F(AssetServiceTest, ARefusedImportAndTemplateRaiseTheServersMessage) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.xlsx"_qs);
    QFile file(path);
    // Opening for writing creates the file. It stays empty, since the scripted server refuses it
    // whatever it holds.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    server.script("POST", "/asset/import-from-excel",
                  ScriptedResponse::json(400, Json{{"message", "Geçersiz dosya"}}));
    server.script("GET", "/asset/download-excel",
                  ScriptedResponse::json(403, Json{{"message", "Yetki yok"}}));
    try {
        runCoroutine(assets.importFromExcel(path, u"a.xlsx"_qs));
        // ADD_FAILURE records the failure and goes on, so the template is still checked when the
        // import does not raise.
        ADD_FAILURE() << "expected an ApiException";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.message(), "Geçersiz dosya");
    }
    try {
        runCoroutine(assets.downloadTemplate());
        ADD_FAILURE() << "expected an ApiException";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.message(), "Yetki yok");
    }
}

TEST_F(AssetServiceTest, TheTemplateIsTheServersBytes) {
    // The explicit length of 7 keeps the bytes after the zero, and 0xFF would not survive a
    // conversion to text.
    const std::string bytes("PK\x03\x04\x00\x01\xFF", 7);
    server.script("GET", "/asset/download-excel",
                  ScriptedResponse::text(200, bytes, "application/octet-stream"));
    EXPECT_EQ(runCoroutine(assets.downloadTemplate()).readAll().toStdString(), bytes);
}

TEST_F(AssetServiceTest, TheLookupSendsTheCodeWholeAndAnyFailureGivesNothing) {
    server.script("GET", "/asset/lookup",
                  ScriptedResponse::json(200, Json{{"id", "a1"}, {"name", "Vinç"}}));
    const auto found = runCoroutine(assets.findByCode(u"A B&C"_qs));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, u"Vinç"_qs);
    // The space becomes a plus sign and the ampersand %26; left as it is, the ampersand would end
    // the code after "A B" and begin another parameter.
    EXPECT_EQ(server.lastRequest().target, "/asset/lookup?code=A+B%26C");
    EXPECT_EQ(server.lastRequest().queryParameter("code"), "A B&C");

    // Three failures of different kinds give the same empty result: a status of 404, a record
    // whose id is a number instead of a text, and a server that is gone. Stopping the server comes
    // last because nothing can be answered after it.
    server.script("GET", "/asset/lookup", ScriptedResponse::json(404, Json::object()));
    EXPECT_FALSE(runCoroutine(assets.findByCode(u"X"_qs)));
    server.script("GET", "/asset/lookup", ScriptedResponse::json(200, Json{{"id", 5}}));
    EXPECT_FALSE(runCoroutine(assets.findByCode(u"X"_qs)));
    server.stop();
    EXPECT_FALSE(runCoroutine(assets.findByCode(u"X"_qs)));
}

// What the asset page takes of the file store: a picture from memory is
// visible to the corporation, and the address of a stored file is where its
// redirect leads.
TEST_F(AssetServiceTest, TheFileStoreCallsThePageUses) {
    MediaService media(session);
    server.script("POST", "/media/upload/single",
                  ScriptedResponse::json(201, Json{{"id", "m1"}, {"originalName", "p.jpg"}}));
    // The call names no visibility, so the value in the query is the one the service adds by
    // itself.
    const auto stored = runCoroutine(media.uploadBytes(QByteArray("jpg"), u"p.jpg"_qs));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->id, u"m1"_qs);
    EXPECT_EQ(server.lastRequest().queryParameter("visibility"), "CORPORATION");

    // The target lies on the test server itself and is scripted too, so the request succeeds even
    // if the client follows the redirect.
    const std::string location = server.baseUrl() + "/files/m1.jpg";
    server.script("GET", "/media/m1/url", ScriptedResponse::redirect(302, location));
    server.script("GET", "/files/m1.jpg", ScriptedResponse::text(200, "jpg", "image/jpeg"));
    // The result is the address and not the picture's bytes.
    EXPECT_EQ(runCoroutine(media.getDownloadUrl(u"m1"_qs)), QString::fromStdString(location));
}

}  // namespace
