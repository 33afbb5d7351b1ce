// The downloads screen against the test server's download manager, its poll
// driven by a manual clock: tabs, poll intervals, the refresh guard, rows
// kept per job, the result handed back to the library, and its dialogs' flows.

#include "screens/media/download_jobs_screen.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSlider>
#include <QTabBar>
#include <QCheckBox>
#include <QTest>

#include "media_screen_fixture.h"
#include "screens/media/media_library_screen.h"
#include "support/gtest_printers.h"
#include "util/clock.h"
#include "util/clock_timer.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/app_button.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_navigator.h"
#include "widgets/app_page_route.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/glyph_button.h"
#include "widgets/media/add_download_job_dialog.h"
#include "widgets/media/download_job_item.h"
#include "widgets/media/download_settings_dialog.h"

namespace {

// Runs the downloads screen against a test server that keeps the jobs, with time standing still
// until a test moves it. Tests seed or script the server, open the screen, advance the clock to
// fire a poll, and then read the tabs, the rows and the count of listing requests. That count is
// the main evidence: the first load makes it 1, and each poll or refresh that really runs adds
// one. Seeding and scripting therefore have to come before the step that sends the request. Later
// tests go through the navigator and the dialogs to follow a result back to the library or a new
// job to the server.
const std::string kJobsPath = "/media/downloads";
// The clock counts in microseconds.
constexpr int64_t kClockSecond = 1'000'000;

// The numbers agree with each other: two inclusive ranges of 1024 bytes make 2048, and 512 done in
// each makes 1024. The status is passed through as given, so a test can also send it in lower
// case.
Json jobJson(const std::string& id, const std::string& status) {
    return {{"id", id},
            {"url", "https://ornek.com/" + id + ".zip"},
            {"fileName", id + ".zip"},
            {"status", status},
            {"totalBytes", 2048},
            {"downloadedBytes", 1024},
            {"segments", Json::array({{{"index", 0}, {"start", 0}, {"end", 1023}, {"downloaded", 512}},
                                      {{"index", 1}, {"start", 1024}, {"end", 2047}, {"downloaded", 512}}})}};
}

class DownloadJobsScreenTest : public MediaScreenTest {
protected:
    DownloadJobsScreen* open() {
        auto* screen = show(new DownloadJobsScreen);
        // Waits for the first listing to finish, so tests start from a count of one. EXPECT is
        // used because ASSERT cannot leave a function that returns a value.
        EXPECT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
        return screen;
    }

    // Moves the clock by `seconds` and lets the poll it fired finish.
    void advance(double seconds) {
        // Fractions become whole microseconds: 9.9 gives 9,900,000 and 0.1 gives 100,000, which
        // together make exactly ten seconds.
        clock.advance(int64_t(seconds * kClockSecond));
        QCoreApplication::processEvents();
        // A held reply would keep the refresh running until the test releases it, so the wait also
        // ends when one is held.
        waitUntil([&] { return server.heldCount() > 0 || !screenRefreshing(); });
    }

    // Looks the screen up in the window, so it also works when a navigator holds it. No screen
    // counts as not refreshing, which lets waits end.
    bool screenRefreshing() const {
        auto* screen = window.findChild<DownloadJobsScreen*>();
        return screen && screen->isRefreshing();
    }

    size_t listings() const { return server.requestsTo("GET", kJobsPath).size(); }

    static QStringList ids(const QList<DownloadJobItem*>& rows) {
        QStringList shown;
        for (DownloadJobItem* row : rows) {
            shown.append(row->job().id);
        }
        return shown;
    }

