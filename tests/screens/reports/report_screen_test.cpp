// The report library against the test server: what each right shows, the
// forms, the definition detail with generation and schedules, and the run log.

#include "screens/reports/report_screen.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QPointer>
#include <QScrollArea>
#include <QTabBar>
#include <QTemporaryDir>

#include "controllers/reports/report_definition_controller.h"
#include "controllers/reports/report_execution_log_controller.h"
#include "controllers/reports/report_folder_controller.h"
#include "controllers/reports/report_schedule_controller.h"
#include "platform/qsettings_preferences.h"
#include "services/core/auth_service.h"
#include "services/reports/report_definition_service.h"
#include "services/reports/report_execution_log_service.h"
#include "services/reports/report_folder_service.h"
#include "services/reports/report_schedule_service.h"
#include "support/background_work.h"
#include "support/gtest_printers.h"
#include "support/in_view.h"
#include "support/offline_fixture.h"
#include "support/recording_file_dialogs.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "support/scroll_to_end.h"
#include "support/snack_bar_recorder.h"
#include "support/teardown_turns.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/animations/animation_time_scale.h"
#include "widgets/animations/screen_switcher.h"
#include "widgets/app_button.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_tag_badge.h"
#include "widgets/elided_label.h"
#include "widgets/gradual_teardown.h"
#include "widgets/reports/report_definition_detail.h"
#include "widgets/reports/report_folder_browser.h"
#include "widgets/reports/report_generate_dialog.h"
#include "widgets/reports/report_log_tab.h"
#include "widgets/reports/report_schedule_section.h"
#include "widgets/staged_build.h"
#include "widgets/text_controller.h"

namespace {

// The sign-ins that grant() can produce. Viewer and FolderAdmin hold their right on folder F1
// alone, so F2 serves as the folder they have no right on; GlobalAdmin comes from a role, not a
// group.
enum class ReportRight { Viewer, FolderAdmin, GlobalAdmin };

// Owns the real services and controllers the screen works with, so a test can drive the widgets
// and then look at both the controller lists and the requests the server got. Members are built in
// declaration order and later ones take earlier ones by reference, so moving a declaration can
// break the chain.
class ReportScreenTest : public OfflineFixture {
protected:
    // Runs after the members are built, so the registry overrides are already in place. The seeds
    // hang together: F1 holds D1, and D1 has the schedule S1. A test that needs other rows seeds
    // that path again before it opens a screen.
    ReportScreenTest() {
        // The scale is static and outlives the fixture, which is why the destructor sets it back
        // to 1.0 for the tests that follow.
        AnimationTimeScale::set(0);
        signIn();
        grant(ReportRight::GlobalAdmin);
        window.resize(1200, 900);
        window.show();
        server.seedAll(Json::parse(R"({
          "/report-folder": [
            {"id":"F1","passive":false,"name":"Satış","description":"Aylık satış raporları"},
            {"id":"F2","passive":false,"name":"Finans"}
          ],
          "/report-definition": [
            {"id":"D1","passive":false,"title":"a/b:c?","folderId":"F1","defaultLocale":"tr",
             "jrxmlContent":"<r><parameter name=\"q\"/></r>"}
          ],
          "/report-schedule": [
            {"id":"S1","passive":false,"reportDefinitionId":"D1","cronExpression":"0 0 8 * * MON",
             "targetFormat":"PDF"}
          ],
          "/report-execution-log": []
        })"));
    }
    ~ReportScreenTest() override {
        window.hide();
        AnimationTimeScale::set(1.0);
    }

    // Replaces the rights held so far rather than adding to them. The groups go both to the auth
    // service and into the session's permissions, so the two must be set together or they would
    // tell different stories. GlobalAdmin has no groups at all, just the "admin" role.
    void grant(ReportRight right) {
        QStringList groups;
        if (right == ReportRight::Viewer) {
            groups << u"/REPORTFOLDER_F1/Viewer"_qs;
        } else if (right == ReportRight::FolderAdmin) {
            groups << u"/REPORTFOLDER_F1/Admin"_qs;
        }
        auth.groups.set(std::vector<QString>(groups.begin(), groups.end()));
        session.currentPermissions = UserPermissions::fromClaims(
            groups, right == ReportRight::GlobalAdmin ? QStringList{u"admin"_qs} : QStringList{});
    }

    // Fits a root of exactly two folders, the seeded F1 and F2; with other folder seeds use
    // openWithFolders(). A failed wait is recorded but the screen is still returned, so the test
    // goes on.
    ReportScreen* open() {
        auto* screen = showFilling(window, new ReportScreen);
        EXPECT_TRUE(waitUntil([screen] { return screen->browser()->cards().size() == 2; }));
        return screen;
    }

    // Searches the cards shown at this moment, folders and definitions alike, and gives the first
    // with that title or null. Null is a normal answer: tests poll this both for a card to appear
    // and for one to vanish.
    ReportLibraryCard* cardOf(ReportScreen* screen, const QString& title) {
        for (ReportLibraryCard* card : screen->browser()->cards()) {
            if (card->title() == title) {
                return card;
            }
        }
        return nullptr;
    }

