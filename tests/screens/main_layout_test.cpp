/*
 * Runs the main layout and its home panel over a real session and checks what they show when
 * roles, corporation or business change. A test sets the session's state, shows a layout, changes
 * the session or clicks, lets the event loop and the hand-driven clock go on where the effect is
 * deferred, and then reads the menu, the current screen, the scope key or the snack bar. Screens
 * and panels come from factories that count or record each build, which is how a rebuild is told
 * from a kept screen. Further tests cover the notification socket, a theme switch and the shared
 * media controller.
 */
#include "screens/core/main_layout.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

#include "config/app_theme.h"
#include "config/app_theme_installer.h"
#include "config/app_tokens.h"
#include "config/screen_keys.h"
#include "config/theme_resolver.h"
#include "controllers/media/media_controller.h"
#include "layout_fixture.h"
#include "screens/core/main_panel.h"
#include "screens/core/side_menu.h"
#include "screens/placeholder_screen.h"
#include "services/core/notification_ws_service.h"
#include "support/in_view.h"
#include "support/run_coroutine.h"
#include "widgets/animations/glitch_text.h"
#include "widgets/animations/screen_switcher.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/core/menu_tile.h"
#include "widgets/core/notification_banner.h"
#include "widgets/core/notification_banner_host.h"
#include "widgets/glyph_button.h"
#include "widgets/gradual_teardown.h"
#include "widgets/staged_build.h"

namespace {

// Writes a menu as one line, so a whole menu can be compared as a string: entries are joined by ";
// " and an entry's children follow it in brackets, as in "Ana Panel; Finans[İşletme Hedef]". It
// goes one level deep; children of children would not show up.
QString layoutOutline(const QList<MenuItem>& items) {
    QStringList parts;
    for (const MenuItem& item : items) {
        QStringList children;
        for (const MenuItem& child : item.children) {
            children.append(child.title);
        }
        parts.append(children.isEmpty() ? item.title
                                        : item.title + u'[' + children.join(u", ") + u']');
    }
    return parts.join(u"; ");
}

// A screen that counts how often it was built.
QWidget* countedScreen(int* builds, const QString& name) {
    // The counter belongs to the test and must outlive the factory that calls this.
    ++*builds;
    auto* screen = new QWidget;
    screen->setObjectName(name);
    return screen;
}

class MainLayoutTest : public LayoutTest {
protected:
    // A layout in the test window at `width`.
    MainLayout* showLayout(int width = 1000) {
        // The window has no QLayout, so the layout widget gets its size by hand. The window is its
        // parent and deletes it, unless a test does so earlier.
        window.resize(width, 700);
        auto* layout = new MainLayout(session, factories, &window);
        layout->setGeometry(0, 0, width, 700);
        window.show();
        settle();
        return layout;
    }

    // The session changes, then the frame after them.
    void afterChanges() {
        // Settling comes first, so that a screen change has begun its transition before the clock
        // moves; the advance then goes 16 ms beyond the transition's length and leaves it
        // finished.
        settle();
        clock.advanceBy(ScreenSwitcher::kInMs + 16);
    }

    QString currentBarText() {
        SnackBar* bar = currentBar();
        // Without a bar the text is empty, so a comparison fails in the ordinary way instead of
        // reading through a null pointer.
        return bar ? bar->message() : QString();
    }

