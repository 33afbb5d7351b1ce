// The library's controller against a real server: paging, the scope with its
// fallback, the local filters, overlapping loads, failed listings, the row
// actions' messages, uploads and queued server downloads.

#include "controllers/media/media_controller.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "support/snack_bar_recorder.h"
#include "support/test_server_fixture.h"

namespace {

// Runs a MediaController against a scripted server and checks its requests, the rows left in its
// list, its paging state and its messages. A test first queues answers for a method and path,
// which are handed out in the order they were queued, then runs a controller coroutine to its end.
// Tests of overlapping loads hold one answer back and release it after a newer load has finished.
// The parameterised suites send the same rows or calls through a table of cases, so that a
// difference in the result comes from the case alone.
const std::string kMine = "/media/files/my";

// Builds one row of a listing answer. The path follows from the name, so "a.pdf" gives
// "/c1/a.pdf", and a row is PRIVATE unless the test says otherwise.
Json fileJson(const QString& id, const QString& name, const QString& visibility = u"PRIVATE"_qs) {
    return {{"id", id.toStdString()},
            {"originalName", name.toStdString()},
            {"seafilePath", QString(u"/c1/"_qs + name).toStdString()},
            {"visibility", visibility.toStdString()}};
}

// Numbers the rows from 0, so page(2, "new") holds new0.pdf and new1.pdf. A count of 30 equals the
// size the controller asks for and makes a full page; a smaller count is a short page, which ends
// the paging.
Json page(int count, const QString& prefix) {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        rows.push_back(fileJson(prefix + QString::number(i), prefix + QString::number(i) + u".pdf"));
    }
    return rows;
}

// Reads the names in list order, so comparisons check the order as well as the content. A file
// without a name shows as "?", which makes a lost name fail the comparison instead of being
// skipped.
QStringList names(const MediaController& controller) {
    QStringList shown;
    for (const MediaFile& file : controller.files.items()) {
        shown.append(file.originalName.value_or(u"?"_qs));
    }
    return shown;
}

// The window is declared before the recorder that takes its address, and so outlives it. Members
// are initialised before the constructor body runs, so the token reaches the session only after
// the controller has been built on it.
class MediaControllerTest : public TestServerFixture {
protected:
    MediaControllerTest() {
        session.token = u"t0k"_qs;
        window.resize(800, 600);
        window.show();
    }

    // A QPointer turns null when its widget is destroyed, which is how the controller can tell
    // that a screen closed while a request was under way.
    QPointer<QWidget> context() { return QPointer<QWidget>(&window); }

    // Runs one load to its end and drops its answer. With refresh the list starts again from the
    // first page; without it the next page is asked for.
    void load(bool refresh = true) { runCoroutine(controller.load(context(), refresh)); }

    QWidget window;
    SnackBarRecorder bars{&window};
    MediaController controller{session};
};

// The first answer has 30 rows, a full page, so more may follow. The second is empty, which adds
// no rows but ends the paging.
TEST_F(MediaControllerTest, AFullPageKeepsPagingAndAShortOneEndsIt) {
    server.script("GET", kMine, ScriptedResponse::json(200, page(30, u"a"_qs)));
    server.script("GET", kMine, ScriptedResponse::json(200, Json::array()));
    load();
    EXPECT_EQ(controller.files.size(), 30u);
    EXPECT_TRUE(controller.hasMore.get());
    // The counter names the page to ask for next: page 0 has been loaded, so it stands at 1, and
    // the next request carries page=1.
    EXPECT_EQ(controller.page(), 1);
    load(false);
    EXPECT_EQ(controller.files.size(), 30u);
    EXPECT_FALSE(controller.hasMore.get());
    // An empty page still counts as loaded, so the counter moves on from 1 to 2.
    EXPECT_EQ(controller.page(), 2);
    const auto asked = server.requestsTo("GET", kMine);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].target, "/media/files/my?page=1&size=30");
    // Nothing more is asked once paging ended.
    load(false);
    EXPECT_EQ(server.requestsTo("GET", kMine).size(), 2u);
    EXPECT_FALSE(controller.isLoading.get() || controller.isLoadingMore.get());
}