    // Enters F1 and waits for its definition.
    void enterSales(ReportScreen* screen) {
        ReportLibraryCard* sales = cardOf(screen, u"Satış"_qs);
        // A failed ASSERT leaves this helper but not the test that called it, and it compiles here
        // because the helper returns void.
        ASSERT_NE(sales, nullptr);
        sales->open();
        ASSERT_TRUE(waitUntil([&] { return cardOf(screen, u"a/b:c?"_qs) != nullptr; }));
    }

    // Enters F1 first if D1's card is not in view, so it works from the root as well as from
    // inside the folder. The result is null if the detail never came, so callers assert on it
    // before use.
    ReportDefinitionDetail* openDefinition(ReportScreen* screen) {
        if (!cardOf(screen, u"a/b:c?"_qs)) {
            enterSales(screen);
        }
        cardOf(screen, u"a/b:c?"_qs)->open();
        EXPECT_TRUE(waitUntil([&] {
            // The null check must come first, since the detail does not exist until the click is
            // handled. Waiting for an idle controller and for S1's tile lets callers use
            // tiles().first() and count requests from a settled state.
            return screen->detail() && !schedules.isLoading() &&
                   screen->detail()->scheduleSection()->tiles().size() == 1;
        }));
        return screen->detail();
    }

    // Folders "Klasör 01" .. at the root, seeded in reverse name order.
    void seedFolders(int count) {
        // The rows run from the highest number down, so a list shown in rising order can't merely
        // be echoing the server's order.
        std::vector<Json> rows;
        for (int i = count; i >= 1; --i) {
            // The leading zero makes text order match number order: "02" sorts before "10", where
            // a bare "2" would sort after it. This holds up to 99 folders.
            const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
            rows.push_back(Json{{"id", "G" + number}, {"passive", false},
                                {"name", "Klasör " + number}});
        }
        // Takes the place of F1 and F2, so the root then holds just the numbered folders.
        server.seed("/report-folder", rows);
    }

    // The screen once all `count` folder cards are built; none if they never are.
    ReportScreen* openWithFolders(int count) {
        seedFolders(count);
        auto* screen = showFilling(window, new ReportScreen);
        const bool built = waitUntil([&] {
            // Done again at each check, because the list grows by slices and its end moves with
            // them.
            scrollToEnd(screen, u"reportLibraryList"_qs);
            return screen->browser()->cards().size() == count;
        });
        // Background work is waited for only if the cards came; either failure gives null, which
        // callers assert on.
        return built && waitForBackgroundWork() ? screen : nullptr;
    }

    // Titles in the order shown, so comparing with a list checks the order as well as the content.
    static QStringList cardTitles(ReportFolderBrowser* browser) {
        QStringList titles;
        for (ReportLibraryCard* card : browser->cards()) {
            titles << card->title();
        }
        return titles;
    }

    // Counts from the start of the test, loads made while opening included. To measure one action,
    // take the count before it and compare.
    size_t requestsTo(const std::string& method, const std::string& path) const {
        return server.requestsTo(method, path).size();
    }

