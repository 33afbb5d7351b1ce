/*
 * Sends Qt events to menu tiles, a menu group, a selector button and a selection dialog, queues
 * notification banners, and checks what each of them shows. Time is moved by hand through the
 * fixture's clock, so a test can stop an animation half-way or run it past its end without
 * waiting. Widgets placed straight in the window are built as its children; the selection dialogs
 * are built without a parent and handed to DialogHost, whose awaited result is the answer.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "../component_test_fixture.h"
#include "config/app_colors.h"
#include "config/app_curves.h"
#include "config/app_tokens.h"
#include "support/run_coroutine.h"
#include "widgets/animations/press_scale.h"
#include "widgets/core/menu_group_tile.h"
#include "widgets/core/menu_tile.h"
#include "widgets/core/notification_banner.h"
#include "widgets/core/notification_banner_host.h"
#include "widgets/core/selection_dialog.h"
#include "widgets/core/selector_button.h"
#include "widgets/dialog_host.h"

namespace {

using LayoutWidgets = ComponentTest;

// A leaf has a screen and no children. The group built further down is the reverse: nullopt for
// the screen and a list of children.
MenuItem layoutLeaf(const QString& title) {
    return MenuItem{title, 0xE871, u"SomeScreen"_qs, {}};
}

TEST_F(LayoutWidgets, AMenuTileLightsUpUnderThePointerAndGoesBackWhenItLeaves) {
    auto* tile = new MenuTile(layoutLeaf(u"Faturalar"_qs), 36, &window);
    tile->setGeometry(0, 0, 250, MenuTile::kHeight);
    window.show();
    EXPECT_EQ(tile->barWidth(), 0);
    EXPECT_EQ(tile->iconScale(), 1.0);

    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(tile, &enter);
    EXPECT_TRUE(tile->isHovered());
    // 100 ms stands for half of the hover time, as the 0.5 in the curve checks below shows. Those
    // checks therefore depend on kHoverMs staying close to 200.
    clock.advanceBy(100);
    EXPECT_GT(tile->barWidth(), 0);
    EXPECT_LT(tile->barWidth(), MenuTile::kBarWidth);
    // Bar and icon run on ease-out quint, the wash on ease-out cubic.
    EXPECT_NEAR(tile->hoverProgress(), AppCurves::easeOutQuint().valueForProgress(0.5), 0.03);
    EXPECT_NEAR(tile->washProgress(), AppCurves::easeOutCubic().valueForProgress(0.5), 0.03);
    // With the 100 ms already run this is past the end, so the final values can be compared
    // exactly.
    clock.advanceBy(MenuTile::kHoverMs);
    EXPECT_EQ(tile->barWidth(), MenuTile::kBarWidth);
    EXPECT_DOUBLE_EQ(tile->iconScale(), MenuTile::kHoveredIconScale);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tile, &leave);
    EXPECT_FALSE(tile->isHovered());
    // The way back starts from full hover and needs the whole duration; the extra 16 ms carry the
    // clock beyond its end.
    clock.advanceBy(MenuTile::kHoverMs + 16);
    EXPECT_EQ(tile->barWidth(), 0);
    EXPECT_EQ(tile->iconScale(), 1.0);
}

TEST_F(LayoutWidgets, AMenuTileIsTappedByAClickOrTheKeyboardAndShrinksWhilePressed) {
    auto* tile = new MenuTile(layoutLeaf(u"Faturalar"_qs), 16, &window);
    tile->setGeometry(0, 0, 250, MenuTile::kHeight);
    window.show();
    QSignalSpy tapped(tile, &MenuTile::tapped);

    QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(20, 20));
    // The button is still held, so the scale is read at rest in its pressed state.
    clock.advanceBy(200);
    EXPECT_TRUE(tile->pressScale()->isPressed());
    EXPECT_NEAR(tile->pressScale()->currentScale(), MenuTile::kPressedScale, 1e-6);
    QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(tapped.count(), 1);

    // Released outside the tile: no tap.
    QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(20, 20));
    // QTest delivers this release to the tile itself although the point is outside it, so the tile
    // has to decide by the position.
    QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(20, 200));
    EXPECT_EQ(tapped.count(), 1);

    QTest::keyClick(tile, Qt::Key_Return);
    EXPECT_EQ(tapped.count(), 2);
}

TEST_F(LayoutWidgets, AMenuGroupOpensOnAClickAndTurnsItsArrowCyan) {
    auto* children = new QWidget;
    // A known height makes the opened size predictable: the header plus 96.
    children->setFixedHeight(96);
    MenuItem group{u"Finans"_qs, 0xE6E1, std::nullopt, {layoutLeaf(u"Faturalar"_qs)}};
    auto* tile = new MenuGroupTile(group, 16, children, &window);
    tile->setGeometry(0, 0, 250, 200);
    window.show();
    EXPECT_FALSE(tile->isExpanded());
    EXPECT_EQ(tile->arrowColor(), AppTokens::textSecondary());

    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(40, 20));
    clock.advanceBy(AppExpansionTile::kAnimationMs + 16);
    EXPECT_TRUE(tile->isExpanded());
    EXPECT_EQ(tile->arrowColor(), QColor::fromRgba(AppColors::kAccentCyan));
    EXPECT_EQ(tile->height(), AppExpansionTile::kHeaderHeight + 96);
    EXPECT_TRUE(children->isVisible());
}

TEST_F(LayoutWidgets, ASelectorButtonCutsALongNameWithAnEllipsis) {
    auto* button =
        new SelectorButton(0xF1D0, u"Çok Uzun Bir Şirket Adı Anonim Şirketi"_qs, &window);
    button->setGeometry(0, 0, 120, SelectorButton::kHeight);
    EXPECT_TRUE(button->shownText().endsWith(u"…"));
    // shownText() follows the width while text() keeps the full name, so widening the button
    // brings the whole name back.
    button->setGeometry(0, 0, 600, SelectorButton::kHeight);
    EXPECT_EQ(button->shownText(), button->text());
}

TEST_F(LayoutWidgets, ASelectionDialogClosesWithTheTappedRowOrWithNothing) {
    activate();
    auto* dialog = new SelectionDialog(u"Şirket Seçin"_qs, {u"Acme"_qs, u"Beta"_qs});
    // Starts as a value that neither a tapped row nor a cancel gives, so a dialog that never
    // answers fails the test.
    QVariant result = u"unset"_qs;
    // The coroutine takes its pointers as parameters, which are copied into its frame; captures
    // would live in the lambda object instead. It writes through `out` when the dialog closes, so
    // `result` has to outlive the wait.
    auto wait = [](QWidget* context, SelectionDialog* shown, QVariant* out) -> QCoro::Task<> {
        *out = co_await DialogHost::open(context, shown);
    };
    // A QCoro task starts at once and carries on after the returned object is dropped, so the call
    // comes back at the co_await with the dialog handed over.
    wait(&window, dialog, &result);
    settle();
    ASSERT_EQ(dialog->rows().size(), 2);
    dialog->rows()[1]->click();
    clock.advanceBy(400);
    // The answer is the zero-based row: Beta is the second one and gives 1.
    EXPECT_EQ(result, QVariant(1));

    auto* second = new SelectionDialog(u"İşletme Seçin"_qs, {u"Moda"_qs});
    wait(&window, second, &result);
    settle();
    QTest::keyClick(second, Qt::Key_Escape);
    clock.advanceBy(400);
    // `result` still held the 1 of the first dialog, so an invalid value proves that Escape
    // delivered an answer of its own.
    EXPECT_FALSE(result.isValid());
}

TEST_F(LayoutWidgets, NotificationBannersShowAtTheTopOneAtATimeForSixSecondsEach) {
    window.show();
    NotificationBannerHost* host = NotificationBannerHost::of(&window);
    host->show(u"Duyuru"_qs, u"Toplantı 15:00"_qs);
    host->show(QString(), u"Yalnız mesaj"_qs);
    ASSERT_NE(host->current(), nullptr);
    EXPECT_EQ(host->current()->title(), u"Duyuru");
    // The banner on display is not counted as waiting.
    EXPECT_EQ(host->waitingCount(), 1);
    const QRect place = host->current()->geometry();
    EXPECT_EQ(place.top(), NotificationBanner::kMargin);
    EXPECT_EQ(place.left() + place.width() / 2, window.width() / 2);

    // The first banner is checked on both sides of its end: still there 100 ms before, replaced by
    // the second 100 ms after.
    clock.advanceBy(NotificationBannerHost::kDisplayMs - 100);
    EXPECT_EQ(host->current()->title(), u"Duyuru");
    clock.advanceBy(200);
    ASSERT_NE(host->current(), nullptr);
    EXPECT_EQ(host->current()->title(), QString());
    EXPECT_EQ(host->current()->body(), u"Yalnız mesaj");
    // The clock now stands at twice kDisplayMs plus 200 ms, past the end of the second banner, and
    // with nothing left to show current() is null.
    clock.advanceBy(NotificationBannerHost::kDisplayMs + 100);
    EXPECT_EQ(host->current(), nullptr);
}

}  // namespace