    // The scope below is built from this clock, so the clock has to be declared first. Members are
    // torn down in reverse, which also lets it outlive the scope.
    ManualClock clock{DateTime::local(2026, 3, 7, 10).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
};

TEST_F(DownloadJobsScreenTest, AnEmptyListShowsThreeEmptyTabsAndPollsEveryTenSeconds) {
    DownloadJobsScreen* screen = open();
    EXPECT_EQ(screen->tabs()->count(), 3);
    for (auto tab : {DownloadJobsScreen::All, DownloadJobsScreen::Active, DownloadJobsScreen::Finished}) {
        EXPECT_EQ(screen->view(tab), DownloadJobsScreen::View::Empty);
    }
    EXPECT_FALSE(screen->clearButton()->isEnabled());
    // The bulk actions stay available without any job, unlike clearing, which needs a finished
    // one.
    for (AppIconAction* bulk : {screen->pauseAllButton(), screen->resumeAllButton(), screen->downloadAllButton()}) {
        EXPECT_TRUE(bulk->isEnabled());
    }
    EXPECT_EQ(listings(), 1u);
    // Just short of ten seconds nothing may be sent; the last tenth then fires the poll.
    advance(9.9);
    EXPECT_EQ(listings(), 1u);
    advance(0.1);
    EXPECT_EQ(listings(), 2u);
}

// The two lists hold the ids expected on the active and the finished tab, and the interval is in
// seconds.
struct PollIntervalRow {
    std::string name;
    std::vector<std::string> statuses;
    double interval;
    QStringList active;
    QStringList finished;
};

class PollInterval : public DownloadJobsScreenTest, public ::testing::WithParamInterface<PollIntervalRow> {};

TEST_P(PollInterval, PollsOftenOnlyWhileAJobIsInFlight) {
    const PollIntervalRow& row = GetParam();
    std::vector<Json> jobs;
    for (size_t i = 0; i < row.statuses.size(); ++i) {
        // Ids follow the position in the row: the first status belongs to j0, the second to j1.
        jobs.push_back(jobJson("j" + std::to_string(i), row.statuses[i]));
    }
    server.seed(kJobsPath, jobs);
    DownloadJobsScreen* screen = open();
    EXPECT_EQ(ids(screen->rows(DownloadJobsScreen::Active)), row.active);
    EXPECT_EQ(ids(screen->rows(DownloadJobsScreen::Finished)), row.finished);
    EXPECT_EQ(screen->rows(DownloadJobsScreen::All).size(), qsizetype(row.statuses.size()));
    // Stops half a second early to show that the poll does not come too soon, then goes the rest
    // of the way. For an interval of 2 that is 1.5 and then 0.5.
    advance(row.interval - 0.5);
    EXPECT_EQ(listings(), 1u);
    advance(0.5);
    EXPECT_EQ(listings(), 2u);
}

// A paused job sits on the active tab and yet polls at the slow pace, so the tab and the pace
// follow different rules. A single uploading job among finished ones is enough for two seconds.
// Statuses are read in either case, and failed or cancelled jobs count as finished.
INSTANTIATE_TEST_SUITE_P(
    , PollInterval,
    ::testing::Values(PollIntervalRow{"OnlyPaused", {"PAUSED"}, 10, {u"j0"_qs}, {}},
                      PollIntervalRow{"Downloading", {"downloading"}, 2, {u"j0"_qs}, {}},
                      PollIntervalRow{"UploadingBesideFinished", {"completed", "UPLOADING", "error"}, 2,
                              {u"j1"_qs}, {u"j0"_qs, u"j2"_qs}},
                      PollIntervalRow{"OnlyFinished", {"CANCELED", "COMPLETED"}, 10, {}, {u"j0"_qs, u"j1"_qs}}),
    [](const auto& row) { return row.param.name; });

TEST_F(DownloadJobsScreenTest, ATimerFiringDuringARunningRefreshSendsNoSecondListing) {
    server.seed(kJobsPath, {jobJson("j0", "PAUSED")});
    DownloadJobsScreen* screen = open();
    // Scripted after the first load, so the second listing is the one held. Its body reports the
    // job as downloading, which decides the pace checked at the end.
    server.script("GET", kJobsPath, ScriptedResponse::held(ScriptedResponse::json(200, Json::array({jobJson("j0", "DOWNLOADING")}))));
    screen->refresh();  // as an action's refresh
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    clock.advance(10 * kClockSecond);  // the pending poll fires meanwhile
    QCoreApplication::processEvents();
    // One listing from opening and one from the held refresh. The poll that came due in between
    // must add none, even after the reply is released.
    EXPECT_EQ(listings(), 2u);
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return !screen->isRefreshing(); }));
    EXPECT_EQ(listings(), 2u);
    // The refresh that ran arms the next poll, at the in-flight pace.
    EXPECT_TRUE(screen->pollTimer()->isActive());
    EXPECT_EQ(screen->pollTimer()->interval(), DownloadJobsScreen::kBusyPoll);
}