    // Must stay above the preferences, whose file path is taken from it.
    QTemporaryDir prefsFolder;
    QSettingsPreferences preferences{prefsFolder.filePath(u"prefs.ini"_qs)};
    AuthService auth{secureStore, preferences};
    Registry::ScopedOverride<AuthService> authOverride{auth};
    QWidget window;
    // Takes the window's address, so the window is declared before it.
    SnackBarRecorder bars{&window};
    RecordingFileDialogs fileDialogs;
    Registry::ScopedOverride<FileDialogs> dialogsOverride{fileDialogs};
    ReportFolderService folderService;
    ReportDefinitionService definitionService;
    ReportScheduleService scheduleService;
    ReportExecutionLogService logService;
    ReportFolderController folders{folderService};
    ReportDefinitionController definitions{definitionService};
    ReportScheduleController schedules{scheduleService};
    ReportExecutionLogController logs{logService};
    // The screen is created without arguments and finds its controllers through the registry.
    // These overrides make it use the fixture's own, which is why tests can read `folders`,
    // `schedules` and `logs` directly.
    Registry::ScopedOverride<ReportFolderController> foldersOverride{folders};
    Registry::ScopedOverride<ReportDefinitionController> definitionsOverride{definitions};
    Registry::ScopedOverride<ReportScheduleController> schedulesOverride{schedules};
    Registry::ScopedOverride<ReportExecutionLogController> logsOverride{logs};
};

// What a right should show. The flags say whether a button exists at all, since the widgets give
// null for an action that isn't allowed. FolderAdmin, for instance, has no new-folder button at
// the root but has the other three inside its own folder.
struct ReportRightsRow {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    std::string name;
    ReportRight right;
    bool newFolder;
    bool folderActions;  // edit and delete on the F1 card
    bool newDefinition;  // inside F1, and delete on its definition
    bool editDefinition;
};

// Adds the parameter through the interface class because the fixture already brings the test base;
// TestWithParam would bring a second one.
class ReportRights : public ReportScreenTest,
                     public ::testing::WithParamInterface<ReportRightsRow> {};

// Goes down one level at a time, from the root to F1 to D1's detail, and checks the buttons at
// each level before leaving it.
TEST_P(ReportRights, ShowOnlyTheActionsTheRoleAllows) {
    const ReportRightsRow& row = GetParam();
    // Comes before open(), so the screen is built with the row's right and not with the
    // constructor's GlobalAdmin.
    grant(row.right);
    ReportScreen* screen = open();
    ReportFolderBrowser* browser = screen->browser();
    EXPECT_EQ(browser->crumbs(), QStringList{u"Kök"_qs});
    EXPECT_EQ(browser->titleText(), u"Rapor Klasörleri"_qs);
    EXPECT_EQ(browser->newDefinitionButton(), nullptr);  // never at the root
    EXPECT_EQ(browser->newFolderButton() != nullptr, row.newFolder);
    ReportLibraryCard* sales = cardOf(screen, u"Satış"_qs);
    EXPECT_EQ(sales->editButton() != nullptr, row.folderActions);
    EXPECT_EQ(sales->deleteButton() != nullptr, row.folderActions);
    // F2 is compared with the right itself, not with folderActions: a FolderAdmin has that flag
    // set for F1 yet must get no edit button here.
    EXPECT_EQ(cardOf(screen, u"Finans"_qs)->editButton() != nullptr,
              row.right == ReportRight::GlobalAdmin);

    enterSales(screen);
    EXPECT_EQ(browser->crumbs(), (QStringList{u"Kök"_qs, u"Satış"_qs}));
    EXPECT_EQ(browser->newDefinitionButton() != nullptr, row.newDefinition);
    EXPECT_EQ(cardOf(screen, u"a/b:c?"_qs)->deleteButton() != nullptr, row.newDefinition);

    ReportDefinitionDetail* detail = openDefinition(screen);
    ASSERT_NE(detail, nullptr);
    EXPECT_NE(detail->generateButton(), nullptr);
    EXPECT_EQ(detail->editButton() != nullptr, row.editDefinition);
    ReportScheduleSection* section = detail->scheduleSection();
    EXPECT_NE(section->newButton(), nullptr);  // any role manages schedules
    EXPECT_NE(section->tiles().first()->editButton(), nullptr);
    EXPECT_NE(section->tiles().first()->deleteButton(), nullptr);
    auto* cron = section->tiles().first()->findChild<ElidedLabel*>(u"reportScheduleCron"_qs);
    ASSERT_NE(cron, nullptr);
    // The expression starts with seconds: second 0, minute 0, hour 8, any day, any month, Monday.
    // It is shown in words with the raw text kept in brackets.
    EXPECT_EQ(cron->text(), u"Her Pazartesi 08:00 (0 0 8 * * MON)"_qs);
}

// With the empty prefix and the naming function, a case ends in the right's name, such as
// ".../Viewer", instead of an index.
INSTANTIATE_TEST_SUITE_P(
    , ReportRights,
    ::testing::Values(ReportRightsRow{"Viewer", ReportRight::Viewer, false, false, false, false},
                      ReportRightsRow{"FolderAdmin", ReportRight::FolderAdmin, false, true, true,
                                      true},
                      ReportRightsRow{"GlobalAdmin", ReportRight::GlobalAdmin, true, true, true,
                                      true}),
    [](const auto& row) { return row.param.name; });

TEST_F(ReportScreenTest, ABlankFolderNameIsRefusedAndABlankLocaleSavesTurkish) {
    ReportScreen* screen = open();
    ReportFolderBrowser* browser = screen->browser();
    // No folder is passed, so the form is for a new one and saving it would be a POST.
    browser->openFolderForm(std::nullopt);
    ASSERT_EQ(browser->face(), ReportFolderBrowser::Face::FolderForm);
    browser->folderName()->setText(u"   "_qs);
    runCoroutine(browser->saveFolder());
    EXPECT_EQ(browser->folderNameField()->errorText(), u"Zorunlu alan"_qs);
    // The refusal must come before the network: the field shows its error and no request leaves.
    EXPECT_EQ(requestsTo("POST", "/report-folder"), 0u);
    // The refused form is still open; setting the mode back to the list brings back the cards that
    // enterSales() looks for.
    folders.pageMode.set(PageMode::List);

    enterSales(screen);
    browser->openDefinitionForm();
    ASSERT_EQ(browser->face(), ReportFolderBrowser::Face::DefinitionForm);
    EXPECT_EQ(browser->definitionLocale()->text(), u"tr"_qs);
    browser->definitionTitle()->setText(u" Gider "_qs);
    // Two blanks replace the "tr" the form starts with. The title is sent trimmed, and a locale
    // that is blank once trimmed goes out as "tr" again.
    browser->definitionLocale()->setText(u"  "_qs);
    runCoroutine(browser->saveDefinition());
    ASSERT_EQ(requestsTo("POST", "/report-definition"), 1u);
    const Json sent = server.requestsTo("POST", "/report-definition").front().json();
    EXPECT_EQ(sent["title"], "Gider");
    EXPECT_EQ(sent["defaultLocale"], "tr");
    EXPECT_EQ(sent["folderId"], "F1");
    // With no template given, the key is left out rather than sent empty or null.
    EXPECT_FALSE(sent.contains("jrxmlContent"));
}

TEST_F(ReportScreenTest, DeletingAFolderAsksByItsNameAndCancelKeepsIt) {
    ReportScreen* screen = open();
    cardOf(screen, u"Satış"_qs)->deleteButton()->click();
    auto* dialog = waitForDialogOn<ConfirmDialog>(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), u"Klasörü Sil"_qs);
    EXPECT_EQ(dialog->textLabel()->text(),
              u"\"Satış\" klasörünü silmek istediğinize emin misiniz?"_qs);
    dialog->cancelButton()->click();
    // Lets whatever the cancel queued run first; otherwise a deletion that came a moment late
    // would go unnoticed by the checks below.
    QCoreApplication::processEvents();
    EXPECT_NE(cardOf(screen, u"Satış"_qs), nullptr);
    EXPECT_EQ(folders.folders.size(), 2u);
    // The card is looked up again instead of kept from before the dialog, as the list may have
    // been rebuilt since.
    cardOf(screen, u"Satış"_qs)->deleteButton()->click();
    dialog = waitForDialogOn<ConfirmDialog>(window);
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return cardOf(screen, u"Satış"_qs) == nullptr; }));
}

