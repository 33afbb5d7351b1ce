/*
 * Drives the side menu and the main panel through a shared session and checks what they show and
 * what they write back. The menu tests put a menu into the fixture's window, change the session or
 * click a button, let events settle, and then read widget texts, row widgets or the session's
 * selection. Corporation and business choices go through a dialog that a fixture helper reads and
 * answers. The panel tests check the title made from the user's names and the building of panels
 * from registered factories, which ends only after the event loop has turned.
 */
#include "screens/core/side_menu.h"

#include <gtest/gtest.h>

#include <QTest>

#include "config/menu_tree.h"
#include "layout_fixture.h"
#include "models/core/user.h"
#include "screens/core/main_panel.h"
#include "support/run_coroutine.h"
#include "widgets/animations/glitch_text.h"
#include "widgets/app_danger_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/core/menu_group_tile.h"
#include "widgets/core/menu_tile.h"
#include "widgets/core/selection_dialog.h"
#include "widgets/core/selector_button.h"
#include "widgets/core/user_avatar.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace {

class SideMenuTest : public LayoutTest {
protected:
    // Sizes the menu by hand, since no layout places it here, and returns it only after events
    // have settled, so callers can click and read at once.
    SideMenu* showMenu() {
        auto* menu = new SideMenu(session, &window);
        menu->setGeometry(0, 0, SideMenu::kWidth, 700);
        window.show();
        activate();
        settle();
        return menu;
    }

    // Opens a dialog of the menu and taps its row `row`.
    void chooseRow(const QString& title, QStringList* rows, int row) {
        // Settling first lets the dialog opened by the caller's click become the host's top one. A
        // failed ASSERT returns from this helper only: the calling test goes on, with `rows` as it
        // was.
        settle();
        auto* dialog = qobject_cast<SelectionDialog*>(DialogHost::of(&window)->top());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->title(), title);
        rows->clear();
        for (QAbstractButton* button : dialog->rows()) {
            rows->append(button->text());
        }
        // A row of 0 or more is tapped and must exist, as the index is not checked here; a
        // negative one, such as -1, closes the dialog without a choice.
        if (row >= 0) {
            dialog->rows()[row]->click();
        } else {
            dialog->dismiss();
        }
        clock.advanceBy(400);
        settle();
    }
};

TEST_F(SideMenuTest, WithoutAUserOrSelectionItShowsTheStandInTexts) {
    SideMenu* menu = showMenu();
    EXPECT_FALSE(menu->avatar()->showsPicture());
    EXPECT_EQ(menu->nameLabel()->text(), u"Kullanıcı");
    EXPECT_EQ(menu->corporationButton()->text(), u"Şirket Seç");
    EXPECT_EQ(menu->businessButton()->text(), u"İşletme Seç");
    EXPECT_EQ(menu->signOutButton()->text(), u"Çıkış Yap");

    User user;
    user.name = u"Ayşe"_qs;
    user.picture = u"https://resim.example/ayse.png"_qs;
    // The menu is already on screen, so the texts checked below must follow the session by
    // themselves. Only a corporation gets selected: its business b1 is expected to come with it.
    session.user.set(user);
    setLists({layoutCorporation(u"c1"_qs, u"Acme Gıda"_qs)},
             {layoutBusiness(u"b1"_qs, u"c1"_qs, u"Moda Şubesi"_qs)});
    session.selectCorporation(session.corporations().front());
    EXPECT_EQ(menu->nameLabel()->text(), u"Ayşe");
    EXPECT_TRUE(menu->avatar()->showsPicture());
    EXPECT_EQ(menu->corporationButton()->text(), u"Acme Gıda");
    EXPECT_EQ(menu->businessButton()->text(), u"Moda Şubesi");
}

TEST_F(SideMenuTest, ChoosingACorporationSelectsItAndItsFirstBusiness) {
    setLists({layoutCorporation(u"c1"_qs, u"Acme"_qs), layoutCorporation(u"c2"_qs, std::nullopt)},
             {layoutBusiness(u"b1"_qs, u"c1"_qs, u"Moda"_qs),
              layoutBusiness(u"b2"_qs, u"c2"_qs, u"Beta Şube"_qs)});
    SideMenu* menu = showMenu();
    QStringList rows;
    QTest::mouseClick(menu->corporationButton(), Qt::LeftButton);
    chooseRow(SideMenu::kCorporationDialogTitle, &rows, 1);
    EXPECT_EQ(rows, QStringList({u"Acme"_qs, u"İsimsiz Şirket"_qs}));
    EXPECT_EQ(session.selectedCorporationId(), u"c2"_qs);
    EXPECT_EQ(session.selectedBusiness()->id, u"b2"_qs);
    ASSERT_NE(currentBar(), nullptr);
    EXPECT_EQ(currentBar()->message(), u"Şirket değiştirildi: ");
}