TEST_F(DownloadJobsScreenTest, RowsAreKeptPerJobAcrossPolls) {
    server.seed(kJobsPath, {jobJson("a", "DOWNLOADING"), jobJson("b", "QUEUED")});
    DownloadJobsScreen* screen = open();
    DownloadJobItem* a = screen->rows(DownloadJobsScreen::All).at(0);
    // Whether a row is expanded is known to the row widget and not to the server, so it would be
    // lost if polls rebuilt the rows.
    a->toggleExpanded();
    Json later = jobJson("a", "DOWNLOADING");
    later["downloadedBytes"] = 2000;
    // The new list drops b, puts c first and moves a to second place, so one poll covers removal,
    // insertion and reordering.
    server.seed(kJobsPath, {jobJson("c", "QUEUED"), later});
    // Two seconds suffice because a is downloading.
    advance(2);
    const QList<DownloadJobItem*> rows = screen->rows(DownloadJobsScreen::All);
    EXPECT_EQ(ids(rows), (QStringList{u"c"_qs, u"a"_qs}));
    // Compares the pointers: the same widget has moved, still expanded, and has taken the new byte
    // count.
    EXPECT_EQ(rows.at(1), a);
    EXPECT_TRUE(a->isExpanded());
    EXPECT_EQ(a->job().downloadedBytes, 2000);
}

TEST_F(DownloadJobsScreenTest, OnlyTheFirstFailedLoadIsReportedAndALaterOneKeepsTheList) {
    // Scripted before opening, so it meets the first load. Later requests fall back to the seeded
    // list.
    server.script("GET", kJobsPath, ScriptedResponse::json(500, {}));
    DownloadJobsScreen* screen = open();
    EXPECT_EQ(bars().size(), 1);
    EXPECT_EQ(screen->view(DownloadJobsScreen::All), DownloadJobsScreen::View::Empty);
    server.seed(kJobsPath, {jobJson("a", "PAUSED")});
    // Polling goes on after the failure, at the slow pace of an empty list.
    advance(10);
    EXPECT_EQ(ids(screen->rows(DownloadJobsScreen::All)), QStringList{u"a"_qs});
    server.script("GET", kJobsPath, ScriptedResponse::json(500, {}));
    advance(10);
    EXPECT_EQ(listings(), 3u);
    // The one bar is still the one from the first load; the failed poll added none and left the
    // row in place.
    EXPECT_EQ(bars().size(), 1);
    EXPECT_EQ(ids(screen->rows(DownloadJobsScreen::All)), QStringList{u"a"_qs});
}

// The job is seen in the first status on opening and in the later one after a poll; the result is
// what the page answers when it closes.
struct BackResultRow {
    std::string name;
    std::string first;
    std::string later;
    bool result;
};

class BackResult : public DownloadJobsScreenTest, public ::testing::WithParamInterface<BackResultRow> {};

TEST_P(BackResult, BackAnswersWhetherAFinishedDownloadWasSeen) {
    const BackResultRow& row = GetParam();
    server.seed(kJobsPath, {jobJson("a", row.first)});
    // A plain widget serves as the root page, so a depth of 1 later means that the downloads page
    // is gone.
    AppNavigator* navigator = show(new AppNavigator(new QWidget));
    std::optional<QVariant> answer;
    // Navigator and target are passed as parameters because a coroutine copies those into its
    // frame, while captures would stay in the lambda object.
    auto pushed = [](AppNavigator* nav, std::optional<QVariant>* into) -> QCoro::Task<> {
        *into = co_await nav->push(new AppPageRoute(new DownloadJobsScreen));
    };
    // The push stays suspended until the page closes, so the answer is empty until the back button
    // has been used.
    QCoro::Task<> running = pushed(navigator, &answer);
    auto* screen = qobject_cast<DownloadJobsScreen*>(navigator->currentPage());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    server.seed(kJobsPath, {jobJson("a", row.later)});
    // Ten seconds cover both paces, so the later status is loaded whichever one the first status
    // brought about.
    advance(10);
    auto* scaffold = screen->findChild<AppScreenScaffold*>();
    ASSERT_NE(scaffold, nullptr);
    QTest::mouseClick(scaffold->leadingButton(), Qt::LeftButton);
    EXPECT_EQ(navigator->depth(), 1);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, QVariant(row.result));
}