TEST_F(ReportScreenTest, ALongLibraryEndsWholeInNameOrderAfterItsSlices) {
    // Three full slices and a rest of two, so a lost, repeated or unfinished slice would show up
    // in the comparison.
    const int count = 3 * ReportFolderBrowser::kCardsPerTurn + 2;
    ReportScreen* screen = openWithFolders(count);
    ASSERT_NE(screen, nullptr);
    ReportFolderBrowser* browser = screen->browser();
    QStringList expected;
    for (int i = 1; i <= count; ++i) {
        expected << (i < 10 ? u"Klasör 0"_qs : u"Klasör "_qs) + QString::number(i);
    }
    EXPECT_EQ(cardTitles(browser), expected);
    EXPECT_FALSE(browser->showsLoader());
}

// Left from the main layout's switcher, the screen hides at once and its
// cards go a few slices a turn; lists changing meanwhile build nothing.
TEST_F(ReportScreenTest, LeftItHidesBuildsNoMoreAndItsCardsGoOverSeveralTurns) {
    // Many more cards than one slice, so that both building and taking down need several turns.
    const int count = 6 * ReportFolderBrowser::kCardsPerTurn;
    seedFolders(count);
    std::vector<Json> runs;
    for (int i = 1; i <= 2 * ReportLogTab::kCardsPerTurn; ++i) {
        runs.push_back(Json{{"id", "L" + std::to_string(i)},
                            {"scheduleId", "S1"},
                            {"status", "SUCCESS"},
                            {"executionTime", "2026-03-01T08:00:00.000"}});
    }
    server.seed("/report-execution-log", runs);
    auto* switcher = showFilling(window, new ScreenSwitcher);
    // Turns null when the screen is deleted, which is how the end of the teardown is seen below.
    QPointer<ReportScreen> screen = new ReportScreen;
    switcher->setScreen(screen, u"reports"_qs);
    ASSERT_TRUE(waitUntil([&] {
        scrollToEnd(screen, u"reportLibraryList"_qs);
        return screen->browser()->cards().size() == count &&
               screen->logTab()->cards().size() == qsizetype(runs.size());
    }));
    ASSERT_TRUE(waitForBackgroundWork());
    QPointer<GradualTeardown> teardown = screen->findChild<GradualTeardown*>();
    ASSERT_TRUE(teardown);
    // A slice size set by the test keeps the number of turns independent of the widget's own
    // default.
    teardown->setWidgetsPerTurn(kTestWidgetsPerTurn);
    int turns = 0;
    QObject::connect(teardown, &GradualTeardown::turnDone, [&] { ++turns; });
    // Every card shown when the screen is left is marked: any card without the
    // mark was built after.
    const auto cards = [&] {
        QList<QWidget*> all;
        // Also called while the screen is being taken down, when it may be gone already; the list
        // is then empty. The search goes through all descendants, so it sees cards that a list no
        // longer reports as its own.
        if (screen) {
            for (QWidget* card : screen->findChildren<ReportLibraryCard*>()) {
                all << card;
            }
            for (QWidget* card : screen->findChildren<ReportLogCard*>()) {
                all << card;
            }
        }
        return all;
    };
    for (QWidget* card : cards()) {
        // A card without this property gives an invalid value, which reads as false, so the mark
        // needs setting only on the cards present now.
        card->setProperty("shownBeforeLeaving", true);
    }

    switcher->setScreen(new QWidget, u"home"_qs);
    // Leaving hides the screen but must not delete it yet: the object still exists here and is out
    // of view.
    ASSERT_TRUE(screen);
    EXPECT_FALSE(inView(screen));
    EXPECT_EQ(turns, 0) << "nothing of it goes in the turn that leaves it";
    // Lists that would build their cards again on a shown screen.
    std::vector<ReportFolder> more = folders.folders.items();
    // A copy of the first folder under a new id and name, so the list really differs from the one
    // shown. The run list below changes by losing its last entry.
    more.push_back(more.front());
    more.back().id = u"G99"_qs;
    more.back().name = u"Klasör 99"_qs;
    folders.folders.replaceAll(more);
    std::vector<ReportExecutionLog> runsShown = logs.logs.items();
    runsShown.pop_back();
    logs.logs.replaceAll(runsShown);
    bool builtAfter = false;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* card : cards()) {
            // Checked at each poll and remembered, because a card built after leaving could itself
            // be gone by the time the screen is.
            builtAfter = builtAfter || !card->property("shownBeforeLeaving").toBool();
        }
        return screen.isNull();
    }));
    EXPECT_FALSE(builtAfter) << "no list was built again once the screen was left";
    EXPECT_GT(turns, 1) << "dozens of cards go over more than one turn";
    // The teardown object is a child of the screen and goes with it.
    EXPECT_TRUE(teardown.isNull());
    // A build still running here would be working for a screen that no longer exists.
    EXPECT_EQ(StagedBuild::runningCount(), 0);
}

