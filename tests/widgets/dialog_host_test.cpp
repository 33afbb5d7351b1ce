// In-window dialogs: awaiting a result without a nested loop, the barrier,
// the keyboard, stacking, and a window that goes away under an open dialog.

#include "widgets/dialog_host.h"
#include "component_test_fixture.h"
#include "support/run_coroutine.h"
#include "widgets/overlay_dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// A panel with two inputs, 300 × 200.
QWidget* dialogPanel() {
    // The fixed size leaves free barrier around the panel, which the clicks at (5, 5) need. The
    // two inputs give Tab somewhere to go.
    auto* panel = new QWidget;
    panel->setFixedSize(300, 200);
    auto* column = new QVBoxLayout(panel);
    column->addWidget(new QLineEdit);
    column->addWidget(new QLineEdit);
    return panel;
}

QCoro::Task<> dialogAwait(QWidget* context, OverlayDialog* dialog,
                          std::shared_ptr<std::optional<QVariant>> result) {
    // Suspends here until the dialog ends. The outer optional says whether the wait is over and
    // the QVariant what it gave, so closing without an answer leaves an optional that is set and
    // holds an invalid QVariant.
    const QVariant value = co_await DialogHost::open(context, dialog);
    *result = value;
}

// Stops its work on closing, through a member its own destructor frees, as
// the dialogs that poll do.
class DialogHostStoppingDialog : public OverlayDialog {
public:
    explicit DialogHostStoppingDialog(int& stops)
        : m_stops(std::make_unique<std::reference_wrapper<int>>(stops)) {
        setPanel(dialogPanel());
        // The slot reads m_stops, which C++ frees before the OverlayDialog base is destroyed. If
        // the base sent dismissed from its destructor and this slot still ran, it would read freed
        // memory.
        connect(this, &OverlayDialog::dismissed, this, [this] { ++m_stops->get(); });
    }

private:
    std::unique_ptr<std::reference_wrapper<int>> m_stops;
};

}  // namespace

class DialogHostTest : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        auto* column = new QVBoxLayout(&window);
        // An input under the dialogs, which the Tab test uses to notice focus leaking out.
        below = new QLineEdit;
        column->addWidget(below);
        activate();
    }

    OverlayDialog* makeDialog() {
        auto* dialog = new OverlayDialog;
        dialog->setPanel(dialogPanel());
        return dialog;
    }

    QLineEdit* below = nullptr;
};

TEST_F(DialogHostTest, OpenResolvesWithTheResultFromTheEventLoop) {
    OverlayDialog* dialog = makeDialog();
    auto result = std::make_shared<std::optional<QVariant>>();
    dialogAwait(&window, dialog, result);
    // The coroutine has already run up to its co_await, so the dialog is open without a turn of
    // the event loop.
    EXPECT_EQ(DialogHost::of(&window)->top(), dialog);
    EXPECT_EQ(dialog->geometry(), window.rect());
    EXPECT_EQ(dialog->panel()->geometry().center(), window.rect().center());

    dialog->dismiss(42);
    dialog->dismiss(7);                 // a second close changes nothing
    EXPECT_FALSE(result->has_value());  // not inside the closing call
    settle();
    ASSERT_TRUE(result->has_value());
    // The first star opens the shared pointer, the second the optional.
    EXPECT_EQ(**result, QVariant(42));
    EXPECT_EQ(DialogHost::of(&window)->top(), nullptr);
}

TEST_F(DialogHostTest, BarrierClickOutsideThePanelClosesWithoutAResult) {
    OverlayDialog* dialog = makeDialog();
    auto result = std::make_shared<std::optional<QVariant>>();
    dialogAwait(&window, dialog, result);
    // Both clicks go to the dialog itself, which covers the whole window, so only their position
    // tells panel from barrier.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->panel()->geometry().center());
    EXPECT_FALSE(dialog->isDismissed());
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(dialog->isDismissed());
    settle();
    ASSERT_TRUE(result->has_value());
    EXPECT_FALSE((*result)->isValid());
}

TEST_F(DialogHostTest, AFixedBarrierIgnoresClicksAndEscape) {
    OverlayDialog* dialog = makeDialog();
    dialog->setBarrierDismissible(false);
    DialogHost::of(&window)->show(dialog);
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isDismissed());

    // The counterpart with the default barrier. The key goes to an input inside the panel, so
    // Escape must also work when it starts from a child.
    OverlayDialog* closable = makeDialog();
    DialogHost::of(&window)->show(closable);
    QTest::keyClick(closable->panel()->findChild<QLineEdit*>(), Qt::Key_Escape);
    EXPECT_TRUE(closable->isDismissed());
}

TEST_F(DialogHostTest, ClicksNeverReachTheWindowUnderneath) {
    int clicks = 0;
    auto* button = new QPushButton(QStringLiteral("alt"), &window);
    button->setGeometry(0, 0, 100, 40);
    button->show();
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    OverlayDialog* dialog = makeDialog();
    dialog->setBarrierDismissible(false);
    DialogHost::of(&window)->show(dialog);
    // The point (20, 20) lies within the button's 100 × 40, so the click would count if the dialog
    // let it through.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicks, 0);
}

