// The project list, a project's detail page with its tabs by the user's
// rights, the overview edited in place, the access-data rows and the
// credentials dialog, against the test application server with real boxes.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "config/app_colors.h"
#include "controllers/projects/project_controllers.h"
#include "screens/projects/project_detail_page.h"
#include "screens/projects/project_page.h"
#include "screens/record_page_fixture.h"
#include "support/gtest_printers.h"
#include "support/in_view.h"
#include "support/recording_url_opener.h"
#include "support/scroll_to_end.h"
#include "support/snack_bar_log.h"
#include "support/teardown_turns.h"
#include "widgets/animations/screen_switcher.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_navigator.h"
#include "widgets/app_segmented_control.h"
#include "widgets/app_tag_badge.h"
#include "widgets/gradual_teardown.h"
#include "widgets/insurance/insurance_views.h"
#include "widgets/projects/project_views.h"
#include "widgets/staged_build.h"
#include "widgets/swipe_page_view.h"
#include "widgets/text_controller.h"

namespace {

// The keys in extra overwrite the defaults or add to them, since update() merges extra over row.
// For example, {"name", "Depo Uygulaması"} replaces the name and keeps business b1 and status
// AKTIF, while a description is there only when a test passes one.
Json projectRecord(const char* id, Json extra = Json::object()) {
    Json row{{"id", id},   {"corporationId", "c1"}, {"businessId", "b1"},
             {"passive", false}, {"name", "Sipariş Portalı"}, {"status", "AKTIF"}};
    row.update(extra);
    return row;
}

// Builds a row for any of the four lists kept under a project. The projectId ties it to its
// project, so a row with another projectId can test that a page leaves it out.
Json projectChild(const char* id, const char* projectId, Json extra) {
    Json row{{"id", id}, {"businessId", "b1"}, {"passive", false}, {"projectId", projectId}};
    row.update(extra);
    return row;
}

// Builds the group path of a role, for example /BUSINESS_b1/ProjectManager/Editor for "Editor".
// The b1 in it has to stay the same as the businessId the two record builders write, or the
// granted role would be for another business than the seeded records.
QString projectRole(const char* role) {
    return u"/BUSINESS_b1/ProjectManager/%1"_qs.arg(QString::fromUtf8(role));
}

// Gives each test fresh controllers, a seeded project p1 and an Editor's rights, along with
// helpers that read the widgets on screen. A test opens the page itself after any further seeding
// or granting, because openDetail() copies the seeded record at the moment it is called.
class ProjectPageTest : public RecordPageTest {
protected:
    void SetUp() override {
        RecordPageTest::SetUp();
        // Rights and seeds are set before any page exists. A test that seeds the same path again
        // replaces these rows instead of adding to them: the test with forty projects counts
        // exactly 40, without p1.
        grant({projectRole("Editor")});
        server.seed("/software-project",
                    {projectRecord("p1", {{"description", "## Plan\n\n- ilk madde"}})});
        // The three environments differ on purpose: e1 has every access value, e2 has none and no
        // stored password, and e9 belongs to p2. The environments tab of p1 therefore shows 2
        // rows, not 3.
        server.seed("/project-environment",
                    {projectChild("e1", "p1",
                                  {{"name", "Prod"},
                                   {"url", "https://siparis.example.com"},
                                   {"username", "deploy"},
                                   {"password", "pr0d-gizli"},
                                   {"hasPassword", true}}),
                     projectChild("e2", "p1", {{"name", "Test"}, {"hasPassword", false}}),
                     projectChild("e9", "p2", {{"name", "Başka Prod"}})});
        // Each dependency covers one case of the environment tag: d1 points to e1 of the same
        // project, d2 names no environment, and d3 points to e9, which belongs to p2. d1 also has
        // hasPassword true beside an empty password, so its tag must come from the flag.
        server.seed("/project-dependency",
                    {projectChild("d1", "p1",
                                  {{"type", "DB"},
                                   {"name", "Ana veritabanı"},
                                   {"address", "db.local:5432"},
                                   {"environmentId", "e1"},
                                   {"password", ""},
                                   {"hasPassword", true}}),
                     projectChild("d2", "p1", {{"type", "CUSTOM"}, {"name", "Lisans sunucusu"}}),
                     projectChild("d3", "p1",
                                  {{"type", "REDIS"}, {"name", "Önbellek"}, {"environmentId", "e9"}})});
        server.seed("/project-history",
                    {projectChild("h1", "p1", {{"entryDate", "2026-03-01"}, {"content", "- sürüm 2.1"}})});
        server.seed("/project-faq",
                    {projectChild("q1", "p1", {{"question", "Nasıl dağıtılır?"}, {"answer", "`make`"}})});
    }

    // The order matters: running loads end first, then open dialogs go, then the pages, and the
    // base fixture is torn down last. Deleting a page first could leave a load to finish against
    // widgets that are gone.
    void TearDown() override {
        for (auto* running : {static_cast<const Rx<bool>*>(&projects->loading()),
                              &environments->loading(), &history->loading(),
                              &dependencies->loading(), &faqs->loading()}) {
            EXPECT_TRUE(waitUntil([running] { return !(*running)(); }));
        }
        // Several tests end with their credentials dialog still open, so what is left is deleted
        // here. The host is null when the window has none, and then there is nothing to remove.
        if (DialogHost* host = DialogHost::of(&window)) {
            for (OverlayDialog* dialog : host->dialogs()) {
                delete dialog;
            }
        }
        // Both pointers start as null and deleting null does nothing, so a test may open either
        // page or neither. A test that gives one of these pages to another owner must null the
        // pointer first, or the page would be deleted twice.
        delete detail;
        delete list;
        RecordPageTest::TearDown();
    }