// One scope with the request path it must lead to and the names that must be left after the local
// filter.
struct ScopeRow {
    std::string name;
    MediaScope scope;
    bool businessSelected;
    std::string path;
    QStringList kept;
};

class Scopes : public MediaControllerTest, public ::testing::WithParamInterface<ScopeRow> {};

// Each case gets the same three rows, one of each visibility, whatever path it asks for. The
// server does no filtering here, so the names left over show the controller's own filter.
TEST_P(Scopes, FetchTheScopesListOrTheOwnFilesAndKeepOnlyTheScopesVisibility) {
    const ScopeRow& row = GetParam();
    session.corporationId = u"c1"_qs;
    // The corporation is selected in every case but the business only in some, so the case without
    // one shows the fallback to the own files.
    if (row.businessSelected) {
        session.businessId = u"b1"_qs;
    }
    const Json rows = {fileJson(u"1"_qs, u"own.pdf"_qs), fileJson(u"2"_qs, u"shop.pdf"_qs, u"BUSINESS"_qs),
                       fileJson(u"3"_qs, u"firm.pdf"_qs, u"CORPORATION"_qs)};
    server.script("GET", row.path, ScriptedResponse::json(200, rows));
    controller.scope.set(row.scope);
    load();
    EXPECT_EQ(server.lastRequest().path, row.path);
    EXPECT_EQ(names(controller), row.kept);
    // Three rows are fewer than the 30 asked for, so this is the last page in every scope.
    EXPECT_FALSE(controller.hasMore.get());
}

// The My scope keeps all three visibilities. The deselected Business scope asks for the own files
// but still filters by BUSINESS, so only shop.pdf is left: the fallback changes the path, not the
// filter.
INSTANTIATE_TEST_SUITE_P(
    , Scopes,
    ::testing::Values(
        ScopeRow{"Mine", MediaScope::My, true, kMine, {u"own.pdf"_qs, u"shop.pdf"_qs, u"firm.pdf"_qs}},
        ScopeRow{"Business", MediaScope::Business, true, "/media/files/business/b1", {u"shop.pdf"_qs}},
        ScopeRow{"BusinessDeselected", MediaScope::Business, false, kMine, {u"shop.pdf"_qs}},
        ScopeRow{"Corporation", MediaScope::Corporation, true, "/media/files/corporation/c1",
                 {u"firm.pdf"_qs}}),
    [](const auto& row) { return row.param.name; });

// An empty group or query filters nothing. The kept names are in the order the server sent them.
struct FilterRow {
    std::string name;
    QString group;
    QString query;
    QStringList kept;
};

class Filters : public MediaControllerTest, public ::testing::WithParamInterface<FilterRow> {};

TEST_P(Filters, NarrowThePageByTypeGroupThenByName) {
    const FilterRow& row = GetParam();
    const Json rows = {fileJson(u"1"_qs, u"rapor.pdf"_qs), fileJson(u"2"_qs, u"Rapor2.xlsx"_qs),
                       fileJson(u"3"_qs, u"klip.mp4"_qs),  fileJson(u"4"_qs, u"sunum.pptx"_qs),
                       fileJson(u"5"_qs, u"arşiv.zip"_qs), fileJson(u"6"_qs, u"ÇALIŞMA.docx"_qs)};
    server.script("GET", kMine, ScriptedResponse::json(200, rows));
    // The group is set before the search, since it is the search that loads the rows here and both
    // filters must apply to that one load.
    controller.typeFilter.set(row.group);
    runCoroutine(controller.search(row.query, context()));
    EXPECT_EQ(names(controller), row.kept);
}