// The second row ends with no completed job in the list and still answers true: the screen
// remembers having seen one and does not judge by the current list.
INSTANTIATE_TEST_SUITE_P(
    , BackResult,
    ::testing::Values(BackResultRow{"TurnsCompleted", "DOWNLOADING", "COMPLETED", true},
                      BackResultRow{"CompletedFromTheStartThenRemoved", "COMPLETED", "ERROR", true},
                      BackResultRow{"NeverCompleted", "PAUSED", "CANCELED", false}),
    [](const auto& row) { return row.param.name; });

TEST_F(DownloadJobsScreenTest, TheLibraryReloadsWhenTheDownloadsPageClosesWithAFinishedJob) {
    server.seed("/media/files/my", {mediaFileJson(u"m1"_qs, u"a.pdf"_qs)});
    server.seed(kJobsPath, {jobJson("a", "COMPLETED")});
    auto* library = new MediaLibraryScreen;
    AppNavigator* navigator = show(new AppNavigator(library));
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("GET", "/media/files/my").size() == 1 && !controller.isLoading.get(); }));
    library->downloadsButton()->click();
    // Filled inside the wait below, because the page appears some time after the click. It has to
    // be both current and loaded before its rows can be used.
    DownloadJobsScreen* screen = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        screen = qobject_cast<DownloadJobsScreen*>(navigator->currentPage());
        return screen && !screen->isLoading();
    }));
    screen->rows(DownloadJobsScreen::All).at(0)->choose(u"library"_qs);
    // A second listing request shows that the library acted on the page's answer.
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("GET", "/media/files/my").size() == 2; }));
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(DownloadJobsScreenTest, ClearingAsksFirstAndADeclineSendsNothing) {
    server.seed(kJobsPath, {jobJson("a", "COMPLETED"), jobJson("b", "ERROR")});
    DownloadJobsScreen* screen = open();
    ASSERT_TRUE(screen->clearButton()->isEnabled());
    screen->clearButton()->click();
    auto* dialog = waitForDialog<ConfirmDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->cancelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return topDialogOf<ConfirmDialog>(window) == nullptr; }));
    // Gives a request sent by mistake the chance to go out before the count of zero is trusted.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestsTo("DELETE", kJobsPath).size(), 0u);
    EXPECT_EQ(listings(), 1u);

    screen->clearButton()->click();
    dialog = waitForDialog<ConfirmDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->confirmButton()->click();
    // A refresh follows the deletion. Both jobs were finished, one completed and one failed, so
    // nothing is left and the button turns itself off.
    ASSERT_TRUE(waitUntil([&] { return listings() == 2 && !screen->isRefreshing(); }));
    EXPECT_EQ(server.requestsTo("DELETE", kJobsPath).size(), 1u);
    EXPECT_EQ(screen->view(DownloadJobsScreen::All), DownloadJobsScreen::View::Empty);
    EXPECT_FALSE(screen->clearButton()->isEnabled());
}

TEST_F(DownloadJobsScreenTest, AFailedActionSaysSoAndRefreshesAllTheSame) {
    server.seed(kJobsPath, {jobJson("a", "DOWNLOADING")});
    DownloadJobsScreen* screen = open();
    // The scripted conflict answers one request. The second pause below reaches the server's own
    // job list, which is why it succeeds.
    server.script("POST", "/media/downloads/a/pause", ScriptedResponse::json(409, {}));
    screen->rows(DownloadJobsScreen::All).at(0)->choose(u"pause"_qs);
    // The listing is asked for again although the action failed, so the rows show the server's
    // state either way.
    ASSERT_TRUE(waitUntil([&] { return listings() == 2 && !screen->isRefreshing(); }));
    EXPECT_EQ(bars(), QStringList{u"!Bu kayıt zaten mevcut veya çakışma oluştu."_qs});
    screen->rows(DownloadJobsScreen::All).at(0)->choose(u"pause"_qs);
    ASSERT_TRUE(waitUntil([&] { return listings() == 3 && !screen->isRefreshing(); }));
    EXPECT_EQ(screen->jobs().at(0).status, DownloadJobStatus::Paused);
}