    // Replaces the whole set of permissions, so granting Viewer also takes away the Editor right
    // from SetUp. The session changes at once, even while a page is open.
    void grant(const QStringList& groups) {
        session.currentPermissions = UserPermissions::fromClaims(groups, {});
    }

    // Builds the page from the record the test server holds, so the id must be among the seeded
    // projects. It does not wait for any load; turnTo() does that for the lists in the tabs.
    ProjectDetailPage* openDetail(const char* id = "p1") {
        const std::optional<Json> record = [&] {
            for (const Json& row : server.records("/software-project")) {
                if (row["id"] == id) {
                    return std::optional<Json>(row);
                }
            }
            return std::optional<Json>();
        }();
        detail = new ProjectDetailPage(SoftwareProject::fromJson(*record));
        window.layout()->addWidget(detail);
        window.show();
        return detail;
    }
    ProjectPage* openList() {
        list = new ProjectPage;
        window.layout()->addWidget(list);
        window.show();
        // Waiting for loading to end is not enough, because the flag is also false before a load
        // has begun, so at least one row must stand too. This makes the helper unfit for an empty
        // list, where the wait would run out.
        EXPECT_TRUE(waitUntil([this] { return !projects->loading()() && !rows().isEmpty(); }));
        return list;
    }
    // Shows the tab and waits until its list stands.
    void turnTo(const char* title) {
        // A failed ASSERT in a helper leaves only the helper, and the calling test goes on. The
        // first processEvents() lets the newly shown tab start its loads before the flags are
        // read, and the second lets the rows be built from the loaded data.
        ASSERT_TRUE(detail->showTab(QString::fromUtf8(title)));
        QApplication::processEvents();
        ASSERT_TRUE(waitUntil([this] {
            return !environments->loading()() && !dependencies->loading()() &&
                   !history->loading()() && !faqs->loading()();
        }));
        QApplication::processEvents();
    }
    QWidget* currentTab() const { return detail->pages()->page(detail->pages()->currentPage()); }

    // Finds widgets by type and object name in the current tab alone and drops those hidden there.
    // Visibility is asked relative to the window, so a widget inside a hidden parent does not
    // count. The pages of other tabs are never searched.
    template <typename W = QWidget>
    QList<W*> inTab(const char* name) const {
        QList<W*> found;
        for (W* widget : currentTab()->findChildren<W*>(QString::fromUtf8(name))) {
            if (widget->isVisibleTo(&window)) {
                found.append(widget);
            }
        }
        return found;
    }
    QList<InsuranceRowCard*> rows() const {
        return shown<InsuranceRowCard>(QStringLiteral("insuranceRowCard"));
    }
    static QString titleOf(QWidget* row) {
        return row->findChild<ElidedLabel*>(QStringLiteral("insuranceRowTitle"))->text();
    }
    // The tags come in the order findChildren() meets them, and the tests compare the whole list,
    // so a change in the order of the badges in a row shows up as a failure.
    static QStringList tagsOf(QWidget* row) {
        QStringList tags;
        for (AppTagBadge* tag : row->findChildren<AppTagBadge*>()) {
            tags.append(tag->text());
        }
        return tags;
    }
    QStringList tabTitles() const {
        QStringList titles;
        for (InsuranceRowCard* row : inTab<InsuranceRowCard>("insuranceRowCard")) {
            titles.append(titleOf(row));
        }
        return titles;
    }
    // Null when the current tab shows no search field, so callers that use the result directly
    // rely on standing on a tab with one.
    QLineEdit* searchBox() const {
        const auto searchFields = inTab<AppFormField>("recordSearch");
        return searchFields.isEmpty() ? nullptr : searchFields.front()->lineEdit();
    }
    InsuranceRowCard* rowTitled(const QString& title) const {
        for (InsuranceRowCard* row : inTab<InsuranceRowCard>("insuranceRowCard")) {
            if (titleOf(row) == title) {
                return row;
            }
        }
        return nullptr;
    }
    // Returns the first credentials dialog in the window's host, or null when there is no host or
    // no such dialog. Tests wait on both answers: not null for an opened dialog, null for a closed
    // one.
    ProjectCredentialsDialog* credentials() const {
        DialogHost* host = DialogHost::of(const_cast<QWidget*>(&window));
        if (!host) {
            return nullptr;
        }
        for (OverlayDialog* dialog : host->dialogs()) {
            if (auto* found = qobject_cast<ProjectCredentialsDialog*>(dialog)) {
                return found;
            }
        }
        return nullptr;
    }
    // Opens the credentials dialog of the row titled so and waits for it.
    ProjectCredentialsDialog* openCredentials(const QString& title) {
        InsuranceRowCard* row = rowTitled(title);
        // ASSERT macros need a function that returns void, so this helper records the failure with
        // EXPECT and returns null itself. Callers assert the result once more before they use it.
        EXPECT_NE(row, nullptr) << title.toStdString();
        if (!row) {
            return nullptr;
        }
        press(row, QStringLiteral("projectCredentialsOpen"));
        EXPECT_TRUE(waitUntil([this] { return credentials() != nullptr; }));
        return credentials();
    }
    // Collects the visible values from top to bottom as findChildren() meets them, with the
    // password line among them. That line reads as the mask until the password is revealed, so one
    // comparison covers both the values and the state of the password.
    static QStringList dialogLines(ProjectCredentialsDialog* dialog) {
        QStringList lines;
        for (QLabel* value : dialog->findChildren<QLabel*>()) {
            const QString name = value->objectName();
            if (name == u"projectCredentialValue"_qs || name == u"projectPasswordValue"_qs) {
                if (value->isVisibleTo(dialog)) {
                    lines.append(value->text());
                }
            }
        }
        return lines;
    }
    // Visibility is judged relative to the given widget, so only what is hidden inside it is left
    // out. Controls that exist but are hidden count as 0, just like controls that were never
    // built.
    static int visibleCount(QWidget* within, const char* name) {
        int count = 0;
        for (QWidget* widget : within->findChildren<QWidget*>(QString::fromUtf8(name))) {
            count += widget->isVisibleTo(within) ? 1 : 0;
        }
        return count;
    }
    // The texts of the snack bars shown so far. The tests expect a leading "!" on a failure, as in
    // "!Proje adı zorunlu.", and none on a success.
    QStringList bars() const { return snackBarLog(const_cast<QWidget*>(&window)); }