// The query RAPOR finds rapor.pdf and Rapor2.xlsx, as case is ignored; with the sheet group added
// only Rapor2.xlsx is left, so a row must pass both filters. The slides and the archive appear
// only in the unfiltered case, and the audio group matches none of the six rows.
INSTANTIATE_TEST_SUITE_P(
    , Filters,
    ::testing::Values(
        FilterRow{"All", u""_qs, u""_qs,
                  {u"rapor.pdf"_qs, u"Rapor2.xlsx"_qs, u"klip.mp4"_qs, u"sunum.pptx"_qs,
                   u"arşiv.zip"_qs, u"ÇALIŞMA.docx"_qs}},
        FilterRow{"Video", u"video"_qs, u""_qs, {u"klip.mp4"_qs}},
        FilterRow{"Pdf", u"pdf"_qs, u""_qs, {u"rapor.pdf"_qs}},
        FilterRow{"Sheet", u"sheet"_qs, u""_qs, {u"Rapor2.xlsx"_qs}},
        FilterRow{"Doc", u"doc"_qs, u""_qs, {u"ÇALIŞMA.docx"_qs}},
        FilterRow{"Audio", u"audio"_qs, u""_qs, {}},
        FilterRow{"NameInAnyCase", u""_qs, u"RAPOR"_qs, {u"rapor.pdf"_qs, u"Rapor2.xlsx"_qs}},
        FilterRow{"NameWithinAGroup", u"sheet"_qs, u"rapor"_qs, {u"Rapor2.xlsx"_qs}},
        // Lower-cased by the general rules: "I" becomes a dotted "i".
        FilterRow{"GeneralLowerCase", u""_qs, u"çalişma"_qs, {u"ÇALIŞMA.docx"_qs}},
        FilterRow{"NotTheTurkishDotlessI", u""_qs, u"çalışma"_qs, {}}),
    [](const auto& row) { return row.param.name; });

// Whether more may follow is judged by the rows the server sent, not by those left after
// filtering: 30 came, so hasMore stays true with an empty list. The single request shows that the
// controller does not fetch further pages by itself to fill the list.
TEST_F(MediaControllerTest, AFirstPageFilteredToNothingEndsEmptyButMayPageOn) {
    server.script("GET", kMine, ScriptedResponse::json(200, page(30, u"a"_qs)));
    runCoroutine(controller.search(u"yok"_qs, context()));
    EXPECT_TRUE(controller.files.isEmpty());
    EXPECT_TRUE(controller.hasMore.get());
    EXPECT_EQ(server.requestsTo("GET", kMine).size(), 1u);
}

TEST_F(MediaControllerTest, ARefreshStartedDuringALoadWinsOverTheOlderAnswer) {
    server.script("GET", kMine,
                  ScriptedResponse::held(ScriptedResponse::json(200, page(30, u"old"_qs))));
    server.script("GET", kMine, ScriptedResponse::json(200, page(2, u"new"_qs)));
    QCoro::Task<bool> older = controller.load(context());
    // Waits until the older request has taken the held answer. Without this the two loads could
    // reach the server in the other order and swap their answers.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    load();
    EXPECT_EQ(names(controller), (QStringList{u"new0.pdf"_qs, u"new1.pdf"_qs}));
    server.releaseHeld();
    // The older load must be run to its end before the checks, or its late answer would not yet
    // have had a chance to overwrite the newer rows.
    runCoroutine(std::move(older));
    EXPECT_EQ(names(controller), (QStringList{u"new0.pdf"_qs, u"new1.pdf"_qs}));
    EXPECT_EQ(controller.page(), 1);
    // The older answer was a full page and the newer one has two rows, so a true value here would
    // mean that the older load had still set the paging state.
    EXPECT_FALSE(controller.hasMore.get());
    EXPECT_FALSE(controller.isLoading.get());
}