TEST_F(DownloadJobsScreenTest, AFailedSettingsRequestOpensNeitherDialog) {
    DownloadJobsScreen* screen = open();
    // The last argument makes the failure answer twice, once for each dialog that asks for the
    // settings before opening.
    server.script("GET", "/media/downloads/settings", ScriptedResponse::json(500, {}), 2);
    runCoroutine(screen->addDownload());
    EXPECT_EQ(bars().size(), 1);
    clearSnackBars(&window);
    runCoroutine(screen->showSettings());
    EXPECT_EQ(bars().size(), 1);
    // Each failure ends in a message, and no dialog is left on the host.
    EXPECT_EQ(DialogHost::of(&window)->top(), nullptr);
    EXPECT_EQ(server.requestsTo("POST", kJobsPath).size(), 0u);
}

TEST_F(DownloadJobsScreenTest, ACancelledAddDialogSendsNothing) {
    DownloadJobsScreen* screen = open();
    screen->addButton()->click();
    auto* dialog = waitForDialog<AddDownloadJobDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->dismiss();
    ASSERT_TRUE(waitUntil([&] { return DialogHost::of(&window)->top() == nullptr; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestsTo("POST", kJobsPath).size(), 0u);
    // Closing without a result does not even refresh the list.
    EXPECT_EQ(listings(), 1u);
}

// A connections value of 0 means the slider is left where the settings put it. The body is the
// exact JSON text expected, including the order of its fields.
struct AddFlowRow {
    std::string name;
    QString address;
    bool forced;
    int connections;
    std::string body;
};

class AddFlow : public DownloadJobsScreenTest, public ::testing::WithParamInterface<AddFlowRow> {};

TEST_P(AddFlow, SendsWhatTheDialogGatheredAndShowsTheNewJob) {
    const AddFlowRow& row = GetParam();
    server.seed("/media/downloads/settings",
                {{{"id", "current"}, {"settings", {{"connectionsPerDownload", 4}}}, {"canEdit", true},
                  {"qualities", Json::array({{{"key", "Q720"}, {"label", "720p"}},
                                             {{"key", "BEST"}, {"label", "En iyi"}}})}}});
    DownloadJobsScreen* screen = open();
    screen->addButton()->click();
    auto* dialog = waitForDialog<AddDownloadJobDialog>();
    ASSERT_NE(dialog, nullptr);
    // The box is set before the address is typed, so the typing already happens in the mode under
    // test.
    dialog->forceBox()->setChecked(row.forced);
    dialog->addressField()->lineEdit()->setFocus();
    QTest::keyClicks(dialog->addressField()->lineEdit(), row.address);
    if (row.connections > 0) {
        dialog->connectionsSlider()->setValue(row.connections);
    }
    // Return in the address field submits the dialog, with no click on a button.
    QTest::keyClick(dialog->addressField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return listings() == 2 && !screen->isRefreshing(); }));
    ASSERT_EQ(server.requestsTo("POST", kJobsPath).size(), 1u);
    EXPECT_EQ(server.requestsTo("POST", kJobsPath).front().body, row.body);
    EXPECT_EQ(screen->rows(DownloadJobsScreen::All).size(), 1);
}

// The direct file gets a trimmed address, the decoded name and the slider's 7. Both video rows
// keep the 4 from the settings and send a quality but no file name, even though "klip.mp4" could
// have been guessed. Ticking the box changes the engine to YTDLP, while a recognised address stays
// on AUTO.
INSTANTIATE_TEST_SUITE_P(
    , AddFlow,
    ::testing::Values(
        AddFlowRow{"Direct", u" https://ornek.com/d/Rapor%202025.zip "_qs, false, 7,
               R"({"url":"https://ornek.com/d/Rapor%202025.zip","visibility":"PRIVATE","engine":"AUTO","connections":7,"fileName":"Rapor 2025.zip"})"},
        AddFlowRow{"RecognisedVideo", u"https://m.youtube.com/watch?v=abc"_qs, false, 0,
               R"({"url":"https://m.youtube.com/watch?v=abc","visibility":"PRIVATE","engine":"AUTO","connections":4,"quality":"BEST"})"},
        AddFlowRow{"Ticked", u"https://ornek.com/klip.mp4"_qs, true, 0,
               R"({"url":"https://ornek.com/klip.mp4","visibility":"PRIVATE","engine":"YTDLP","connections":4,"quality":"BEST"})"}),
    [](const auto& row) { return row.param.name; });

}  // namespace
