// The busy guard of the labelled buttons, the click sound and the icon action.

#include "widgets/busy_guard.h"
#include "component_test_fixture.h"
#include "config/app_icons.h"
#include "support/signal_gate.h"
#include "util/http/api_exception.h"
#include "widgets/animations/press_scale.h"
#include "widgets/app_collect_button.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/dialog_host.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bars.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

// Each test puts buttons into one column of the fixture's window and clicks them. Work that should
// stay unfinished waits at `gate`, so a test can look at the busy state for as long as it likes
// and then let the work end. Snack bars and played sounds are the visible results it checks.
class BusyGuardTest : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        column = new QVBoxLayout(&window);
    }

    // Work a test left waiting ends here, not with the process.
    void TearDown() override {
        gate.open(0);
        // Opening the gate only makes the waiting work ready to go on; it resumes from the event
        // loop, which settle() runs. The base fixture is taken down after that.
        settle();
        ComponentTest::TearDown();
    }

    AppPrimaryButton* place(ButtonAction action) {
        auto* button =
            new AppPrimaryButton(QStringLiteral("Kaydet"), std::nullopt, std::move(action));
        // The window takes ownership through its layout, so tests use the returned pointer without
        // deleting it. It stays valid after the action has ended.
        column->addWidget(button);
        window.show();
        return button;
    }

    // Work that waits for the gate.
    ButtonAction gated(int* runs) {
        // Both captures are pointers, so copies of the action share one gate and one counter. A
        // coroutine lambda reads its captures from the lambda object itself, which therefore has
        // to stay alive until the work has ended.
        return [gate = &gate, runs]() -> QCoro::Task<> {
            // Counted before the first wait, so the number is already right when the click
            // returns.
            ++*runs;
            co_await gate->wait();
        };
    }

    SignalGate gate;
    QVBoxLayout* column = nullptr;
};

TEST_F(BusyGuardTest, PlainActionRunsOnEveryTapQuietlyAndStaysEnabled) {
    int runs = 0;
    // This action returns no task, so there is nothing to wait for: the guard never becomes busy,
    // shows no notice and lets all three taps through.
    AppPrimaryButton* button = place([&runs] { ++runs; });
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(plays(AppSound::Click), 3);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(button->isBusy());
    EXPECT_EQ(currentBar(), nullptr);
}

TEST_F(BusyGuardTest, RunningActionKeepsTheButtonDisabledUntilItEnds) {
    int runs = 0;
    AppPrimaryButton* button = place(gated(&runs));
    // A double click and a single click while the work is waiting: only the very first tap may
    // start it, and only that one makes a sound.
    QTest::mouseDClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    // A tap that reaches the guard before the button shows it is busy.
    button->guard()->tap();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(plays(AppSound::Click), 1);
    EXPECT_TRUE(button->isBusy());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(button->guard()->pressScale()->isActive());

    gate.open(1);
    // The button is freed only once the action has resumed and finished, which needs the event
    // loop to run.
    settle();
    EXPECT_FALSE(button->isBusy());
    EXPECT_TRUE(button->isEnabled());
    // Another click must start the work anew, so being busy leaves nothing behind that blocks the
    // button.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
}

TEST_F(BusyGuardTest, StartedNoticeIsAShortSuccessBar) {
    int runs = 0;
    AppPrimaryButton* button = place(gated(&runs));
    QTest::mouseClick(button, Qt::LeftButton);
    // Checked before it is used, as a missing bar would otherwise be a null pointer. The notice is
    // there as soon as the click returns, without any events being handled in between.
    ASSERT_NE(currentBar(), nullptr);
    EXPECT_EQ(currentBar()->message(), QStringLiteral("İşlem başlatıldı..."));
    EXPECT_EQ(currentBar()->kind(), SnackBar::Kind::Short);
    EXPECT_FALSE(currentBar()->isError());
    EXPECT_EQ(plays(AppSound::Success), 1);
    // Neither the tap nor the bar's placing sets up dialogs in a window without any.
    EXPECT_EQ(DialogHost::find(button), nullptr);
    // The action resumes from the event loop: ended here, it would wait for good.
    gate.open(0);
    settle();
    EXPECT_FALSE(button->isBusy());
}