// The refresh starts while page 1 is still on its way. Those 30 rows belong to the list before the
// refresh, so appending them would mix two listings.
TEST_F(MediaControllerTest, ARefreshDuringAFurtherPageDropsThatPage) {
    server.script("GET", kMine, ScriptedResponse::json(200, page(30, u"a"_qs)));
    load();
    server.script("GET", kMine,
                  ScriptedResponse::held(ScriptedResponse::json(200, page(30, u"more"_qs))));
    server.script("GET", kMine, ScriptedResponse::json(200, page(1, u"fresh"_qs)));
    QCoro::Task<bool> further = controller.load(context(), false);
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    load();
    server.releaseHeld();
    runCoroutine(std::move(further));
    EXPECT_EQ(names(controller), QStringList{u"fresh0.pdf"_qs});
    // The dropped page must not move the counter either: it stays at 1, as the refresh left it,
    // and not at 2.
    EXPECT_EQ(controller.page(), 1);
    // The flag has to be cleared even though the page it stood for was thrown away, or the list
    // would look as if it were loading for good.
    EXPECT_FALSE(controller.isLoadingMore.get());
}

struct FailedListingRow {
    std::string name;
    ScriptedResponse answer;
};

class FailedListings : public MediaControllerTest,
                       public ::testing::WithParamInterface<FailedListingRow> {};

// A good first load sets up 30 rows and a counter of 1. The failed refresh after it must leave
// both alone, so the user keeps a list that can still be paged.
TEST_P(FailedListings, KeepTheRowsAndThePageAndSaySo) {
    server.script("GET", kMine, ScriptedResponse::json(200, page(30, u"a"_qs)));
    load();
    server.script("GET", kMine, GetParam().answer);
    load();
    EXPECT_EQ(controller.files.size(), 30u);
    EXPECT_TRUE(controller.hasMore.get());
    EXPECT_EQ(bars.messages(), QStringList{u"Dosyalar yüklenemedi."_qs});
    EXPECT_TRUE(bars.entries().front().isError);
    EXPECT_FALSE(controller.isLoading.get());
    // The next page is still the second.
    server.script("GET", kMine, ScriptedResponse::json(200, Json::array()));
    load(false);
    EXPECT_EQ(server.lastRequest().target, "/media/files/my?page=1&size=30");
}

// An error status and a dropped connection reach the controller in different ways, but must end in
// the same state and the same single message.
INSTANTIATE_TEST_SUITE_P(
    , FailedListings,
    ::testing::Values(FailedListingRow{"Refused", ScriptedResponse::json(500, {})},
                      FailedListingRow{"ConnectionDropped", ScriptedResponse::closeConnection()}),
    [](const auto& row) { return row.param.name; });

// The remove flag picks the action: a deletion when true, otherwise a change of visibility to
// PRIVATE. The kept names are those after the action.
struct RowActionRow {
    std::string name;
    bool remove;
    ScriptedResponse answer;
    QStringList kept;
    QString message;
    bool isError;
};

class RowActions : public MediaControllerTest,
                   public ::testing::WithParamInterface<RowActionRow> {};

// Two rows are listed and only f1 is acted on, so b.pdf shows in every case that the other row is
// left alone.
TEST_P(RowActions, ChangeTheListOnlyWhenTheServerAgreedAndSayWhatHappened) {
    const RowActionRow& row = GetParam();
    server.script("GET", kMine,
                  ScriptedResponse::json(200, {fileJson(u"f1"_qs, u"a.pdf"_qs, u"BUSINESS"_qs),
                                               fileJson(u"f2"_qs, u"b.pdf"_qs)}));
    load();
    // Takes a copy, since the action may replace or remove the row in the list it came from.
    const MediaFile file = controller.files.at(0);
    if (row.remove) {
        server.script("DELETE", "/media/files/f1", row.answer);
        runCoroutine(controller.deleteFile(file, context()));
    } else {
        server.script("PATCH", "/media/files/f1/visibility", row.answer);
        runCoroutine(controller.changeVisibility(file, u"PRIVATE"_qs, context()));
    }
    EXPECT_EQ(names(controller), row.kept);
    // Stops the test when there is not exactly one bar, as front() may not be called on an empty
    // list.
    ASSERT_EQ(bars.entries().size(), 1);
    EXPECT_EQ(bars.entries().front().message, row.message);
    EXPECT_EQ(bars.entries().front().isError, row.isError);
}