// A refresh that brings what is shown keeps the cards; one that brings a
// changed record, or rights that changed meanwhile, shows them.
TEST_F(ReportScreenTest, ARefreshKeepsTheCardsOnlyWhileTheyShowWhatItBrings) {
    const int count = 2 * ReportFolderBrowser::kCardsPerTurn + 1;
    ReportScreen* screen = openWithFolders(count);
    ASSERT_NE(screen, nullptr);
    ReportFolderBrowser* browser = screen->browser();
    // Guarded pointers, not plain ones: a deleted card becomes null, so a new card that happens to
    // get the same address can't pass for the old one.
    QList<QPointer<ReportLibraryCard>> before;
    for (ReportLibraryCard* card : browser->cards()) {
        before << card;
    }

    runCoroutine(screen->refresh());
    ASSERT_TRUE(waitForBackgroundWork());
    ASSERT_EQ(browser->cards().size(), count);
    for (qsizetype i = 0; i < count; ++i) {
        // Compares identity, not titles; rebuilt cards with equal texts would fail here.
        EXPECT_EQ(browser->cards()[i], before[i].data()) << i;
    }

    std::vector<Json> rows = server.records("/report-folder");
    for (Json& row : rows) {
        // One record changes and the count stays the same, so a refresh that compared just the
        // number of rows would miss it.
        if (row["id"] == "G05") {
            row["name"] = "Klasör 05 (yeni)";
        }
    }
    server.seed("/report-folder", rows);
    runCoroutine(screen->refresh());
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_TRUE(cardTitles(browser).contains(u"Klasör 05 (yeni)"_qs));
    EXPECT_EQ(browser->cards().size(), count);
    ReportLibraryCard* first = cardOf(screen, u"Klasör 01"_qs);
    ASSERT_NE(first, nullptr);
    // Shows that the edit button is there under the admin right, so that its absence further down
    // can be put down to the change of rights.
    EXPECT_NE(first->editButton(), nullptr);

    // The server's rows stay as they are and only the rights change. A refresh that compared
    // records alone would keep cards whose edit buttons are no longer allowed.
    grant(ReportRight::Viewer);
    runCoroutine(screen->refresh());
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_EQ(browser->newFolderButton(), nullptr);
    first = cardOf(screen, u"Klasör 01"_qs);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->editButton(), nullptr);
}

// A face replaced while it holds the focus hands it to the new face: left
// to the old one going, it would move on to the title bar's buttons as if
// tabbed to, and show there.
TEST_F(ReportScreenTest, EnteringAFolderKeepsTheFocusInTheBrowser) {
    ReportScreen* screen = open();
    // Every opening load answered first: a later one may replace the face.
    ASSERT_TRUE(waitForBackgroundWork());
    ReportFolderBrowser* browser = screen->browser();
    // A widget has the keyboard focus only in an active window, so without this the wait below
    // could not succeed.
    window.activateWindow();
    // Guarded because entering the folder may delete this face, while the pointer is still
    // compared at the end.
    QPointer<QScrollArea> face = browser->findChild<QScrollArea*>();
    ASSERT_NE(face, nullptr);
    face->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(waitUntil([&] { return face && face->hasFocus(); }));
    enterSales(screen);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // A widget is not its own ancestor, so the focus must be on something inside the browser, not
    // on the browser itself.
    EXPECT_TRUE(browser->isAncestorOf(focused)) << focused->metaObject()->className();
    // The old face may still be alive at this point and inside the browser, so the check above
    // alone would not prove the handover.
    EXPECT_NE(focused, face);
}