    // Searches the side menu's whole widget tree for the first tile with exactly this title, null
    // if there is none. Look the tile up again after the menu may have changed rather than keep
    // the pointer.
    MenuTile* leafTitled(MainLayout* layout, const QString& title) {
        for (MenuTile* tile : layout->sideMenu()->findChildren<MenuTile*>()) {
            if (tile->item().title == title) {
                return tile;
            }
        }
        return nullptr;
    }
};

// One session and the menu it must give, written as layoutOutline writes it. `switchedOff` becomes
// the corporation's disabled screens, and `selectCorporation` decides whether anything is selected
// at all.
struct LayoutMenuCase {
    const char* name;
    QStringList groups;
    QStringList roles;
    bool selectCorporation;
    QStringList switchedOff;
    QString expected;
};

class MainLayoutMenu : public MainLayoutTest,
                       public ::testing::WithParamInterface<LayoutMenuCase> {};

// The session is complete before the layout is made, so this checks the first menu, not an update.
// The side menu is compared as well as the layout's own list, since a right list that never
// reached the side menu would otherwise pass.
TEST_P(MainLayoutMenu, FollowsTheSessionsRolesAndSelection) {
    const LayoutMenuCase& c = GetParam();
    signIn(c.groups, c.roles);
    const Corporation acme = layoutCorporation(u"c1"_qs, u"Acme"_qs, c.switchedOff);
    setLists({acme}, {layoutBusiness(u"b1"_qs, u"c1"_qs, u"Moda"_qs)});
    if (c.selectCorporation) {
        select(acme);
    }
    MainLayout* layout = showLayout();
    EXPECT_EQ(layoutOutline(layout->menuItems()), c.expected);
    EXPECT_EQ(layoutOutline(layout->sideMenu()->items()), c.expected);
}

// The rows differ in what they leave out. The insurance viewer gets five entries under
// Sigortacılık, while the editor gets ten, the added ones being Gelirler, Giderler, Banka
// Hesapları, Nakit Akışı and Raporlar. In the last row two modules are granted but three keys are
// switched off, and two entries remain.
INSTANTIATE_TEST_SUITE_P(
    Sessions, MainLayoutMenu,
    ::testing::Values(
        LayoutMenuCase{"AdministratorWithoutCorporations",
                       {},
                       {u"admin"_qs},
                       false,
                       {},
                       u"Ana Panel; Pivot Tablolar; Bildirim Gönder; Yönetim[Kullanıcı "
                       u"Yönetimi, Sistem Bakımı, Mikroservis Durumu, Şirket Yönetimi]; "
                       u"Denetimler; Raporlar; Dosya Kütüphanesi; Bekleyen Kayıtlar"_qs},
        LayoutMenuCase{"TargetRoleOnly",
                       {layoutRole(u"b1"_qs, u"TargetManager"_qs, u"Editor"_qs)},
                       {},
                       true,
                       {},
                       u"Ana Panel; QR ile Giriş / Çıkış; Finans[İşletme Hedef]; Bekleyen "
                       u"Kayıtlar"_qs},
        LayoutMenuCase{"InsuranceViewer",
                       {layoutRole(u"b1"_qs, u"InsuranceManager"_qs)},
                       {},
                       true,
                       {},
                       u"Ana Panel; QR ile Giriş / Çıkış; Sigortacılık[Komuta Merkezi, "
                       u"Poliçeler & Çekler, Yenileme Listesi, Takvim, Müşteriler & "
                       u"Cariler]; "
                       u"Bekleyen Kayıtlar"_qs},
        LayoutMenuCase{"InsuranceEditorAndNotificationSender",
                       {layoutRole(u"b1"_qs, u"InsuranceManager"_qs, u"Editor"_qs)},
                       {u"notification-sender"_qs},
                       true,
                       {},
                       u"Ana Panel; QR ile Giriş / Çıkış; Bildirim Gönder; "
                       u"Sigortacılık[Komuta "
                       u"Merkezi, Poliçeler & Çekler, Yenileme Listesi, Takvim, Gelirler, "
                       u"Giderler, Banka Hesapları, Nakit Akışı, Müşteriler & Cariler, "
                       u"Raporlar]; Bekleyen Kayıtlar"_qs},
        LayoutMenuCase{
            "SwitchedOffScreensOfTheSelectedCorporation",
            {layoutRole(u"b1"_qs, u"SalesManager"_qs), layoutRole(u"b1"_qs, u"PdksManager"_qs)},
            {},
            true,
            {u"SALES"_qs, u"EMPLOYEE"_qs, u"PENDING_SYNC"_qs},
            u"Ana Panel; Pivot Tablolar"_qs}),
    RowName());

TEST_F(MainLayoutTest, TheSideMenuIsFixedFrom800AndADrawerBelow) {
    signIn({}, {u"admin"_qs});
    // The two widths sit on either side of the limit: 800 is already wide, 799 is still narrow.
    for (const auto& [width, wide] : {std::pair{800, true}, std::pair{799, false}}) {
        MainLayout* layout = showLayout(width);
        EXPECT_EQ(layout->isWide(), wide) << width;
        EXPECT_EQ(layout->sideMenu()->isVisible(), wide) << width;
        // A fixed menu pushes the screen right by its own width; a drawer takes no room, so the
        // screen starts at 0.
        EXPECT_EQ(layout->switcher()->geometry().left(), wide ? SideMenu::kWidth : 0) << width;
        auto* scaffold = layout->currentScreen()->findChild<AppScreenScaffold*>();
        ASSERT_NE(scaffold, nullptr);
        EXPECT_EQ(scaffold->leading(),
                  wide ? AppScreenScaffold::Leading::None : AppScreenScaffold::Leading::Menu);
        // The window is shared by both rounds, so the first layout goes before the second is made
        // in it.
        delete layout;
    }
}

TEST_F(MainLayoutTest, OnANarrowWindowALeafClosesTheDrawerThenOpensItsScreen) {
    signIn({}, {u"admin"_qs});
    MainLayout* layout = showLayout(700);
    auto* scaffold = layout->currentScreen()->findChild<AppScreenScaffold*>();
    QTest::mouseClick(scaffold->leadingButton(), Qt::LeftButton);
    EXPECT_TRUE(layout->isDrawerOpen());
    EXPECT_TRUE(layout->sideMenu()->isVisible());
    // The open drawer lies at the left edge over the full height of the window.
    EXPECT_EQ(layout->sideMenu()->geometry(), QRect(0, 0, SideMenu::kWidth, 700));

    MenuTile* reports = leafTitled(layout, u"Raporlar"_qs);
    ASSERT_NE(reports, nullptr);
    QTest::mouseClick(reports, Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_FALSE(layout->isDrawerOpen());
    EXPECT_FALSE(layout->sideMenu()->isVisible());
    EXPECT_EQ(layout->currentScreenKey(), ScreenKeys::kReportScreen);
    // The count covers both clicks: the menu button's and the leaf's together play the sound once.
    EXPECT_EQ(plays(AppSound::Navigate), 1);
}

// The open screen is not marked in the menu, whichever way it was opened: the
// tile chosen in the drawer comes back at rest when the drawer opens again.
TEST_F(MainLayoutTest, TheTileChosenInTheDrawerComesBackUnmarked) {
    signIn({}, {u"admin"_qs});
    MainLayout* layout = showLayout(700);
    auto* scaffold = layout->currentScreen()->findChild<AppScreenScaffold*>();
    QTest::mouseClick(scaffold->leadingButton(), Qt::LeftButton);
    MenuTile* reports = leafTitled(layout, u"Raporlar"_qs);
    ASSERT_NE(reports, nullptr);
    // The pointer's arrival is sent by hand and the clock moved through the whole hover animation.
    // The assertion after it proves that the tile was fully lit, without which the zeros at the
    // end would show nothing.
    QEnterEvent enter(QPointF(30, 20), reports->mapToGlobal(QPointF(30, 20)),
                      reports->mapToGlobal(QPointF(30, 20)));
    QApplication::sendEvent(reports, &enter);
    clock.advanceBy(MenuTile::kHoverMs);
    ASSERT_GT(reports->hoverProgress(), 0.99);
    QTest::mouseClick(reports, Qt::LeftButton, {}, QPoint(30, 20));
    ASSERT_EQ(layout->currentScreenKey(), ScreenKeys::kReportScreen);

    // The report screen has its own scaffold; the earlier pointer belongs to the screen that was
    // left.
    scaffold = layout->currentScreen()->findChild<AppScreenScaffold*>();
    QTest::mouseClick(scaffold->leadingButton(), Qt::LeftButton);
    settle();
    reports = leafTitled(layout, u"Raporlar"_qs);
    ASSERT_NE(reports, nullptr);
    EXPECT_FALSE(reports->isHovered());
    EXPECT_EQ(reports->hoverProgress(), 0.0);
    EXPECT_EQ(reports->barWidth(), 0.0);
}

TEST_F(MainLayoutTest, AnEntryWithoutAScreenYetOpensAPlaceholderAndTheOpenEntryChangesNothing) {
    signIn({}, {u"admin"_qs});
    int builds = 0;
    QWidget* madeIn = nullptr;
    // The factory notes the parent it is offered, so the test can tell where the screen was to be
    // made. It is added before the layout exists.
    factories.add(ScreenKeys::kAuditScreen, [&builds, &madeIn](QWidget* parent) {
        madeIn = parent;
        return countedScreen(&builds, u"audit"_qs);
    });
    MainLayout* layout = showLayout();
    EXPECT_NE(qobject_cast<MainPanel*>(layout->currentScreen()), nullptr);

    // No factory was added for this entry, so the layout falls back to a placeholder that carries
    // the entry's title.
    QTest::mouseClick(leafTitled(layout, u"Raporlar"_qs), Qt::LeftButton, {}, QPoint(30, 20));
    auto* placeholder = qobject_cast<PlaceholderScreen*>(layout->currentScreen());
    ASSERT_NE(placeholder, nullptr);
    auto* scaffold = placeholder->findChild<AppScreenScaffold*>();
    EXPECT_EQ(qobject_cast<GlitchText*>(scaffold->titleWidget())->realText(), u"Raporlar");

    QTest::mouseClick(leafTitled(layout, u"Denetimler"_qs), Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(builds, 1);
    // Made where it is shown: a finished screen moved there would have the
    // style handed down to every widget in it again.
    EXPECT_EQ(madeIn, layout->switcher());
    // The clock has not been advanced since the click, so the transition is still under way.
    EXPECT_TRUE(layout->switcher()->isSwitching());
    QWidget* audit = layout->currentScreen();
    // A second click on the open entry must neither build again nor replace the widget, even in
    // the middle of the transition.
    QTest::mouseClick(leafTitled(layout, u"Denetimler"_qs), Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(layout->currentScreen(), audit);
}

// The key is the corporation's id, a slash and the business's id, with "null" in the place of
// either one that is missing. Lists alone select nothing, so the layout starts at "null/null";
// selecting c1 also takes its first business, which gives "c1/b1". That holds at once, with no
// event turn in between.
TEST_F(MainLayoutTest, TheScreenKeyJoinsTheSelectionWithNullForWhatIsMissing) {
    EXPECT_EQ(MainLayout::scopeKeyFor(std::nullopt, std::nullopt), u"null/null");
    signIn({layoutRole(u"b1"_qs, u"FinanceManager"_qs)});
    setLists({layoutCorporation(u"c1"_qs, u"Acme"_qs)}, {layoutBusiness(u"b1"_qs, u"c1"_qs, {})});
    MainLayout* layout = showLayout();
    EXPECT_EQ(layout->scopeKey(), u"null/null");
    select(session.corporations().front());
    EXPECT_EQ(layout->scopeKey(), u"c1/b1");
}

// A user with the ledger in two businesses of two corporations; the second
// corporation has finance switched off.
class ScreenLeaving : public MainLayoutTest {
protected:
    void SetUp() override {
        MainLayoutTest::SetUp();
        // The role is held in b1, b3 and b2 but not in b4, which gives the tests a business of the
        // same corporation without the right.
        signIn({layoutRole(u"b1"_qs, u"FinanceManager"_qs),
                layoutRole(u"b2"_qs, u"FinanceManager"_qs),
                layoutRole(u"b3"_qs, u"FinanceManager"_qs)});
        setLists({acme, beta}, {layoutBusiness(u"b1"_qs, u"c1"_qs, u"Moda"_qs),
                                layoutBusiness(u"b3"_qs, u"c1"_qs, u"Kadıköy"_qs),
                                layoutBusiness(u"b4"_qs, u"c1"_qs, u"Depo"_qs),
                                layoutBusiness(u"b2"_qs, u"c2"_qs, u"Beta Şube"_qs)});
        // Takes b1, the first business listed for c1.
        select(acme);
        factories.add(ScreenKeys::kBusinessRevenueTrackingCrudPage,
                      [this](QWidget*) { return countedScreen(&ledgerBuilds, u"ledger"_qs); });
        layout = showLayout();
        layout->openScreen(ScreenKeys::kBusinessRevenueTrackingCrudPage);
        // Each test starts with the ledger open, its transition over and one build counted.
        afterChanges();
    }

    const Corporation acme = layoutCorporation(u"c1"_qs, u"Acme"_qs);
    const Corporation beta = layoutCorporation(u"c2"_qs, u"Beta"_qs, {u"FINANCE"_qs});
    int ledgerBuilds = 0;
    MainLayout* layout = nullptr;
};

TEST_F(ScreenLeaving, ACorporationThatSwitchedTheScreenOffReturnsToTheDashboard) {
    ASSERT_EQ(ledgerBuilds, 1);
    // This also selects b2, where the user does hold the role, so the corporation's switch is the
    // only reason for the screen to close.
    select(beta);
    afterChanges();
    EXPECT_EQ(layout->currentScreenKey(), ScreenKeys::kMainPanel);
    EXPECT_NE(qobject_cast<MainPanel*>(layout->currentScreen()), nullptr);
    EXPECT_EQ(currentBarText(), MainLayout::kScreenClosedMessage);
    EXPECT_EQ(ledgerBuilds, 1) << "never built for the corporation that switched it off";

    // Going back to a corporation that allows the ledger does not reopen it; the user stays on the
    // dashboard.
    select(acme);
    afterChanges();
    EXPECT_EQ(layout->currentScreenKey(), ScreenKeys::kMainPanel);
}

TEST_F(ScreenLeaving, AnotherAllowedBusinessRebuildsTheScreenWithoutTheTransition) {
    QWidget* before = layout->currentScreen();
    // Both businesses allow the ledger, so the screen stays open but is made anew for the new
    // scope.
    session.selectedBusiness.set(layoutBusiness(u"b3"_qs, u"c1"_qs, u"Kadıköy"_qs));
    // Only settles, without moving the clock: advancing it would end a transition and hide that
    // one had run.
    settle();
    EXPECT_EQ(ledgerBuilds, 2);
    EXPECT_NE(layout->currentScreen(), before);
    EXPECT_FALSE(layout->switcher()->isSwitching());
    EXPECT_EQ(layout->currentScreenKey(), ScreenKeys::kBusinessRevenueTrackingCrudPage);
    EXPECT_EQ(layout->scopeKey(), u"c1/b3");
}

TEST_F(ScreenLeaving, ABusinessWithoutTheRightClosesTheScreenToo) {
    // Finance is on for this corporation, so here the missing role alone closes the screen.
    session.selectedBusiness.set(layoutBusiness(u"b4"_qs, u"c1"_qs, u"Depo"_qs));
    afterChanges();
    EXPECT_EQ(layout->currentScreenKey(), ScreenKeys::kMainPanel);
    EXPECT_EQ(currentBarText(), MainLayout::kScreenClosedMessage);
    EXPECT_EQ(ledgerBuilds, 1);
}

// A screen of `count` rows that lets them go a few per turn once it is left.
QWidget* rowsScreen(int count, QList<QPointer<QWidget>>* rows) {
    auto* screen = new QWidget;
    screen->setObjectName(u"rowsScreen"_qs);
    auto* column = new QVBoxLayout(screen);
    QList<QWidget*> made;
    for (int i = 0; i < count; ++i) {
        auto* row = new QLabel(QString::number(i));
        column->addWidget(row);
        made.append(row);
        // The guarded pointer turns null when the row is deleted, which lets the test follow the
        // teardown row by row.
        rows->append(row);
    }
    // The list is captured by copy because the teardown asks for it after this function has
    // returned. The teardown is a child of the screen and goes with it.
    new GradualTeardown(screen, [made] { return made; });
    return screen;
}

TEST_F(ScreenLeaving, ABusinessSwitchWhileALeftScreenGoesShowsOnlyTheNewHome) {
    QList<QPointer<QWidget>> rows;
    // Takes the place of the fixture's factory under the same key; the move to b3 below makes the
    // layout build the ledger again, this time with rows.
    factories.add(ScreenKeys::kBusinessRevenueTrackingCrudPage, [&rows](QWidget*) {
        // Three turns' worth of rows, so that a change after the first turn falls in the middle of
        // the teardown.
        return rowsScreen(3 * GradualTeardown::kWidgetsPerTurn, &rows);
    });
    session.selectedBusiness.set(layoutBusiness(u"b3"_qs, u"c1"_qs, u"Kadıköy"_qs));
    afterChanges();
    QPointer<QWidget> left = layout->currentScreen();
    ASSERT_EQ(left->objectName(), u"rowsScreen"_qs);

    auto* teardown = left->findChild<GradualTeardown*>();
    ASSERT_TRUE(teardown);
    // The business changes right after the teardown's first turn.
    int turns = 0;
    bool switchedMidway = false;
    // The queued connection runs this from the event loop after the turn has returned, not inside
    // the teardown's own signal. With the layout as context, the call is dropped if the layout
    // goes first.
    QObject::connect(
        teardown, &GradualTeardown::turnDone, layout,
        [&] {
            if (++turns == 1) {
                // True only if the screen still exists and at least one row is already gone, which
                // proves that the switch came midway.
                switchedMidway = left && std::ranges::any_of(rows, [](const auto& row) { return !row; });
                session.selectedBusiness.set(layoutBusiness(u"b1"_qs, u"c1"_qs, u"Moda"_qs));
            }
        },
        Qt::QueuedConnection);
    // Leaving the ledger starts the teardown. The screen must be out of view at once, though it
    // still exists.
    layout->openScreen(ScreenKeys::kMainPanel);
    ASSERT_TRUE(left);
    EXPECT_FALSE(inView(left));
    bool seen = false;
    ASSERT_TRUE(waitUntil([&] {
        // Looked at on every poll until the screen is deleted, so a reappearance at one of them is
        // remembered even if the screen is hidden again later.
        seen = seen || (left && inView(left));
        return left.isNull();
    }));
    EXPECT_TRUE(switchedMidway);
    // The teardown went on after the business changed instead of stopping at its first turn.
    EXPECT_GT(turns, 1);
    EXPECT_FALSE(seen);
    EXPECT_TRUE(std::ranges::all_of(rows, [](const QPointer<QWidget>& row) { return !row; }));
    afterChanges();
    EXPECT_EQ(layout->scopeKey(), u"c1/b1");
    EXPECT_EQ(layout->currentScreenKey(), ScreenKeys::kMainPanel);
    ASSERT_NE(qobject_cast<MainPanel*>(layout->currentScreen()), nullptr);
    EXPECT_TRUE(layout->currentScreen()->isVisible());
    // Nothing of the left screen may remain in the switcher, hidden or not.
    EXPECT_EQ(layout->switcher()->findChildren<QWidget*>(u"rowsScreen"_qs).size(), 0);
}

// A panel that names the business selected when it was made.
QWidget* businessNamingPanel(AuthService* session, QStringList* made, const QString& key) {
    // The name is read when the panel is made and never updated, so each text tells which
    // selection its build saw, for example the key followed by " · Moda". With no business or no
    // name, that part is empty.
    const std::optional<Business>& business = session->selectedBusiness();
    const QString text = key + u" · " + (business ? business->name.value_or(QString()) : QString());
    made->append(text);
    return new QLabel(text);
}

// A home adds its panels in steps from the event loop. The test stops the old home after one of
// three panels, changes the business and builds a second home beside it, then compares who built
// what.
TEST_F(MainLayoutTest, ABusinessSwitchDuringTheHomesBuildAddsNothingMoreToTheOldHome) {
    signIn({layoutRole(u"b1"_qs, u"FinanceManager"_qs), layoutRole(u"b3"_qs, u"FinanceManager"_qs)});
    const Corporation acme = layoutCorporation(u"c1"_qs, u"Acme"_qs);
    setLists({acme}, {layoutBusiness(u"b1"_qs, u"c1"_qs, u"Moda"_qs),
                      layoutBusiness(u"b3"_qs, u"c1"_qs, u"Kadıköy"_qs)});
    select(acme);
    settle();
    ASSERT_EQ(session.selectedBusinessId(), u"b1"_qs);
    const QStringList keys{PanelKeys::kDailyDigestPanel, PanelKeys::kFinanceRemindersPanel,
                           PanelKeys::kInsightsPanel};
    QStringList made;
    for (const QString& key : keys) {
        // The key is captured by value, since the loop's reference is gone when the factory runs.
        factories.add(key, [this, &made, key](QWidget*) {
            return businessNamingPanel(&session, &made, key);
        });
    }
    // The homes as the layout builds them, kept alive here: the old one may
    // outlive the switch for a while (its screen fades out).
    MainPanel oldHome(session, factories);
    // Hands out single event turns until the first panel is in. The limit of 100 turns makes a
    // home that never builds one fail the assertion below instead of looping forever.
    for (int turn = 0; turn < 100 && oldHome.panels().isEmpty(); ++turn) {
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(oldHome.panels().size(), 1);
    ASSERT_FALSE(oldHome.isBuilt());
    bool oldHomeGaveUp = false;
    QObject::connect(&oldHome, &MainPanel::built, [&oldHomeGaveUp] { oldHomeGaveUp = true; });

    // The old home gives up within this call: it reports itself built and sends its signal before
    // any event is processed, although it has one panel of three.
    session.selectedBusiness.set(layoutBusiness(u"b3"_qs, u"c1"_qs, u"Kadıköy"_qs));
    EXPECT_TRUE(oldHome.isBuilt());
    EXPECT_TRUE(oldHomeGaveUp) << "whoever waits for the old home is let go";
    MainPanel newHome(session, factories);
    // The old home's steps were queued before the new one's: had they been
    // kept, they would have run by the time the new home is whole.
    ASSERT_TRUE(waitUntil([&newHome] { return newHome.isBuilt(); }));
    // Being built therefore does not mean having every panel: the old home stays at 1 while the
    // new one reaches 3.
    EXPECT_EQ(oldHome.panels().size(), 1);
    EXPECT_EQ(newHome.panels().size(), 3);
    // Four builds in order: the first panel for Moda by the old home, then all three for Kadıköy
    // by the new one.
    EXPECT_EQ(made, (QStringList{keys[0] + u" · Moda", keys[0] + u" · Kadıköy",
                                 keys[1] + u" · Kadıköy", keys[2] + u" · Kadıköy"}));
}

// Scope goes by ids. The record set again has a different name but the same b1 and c1, so the
// build under way must not be given up.
TEST_F(MainLayoutTest, TheSameBusinessSetAgainLetsTheHomeFinish) {
    signIn({layoutRole(u"b1"_qs, u"FinanceManager"_qs)});
    const Corporation acme = layoutCorporation(u"c1"_qs, u"Acme"_qs);
    setLists({acme}, {layoutBusiness(u"b1"_qs, u"c1"_qs, u"Moda"_qs)});
    select(acme);
    settle();
    QStringList made;
    for (const QString& key : {PanelKeys::kDailyDigestPanel, PanelKeys::kInsightsPanel}) {
        factories.add(key, [this, &made, key](QWidget*) {
            return businessNamingPanel(&session, &made, key);
        });
    }
    MainPanel home(session, factories);
    // The business's record came again with a new name: still the same scope.
    session.selectedBusiness.set(layoutBusiness(u"b1"_qs, u"c1"_qs, u"Moda Şube"_qs));
    ASSERT_TRUE(waitUntil([&home] { return home.isBuilt(); }));
    // A home that gives up also counts as built, so the number of panels is what shows that this
    // one finished.
    EXPECT_EQ(home.panels().size(), 2);
}

TEST_F(MainLayoutTest, NotificationsArriveAsBannersWhileTheLayoutLives) {
    // The token has to be stored before the layout is shown, because the socket sends it in its
    // handshake.
    runCoroutine(secureStore.write(u"access_token"_qs, u"tok-1"_qs));
    signIn({}, {u"admin"_qs});
    MainLayout* layout = showLayout();
    ASSERT_TRUE(waitUntil([&] { return notifications.connectedClients() == 1; }));
    EXPECT_EQ(notifications.acceptedHandshakes().value(0).authorization, u"Bearer tok-1");
    // The payload is JSON inside a JSON string, so the title is reached only after the inner text
    // is parsed as well.
    notifications.sendText(uR"({"jsonData":"{\"title\":\"Duyuru\",\"body\":\"Saat 15:00\"}"})"_qs);
    // The host is null until there is one for this window, and even then may have no banner yet.
    ASSERT_TRUE(waitUntil([&] {
        NotificationBannerHost* host = NotificationBannerHost::of(&window);
        return host->current() != nullptr;
    }));
    EXPECT_EQ(NotificationBannerHost::of(&window)->current()->title(), u"Duyuru");

    delete layout;
    // The server hears of the closed socket through the event loop, so the count is waited for.
    EXPECT_TRUE(waitUntil([&] { return notifications.connectedClients() == 0; }));
}

}  // namespace

TEST_F(MainLayoutTest, ASwitchToLightRecoloursTheDashboardBar) {
    signIn({}, {u"admin"_qs});
    MainLayout* layout = showLayout();
    auto* panel = qobject_cast<MainPanel*>(layout->currentScreen());
    ASSERT_NE(panel, nullptr);
    auto* signOut = panel->findChild<GlyphButton*>(u"mainPanelSignOut"_qs);
    ASSERT_NE(signOut, nullptr);
    // The argument tells whether the dark colours are meant; the test begins in the dark theme.
    EXPECT_EQ(signOut->color(), AppTokens::textPrimary(true));
    auto* help = panel->findChild<GlyphButton*>(u"mainPanelHelp"_qs);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->color(), AppTokens::textSecondary(true));

    // The resolver changes before the theme is installed, so widgets that recolour on the install
    // already get the answer for light. Both are process-wide.
    setThemeResolver([] { return false; });
    installAppTheme(getAppLightTheme());
    settle();
    // From here on the checks are EXPECTs: a mismatch is reported but the test still reaches the
    // lines that put the resolver and the dark theme back for later tests.
    EXPECT_EQ(signOut->color(), AppTokens::textPrimary(false));
    EXPECT_EQ(help->color(), AppTokens::textSecondary(false));
    EXPECT_EQ(panel->scaffold()->titleWidget()->palette().color(QPalette::WindowText),
              AppTokens::textPrimary(false));
    resetThemeResolver();
    installAppTheme(getAppTheme());
    settle();
}

TEST_F(MainLayoutTest, TheFirstLayoutRegistersTheLibraryControllerAndLaterOnesKeepIt) {
    signIn({}, {u"admin"_qs});
    // The registry is shared by the whole process, so this holds only if no earlier test left a
    // controller behind.
    ASSERT_FALSE(Registry::global().has<MediaController>());
    // The layout is deleted at once; the controller it registered must outlive it.
    delete showLayout();
    MediaController* first = Registry::global().tryFind<MediaController>();
    ASSERT_NE(first, nullptr);
    // A mark on the first controller. Finding it again after the second layout shows that the
    // state was kept along with the object.
    first->query.set(u"rapor"_qs);
    delete showLayout();
    EXPECT_EQ(Registry::global().tryFind<MediaController>(), first);
    EXPECT_EQ(first->query.get(), u"rapor"_qs);
    // Two layouts have come and gone and the controller still lists no files.
    EXPECT_TRUE(first->files.isEmpty());
}
