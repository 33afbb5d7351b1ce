// The help button and the paged tutorial dialog.

#include "component_test_fixture.h"
#include "config/theme_resolver.h"
#include "widgets/animations/glitch_text.h"
#include "widgets/app_button.h"
#include "widgets/app_help_button.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"
#include "widgets/page_dots.h"
#include "widgets/swipe_page_view.h"
#include "widgets/tutorial_dialog.h"
#include "widgets/tutorial_page.h"

#include <QTest>
#include <QVBoxLayout>

namespace {

// Titles count from 1 while list indices count from 0, so index 1 is "Adım 2". Odd indices carry
// their own colour and even ones carry none, so a count of 2 is enough to cover both cases.
QList<TutorialStep> tutorialSteps(int count) {
    QList<TutorialStep> steps;
    for (int i = 0; i < count; ++i) {
        steps.append({0xE80C, QStringLiteral("Adım %1").arg(i + 1),
                      QStringLiteral("Açıklama %1").arg(i + 1),
                      i % 2 ? std::optional<QColor>(QColor(0xFF7C4DFF)) : std::nullopt});
    }
    return steps;
}

}  // namespace

class TutorialTest : public ComponentTest {
protected:
    // Adding the button to the window's layout makes the window its parent, so the fixture holds
    // only a plain pointer and must not delete it. The window is activated last, once its content
    // is in place.
    void SetUp() override {
        ComponentTest::SetUp();
        auto* column = new QVBoxLayout(&window);
        help = new AppHelpButton(QStringLiteral("Şubeler Rehberi"), tutorialSteps(5));
        column->addWidget(help);
        column->addStretch();
        activate();
    }

    // Clicks the real button, takes whatever dialog the window's host has on top, then moves the
    // test clock 20 ms past the opening transition so that callers start from a dialog at rest.
    // The cast gives null when nothing, or another kind of dialog, is on top.
    TutorialDialog* open() {
        QTest::mouseClick(help, Qt::LeftButton);
        auto* dialog = qobject_cast<TutorialDialog*>(DialogHost::of(&window)->top());
        clock.advanceBy(TutorialDialog::kTransitionMs + 20);
        return dialog;
    }

    // What the button row offers: "back", "counter", "next", "done".
    static QStringList offered(TutorialDialog* dialog) {
        // isVisible() is true only when the ancestors are shown as well, so the dialog must be on
        // screen before this is asked. The order of the entries is fixed here and says nothing
        // about the layout of the row.
        QStringList shown;
        if (dialog->backButton()->isVisible()) {
            shown << QStringLiteral("back");
        }
        if (dialog->counterLabel()->isVisible()) {
            shown << QStringLiteral("counter ") + dialog->counterLabel()->text();
        }
        if (dialog->nextButton()->isVisible()) {
            shown << QStringLiteral("next");
        }
        if (dialog->doneButton()->isVisible()) {
            shown << QStringLiteral("done");
        }
        return shown;
    }

    AppHelpButton* help = nullptr;
};

TEST_F(TutorialTest, HelpButtonOpensTheTutorialOverItsWindow) {
    EXPECT_EQ(help->toolTip(), QStringLiteral("Yardım"));
    TutorialDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(dialog->accessibleName(), QStringLiteral("Şubeler Rehberi"));
    // The top byte is the alpha: 0x8A is 138 of 255, so the barrier is black at about 54 percent.
    EXPECT_EQ(dialog->barrierColor().rgba(), 0x8A000000u);
    EXPECT_LE(dialog->panel()->width(), TutorialDialog::kMaxWidth);
    EXPECT_LE(dialog->panel()->height(), TutorialDialog::kMaxHeight);
    EXPECT_EQ(dialog->pages()->count(), 5);
}