// The two forms differ on purpose of the test: after a refresh the definition form has given way
// to the browser, while a folder form, here opened inside F1, stays open.
TEST_F(ReportScreenTest, RefreshClosesADefinitionFormButNotAFolderForm) {
    ReportScreen* screen = open();
    enterSales(screen);
    screen->browser()->openDefinitionForm();
    runCoroutine(screen->refresh());
    EXPECT_EQ(screen->browser()->face(), ReportFolderBrowser::Face::Browser);
    screen->browser()->openFolderForm(std::nullopt);
    runCoroutine(screen->refresh());
    EXPECT_EQ(screen->browser()->face(), ReportFolderBrowser::Face::FolderForm);
}

// An empty optional stands for a report without a title, which is not the same as a title whose
// characters are all dropped.
struct ReportFileNameRow {
    std::optional<QString> title;
    QString format;
    QString name;
};

// Needs neither server nor window, since the name comes from a static function of title and
// format.
class ReportFileNames : public ::testing::TestWithParam<ReportFileNameRow> {};

// The rows fix these rules: characters barred from file names become "_", line breaks and leading
// dots are dropped, a title with nothing left becomes "rapor", and the format in lower case is the
// extension.
TEST_P(ReportFileNames, AreSafeForTheSaveDialog) {
    EXPECT_EQ(ReportDefinitionDetail::suggestedFileName(GetParam().title, GetParam().format),
              GetParam().name);
}

// In the sixth row the line break between x and y vanishes, and the six characters after y (star,
// quote, two angle brackets, bar, backslash) become six underscores. In the fifth, both dots are
// dropped and "rapor" steps in.
INSTANTIATE_TEST_SUITE_P(
    , ReportFileNames,
    ::testing::Values(ReportFileNameRow{std::nullopt, u"PDF"_qs, u"rapor.pdf"_qs},
                      ReportFileNameRow{u"Gider"_qs, u"XLSX"_qs, u"Gider.xlsx"_qs},
                      ReportFileNameRow{u"Gider"_qs, u"Odt"_qs, u"Gider.odt"_qs},
                      ReportFileNameRow{u"a/b:c?"_qs, u"PDF"_qs, u"a_b_c_.pdf"_qs},
                      ReportFileNameRow{u".."_qs, u"PDF"_qs, u"rapor.pdf"_qs},
                      ReportFileNameRow{u"x\ny*\"<>|\\"_qs, u"PDF"_qs, u"xy______.pdf"_qs},
                      ReportFileNameRow{u".profile"_qs, u"PDF"_qs, u"profile.pdf"_qs}));

TEST_F(ReportScreenTest, TheGeneratedReportIsSavedWhereChosenAndACancelWritesNothing) {
    ReportScreen* screen = open();
    ReportDefinitionDetail* detail = openDefinition(screen);
    ASSERT_NE(detail, nullptr);
    // Scripted for two answers, one for each round below. The body has a zero byte in it, so its
    // length of 6 is given; without it the text would end after "%PDF" and the byte comparison
    // would prove less.
    server.script("GET", "/report-service/generate/D1/pdf",
                  ScriptedResponse::text(200, std::string("%PDF\0\x01", 6), "application/pdf"), 2);
    QTemporaryDir target;
    const QString path = target.filePath(u"a_b_c_.pdf"_qs);
    // One choice for each save dialog in turn: the first round gets a path, the second a cancel.
    fileDialogs.saveChoices = {path, std::nullopt};
    for (int round = 0; round < 2; ++round) {
        detail->generateButton()->click();
        auto* dialog = waitForDialogOn<ReportGenerateDialog>(window);
        ASSERT_NE(dialog, nullptr);
        dialog->confirm();
        // The recorder notes a dialog even when it is cancelled, so the second round also raises
        // the count.
        ASSERT_TRUE(waitUntil([&] { return fileDialogs.saved.size() == round + 1; }));
    }
    EXPECT_EQ(fileDialogs.saved.first().title, u"Raporu Kaydet"_qs);
    EXPECT_EQ(fileDialogs.saved.first().suggestedName, u"a_b_c_.pdf"_qs);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("%PDF\0\x01", 6));
    EXPECT_EQ(target.path(), QFileInfo(path).path());
    // One file in the folder means the cancelled round wrote nothing and the saved one left no
    // stray file beside it.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files).size(), 1);
    // Exactly one message over both rounds: a cancel is not announced as a save.
    EXPECT_EQ(bars.messages().count(u"Rapor kaydedildi: "_qs + path), 1);
}