    // Members are initialised in the order they are declared, so these overrides must stay above
    // the controller pointers below. With the order turned round, find() would run before the
    // override is in place and the pointers would not lead to the controllers the pages use.
    Registry::ScopedOverride<SoftwareProjectController> projectsOverride{
        std::make_unique<SoftwareProjectController>()};
    Registry::ScopedOverride<ProjectEnvironmentController> environmentsOverride{
        std::make_unique<ProjectEnvironmentController>()};
    Registry::ScopedOverride<ProjectHistoryController> historyOverride{
        std::make_unique<ProjectHistoryController>()};
    Registry::ScopedOverride<ProjectDependencyController> dependenciesOverride{
        std::make_unique<ProjectDependencyController>()};
    Registry::ScopedOverride<ProjectFaqController> faqsOverride{
        std::make_unique<ProjectFaqController>()};
    SoftwareProjectController* projects = &Registry::global().find<SoftwareProjectController>();
    ProjectEnvironmentController* environments =
        &Registry::global().find<ProjectEnvironmentController>();
    ProjectHistoryController* history = &Registry::global().find<ProjectHistoryController>();
    ProjectDependencyController* dependencies =
        &Registry::global().find<ProjectDependencyController>();
    ProjectFaqController* faqs = &Registry::global().find<ProjectFaqController>();
    // Declared before the override that refers to it, so it is built first and destroyed last. It
    // notes the addresses in place of opening them, which lets a test compare what a click would
    // have opened.
    RecordingUrlOpener opener;
    Registry::ScopedOverride<ExternalUrlOpener> openerOverride{opener};
    ProjectDetailPage* detail = nullptr;
    ProjectPage* list = nullptr;
};

// --- the list -------------------------------------------------------------------

TEST(ProjectSubtitle, IsTheFirstLineWithTextOnceMarkdownLeadsAreCut) {
    // Leading marks are cut even when stacked: "> * - ### Özet:  yeni sürüm  " gives "Özet:  yeni
    // sürüm", with the double space inside kept. The number of "1. adım" stays as part of the
    // text. A text of rules and blank lines gives no subtitle, just like an empty or absent one.
    const struct {
        std::optional<QString> description;
        std::optional<QString> subtitle;
    } cases[] = {
        {u"## Plan\n\n- first point"_qs, u"Plan"_qs},
        {u"---\n\n   \n---"_qs, std::nullopt},
        {u"\n> * - ### Özet:  yeni sürüm  \nikinci"_qs, u"Özet:  yeni sürüm"_qs},
        {u"  1. adım"_qs, u"1. adım"_qs},
        {u""_qs, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(projectSubtitle(c.description), c.subtitle)
            << c.description.value_or(u"none"_qs).toStdString();
    }
}

TEST_F(ProjectPageTest, ListsEveryProjectWithItsSubtitleAndStatusTag) {
    // p1 has only a rule as its description, so its row must have no subtitle label at all, not an
    // empty one. p2 has the status PAUSED, which is shown with the same teal Aktif tag as an
    // active project.
    server.seed("/software-project",
                {projectRecord("p1", {{"name", "Arşivlenen"}, {"status", "ARSIV"},
                                      {"description", "---\n"}}),
                 projectRecord("p2", {{"name", "Duraklatılan"}, {"status", "PAUSED"},
                                      {"description", "## Plan\n\n- ilk madde"}})});
    openList();
    ASSERT_EQ(rows().size(), 2);
    // The rows are told apart by their title, so the test does not depend on the order in which
    // the list shows them.
    for (InsuranceRowCard* row : rows()) {
        auto* tag = row->findChild<AppTagBadge*>(QStringLiteral("projectStatusTag"));
        auto* subtitle = row->findChild<ElidedLabel*>(QStringLiteral("insuranceRowSubtitle"));
        if (titleOf(row) == u"Arşivlenen"_qs) {
            EXPECT_EQ(tag->text(), u"Arşiv"_qs);
            EXPECT_EQ(tag->color(), QColor::fromRgba(AppColors::kWarning));
            EXPECT_EQ(subtitle, nullptr);
        } else {
            EXPECT_EQ(tag->text(), u"Aktif"_qs);
            EXPECT_EQ(tag->color(), QColor::fromRgba(AppColors::kTeal));
            ASSERT_NE(subtitle, nullptr);
            EXPECT_EQ(subtitle->text(), u"Plan"_qs);
        }
    }
}

// Left from the screen switcher, the screen hands over its list's rows: hidden
// at once, the list stopped, the rows gone over several turns.
TEST_F(ProjectPageTest, LeftFromTheSwitcherItsRowsGoOverSeveralTurns) {
    // The turn count checked below needs a list long enough that its removal cannot fit in one
    // turn, hence forty rows.
    std::vector<Json> many;
    for (int i = 0; i < 40; ++i) {
        const std::string id = "p" + std::to_string(100 + i);
        many.push_back(projectRecord(id.c_str(), {{"name", "Proje " + std::to_string(i)}}));
    }
    server.seed("/software-project", many);
    auto* switcher = new ScreenSwitcher;
    window.layout()->addWidget(switcher);
    window.show();
    QPointer<ProjectPage> screen = new ProjectPage;
    switcher->setScreen(screen, u"projects"_qs);
    // Each poll scrolls to the end again, so rows that are added further down are reached as well.
    // The wait ends only when all 40 rows stand, nothing loads and no staged build is running, so
    // the teardown is measured on a finished list.
    ASSERT_TRUE(waitUntil([&] {
        scrollToEnd(screen, u"recordList"_qs);
        return !projects->loading()() && rows().size() == 40 && StagedBuild::runningCount() == 0;
    }));
    // Has to be created before the screen is left, because it counts the turns in which parts of
    // the screen go.
    const TeardownTurns teardown(screen);
    ASSERT_TRUE(teardown.consents());
    // A QPointer turns null when its widget is deleted, so it can show later that the last row is
    // really gone without keeping it alive.
    QPointer<QWidget> lastRow = rows().constLast();

    // Right after the switch the old screen must still exist but be out of view with its list
    // retired. Only later turns delete it, and more than one must pass before the pointer turns
    // null.
    switcher->setScreen(new QWidget, u"home"_qs);
    ASSERT_TRUE(screen);
    EXPECT_FALSE(inView(screen));
    EXPECT_TRUE(screen->list()->isRetired());
    EXPECT_EQ(teardown.turns(), 0) << "nothing of it goes in the turn that leaves it";
    ASSERT_TRUE(waitUntil([&] { return screen.isNull(); }));
    EXPECT_GT(teardown.turns(), 1);
    EXPECT_TRUE(lastRow.isNull());
    EXPECT_EQ(StagedBuild::runningCount(), 0);
    // The fixture knows nothing of this switcher or its screens, since list and detail stay null
    // here, so the test deletes it itself.
    delete switcher;
}

TEST_F(ProjectPageTest, TappingARowOpensThatProjectsDetailPage) {
    server.seed("/software-project",
                {projectRecord("p1"), projectRecord("p2", {{"name", "Depo Uygulaması"}})});
    // openList() would put the page straight into the window's layout, but here it has to sit
    // inside a navigator so that a tap can push the detail page on top of it.
    list = new ProjectPage;
    auto* navigator = new AppNavigator(list);
    window.layout()->addWidget(navigator);
    window.show();
    ASSERT_TRUE(waitUntil([this] { return !projects->loading()() && !rows().isEmpty(); }));
    InsuranceRowCard* row = nullptr;
    for (InsuranceRowCard* shownRow : rows()) {
        if (titleOf(shownRow) == u"Depo Uygulaması"_qs) {
            row = shownRow;
        }
    }
    ASSERT_NE(row, nullptr);
    // The card's surface takes the tap.
    auto* surface = row->findChild<QWidget*>(QStringLiteral("appCardSurface"));
    ASSERT_NE(surface, nullptr);
    QTest::mouseClick(surface, Qt::LeftButton);
    // The list is the first page of the navigator, so a depth of 2 means the tap pushed exactly
    // one page.
    ASSERT_TRUE(waitUntil([navigator] { return navigator->depth() == 2; }));
    auto* opened = qobject_cast<ProjectDetailPage*>(navigator->currentPage());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->project().id, std::optional<QString>(u"p2"_qs));
    // The opened detail page starts loads of its own. They are awaited before the navigator is
    // deleted, because TearDown() waits for them only after the pages are already gone.
    for (const Rx<bool>* running : {&environments->loading(), &history->loading(),
                                    &dependencies->loading(), &faqs->loading()}) {
        ASSERT_TRUE(waitUntil([running] { return !(*running)(); }));
    }
    list = nullptr;  // the navigator holds it
    delete navigator;
}

// --- tabs by role ---------------------------------------------------------------

TEST_F(ProjectPageTest, AnEditorSeesFiveTabsAndMayCreateAndEditButNotDelete) {
    openDetail();
    EXPECT_EQ(detail->tabTitles(),
              (QStringList{"Genel", "Ortamlar", "Bağlılıklar", "Tarihçe", "SSS"}));
    EXPECT_EQ(visibleCount(currentTab(), "projectOverviewEdit"), 1);
    // The delete button is checked for 0 beside an edit button above 0, so the rows are known to
    // stand and the missing button cannot come from an empty tab.
    for (const char* tab : {"Ortamlar", "Bağlılıklar", "Tarihçe", "SSS"}) {
        turnTo(tab);
        EXPECT_EQ(visibleCount(currentTab(), "newRecordButton"), 1) << tab;
        EXPECT_GT(visibleCount(currentTab(), "insuranceRowEdit"), 0) << tab;
        EXPECT_EQ(visibleCount(currentTab(), "insuranceRowDelete"), 0) << tab;
    }
    turnTo("Ortamlar");
    ProjectCredentialsDialog* dialog = openCredentials(u"Prod"_qs);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(visibleCount(dialog, "projectPasswordShow"), 1);
}

TEST_F(ProjectPageTest, AnotherRoleSeesThreeTabsWithoutControlsAndNoAccessData) {
    grant({projectRole("Viewer")});
    openDetail();
    EXPECT_EQ(detail->tabTitles(), (QStringList{"Genel", "Tarihçe", "SSS"}));
    EXPECT_EQ(visibleCount(currentTab(), "projectOverviewEdit"), 0);
    for (const char* tab : {"Tarihçe", "SSS"}) {
        turnTo(tab);
        // p1 has exactly one history entry and one question, so one card per tab shows that the
        // role can still read the content while every control is missing.
        EXPECT_EQ(inTab("projectNoteCard").size(), 1) << tab;
        for (const char* control : {"newRecordButton", "insuranceRowEdit", "insuranceRowDelete"}) {
            EXPECT_EQ(visibleCount(currentTab(), control), 0) << tab << " " << control;
        }
    }
    // It is not enough that the two tabs are missing: no request for their data may go out either,
    // so access data does not reach a client without the right.
    EXPECT_TRUE(server.requestsTo("POST", "/project-environment/grid").empty());
    EXPECT_TRUE(server.requestsTo("POST", "/project-dependency/grid").empty());
}

TEST_F(ProjectPageTest, AGatedTabAsksForTheRightAgainWhenShownAgain) {
    openDetail();
    turnTo("Ortamlar");
    EXPECT_EQ(inTab<InsuranceRowCard>("insuranceRowCard").size(), 2);
    // The tab has to be left and shown again, because the right is asked for when a tab is shown.
    // The page keeps its tab although the role changed, so the tab itself must replace its two
    // rows with the locked note.
    turnTo("Genel");
    grant({projectRole("Viewer")});
    turnTo("Ortamlar");
    EXPECT_TRUE(inTab<InsuranceRowCard>("insuranceRowCard").isEmpty());
    const auto locked = inTab<AppEmptyState>("projectSensitiveLocked");
    ASSERT_EQ(locked.size(), 1);
    EXPECT_EQ(locked.front()->messageLabel()->text(), u"Bu bölümü görüntüleme yetkiniz yok."_qs);
}

// --- access-data rows -----------------------------------------------------------

TEST_F(ProjectPageTest, DependencyRowsNameTheirTypeAndTheirProjectsEnvironment) {
    openDetail();
    turnTo("Bağlılıklar");
    // Only this project's environments are loaded beside the dependencies.
    ASSERT_EQ(server.requestsTo("POST", "/project-environment/grid").size(), 1u);
    EXPECT_EQ(tabTitles().size(), 3);
    // DB and REDIS have labels of their own, while CUSTOM is shown as it is stored. For the tags,
    // e1 gives "Prod", a missing environment gives "Ortamdan bağımsız", and e9 gives "-" because
    // it is not among the environments loaded for p1.
    const struct {
        const char* title;
        QStringList tags;
    } cases[] = {
        {"Veritabanı · Ana veritabanı", {"Prod", "Şifre kayıtlı"}},
        {"CUSTOM · Lisans sunucusu", {"Ortamdan bağımsız"}},
        {"Redis · Önbellek", {"-"}},  // an environment of another project
    };
    for (const auto& c : cases) {
        InsuranceRowCard* row = rowTitled(QString::fromUtf8(c.title));
        ASSERT_NE(row, nullptr) << c.title;
        EXPECT_EQ(tagsOf(row), c.tags) << c.title;
    }
    // The search ignores the spaces around the text and the case of the letters: "  custom " finds
    // the CUSTOM row by its type. The events are processed before the rows are read so that the
    // filter has been applied.
    searchBox()->setText(u"  custom "_qs);
    QApplication::processEvents();
    EXPECT_EQ(tabTitles(), QStringList{u"CUSTOM · Lisans sunucusu"_qs});
    searchBox()->setText(u"veritaban"_qs);
    QApplication::processEvents();
    EXPECT_EQ(tabTitles(), QStringList{u"Veritabanı · Ana veritabanı"_qs});
}

TEST_F(ProjectPageTest, AnEnvironmentsPasswordComesFromTheServerOnlyWhenAskedFor) {
    openDetail();
    turnTo("Ortamlar");
    EXPECT_EQ(tagsOf(rowTitled(u"Prod"_qs)), QStringList{u"Şifre kayıtlı"_qs});
    ProjectCredentialsDialog* dialog = openCredentials(u"Prod"_qs);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), u"Prod"_qs);
    EXPECT_EQ(dialogLines(dialog), (QStringList{"https://siparis.example.com", "deploy",
                                                ProjectCredentialsDialog::kMask}));
    // Opening the dialog must not fetch the password, as the mask needs only the hasPassword flag.
    // The request may go out only once the show button is pressed.
    EXPECT_TRUE(server.requestsTo("GET", "/project-environment/e1/password").empty());
    press(dialog, QStringLiteral("projectPasswordShow"));
    ASSERT_TRUE(waitUntil([&] { return dialog->revealedPassword().has_value(); }));
    QApplication::processEvents();
    EXPECT_EQ(dialogLines(dialog),
              (QStringList{"https://siparis.example.com", "deploy", "pr0d-gizli"}));
    // One copy button each for the address, the user name and the password. The password has one
    // only now that it is revealed.
    EXPECT_EQ(visibleCount(dialog, "projectCredentialCopy"), 3);
    // The list and its box never saw it.
    EXPECT_FALSE(stored(businessBox("project_environments"), u"e1"_qs)->contains("password"));
}