TEST_F(DialogHostTest, TabStaysInsideTheDialog) {
    OverlayDialog* dialog = makeDialog();
    DialogHost::of(&window)->show(dialog);
    const QList<QLineEdit*> inputs = dialog->panel()->findChildren<QLineEdit*>();
    inputs[0]->setFocus();
    // Five Tabs are more than the panel's two inputs, so the focus has to come round again instead
    // of moving on to the window.
    for (int i = 0; i < 5; ++i) {
        // Each key goes to the widget that has the focus by then, so every step carries on from
        // the last.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()));
        EXPECT_NE(QApplication::focusWidget(), below);
    }
}

TEST_F(DialogHostTest, StackedDialogsCloseFromTheTopAndHandTheKeyboardBack) {
    DialogHost* host = DialogHost::of(&window);
    OverlayDialog* first = makeDialog();
    OverlayDialog* second = makeDialog();
    host->show(first);
    host->show(second);
    // The list runs from the bottom dialog to the top one, in the order they were shown.
    EXPECT_EQ(host->dialogs(), (QList<OverlayDialog*>{first, second}));
    EXPECT_EQ(host->top(), second);
    QTest::keyClick(second, Qt::Key_Escape);
    EXPECT_EQ(host->top(), first);
    // The focus may return to the dialog itself or to something inside it; either counts.
    EXPECT_TRUE(first->hasFocus() || first->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(DialogHostTest, AWindowThatGoesAwayResolvesTheWaitWithNothing) {
    // A window of its own, since the test destroys it and the fixture's window has to last until
    // TearDown.
    auto doomed = std::make_unique<QWidget>();
    doomed->resize(400, 300);
    doomed->show();
    auto result = std::make_shared<std::optional<QVariant>>();
    dialogAwait(doomed.get(), makeDialog(), result);
    doomed.reset();
    settle();
    // The coroutine must resume even though nobody closed the dialog, or its caller would wait for
    // ever.
    ASSERT_TRUE(result->has_value());
    EXPECT_FALSE((*result)->isValid());
}

// Destroyed unclosed, a dialog's closing slots do not run (its derived part is
// gone by then); the wait still ends with nothing and the dialog below takes
// the keyboard back.
TEST_F(DialogHostTest, ADialogDestroyedUnclosedRunsNoClosingSlotAndTheWaitEndsWithNothing) {
    DialogHost* host = DialogHost::of(&window);
    OverlayDialog* first = makeDialog();
    host->show(first);
    int stops = 0;
    auto* doomed = new DialogHostStoppingDialog(stops);
    // The spy counts the signal from outside, while stops counts the dialog's own slot; both must
    // stay at zero.
    QSignalSpy closings(doomed, &OverlayDialog::dismissed);
    auto result = std::make_shared<std::optional<QVariant>>();
    dialogAwait(&window, doomed, result);
    EXPECT_EQ(host->top(), doomed);

    delete doomed;
    EXPECT_EQ(closings.count(), 0);
    EXPECT_EQ(stops, 0);
    settle();
    ASSERT_TRUE(result->has_value());
    EXPECT_FALSE((*result)->isValid());
    EXPECT_EQ(host->top(), first);
    EXPECT_TRUE(first->hasFocus() || first->isAncestorOf(QApplication::focusWidget()));

    // Closed first, the same dialog stops once, and its wait keeps the result.
    int closedStops = 0;
    auto* closed = new DialogHostStoppingDialog(closedStops);
    auto closedResult = std::make_shared<std::optional<QVariant>>();
    dialogAwait(&window, closed, closedResult);
    closed->dismiss(5);
    // Deleted before the event loop has run, so the 5 has yet to reach the coroutine. Destruction
    // must neither lose it nor count a second stop.
    delete closed;
    settle();
    EXPECT_EQ(closedStops, 1);
    ASSERT_TRUE(closedResult->has_value());
    EXPECT_EQ(**closedResult, QVariant(5));
}

TEST_F(DialogHostTest, EnteringFadesAndGrowsThePanel) {
    OverlayDialog* dialog = makeDialog();
    DialogTransition transition;
    transition.durationMs = 220;
    transition.fromScale = 0.94;
    dialog->setTransition(transition);
    DialogHost::of(&window)->show(dialog);
    // Half of the 220 ms. The bounds of 0.3 and 0.7 leave room for an easing curve.
    clock.advanceBy(110);
    EXPECT_GT(dialog->transitionValue(), 0.3);
    EXPECT_LT(dialog->transitionValue(), 0.7);
    // 110 + 150 = 260 ms is past the end, where the value must rest at exactly 1.
    clock.advanceBy(150);
    EXPECT_DOUBLE_EQ(dialog->transitionValue(), 1.0);
}