TEST_F(TutorialTest, ButtonsFollowThePage) {
    TutorialDialog* dialog = open();
    // The counter shows on the first page only; from the second page on the back button is offered
    // and the counter is not.
    EXPECT_EQ(offered(dialog),
              (QStringList{QStringLiteral("counter 1 / 5"), QStringLiteral("next")}));
    // The clock stands still through these clicks. The page number and the buttons must therefore
    // change with the click itself, not when the turn's animation ends.
    for (int page = 1; page < 4; ++page) {
        QTest::mouseClick(dialog->nextButton(), Qt::LeftButton);
        EXPECT_EQ(dialog->page(), page);
        EXPECT_EQ(offered(dialog), (QStringList{QStringLiteral("back"), QStringLiteral("next")}));
    }
    QTest::mouseClick(dialog->nextButton(), Qt::LeftButton);
    EXPECT_EQ(offered(dialog), (QStringList{QStringLiteral("back"), QStringLiteral("done")}));
    // Four clicks came without any time passing, yet one turn's duration has to be enough to bring
    // the position to the last page, index 4.
    clock.advanceBy(SwipePageView::kTurnMs + 20);
    EXPECT_DOUBLE_EQ(dialog->pages()->position(), 4.0);

    QTest::mouseClick(dialog->backButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->page(), 3);
    EXPECT_EQ(dialog->dots()->current(), 3);
}

TEST_F(TutorialTest, PagesTurnOverTheirTimeOnTheCurve) {
    TutorialDialog* dialog = open();
    QTest::mouseClick(dialog->nextButton(), Qt::LeftButton);
    // A linear turn would stand at about 0.5 here, so the lower bound tells the curve apart and
    // the upper bound shows that the turn is still running.
    clock.advanceBy(SwipePageView::kTurnMs / 2);
    const double halfway = dialog->pages()->position();
    EXPECT_GT(halfway, 0.5);  // ease-out: most of the way by half the time
    EXPECT_LT(halfway, 1.0);
    // Half a turn was left, so a whole one more runs past the end; the position must stop at
    // exactly 1.0 and not overshoot.
    clock.advanceBy(SwipePageView::kTurnMs);
    EXPECT_DOUBLE_EQ(dialog->pages()->position(), 1.0);
}

TEST_F(TutorialTest, SwipingToTheLastPageOffersDone) {
    TutorialDialog* dialog = open();
    SwipePageView* pages = dialog->pages();
    for (int i = 0; i < 4; ++i) {
        // The drag runs leftwards over half the width: on a view 400 wide it goes from x = 300 to
        // x = 100, by way of 200. Leftwards leads to the next page.
        const QPoint from(pages->width() * 3 / 4, pages->height() / 2);
        const QPoint to(pages->width() / 4, pages->height() / 2);
        QTest::mousePress(pages, Qt::LeftButton, {}, from);
        QTest::mouseMove(pages, (from + to) / 2);
        QTest::mouseMove(pages, to);
        QTest::mouseRelease(pages, Qt::LeftButton, {}, to);
        // Each turn is finished before the next press, so a drag never starts on a page that is
        // still moving.
        clock.advanceBy(SwipePageView::kTurnMs + 20);
    }
    EXPECT_EQ(dialog->page(), 4);
    EXPECT_EQ(offered(dialog), (QStringList{QStringLiteral("back"), QStringLiteral("done")}));

    // A short drag springs back.
    const QPoint start(pages->width() / 2, 10);
    QTest::mousePress(pages, Qt::LeftButton, {}, start);
    QTest::mouseMove(pages, start + QPoint(20, 0));
    QTest::mouseRelease(pages, Qt::LeftButton, {}, start + QPoint(20, 0));
    clock.advanceBy(SwipePageView::kTurnMs + 20);
    EXPECT_EQ(dialog->page(), 4);
    EXPECT_DOUBLE_EQ(pages->position(), 4.0);
}