TEST_F(BusyGuardTest, FailedActionFreesTheButtonAndReportsNothingItself) {
    int runs = 0;
    AppPrimaryButton* button = place(gated(&runs));
    QTest::mouseClick(button, Qt::LeftButton);
    // The wait ends with a failure instead of a result. The button must be freed on this way out
    // just as after a success.
    gate.fail();
    settle();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(button->isBusy());
    // Only the notice is shown: the guard adds no error of its own.
    ASSERT_NE(currentBar(), nullptr);
    EXPECT_FALSE(currentBar()->isError());
    EXPECT_EQ(plays(AppSound::Error), 0);
}

struct ActionMessageRow {
    std::string name;
    bool beforeFirstWait;  // a validation message, or one after the server answered
};

class ActionMessageTest : public BusyGuardTest,
                          public ::testing::WithParamInterface<ActionMessageRow> {};

// Both ways end with the action's message on show. An early message comes during the tap and the
// action is over at once; a late one comes after the notice and has to replace it.
TEST_P(ActionMessageTest, TheActionsOwnMessageWinsOverTheNotice) {
    const bool early = GetParam().beforeFirstWait;
    // The captures are copies and pointers to fixture members, so they stay valid while the action
    // is suspended.
    AppPrimaryButton* button = place([gate = &gate, early, window = &window]() -> QCoro::Task<> {
        if (early) {
            // Runs inside the click, before the first wait, which is why the test neither opens
            // the gate nor settles for this case.
            showCustomSnackBar(window, QStringLiteral("Zorunlu alanları doldurun."), true);
            co_return;
        }
        co_await gate->wait();
        // The error is wrapped because it is passed on as an exception pointer, the form in which
        // a caught exception would also be handed over.
        showApiError(window, std::make_exception_ptr(ApiException(
                                 403, QStringLiteral("Bu işlem için yetkiniz bulunmuyor."))));
    });
    QTest::mouseClick(button, Qt::LeftButton);
    if (!early) {
        gate.open(0);
        settle();
    }
    ASSERT_NE(currentBar(), nullptr);
    EXPECT_TRUE(currentBar()->isError());
    EXPECT_EQ(currentBar()->message(), early
                                           ? QStringLiteral("Zorunlu alanları doldurun.")
                                           : QStringLiteral("Bu işlem için yetkiniz bulunmuyor."));
    EXPECT_TRUE(button->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Timing, ActionMessageTest,
                         ::testing::Values(ActionMessageRow{"validation_before_any_wait", true},
                                           ActionMessageRow{"server_error_after_the_wait", false}),
                         RowName());

// An action that asks first: the notice waits for the answer, and only a
// yes that leaves the work running shows it.
struct AskingActionRow {
    std::string name;
    bool yes;
    bool messageOnYes;  // the action says what happened at once
    // What the test expects to see: true only for a yes that brings no message of its own.
    bool notice;
};

class AskingActionTest : public BusyGuardTest,
                         public ::testing::WithParamInterface<AskingActionRow> {};

TEST_P(AskingActionTest, TheNoticeShowsOnlyAfterTheAnswer) {
    const AskingActionRow& row = GetParam();
    // Set by the action when it runs, through a captured reference. It is a local of the test,
    // which outlasts every use of it here.
    OverlayDialog* question = nullptr;
    AppPrimaryButton* button =
        place([&question, gate = &gate, row, window = &window]() -> QCoro::Task<> {
            question = new OverlayDialog;
            question->setPanel(new QWidget);
            // The action is suspended here until the dialog is dismissed, and the value given to
            // dismiss() comes back as the answer.
            const QVariant answer = co_await DialogHost::open(window, question);
            if (!answer.toBool()) {
                co_return;
            }
            if (row.messageOnYes) {
                showCustomSnackBar(window, QStringLiteral("Personel çıkış işlemi yapıldı."));
            }
            // After a yes the work stays at the gate, so the button is still busy when the test
            // looks.
            co_await gate->wait();
        });
    activate();
    QTest::mouseClick(button, Qt::LeftButton);
    // The action reaches the dialog within the click itself, so the pointer is already set.
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(currentBar(), nullptr) << "nothing runs while the question is open";
    EXPECT_TRUE(button->isBusy());
    question->dismiss(row.yes);
    // The answer travels through the event loop, so the action has not gone on before this.
    settle();
    if (row.notice) {
        ASSERT_NE(currentBar(), nullptr);
        EXPECT_EQ(currentBar()->message(), BusyGuard::startedNotice());
    } else if (row.messageOnYes) {
        ASSERT_NE(currentBar(), nullptr);
        // The message from the action must still be there after settling: a notice shown later
        // would have taken its place.
        EXPECT_EQ(currentBar()->message(), QStringLiteral("Personel çıkış işlemi yapıldı."));
    } else {
        EXPECT_EQ(currentBar(), nullptr);
    }
    // A no ends the action and frees the button, while both kinds of yes leave it waiting at the
    // gate.
    EXPECT_EQ(button->isBusy(), row.yes);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AskingActionTest,
    ::testing::Values(AskingActionRow{"yes_and_the_work_runs", true, false, true},
                      AskingActionRow{"yes_with_its_own_message", true, true, false},
                      AskingActionRow{"no", false, false, false}),
    RowName());

// Qt moves the focus on when the focused widget is disabled, and a scroll area scrolls to the
// widget that receives it. Starting an action from a long list must not move the list in this way.
TEST_F(BusyGuardTest, AButtonInAScrolledListKeepsTheListWhereItIs) {
    auto* scroll = new QScrollArea;
    auto* rows = new QWidget;
    auto* rowColumn = new QVBoxLayout(rows);
    int runs = 0;
    AppPrimaryButton* pressed = nullptr;
    for (int i = 0; i < 30; ++i) {
        auto* button = new AppPrimaryButton(QStringLiteral("İşten Çıkar %1").arg(i), std::nullopt,
                                            gated(&runs));
        rowColumn->addWidget(button);
        // The eleventh of 30 buttons lies below the visible part of a 300 pixel high window, so
        // the list has to be scrolled to reach it.
        if (i == 10) {
            pressed = button;
        }
    }
    scroll->setWidget(rows);
    scroll->setWidgetResizable(true);
    column->addWidget(scroll);
    window.resize(400, 300);
    // Focus is only handed out in an active window, so the test needs an activated one to be
    // meaningful.
    activate();
    settle();
    scroll->ensureWidgetVisible(pressed, 0, 0);
    const int before = scroll->verticalScrollBar()->value();
    // At position 0 the later comparisons would prove little, so the test stops if the list was
    // not scrolled.
    ASSERT_GT(before, 0);
    QTest::mouseClick(pressed, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(pressed->isEnabled());
    settle();
    EXPECT_EQ(scroll->verticalScrollBar()->value(), before);
    gate.open(1);
    settle();
    EXPECT_TRUE(pressed->isEnabled());
    // Enabling the button again must leave the position alone as well; the two changes are checked
    // separately.
    EXPECT_EQ(scroll->verticalScrollBar()->value(), before);
}

TEST_F(BusyGuardTest, ButtonDestroyedWhileItsActionRunsIsLeftAlone) {
    // Shared with the action and held outside the button, so the result can still be read after
    // the button has been deleted.
    auto finished = std::make_shared<int>(0);
    auto* button =
        place([gate = &gate, finished, text = QStringLiteral("kaydedildi")]() -> QCoro::Task<> {
            co_await gate->wait();
            // The action's own captures are still there after the button went.
            *finished = int(text.size());
        });
    QTest::mouseClick(button, Qt::LeftButton);
    // Deleted while its action is still waiting, so the gate opens for work whose button no longer
    // exists. The action must run to its end without touching the button.
    delete button;
    gate.open(0);
    settle();
    // "kaydedildi" has 10 letters, so the value proves that the captured text could still be read
    // after the wait.
    EXPECT_EQ(*finished, 10);
}

TEST_F(BusyGuardTest, WithoutAnActionTheButtonIsDisabledUntilGivenOne) {
    AppPrimaryButton* button = place({});
    // An empty action disables the button from the start. The click that follows goes to a
    // disabled widget, so there is no sound either.
    EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(plays(AppSound::Click), 0);
    int runs = 0;
    button->setOnPressed([&runs] { ++runs; });
    // Giving it an action enables the button at once, with no event loop in between.
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
}

TEST_F(BusyGuardTest, TwoButtonsWithOneActionGuardSeparately) {
    int runs = 0;
    // Each button gets its own copy, but the copies point to the same counter, so `runs` adds up
    // the taps on both. Whether an action is running is remembered by each button separately.
    const ButtonAction shared = gated(&runs);
    AppPrimaryButton* first = place(shared);
    AppPrimaryButton* second = place(shared);
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_TRUE(second->isEnabled());
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    gate.open(0);  // both waits end together
    settle();
    EXPECT_TRUE(first->isEnabled());
    EXPECT_TRUE(second->isEnabled());
}

TEST_F(BusyGuardTest, RaisedButtonsCastAShadowThatFollowsTheirState) {
    AppPrimaryButton* primary = place([] {});
    auto* outlined = new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt, [] {});
    column->addWidget(outlined);
    // A raised button has elevation 1 at rest and 4 under the pointer, while the outlined one
    // stays flat.
    EXPECT_EQ(primary->elevation(), 1);
    EXPECT_EQ(outlined->elevation(), 0);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(primary, &enter);
    EXPECT_EQ(primary->elevation(), 4);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(primary, &leave);
    EXPECT_EQ(primary->elevation(), 1);
    // sendEvent does not take ownership, so the same event object can be sent a second time.
    QCoreApplication::sendEvent(primary, &enter);
    // The action is taken away while the pointer is still over the button. Being disabled wins
    // over hovering, so the elevation falls to 0 and not back to 1.
    primary->setOnPressed({});
    EXPECT_EQ(primary->elevation(), 0);
}

TEST_F(BusyGuardTest, FullWidthPrimaryFillsTheRowAndIsAtLeast40High) {
    auto* natural = new AppPrimaryButton(QStringLiteral("Giriş"), std::nullopt, [] {});
    auto* wide = new AppPrimaryButton(
        QStringLiteral("Giriş"), std::nullopt, [] {}, true);
    column->addWidget(natural);
    column->addWidget(wide);
    window.show();
    window.resize(600, 300);
    // The new size reaches the buttons through the layout, so the events are handled before any
    // width is read.
    settle();
    EXPECT_LT(natural->width(), 300);
    // The row is 600 wide less the margin on both sides, which are taken to be equal. The natural
    // button keeps to its content and stays below half of that width.
    EXPECT_GE(wide->width(), 600 - 2 * column->contentsMargins().left());
    EXPECT_GE(wide->height(), 40);
    // This button brings its own label; only the optional action is passed in, and here there is
    // none.
    EXPECT_EQ(AppCollectButton(std::nullopt).text(), QStringLiteral("Veri Çek"));
}

TEST_F(BusyGuardTest, RaisedAndOutlinedButtonsOfARowAreEquallyHigh) {
    auto* row = new QHBoxLayout;
    auto* cancel = new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt, [] {});
    auto* save = new AppPrimaryButton(QStringLiteral("Kaydet"), std::nullopt, [] {});
    auto* withIcon = new AppPrimaryButton(QStringLiteral("Loglar"), AppIcons::kListAlt, [] {});
    row->addWidget(cancel);
    row->addWidget(save);
    row->addWidget(withIcon);
    column->addLayout(row);
    window.show();
    settle();
    // The size hints are compared, not the actual heights, because the row could stretch its
    // buttons to the same height and hide a difference. The icon must not make its button higher
    // either.
    EXPECT_EQ(save->sizeHint().height(), cancel->sizeHint().height());
    EXPECT_EQ(withIcon->sizeHint().height(), cancel->sizeHint().height());
}

TEST_F(BusyGuardTest, IconActionWithoutAnActionIsInertAndSilent) {
    auto* inert = new AppIconAction(0xE5D5, Qt::cyan);
    int runs = 0;
    auto* live = new AppIconAction(
        0xE5D5, Qt::cyan, [&runs] { ++runs; }, QStringLiteral("Yenile"));
    column->addWidget(inert);
    column->addWidget(live);
    window.show();
    EXPECT_FALSE(inert->isEnabled());
    // Without an action there is no press animation, so the icon does not look as if it could be
    // tapped.
    EXPECT_FALSE(inert->pressScale()->isActive());
    QTest::mouseClick(inert, Qt::LeftButton);
    EXPECT_EQ(plays(AppSound::Click), 0);

    EXPECT_TRUE(live->pressScale()->isActive());
    // The icon asks for at least 44 pixels of width, which keeps it easy to hit.
    EXPECT_GE(live->sizeHint().width(), 44);
    EXPECT_EQ(live->toolTip(), QStringLiteral("Yenile"));
    QTest::mouseClick(live, Qt::LeftButton);
    // A plain action leaves no busy time behind, so two clicks in a row both run and both sound.
    QTest::mouseClick(live, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(plays(AppSound::Click), 2);
}