TEST_F(SideMenuTest, TheBusinessDialogListsAllBusinessesWithoutACorporation) {
    setLists({layoutCorporation(u"c1"_qs, u"Acme"_qs), layoutCorporation(u"c2"_qs, u"Beta"_qs)},
             {layoutBusiness(u"b1"_qs, u"c1"_qs, u"Moda"_qs),
              layoutBusiness(u"b2"_qs, u"c2"_qs, std::nullopt)});
    SideMenu* menu = showMenu();
    QStringList rows;
    QTest::mouseClick(menu->businessButton(), Qt::LeftButton);
    chooseRow(SideMenu::kBusinessDialogTitle, &rows, 1);
    EXPECT_EQ(rows, QStringList({u"Moda"_qs, u"İsimsiz İşletme"_qs}));
    EXPECT_EQ(session.selectedBusiness()->id, u"b2"_qs);
    EXPECT_EQ(session.selectedCorporationId(), std::nullopt) << "the corporation stays as it was";
    EXPECT_EQ(currentBar()->message(), u"İşletme değiştirildi: ");

    // With a corporation: only its businesses; dismissing changes nothing.
    session.selectCorporation(session.corporations().front());
    QTest::mouseClick(menu->businessButton(), Qt::LeftButton);
    chooseRow(SideMenu::kBusinessDialogTitle, &rows, -1);
    EXPECT_EQ(rows, QStringList({u"Moda"_qs}));
    // Selecting c1 moved the business from b2, chosen above, to b1, and the dismissed dialog left
    // it there.
    EXPECT_EQ(session.selectedBusiness()->id, u"b1"_qs);
}

TEST_F(SideMenuTest, RowsAreBuiltWhenShownAndIndentedByDepth) {
    signIn({}, {u"admin"_qs});
    // Built without showMenu(), because the first check needs a menu that has its items but has
    // not been shown yet.
    auto* menu = new SideMenu(session, &window);
    MenuGates gates;
    gates.admin = true;
    gates.moduleAccess = [](const QString&) { return true; };
    menu->setItems(MenuTree::build(gates));
    EXPECT_TRUE(menu->rows().isEmpty()) << "nothing is built while hidden";
    menu->setGeometry(0, 0, SideMenu::kWidth, 700);
    window.show();
    settle();
    const QList<QWidget*> rows = menu->rows();
    ASSERT_EQ(rows.size(), 8);
    auto* group = qobject_cast<MenuGroupTile*>(rows[3]);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->item().title, u"Yönetim");
    EXPECT_EQ(group->leftPadding(), 16);
    const QList<MenuTile*> children = group->findChildren<MenuTile*>();
    ASSERT_EQ(children.size(), 4);
    // One level down adds 20 to the left padding: 16 for a top-level row, 36 for a child of the
    // group.
    EXPECT_EQ(children[0]->leftPadding(), 36);
    EXPECT_EQ(qobject_cast<MenuTile*>(rows[0])->leftPadding(), 16);

    // An open group stays open when the tree is built again.
    group->setExpanded(true);
    // Opening this gate adds one entry to the group, from 4 children to 5, which proves that the
    // rows below come from the new tree.
    gates.corporationSelected = true;
    menu->setItems(MenuTree::build(gates));
    settle();
    // Looked up again, because setItems() replaces the rows and the earlier `group` pointer must
    // not be used after it.
    auto* rebuilt = menu->findChild<MenuGroupTile*>();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_TRUE(rebuilt->isExpanded());
    EXPECT_EQ(rebuilt->findChildren<MenuTile*>().size(), 5);
}

TEST_F(SideMenuTest, ALeafPlaysTheNavigateSoundAndNamesItsScreen) {
    SideMenu* menu = showMenu();
    menu->setItems({MenuItem{u"Raporlar"_qs, 0xE26B, u"ReportScreen"_qs, {}}});
    settle();
    QStringList chosen;
    QObject::connect(menu, &SideMenu::itemSelected,
                     [&chosen](const QString& key) { chosen.append(key); });
    auto* tile = menu->findChild<MenuTile*>();
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(chosen, QStringList({u"ReportScreen"_qs}));
    EXPECT_EQ(plays(AppSound::Navigate), 1);
}