TEST_F(TutorialTest, EveryWayOutClosesAndTheNextOpeningStartsAtTheFirstPage) {
    // The four ways are the close button, a click at (2, 2) in the dialog's corner, the Escape key
    // and the done button.
    const std::vector<std::function<void(TutorialDialog*)>> ways = {
        [](TutorialDialog* d) { QTest::mouseClick(d->closeButton(), Qt::LeftButton); },
        [](TutorialDialog* d) { QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(2, 2)); },
        [](TutorialDialog* d) { QTest::keyClick(d, Qt::Key_Escape); },
        [this](TutorialDialog* d) {
            // The done button is offered on the last page only, so this way goes there and lets
            // the turn finish before clicking.
            d->goToPage(4);
            clock.advanceBy(SwipePageView::kTurnMs + 20);
            QTest::mouseClick(d->doneButton(), Qt::LeftButton);
        },
    };
    for (const auto& leave : ways) {
        TutorialDialog* dialog = open();
        EXPECT_EQ(dialog->page(), 0);
        // Moving off the first page before leaving gives the page check of the next round its
        // meaning: a remembered page would show up there as 1 or 4 instead of 0.
        QTest::mouseClick(dialog->nextButton(), Qt::LeftButton);
        leave(dialog);
        // The dialog counts as dismissed at once, but the host lets go of it only after the
        // closing transition and the pending events have run.
        EXPECT_TRUE(dialog->isDismissed());
        clock.advanceBy(TutorialDialog::kTransitionMs + 20);
        settle();
        EXPECT_EQ(DialogHost::of(&window)->top(), nullptr);
    }
    // Closed dialogs must be deleted, not just hidden, or four of them would still be children of
    // the window.
    EXPECT_TRUE(window.findChildren<TutorialDialog*>().isEmpty());
}

TEST_F(TutorialTest, ASingleStepOffersOnlyDone) {
    // This dialog is built directly, without the host, so the test gives it a size and shows it
    // itself; offered() would find nothing visible otherwise. As a local it is destroyed before
    // the window that is its parent.
    TutorialDialog dialog(QStringLiteral("Tek"), tutorialSteps(1), &window);
    dialog.setGeometry(window.rect());
    dialog.show();
    EXPECT_EQ(dialog.dots(), nullptr);
    EXPECT_EQ(offered(&dialog), QStringList{QStringLiteral("done")});
}

TEST_F(TutorialTest, AStepWithoutAColourTakesTheReadableAccentOfTheMode) {
    for (const bool dark : {true, false}) {
        // The resolver is set before the dialog is built, and each round builds a new dialog, so
        // no colour is carried over from the other mode.
        setThemeResolver([dark] { return dark; });
        TutorialDialog dialog(QStringLiteral("Renk"), tutorialSteps(2), &window);
        EXPECT_EQ(dialog.pageColor().rgba(), dark ? 0xFF00E5FFu : 0xFF006B7Au);
        dialog.goToPage(1);
        // The second step has a colour of its own, which must be the same in both modes.
        EXPECT_EQ(dialog.pageColor().rgba(), 0xFF7C4DFFu);
    }
}

TEST_F(TutorialTest, APageTitleScramblesWhenThePageFirstComesIntoView) {
    TutorialDialog* dialog = open();
    auto* second = qobject_cast<TutorialPage*>(dialog->pages()->page(1));
    // The title of a page not yet seen must not have ticked, or its effect would be over before
    // anyone could see it.
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(second->titleLabel()->ticks(), 0);
    EXPECT_EQ(second->titleLabel()->objectName(), QStringLiteral("tutorial-title-Adım 2"));
    QTest::mouseClick(dialog->nextButton(), Qt::LeftButton);
    clock.advanceBy(SwipePageView::kTurnMs + 20);
    EXPECT_TRUE(second->isVisible());
    // Eight ticks must be enough for the title to settle, and the scrambled letters must end as
    // the real text.
    clock.advanceBy(GlitchText::kTickMs * 8);
    EXPECT_TRUE(second->titleLabel()->isSettled());
    EXPECT_EQ(second->titleLabel()->text(), QStringLiteral("Adım 2"));
}