TEST_F(ReportScreenTest, AFileThatCannotBeWrittenIsReportedAsAFailure) {
    ReportScreen* screen = open();
    ReportDefinitionDetail* detail = openDefinition(screen);
    ASSERT_NE(detail, nullptr);
    server.script("GET", "/report-service/generate/D1/pdf",
                  ScriptedResponse::text(200, "%PDF", "application/pdf"));
    QTemporaryDir target;
    const QString path = target.filePath(u"yok/rapor.pdf"_qs);  // no such folder
    // The temporary folder exists but its subfolder "yok" does not, so opening the file fails
    // without any change to permissions.
    fileDialogs.saveChoices = {path};
    detail->generateButton()->click();
    auto* dialog = waitForDialogOn<ReportGenerateDialog>(window);
    ASSERT_NE(dialog, nullptr);
    dialog->confirm();
    ASSERT_TRUE(waitUntil([&] { return bars.contains(u"Rapor kaydedilemedi: "_qs + path); }));
    EXPECT_FALSE(bars.contains(u"Rapor kaydedildi: "_qs + path));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ReportScreenTest, APageInPlaceOfTheReportIsToldAndNothingIsSaved) {
    ReportScreen* screen = open();
    ReportDefinitionDetail* detail = openDefinition(screen);
    ASSERT_NE(detail, nullptr);
    // The status is 200, so the answer can be told from a report only by its type or content.
    server.script("GET", "/report-service/generate/D1/pdf",
                  ScriptedResponse::text(200, "<html><body>Giriş yapın</body></html>",
                                         "text/html"));
    detail->generateButton()->click();
    auto* dialog = waitForDialogOn<ReportGenerateDialog>(window);
    ASSERT_NE(dialog, nullptr);
    dialog->confirm();
    ASSERT_TRUE(waitUntil(
        [&] { return bars.contains(u"Sunucudan beklenmeyen bir yanıt alındı."_qs); }));
    // The save dialog was never asked for, so the answer is turned down before the user has to
    // choose a place.
    EXPECT_TRUE(fileDialogs.saved.isEmpty());
}

TEST_F(ReportScreenTest, AScheduleIsSentAsTypedAndItsRunsAreFetchedAtEachUnfolding) {
    ReportScreen* screen = open();
    ReportDefinitionDetail* detail = openDefinition(screen);
    ASSERT_NE(detail, nullptr);
    ReportScheduleSection* section = detail->scheduleSection();
    ReportScheduleTile* tile = section->tiles().first();
    // Each round unfolds and folds the tile once. The count has to equal the round number, so the
    // second unfolding fetches again instead of showing the runs kept from the first.
    for (int round = 1; round <= 2; ++round) {
        tile->toggleLogs();
        ASSERT_TRUE(waitUntil([tile] { return tile->runsLoaded(); }));
        EXPECT_EQ(requestsTo("GET", "/report-execution-log/by-schedule/S1"), size_t(round));
        tile->toggleLogs();
    }
    section->openCreate();
    ASSERT_TRUE(section->showsForm());
    section->cronText()->setText(u"  0 0 9 * * *  "_qs);
    section->recipientsText()->setText(u"   "_qs);
    // Not valid JSON. It is sent as "{bad", so the form trims the ends but leaves judging the
    // filter to the server.
    section->filterText()->setText(u" {bad "_qs);
    section->formatBox()->setCurrentText(u"XLSX"_qs);
    runCoroutine(section->save());
    ASSERT_EQ(requestsTo("POST", "/report-schedule"), 1u);
    const Json sent = server.requestsTo("POST", "/report-schedule").front().json();
    EXPECT_EQ(sent["cronExpression"], "0 0 9 * * *");
    EXPECT_EQ(sent["filterJson"], "{bad");
    EXPECT_EQ(sent["targetFormat"], "XLSX");
    EXPECT_EQ(sent["reportDefinitionId"], "D1");
    // Recipients that are blank once trimmed are left out of the request altogether.
    EXPECT_FALSE(sent.contains("emailRecipients"));
    EXPECT_EQ(sent["active"], true);
}

TEST_F(ReportScreenTest, ASuccessfulUpdateReloadsTheSchedulesOnce) {
    ReportScreen* screen = open();
    ReportDefinitionDetail* detail = openDefinition(screen);
    ASSERT_NE(detail, nullptr);
    // Taken once the detail has settled, so the load made by opening it is not counted as a
    // reload.
    const size_t before = requestsTo("GET", "/report-schedule/by-definition/D1");
    detail->openEdit();
    ASSERT_TRUE(detail->showsEditForm());
    EXPECT_EQ(detail->generateButton(), nullptr);
    detail->titleText()->setText(u"Yeni başlık"_qs);
    runCoroutine(detail->save());
    // The form closing is not enough: the schedules must have finished loading too, or the count
    // below could be read early.
    ASSERT_TRUE(waitUntil([&] { return !detail->showsEditForm() && !schedules.isLoading(); }));
    EXPECT_EQ(requestsTo("GET", "/report-schedule/by-definition/D1"), before + 1);
}