// --- the credentials dialog -------------------------------------------------------

struct ProjectDialogCase {
    // Also becomes the last part of the test's name, so it must be unique within the suite and use
    // only letters, digits and underscores, as GoogleTest demands.
    const char* name;
    QList<ProjectCredentialRow> rows;
    bool hasPassword;
    // False passes an empty reveal function, which stands for a user who may not see the password.
    bool withReveal;
    QStringList lines;
    int copies;
    int shows;
};

// GoogleTest prints a parameter through this operator, so a failure names the case instead of
// dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ProjectDialogCase& c) { return out << c.name; }

class ProjectDialogShapes : public ProjectPageTest,
                            public ::testing::WithParamInterface<ProjectDialogCase> {};

TEST_P(ProjectDialogShapes, ShowOnlyTheRowsWithAValueAndThePasswordLineWhenOneIsStored) {
    const ProjectDialogCase& c = GetParam();
    window.show();
    ProjectReveal reveal;
    if (c.withReveal) {
        // The lambda captures nothing, so the coroutine does not depend on the lambda object still
        // being alive when it runs.
        reveal = []() -> QCoro::Task<QString> { co_return u"x"_qs; };
    }
    showProjectCredentialsDialog(&window, c.rows, c.hasPassword, reveal, u"Ortam"_qs);
    ASSERT_TRUE(waitUntil([this] { return credentials() != nullptr; }));
    ProjectCredentialsDialog* dialog = credentials();
    EXPECT_EQ(dialogLines(dialog), c.lines);
    EXPECT_EQ(visibleCount(dialog, "projectCredentialCopy"), c.copies);
    EXPECT_EQ(visibleCount(dialog, "projectPasswordShow"), c.shows);
    EXPECT_EQ(visibleCount(dialog, "projectCredentialsClose"), 1);
    press(dialog, QStringLiteral("projectCredentialsClose"));
    EXPECT_TRUE(waitUntil([this] { return credentials() == nullptr; }));
}