// The accepted visibility change answers with the new name a2.pdf, which the action never sent.
// Seeing it in the list shows that the row is replaced by the server's answer and not just given
// the new visibility.
INSTANTIATE_TEST_SUITE_P(
    , RowActions,
    ::testing::Values(
        RowActionRow{"Visibility", false,
                     ScriptedResponse::json(200, fileJson(u"f1"_qs, u"a2.pdf"_qs, u"PRIVATE"_qs)),
                     {u"a2.pdf"_qs, u"b.pdf"_qs}, u"Görünürlük güncellendi: Özel"_qs, false},
        RowActionRow{"VisibilityRefused", false, ScriptedResponse::json(403, {}),
                     {u"a.pdf"_qs, u"b.pdf"_qs}, u"Görünürlük güncellenemedi."_qs, true},
        RowActionRow{"VisibilityConnectionLost", false, ScriptedResponse::closeConnection(),
                     {u"a.pdf"_qs, u"b.pdf"_qs}, u"Görünürlük güncellenemedi."_qs, true},
        RowActionRow{"Delete", true, ScriptedResponse::text(204, ""), {u"b.pdf"_qs},
                     u"\"a.pdf\" silindi."_qs, false},
        RowActionRow{"DeleteRefused", true, ScriptedResponse::json(500, {}),
                     {u"a.pdf"_qs, u"b.pdf"_qs}, u"Dosya silinemedi."_qs, true},
        RowActionRow{"DeleteConnectionLost", true, ScriptedResponse::closeConnection(),
                     {u"a.pdf"_qs, u"b.pdf"_qs}, u"Dosya silinemedi."_qs, true}),
    [](const auto& row) { return row.param.name; });

TEST_F(MediaControllerTest, AnActionAnsweredAfterItsScreenClosedChangesNothing) {
    server.script("GET", kMine, ScriptedResponse::json(200, Json::array({fileJson(u"f1"_qs, u"a.pdf"_qs)})));
    load();
    server.script("DELETE", "/media/files/f1", ScriptedResponse::text(204, ""));
    auto* screen = new QWidget(&window);
    // The pointer is made first and the widget deleted after it, so the controller is handed a
    // context that is already null. It must then neither touch the list nor show a message.
    runCoroutine(controller.deleteFile(controller.files.at(0), [&] {
        QPointer<QWidget> closing(screen);
        delete screen;
        return closing;
    }()));
    EXPECT_EQ(names(controller), QStringList{u"a.pdf"_qs});
    EXPECT_TRUE(bars.entries().isEmpty());
}

TEST_F(MediaControllerTest, ADownloadAddressThatCannotBeHadIsToldOnce) {
    server.script("GET", "/media/f1/url", ScriptedResponse::closeConnection());
    // A failure gives no value instead of an exception, so a caller has only to test the result;
    // the message has been shown by then.
    EXPECT_EQ(runCoroutine(controller.getDownloadUrl(u"f1"_qs, context())), std::nullopt);
    EXPECT_EQ(bars.messages(), QStringList{u"İndirme linki alınamadı."_qs});
}