TEST_F(SideMenuTest, AfterTheListScrollsTheHoverIsOnTheRowUnderThePointer) {
    SideMenu* menu = showMenu();
    QList<MenuItem> items;
    for (int i = 0; i < 30; ++i) {
        items.append(MenuItem{u"Ekran %1"_qs.arg(i), 0xE26B, u"Screen%1"_qs.arg(i), {}});
    }
    menu->setItems(items);
    settle();
    const QList<MenuTile*> tiles = menu->findChildren<MenuTile*>();
    ASSERT_EQ(tiles.size(), 30);
    auto* scroll = menu->findChild<QScrollArea*>(u"sideMenuScroll"_qs);
    ASSERT_NE(scroll, nullptr);
    // The scroll bar clamps its value to the maximum. Without room for three whole rows, the
    // scroll below would stop short and the pointer would not end up on row 5.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 3 * MenuTile::kHeight);
    const QPoint pointer = tiles[2]->mapToGlobal(QPoint(40, MenuTile::kHeight / 2));
    // The real cursor is moved as well as the events being sent, so that code asking QCursor for
    // the position and code handling events both see the same point.
    QCursor::setPos(pointer);
    QTest::mouseMove(tiles[2], QPoint(40, MenuTile::kHeight / 2));
    QEnterEvent enter(QPointF(40, MenuTile::kHeight / 2), QPointF(pointer), QPointF(pointer));
    QApplication::sendEvent(tiles[2], &enter);
    ASSERT_TRUE(tiles[2]->isHovered());

    // The content moves up by three rows under a resting pointer: it was on row 2, so it is now on
    // row 2 + 3 = 5. The test sends no mouse event after this.
    scroll->verticalScrollBar()->setValue(3 * MenuTile::kHeight);
    std::vector<int> hovered;
    for (int i = 0; i < tiles.size(); ++i) {
        if (tiles[i]->isHovered()) {
            hovered.push_back(i);
        }
    }
    // Comparing the whole list also proves that row 2 has lost its hover.
    EXPECT_EQ(hovered, std::vector<int>{5});
}

struct PanelTitleCase {
    const char* name;
    std::optional<QString> first;
    std::optional<QString> last;
    bool hasUser;
    QString expected;
};

class MainPanelTitle : public ::testing::TestWithParam<PanelTitleCase> {};

TEST_P(MainPanelTitle, IsTheUsersNameTrimmed) {
    const PanelTitleCase& c = GetParam();
    EXPECT_EQ(MainPanel::titleFor(c.first, c.last, c.hasUser), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Users, MainPanelTitle,
    ::testing::Values(
        PanelTitleCase{"FirstAndLast", u"Ayşe"_qs, u"Yılmaz"_qs, true, u"Ayşe Yılmaz"_qs},
        PanelTitleCase{"NoLastName", u"Ayşe"_qs, std::nullopt, true, u"Ayşe"_qs},
        PanelTitleCase{"NoUser", std::nullopt, std::nullopt, false, u"Kullanıcı"_qs},
        PanelTitleCase{"UserWithoutNames", std::nullopt, std::nullopt, true, QString()}),
    RowName());

TEST_F(SideMenuTest, TheDashboardStacksOnlyThePanelsThatArePluggedIn) {
    User user;
    user.name = u"Ayşe"_qs;
    session.user.set(user);
    // Only one factory is registered, so exactly one panel may appear and the panels without a
    // factory must be left out.
    factories.add(u"InsightsPanel"_qs,
                  [](QWidget* parent) { return new QLabel(u"öneriler"_qs, parent); });
    MainPanel panel(session, factories);
    // The frame at once, its panels on the turns after.
    EXPECT_TRUE(panel.panels().isEmpty());
    EXPECT_FALSE(panel.isBuilt());
    ASSERT_TRUE(waitUntil([&panel] { return panel.isBuilt(); }));
    ASSERT_EQ(panel.panels().size(), 1);
    // The lambda sets no object name, so the name seen here has to come from the key the factory
    // was registered under.
    EXPECT_EQ(panel.panels()[0]->objectName(), u"InsightsPanel");
    EXPECT_EQ(panel.title(), u"Ayşe");
    user.lastName = u"Yılmaz"_qs;
    // Sets the user again on a panel already built: the title and its widget must both follow.
    session.user.set(user);
    EXPECT_EQ(panel.title(), u"Ayşe Yılmaz");
    auto* title = qobject_cast<GlitchText*>(panel.scaffold()->titleWidget());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->realText(), u"Ayşe Yılmaz");
}

}  // namespace