// Rows without a value or with an empty one are left out, so the first case shows the mask alone.
// The mask has no copy button, which is why that case counts 0 copies and 1 show button, and
// "db:5432" with a mask counts 1 copy. Without a reveal function the mask stays but the show
// button goes.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ProjectDialogShapes,
    ::testing::Values(
        ProjectDialogCase{"only_the_masked_password",
                          {{"URL", std::nullopt}, {"Kullanıcı", u""_qs}},
                          true, true, {ProjectCredentialsDialog::kMask}, 0, 1},
        ProjectDialogCase{"nothing_but_close", {{"URL", std::nullopt}, {"Kullanıcı", std::nullopt}},
                          false, true, {}, 0, 0},
        ProjectDialogCase{"no_reveal_without_the_right",
                          {{"Adres", u"db:5432"_qs}},
                          true, false, {"db:5432", ProjectCredentialsDialog::kMask}, 1, 0},
        ProjectDialogCase{"rows_in_order",
                          {{"Adres", u"db:5432"_qs}, {"Kullanıcı", u"app"_qs}},
                          false, true, {"db:5432", "app"}, 2, 0}),
    [](const auto& shape) { return std::string(shape.param.name); });

TEST_F(ProjectPageTest, AnEmptyStoredPasswordShowsAsEmptyWithoutACopyButton) {
    // This e1 has no address and no user name, so the password line is the only line the dialog
    // can show and the comparison below covers the whole dialog.
    server.seed("/project-environment",
                {projectChild("e1", "p1", {{"name", "Prod"}, {"hasPassword", true}})});
    server.script("GET", "/project-environment/e1/password",
                  ScriptedResponse::json(200, {{"password", ""}}));
    openDetail();
    turnTo("Ortamlar");
    ProjectCredentialsDialog* dialog = openCredentials(u"Prod"_qs);
    ASSERT_NE(dialog, nullptr);
    press(dialog, QStringLiteral("projectPasswordShow"));
    // An empty password is still a value in the optional, which keeps "revealed and empty" apart
    // from "not revealed yet". The dialog then shows its own text for an empty password and offers
    // nothing to copy.
    ASSERT_TRUE(waitUntil([&] { return dialog->revealedPassword().has_value(); }));
    QApplication::processEvents();
    EXPECT_EQ(dialogLines(dialog), QStringList{ProjectCredentialsDialog::kEmptyPassword});
    EXPECT_EQ(visibleCount(dialog, "projectCredentialCopy"), 0);
}