// The list is limited to CORPORATION files of the video group, and the new file is a PRIVATE pdf
// that passes neither filter. It must still come first, so the user sees the upload.
TEST_F(MediaControllerTest, AnUploadedFileGoesOnTopWhateverTheFilters) {
    server.script("GET", "/media/files/corporation/c1",
                  ScriptedResponse::json(200, Json::array({fileJson(u"v"_qs, u"klip.mp4"_qs, u"CORPORATION"_qs)})));
    session.corporationId = u"c1"_qs;
    controller.scope.set(MediaScope::Corporation);
    runCoroutine(controller.setFilter(u"video"_qs, context()));
    QTemporaryDir dir;
    QFile file(dir.filePath(u"fatura.pdf"_qs));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF");
    // Closing writes the buffered bytes to disk before the controller opens the file by its path.
    file.close();
    server.script("POST", "/media/upload/single",
                  ScriptedResponse::json(201, fileJson(u"p"_qs, u"fatura.pdf"_qs)));
    const auto stored = runCoroutine(
        controller.uploadFile(u"fatura.pdf"_qs, file.fileName(), u"PRIVATE"_qs, context()));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(names(controller), (QStringList{u"fatura.pdf"_qs, u"klip.mp4"_qs}));
}

// Pairs a key of the application with the name the request must carry. The key also names the test
// case, so it has to be unique and made of letters, digits and underscores.
struct QualityRow {
    QString key;
    std::string sent;
};

class Qualities : public MediaControllerTest, public ::testing::WithParamInterface<QualityRow> {};

TEST_P(Qualities, AreSentAsTheServerNamesThem) {
    server.script("POST", "/media/downloads",
                  ScriptedResponse::json(200, {{"id", "j1"}, {"url", "https://a.example/x"},
                                               {"status", "QUEUED"}}));
    EXPECT_TRUE(runCoroutine(controller.remoteDownload(std::nullopt, u"https://a.example/x"_qs,
                                                       u"PRIVATE"_qs, GetParam().key, context())));
    const Json body = Json::parse(server.lastRequest().body);
    // A missing key reads as an empty string here, so it fails the comparison instead of throwing.
    EXPECT_EQ(body.value("quality", ""), GetParam().sent);
    EXPECT_EQ(body.value("engine", ""), "AUTO");
    EXPECT_FALSE(body.contains("connections"));
    // Values that were not given are left out of the body altogether; a key holding null would
    // still count as contained.
    EXPECT_FALSE(body.contains("fileName"));
    EXPECT_EQ(bars.messages(),
              QStringList{u"İndirme kuyruğa eklendi. Bitince dosya kütüphanede görünecek."_qs});
    EXPECT_FALSE(controller.isAddingDownload.get());
}

// HIGH, MEDIUM and LOW are translated to Q1080, Q720 and Q480, while BEST and AUDIO_ONLY go out
// unchanged.
INSTANTIATE_TEST_SUITE_P(, Qualities,
                         ::testing::Values(QualityRow{u"BEST"_qs, "BEST"},
                                           QualityRow{u"HIGH"_qs, "Q1080"},
                                           QualityRow{u"MEDIUM"_qs, "Q720"},
                                           QualityRow{u"LOW"_qs, "Q480"},
                                           QualityRow{u"AUDIO_ONLY"_qs, "AUDIO_ONLY"}),
                         [](const auto& row) { return row.param.key.toStdString(); });

// A refusal answers false with a single error bar, and the adding flag is cleared as it is after a
// success.
TEST_F(MediaControllerTest, ARefusedServerDownloadShowsTheServersWordAndAnswersFalse) {
    server.script("POST", "/media/downloads",
                  ScriptedResponse::json(422, {{"message", "Adres indirilemez."}}));
    EXPECT_FALSE(runCoroutine(controller.remoteDownload(u"a"_qs, u"https://a.example/x"_qs,
                                                        u"PRIVATE"_qs, u"HIGH"_qs, context())));
    EXPECT_EQ(bars.messages().size(), 1);
    EXPECT_TRUE(bars.entries().front().isError);
    EXPECT_FALSE(controller.isAddingDownload.get());
}

}  // namespace
