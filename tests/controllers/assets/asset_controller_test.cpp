// The asset controller against the test application server with real boxes:
// the page's list request, the owner of new records, and how a workbook
// import is told.

#include "controllers/assets/asset_controller.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "support/snack_bar_recorder.h"
#include "util/timeouts.h"
#include "widgets/alert_dialog.h"
#include "widgets/elided_label.h"

namespace {

// Drives a real controller and service against a scripted server, then reads the outcome in three
// places: the requests the server recorded, the messages the bar recorder saw on the window, and
// the controller's own flags. SetUp signs in first, because the expected bodies take business b1
// and corporation c1 from the session. Import tests script the answer before the import starts and
// wait for the list reload separately, since it may still be running when the import task ends.
// Members are built in declaration order, so the window outlives the recorder that points at it.
class AssetControllerTest : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        window.resize(800, 600);
        window.show();
    }

    QString journal() const { return businessBox("sync_journal"); }
    // A workbook file of the test's folder; empty when it could not be written.
    QString workbook(const QString& name, const QByteArray& content) {
        QFile file(m_files.filePath(name));
        // A short write counts as a failure too. Empty content passes, since 0 bytes written
        // equals a size of 0, so a test can ask for an empty workbook and still get a path.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            return QString();
        }
        // The QFile closes as it leaves scope, which flushes the bytes to disk before the caller
        // hands the path to the controller.
        return file.fileName();
    }

    QWidget window;
    SnackBarRecorder bars{&window};
    AssetService service;
    AssetController controller{service};

private:
    QTemporaryDir m_files;
};

struct AssetListCase {
    const char* name;
    const char* status;
    bool withBusiness;
    // JSON text of the expected filter array. It is parsed before comparing, so line breaks do not
    // matter but the order of the filters does.
    const char* filters;
};

class AssetListRequest : public AssetControllerTest,
                         public ::testing::WithParamInterface<AssetListCase> {};

TEST_P(AssetListRequest, AsksForTheActiveAssetsByName) {
    const AssetListCase& c = GetParam();
    // Cleared before the load because the business filter comes from the session; without a
    // business the filter is left out altogether, not sent empty.
    if (!c.withBusiness) {
        session.businessId.reset();
    }
    controller.statusFilter.set(QString::fromUtf8(c.status));
    runCoroutine(controller.grid(nullptr));
    EXPECT_EQ(server.lastRequest().target, "/asset/grid");
    Json expected{{"filters", Json::parse(c.filters)},
                  {"page", 0},
                  {"pageSize", 100},
                  {"sortField", "name"},
                  {"sortOrder", 1}};
    EXPECT_EQ(server.lastRequest().json(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    AssetController, AssetListRequest,
    ::testing::Values(
        AssetListCase{"AllStatuses", "ALL", true,
                      R"([{"propertyName":"passive","filterType":"equal","filterValue":[false]},
                          {"propertyName":"businessId","filterType":"equal","filterValue":["b1"]}])"},
        AssetListCase{"OneStatus", "HAS_FAILURE", true,
                      R"([{"propertyName":"passive","filterType":"equal","filterValue":[false]},
                          {"propertyName":"businessId","filterType":"equal","filterValue":["b1"]},
                          {"propertyName":"status","filterType":"equal","filterValue":["HAS_FAILURE"]}])"},
        AssetListCase{"NoBusiness", "ALL", false,
                      R"([{"propertyName":"passive","filterType":"equal","filterValue":[false]}])"}),
    [](const auto& param) { return std::string(param.param.name); });

// The record starts with the opposite of what must be sent, passive and owned by b2, so a save
// that merely passed the fields through would fail here.
TEST_F(AssetControllerTest, ANewAssetIsSavedActiveForTheSelectedBusiness) {
    Asset made = Asset::create({.name = u"Matkap"_qs});
    made.passive = true;
    made.businessId = u"b2"_qs;
    ASSERT_TRUE(runCoroutine(controller.saveRecord(made)));
    const Json sent = server.requestsTo("POST", "/asset").at(0).json();
    EXPECT_EQ(sent["passive"], false);
    EXPECT_EQ(sent["corporationId"], "c1");
    EXPECT_EQ(sent["businessId"], "b1");
}

struct AssetImportCase {
    const char* name;
    Json answer;
    QString message;
    bool isError;
    QString dialogText;  // empty: no dialog
};

class AssetImportOutcomes : public AssetControllerTest,
                            public ::testing::WithParamInterface<AssetImportCase> {};