TEST_F(ProjectPageTest, AFailedRevealShowsTheMessageAndLeavesTheMaskToTryAgain) {
    // The scripted answer serves one request only. The first press gets the 500, and the second
    // reaches the seeded password, which is how the test shows that trying again works.
    server.script("GET", "/project-environment/e1/password",
                  ScriptedResponse::json(500, {{"message", "Kasa kilitli."}}));
    openDetail();
    turnTo("Ortamlar");
    ProjectCredentialsDialog* dialog = openCredentials(u"Prod"_qs);
    ASSERT_NE(dialog, nullptr);
    press(dialog, QStringLiteral("projectPasswordShow"));
    ASSERT_TRUE(waitUntil([this] { return bars().contains(u"!Kasa kilitli."_qs); }));
    QApplication::processEvents();
    // After the failure the dialog must be as it was before the press: nothing revealed, the mask
    // in place and the show button still there.
    EXPECT_FALSE(dialog->revealedPassword().has_value());
    EXPECT_TRUE(dialogLines(dialog).contains(ProjectCredentialsDialog::kMask));
    EXPECT_EQ(visibleCount(dialog, "projectPasswordShow"), 1);
    press(dialog, QStringLiteral("projectPasswordShow"));
    ASSERT_TRUE(waitUntil([&] { return dialog->revealedPassword().has_value(); }));
    EXPECT_EQ(*dialog->revealedPassword(), u"pr0d-gizli"_qs);
}