// Runs "L01" .. newest first, and another list arriving while the first is
// still being built shows only its own runs.
TEST_F(ReportScreenTest, ALongRunLogEndsWholeNewestFirstAndANewListReplacesItMidway) {
    // The number doubles as a day of March, so it may not pass 31; slices of up to nine cards (29
    // runs) still fit.
    const int count = 3 * ReportLogTab::kCardsPerTurn + 2;  // days of one month
    std::vector<Json> runs;
    for (int i = 1; i <= count; ++i) {
        const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
        runs.push_back(Json{{"id", "L" + number}, {"scheduleId", "S1"}, {"status", "SUCCESS"},
                            {"executionTime", "2026-03-" + number + "T08:00:00.000"}});
    }
    // Seeded oldest first, the reverse of the order expected in the tab.
    server.seed("/report-execution-log", runs);
    ReportScreen* screen = open();
    ReportLogTab* tab = screen->logTab();
    ASSERT_TRUE(waitUntil([&] { return tab->cards().size() == count; }));
    ASSERT_TRUE(waitForBackgroundWork());
    QStringList ids;
    for (ReportLogCard* card : tab->cards()) {
        ids << card->log().id.value_or(QString());
    }
    QStringList newestFirst;
    for (int i = count; i >= 1; --i) {
        newestFirst << (i < 10 ? u"L0"_qs : u"L"_qs) + QString::number(i);
    }
    EXPECT_EQ(ids, newestFirst);

    // The whole list again, then two runs before its second slice comes.
    std::vector<ReportExecutionLog> all = logs.logs.items();
    logs.logs.replaceAll(all);
    // The first slice is built within replaceAll() itself and the others are still to come, which
    // is the state this part of the test needs.
    ASSERT_EQ(tab->cards().size(), ReportLogTab::kCardsPerTurn);
    // No event loop runs between the two calls, so the first build is surely unfinished. If it
    // were not dropped, its later slices would add cards of the old list.
    logs.logs.replaceAll({all[0], all[1]});
    // Gives a leftover slice the time to arrive, so that its cards would be seen below.
    ASSERT_TRUE(waitForBackgroundWork());
    ids.clear();
    for (ReportLogCard* card : tab->cards()) {
        ids << card->log().id.value_or(QString());
    }
    // The two newest of 3 * 8 + 2 = 26 runs. The ids are written out, so a different slice size in
    // the tab changes what belongs here.
    EXPECT_EQ(ids, (QStringList{u"L26"_qs, u"L25"_qs}));
}

TEST_F(ReportScreenTest, TheLogTabShowsFailuresAndLetsAnAdministratorDelete) {
    // L1 has neither status nor time, L2 succeeded yet carries an error text, and L3 failed with
    // one. An error label on L3 alone shows that the status decides, not the mere presence of a
    // text.
    server.seed("/report-execution-log",
                {Json::parse(R"({"id":"L1","scheduleId":"S1"})"),
                 Json::parse(R"({"id":"L2","scheduleId":"S1","status":"SUCCESS",
                                 "errorMessage":"yok sayılır","durationMs":120})"),
                 Json::parse(R"({"id":"L3","scheduleId":"S1","status":"FAILED",
                                 "errorMessage":"Veri kaynağı yanıt vermedi"})")});
    ReportScreen* screen = open();
    ReportLogTab* tab = screen->logTab();
    ASSERT_TRUE(waitUntil([tab] { return tab->cards().size() == 3; }));
    // None of the runs has a time to sort by, so the cards are told apart by id and not by
    // position.
    for (ReportLogCard* card : tab->cards()) {
        const QString id = card->log().id.value_or(QString());
        EXPECT_EQ(card->errorLabel() != nullptr, id == u"L3") << id.toStdString();
        EXPECT_NE(card->deleteButton(), nullptr);
        if (id == u"L1") {
            EXPECT_EQ(card->statusChip()->text(), QString());
            EXPECT_EQ(card->timeText(), QString());
        }
    }
    // It doesn't matter which run goes, as only the number left is checked. No dialog is answered
    // here, unlike when a folder is deleted.
    tab->cards().first()->deleteButton()->click();
    ASSERT_TRUE(waitUntil([tab] { return tab->cards().size() == 2; }));
    EXPECT_TRUE(waitUntil([this] { return bars.contains(u"Log kaydı silindi."_qs); }));

    grant(ReportRight::FolderAdmin);
    // Puts the same runs in again so that the cards are built under the new right. The explicit
    // copy keeps the argument apart from the list being replaced.
    logs.logs.replaceAll(std::vector<ReportExecutionLog>(logs.logs.items()));
    for (ReportLogCard* card : tab->cards()) {
        // A folder's administrator may not delete runs, even though this one's folder holds the
        // definition they came from.
        EXPECT_EQ(card->deleteButton(), nullptr);
    }
}

}  // namespace