TEST_P(AssetImportOutcomes, AreToldAndTheListReloads) {
    const AssetImportCase& c = GetParam();
    const QString path = workbook(u"envanter.xlsx"_qs, "PK");
    ASSERT_FALSE(path.isEmpty());
    server.script("POST", "/asset/import-from-excel", ScriptedResponse::json(200, c.answer));

    // Started but not awaited: a QCoro task runs at once up to its first suspension, so the flag
    // and the dialog can be checked while the import is still under way.
    auto import = controller.importExcel(path, u"envanter.xlsx"_qs, &window);
    EXPECT_TRUE(controller.isImporting());
    // The dialog is answered before the task is awaited; an import that waits for it to close
    // would otherwise have nobody to press the button.
    if (!c.dialogText.isEmpty()) {
        AlertDialog* dialog = waitForDialogOn<AlertDialog>(window);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->titleLabel()->text(), u"Atlanan Satırlar"_qs);
        auto* list = dialog->findChild<QListView*>(u"problemList"_qs);
        ASSERT_TRUE(list);
        QStringList rows;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            rows.append(list->model()->index(row, 0).data().toString());
        }
        EXPECT_EQ(rows.join(u'\n'), c.dialogText);
        auto* close = dialog->findChild<QPushButton*>(u"problemListClose"_qs);
        ASSERT_TRUE(close);
        EXPECT_EQ(close->text(), u"Kapat"_qs);
        close->click();
    }
    runCoroutine(std::move(import));
    EXPECT_FALSE(controller.isImporting());
    EXPECT_EQ(topDialogOf<AlertDialog>(window), nullptr);
    ASSERT_EQ(bars.entries().size(), 1);
    EXPECT_EQ(bars.entries().front().message, c.message);
    EXPECT_EQ(bars.entries().front().isError, c.isError);
    // The reload is not part of the awaited task. Waiting for exactly one list request and an idle
    // controller also keeps the load from outliving the fixture.
    EXPECT_TRUE(waitUntil([&] {
        return server.requestsTo("POST", "/asset/grid").size() == 1 && !controller.isLoading();
    }));
}

// The skipped part of the message appears just when something was skipped: 0 and 3 give both
// counts, 5 and 0 the accepted count alone. Rows skipped with none accepted are told as an error;
// 0 and 0 are not.
INSTANTIATE_TEST_SUITE_P(
    AssetController, AssetImportOutcomes,
    ::testing::Values(
        AssetImportCase{"NothingAcceptedSomeSkipped",
                   Json{{"accepted", 0}, {"skipped", 3}, {"errors", {"Satır 2", "Satır 5", "Satır 9"}}},
                   u"0 satır kabul edildi (arka planda kaydediliyor), 3 satır atlandı."_qs, true,
                   u"Satır 2\nSatır 5\nSatır 9"_qs},
        AssetImportCase{"AllAccepted", Json{{"accepted", 5}, {"skipped", 0}},
                   u"5 satır kabul edildi (arka planda kaydediliyor)."_qs, false, {}},
        AssetImportCase{"NothingAtAll", Json{{"accepted", 0}, {"skipped", 0}},
                   u"0 satır kabul edildi (arka planda kaydediliyor)."_qs, false, {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AssetControllerTest, AnImportTheServerAnswersAfterTheInactivityLimitIsToldAsDone) {
    const QString path = workbook(u"envanter.xlsx"_qs, "PK");
    ASSERT_FALSE(path.isEmpty());
    ScopedTimeouts quick(Timeouts{.mediaInactivity = kShortTimeout});
    // The server reads the rows for four limits before it answers.
    ScriptedResponse slowAnswer = ScriptedResponse::json(200, Json{{"accepted", 7}});
    // Four limits of silence: if waiting for the answer counted as inactivity, the upload would be
    // cut off long before the reply.
    slowAnswer.delay = 4 * kShortTimeout;
    server.script("POST", "/asset/import-from-excel", slowAnswer);

    runCoroutine(controller.importExcel(path, u"envanter.xlsx"_qs, &window));
    // The answer has no skipped key, and the message reads as if it were 0.
    EXPECT_EQ(bars.messages(), QStringList{u"7 satır kabul edildi (arka planda kaydediliyor)."_qs});
    EXPECT_FALSE(controller.isImporting());
    EXPECT_TRUE(waitUntil([&] {
        return server.requestsTo("POST", "/asset/grid").size() == 1 && !controller.isLoading();
    }));
}

// Two kinds of failure are told apart: a 400 with a message shows the server's own words, while a
// 200 whose body is not JSON shows the controller's general text.
TEST_F(AssetControllerTest, AFailedImportIsToldAndNeverJournaled) {
    const QString path = workbook(u"e.xlsx"_qs, "");
    ASSERT_FALSE(path.isEmpty());
    server.script("POST", "/asset/import-from-excel",
                  ScriptedResponse::json(400, Json{{"message", "Sütunlar eksik"}}));
    runCoroutine(controller.importExcel(path, u"e.xlsx"_qs, &window));
    server.script("POST", "/asset/import-from-excel", ScriptedResponse::text(200, "<html>"));
    runCoroutine(controller.importExcel(path, u"e.xlsx"_qs, &window));
    EXPECT_EQ(bars.messages(),
              (QStringList{u"Sütunlar eksik"_qs, u"Yükleme sırasında bir hata oluştu."_qs}));
    EXPECT_FALSE(controller.isImporting());
    // A failed import leaves no command in the journal and starts no reload of the list.
    EXPECT_TRUE(commands(journal()).empty());
    EXPECT_TRUE(server.requestsTo("POST", "/asset/grid").empty());
}

// The server stops after sign-in, so the session is in place and the lookup fails on the
// connection alone; the caller gets an empty result and the user sees no bar.
TEST_F(AssetControllerTest, TheLookupOfflineGivesNothingWithoutAMessage) {
    server.stop();
    EXPECT_FALSE(runCoroutine(controller.findByBarcode(u"DMB-1"_qs)));
    EXPECT_TRUE(bars.messages().isEmpty());
}

}  // namespace