TEST_F(ProjectPageTest, RevealAsksForTheDependencyIdEncoded) {
    // The id holds a slash on purpose. Unencoded it would split into two path segments, a and b,
    // and lead to another address; encoded as a%2Fb it stays one.
    server.seed("/project-dependency",
                {projectChild("a/b", "p1",
                              {{"type", "DB"}, {"name", "Ana"}, {"password", "db-şifre"},
                               {"hasPassword", true}})});
    openDetail();
    turnTo("Bağlılıklar");
    ProjectCredentialsDialog* dialog = openCredentials(u"Veritabanı · Ana"_qs);
    ASSERT_NE(dialog, nullptr);
    press(dialog, QStringLiteral("projectPasswordShow"));
    ASSERT_TRUE(waitUntil([&] { return dialog->revealedPassword().has_value(); }));
    EXPECT_EQ(server.lastRequest().target, "/project-dependency/a%2Fb/password");
    EXPECT_EQ(*dialog->revealedPassword(), u"db-şifre"_qs);
}

TEST_F(ProjectPageTest, CopyingPutsTheValueOnTheClipboard) {
    openDetail();
    turnTo("Ortamlar");
    ProjectCredentialsDialog* dialog = openCredentials(u"Prod"_qs);
    ASSERT_NE(dialog, nullptr);
    // Cleared first so that text left from earlier cannot make the comparison pass.
    QGuiApplication::clipboard()->clear();
    press(dialog, QStringLiteral("projectPasswordShow"));
    ASSERT_TRUE(waitUntil([&] { return dialog->revealedPassword().has_value(); }));
    QApplication::processEvents();
    // Keeps the visible buttons in the order of their lines, so the front one belongs to the
    // address and the back one to the password. The count of 3 is asserted first because front()
    // and back() need a list that is not empty.
    QList<QAbstractButton*> copies;
    for (auto* copy : dialog->findChildren<QAbstractButton*>(u"projectCredentialCopy"_qs)) {
        if (copy->isVisibleTo(dialog)) {
            copies.append(copy);
        }
    }
    ASSERT_EQ(copies.size(), 3);
    copies.back()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"pr0d-gizli"_qs);
    EXPECT_TRUE(bars().contains(u"Panoya kopyalandı."_qs));
    copies.front()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"https://siparis.example.com"_qs);
    QGuiApplication::clipboard()->clear();
}

// --- the cache rule -------------------------------------------------------------

TEST_F(ProjectPageTest, APasswordThatAListAnswerCarriesIsNeverPrefilledNorSentBack) {
    // Here the list answer itself carries a password. It must be dropped at each of three
    // stations: the stored row in the box, the prefilled edit form and the body sent on saving.
    server.script("POST", "/project-environment/grid",
                  ScriptedResponse::json(200, Json::array({projectChild(
                                                  "e1", "p1",
                                                  {{"name", "Prod"},
                                                   {"password", "sızan"},
                                                   {"hasPassword", true}})})));
    openDetail();
    turnTo("Ortamlar");
    EXPECT_FALSE(stored(businessBox("project_environments"), u"e1"_qs)->contains("password"));
    press(rowTitled(u"Prod"_qs), QStringLiteral("insuranceRowEdit"));
    ASSERT_TRUE(waitUntil([this] { return !inTab<AppFormField>("insuranceField_password").isEmpty(); }));
    AppFormField* password = inTab<AppFormField>("insuranceField_password").front();
    EXPECT_EQ(password->text(), QString());
    press(currentTab(), QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([this] { return !server.requestsTo("PUT", "/project-environment").empty(); }));
    const Json sent = server.requestsTo("PUT", "/project-environment").back().json();
    // The untouched field is left out of the body altogether, not sent as an empty text, while
    // hasPassword still goes along as true.
    EXPECT_FALSE(sent.contains("password"));
    EXPECT_EQ(sent["hasPassword"], true);
    // Waits until the tab has gone back from the form to its rows, so the save has run its course
    // before the fixture is torn down.
    ASSERT_TRUE(waitUntil([this] { return !inTab<InsuranceRowCard>("insuranceRowCard").isEmpty(); }));
}

// --- the overview ---------------------------------------------------------------

TEST_F(ProjectPageTest, SavingAnEmptiedDescriptionSendsItEmptyAndShowsTheNote) {
    openDetail();
    // openDetail() hands the record straight to the page and leaves the project controller without
    // items. Loading them here makes it possible to check below that the save also updates the
    // list's copy.
    runCoroutine(projects->grid(nullptr, {}));
    auto* overview = qobject_cast<ProjectOverviewTab*>(currentTab());
    ASSERT_NE(overview, nullptr);
    press(overview, QStringLiteral("projectOverviewEdit"));
    ASSERT_TRUE(overview->isEditing());
    EXPECT_EQ(overview->nameEditor()->text(), u"Sipariş Portalı"_qs);
    EXPECT_EQ(overview->descriptionEditor()->text(), u"## Plan\n\n- ilk madde"_qs);
    // Clearing the text must reach the server as an empty description, since a key left out could
    // not tell it that the old text is to go. The name is padded with spaces to show that it is
    // trimmed before it is sent.
    overview->descriptionEditor()->setText(QString());
    overview->nameEditor()->setText(u"  Sipariş Portalı v2 "_qs);
    press(overview, QStringLiteral("projectOverviewSave"));
    ASSERT_TRUE(waitUntil([&] { return !overview->isEditing(); }));
    const Json sent = server.requestsTo("PUT", "/software-project").back().json();
    EXPECT_EQ(sent["description"], "");
    EXPECT_EQ(sent["name"], "Sipariş Portalı v2");
    EXPECT_EQ(sent["status"], "AKTIF");
    QApplication::processEvents();
    EXPECT_EQ(visibleCount(overview, "projectOverviewNoDescription"), 1);
    EXPECT_EQ(detail->project().description(), QString());
    EXPECT_EQ(projects->items().at(0).name(), u"Sipariş Portalı v2"_qs);
    EXPECT_TRUE(bars().contains(u"İşlem başarılı."_qs));
}

TEST_F(ProjectPageTest, AnEmptyNameOrAFailedSaveKeepsTheEditor) {
    openDetail();
    auto* overview = qobject_cast<ProjectOverviewTab*>(currentTab());
    ASSERT_NE(overview, nullptr);
    overview->startEdit();
    QApplication::processEvents();  // the editor's buttons show on the next turn
    overview->nameEditor()->setText(u"   "_qs);
    overview->descriptionEditor()->setText(u"yazılan"_qs);
    press(overview, QStringLiteral("projectOverviewSave"));
    // Read without waiting, because the name is checked before any request goes out. A name of
    // spaces alone counts as empty.
    EXPECT_TRUE(bars().contains(u"!Proje adı zorunlu."_qs));
    EXPECT_TRUE(server.requestsTo("PUT", "/software-project").empty());
    EXPECT_TRUE(overview->isEditing());

    server.script("PUT", "/software-project", ScriptedResponse::json(500, Json::object()));
    overview->nameEditor()->setText(u"Yeni ad"_qs);
    press(overview, QStringLiteral("projectOverviewSave"));
    // Waits for the saving to end, not for the editing, because after a failed save the editor has
    // to stay open with the typed text. The page must go on showing the old name.
    ASSERT_TRUE(waitUntil([&] { return !overview->isSaving(); }));
    EXPECT_TRUE(overview->isEditing());
    EXPECT_EQ(overview->descriptionEditor()->text(), u"yazılan"_qs);
    EXPECT_EQ(detail->project().name(), u"Sipariş Portalı"_qs);
}

TEST_F(ProjectPageTest, ThePreviewRendersTheTypedMarkdown) {
    openDetail();
    auto* overview = qobject_cast<ProjectOverviewTab*>(currentTab());
    overview->startEdit();
    overview->descriptionEditor()->setText(u"# Başlık\n\n**kalın**"_qs);
    auto* mode = overview->findChild<AppSegmentedControl*>(QStringLiteral("projectOverviewMode"));
    ASSERT_NE(mode, nullptr);
    // Index 1 is the preview segment, and isPreviewing() confirms it below.
    mode->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_TRUE(overview->isPreviewing());
    const auto previews = overview->findChildren<MarkdownView*>(QStringLiteral("projectOverviewPreview"));
    ASSERT_EQ(previews.size(), 1);
    // The plain text of the rendered document has lost the # and ** marks, and the blank line
    // between the two paragraphs becomes a single line break between blocks.
    EXPECT_EQ(previews.front()->toPlainText(), u"Başlık\nkalın"_qs);
}

TEST_F(ProjectPageTest, ADescriptionsRawHtmlIsTextAndOnlyWebLinksOpen) {
    server.seed("/software-project",
                {projectRecord("p1", {{"description",
                                       "<b>kalın</b> [kötü](javascript:alert(1)) "
                                       "[iyi](https://example.com/proje)"}})});
    openDetail();
    auto* overview = qobject_cast<ProjectOverviewTab*>(currentTab());
    const auto views =
        overview->findChildren<MarkdownView*>(QStringLiteral("projectOverviewDescription"));
    ASSERT_EQ(views.size(), 1);
    MarkdownView* view = views.front();
    EXPECT_TRUE(view->toPlainText().contains(u"<b>kalın</b>"_qs));
    QStringList anchors;
    // A link has no object of its own in a QTextDocument. It is a character format on a fragment,
    // so every fragment of every block is asked for its target.
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString href = it.fragment().charFormat().anchorHref();
            if (!href.isEmpty()) {
                anchors.append(href);
            }
        }
    }
    // Both links are rendered as anchors, also the javascript one. The choice is made on the
    // click: the signal is sent for both, and only the https address may arrive at the opener.
    ASSERT_EQ(anchors.size(), 2);
    for (const QString& href : anchors) {
        Q_EMIT view->anchorClicked(QUrl(href));
    }
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(u"https://example.com/proje"_qs)});
}

}  // namespace
