// Scrolling a form: the wheel over a control that has not got the focus
// moves the page and leaves the value alone; a pull at the top of a list asks
// for one refresh per gesture.

#include "design_test_fixture.h"
#include "util/clock.h"
#include "widgets/admin/pull_to_refresh.h"
#include "widgets/form_wheel_guard.h"

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>
#include <string>

namespace {

// A wheel turn over the middle of `control` as the window system delivers it:
// to the innermost widget there, spontaneous, so that Qt hands it on to the
// parents while they ignore it.
void turnWheel(QWidget* control, int notches) {
    const QPoint middle = control->rect().center();
    QWidget* inner = control->childAt(middle);
    QWidget* target = inner ? inner : control;
    const QPointF at = target->mapFrom(control, QPointF(middle));
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // Straight to notify: sendEvent would take the spontaneous mark off.
    QApplication::instance()->notify(target, &wheel);
}

struct ControlRow {
    std::string name;
    std::function<QWidget*()> make;
    std::function<QString(QWidget*)> value;
};

void PrintTo(const ControlRow& row, std::ostream* out) {
    *out << row.name;
}

const ControlRow kControls[] = {
    {"DropDown",
     [] {
         auto* box = new QComboBox;
         box->addItems(
             {QStringLiteral("Kadıköy"), QStringLiteral("Beşiktaş"), QStringLiteral("Üsküdar")});
         box->setCurrentIndex(1);
         return box;
     },
     [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); }},
    {"WholeNumber",
     [] {
         auto* box = new QSpinBox;
         box->setRange(0, 100);
         box->setValue(50);
         return box;
     },
     [](QWidget* w) { return static_cast<QSpinBox*>(w)->text(); }},
    {"Amount",
     [] {
         auto* box = new QDoubleSpinBox;
         box->setRange(0, 100);
         box->setValue(12.5);
         return box;
     },
     [](QWidget* w) { return static_cast<QDoubleSpinBox*>(w)->text(); }},
    {"Slider",
     [] {
         auto* slider = new QSlider(Qt::Horizontal);
         slider->setRange(0, 100);
         slider->setValue(50);
         return slider;
     },
     [](QWidget* w) { return QString::number(static_cast<QSlider*>(w)->value()); }},
    {"Date", [] { return new QDateEdit(QDate(2024, 3, 15)); },
     [](QWidget* w) { return static_cast<QDateEdit*>(w)->text(); }},
    {"Time", [] { return new QTimeEdit(QTime(9, 30)); },
     [](QWidget* w) { return static_cast<QTimeEdit*>(w)->text(); }},
};

// A page taller than its window, the control near its top, in a scroll area.
class FormWheelTest : public DesignTest, public ::testing::WithParamInterface<ControlRow> {
protected:
    void SetUp() override {
        DesignTest::SetUp();
        FormWheelGuard::install();
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        control = GetParam().make();
        column->addWidget(control);
        column->addSpacing(3000);
        scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setWidget(page);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(scroll);
        window.resize(360, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }

    void TearDown() override {
        window.hide();
        DesignTest::TearDown();
    }

    QWidget window;
    QScrollArea* scroll = nullptr;
    QWidget* control = nullptr;
};

}  // namespace

TEST_P(FormWheelTest, TheWheelOverAnUnfocusedControlScrollsThePageAndChangesNothing) {
    const QString before = GetParam().value(control);
    turnWheel(control, -1);
    EXPECT_EQ(GetParam().value(control), before);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(control->hasFocus());  // the wheel gives no focus either
}

TEST_P(FormWheelTest, TheWheelOverTheFocusedControlChangesIt) {
    control->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(control->hasFocus());
    const QString before = GetParam().value(control);
    turnWheel(control, -1);
    EXPECT_NE(GetParam().value(control), before);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfControl, FormWheelTest, ::testing::ValuesIn(kControls),
                         [](const auto& row) { return row.param.name; });

namespace {

// A list at its top with a pull-to-refresh whose owner may be busy, on a
// clock the test moves.
class PullToRefreshTest : public DesignTest {
protected:
    void SetUp() override {
        DesignTest::SetUp();
        auto* page = new QWidget;
        page->setMinimumHeight(3000);
        area.setWidget(page);
        area.resize(300, 300);
        auto* pull = PullToRefresh::attach(&area, [this] { return busy; });
        QObject::connect(pull, &PullToRefresh::refreshRequested, [this] { ++requests; });
        area.show();
        QCoreApplication::processEvents();
    }

    // `notches` wheel notches upwards, `gapMs` apart.
    void pull(int notches, int gapMs = 30) {
        for (int i = 0; i < notches; ++i) {
            QWheelEvent wheel(QPointF(10, 10), area.viewport()->mapToGlobal(QPointF(10, 10)),
                              QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(area.viewport(), &wheel);
            clock.advance(int64_t(gapMs) * 1000);
        }
    }

    ManualClock clock{1710504000LL * 1000000};
    ScopedClock current{clock};
    QScrollArea area;
    bool busy = false;
    int requests = 0;
};

}  // namespace

TEST_F(PullToRefreshTest, OneLongPullAsksOnce) {
    pull(24);  // a trackpad's stream of notches, well under the gesture gap apart
    EXPECT_EQ(requests, 1);
}

TEST_F(PullToRefreshTest, APullAfterTheWheelRestedAsksAgain) {
    pull(2);
    clock.advance((PullToRefresh::kGestureGapMs + 1) * 1000);
    pull(2);
    EXPECT_EQ(requests, 2);
}

TEST_F(PullToRefreshTest, TurningDownBetweenTwoPullsStartsANewOne) {
    pull(2);
    QWheelEvent down(QPointF(10, 10), area.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                     QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area.viewport(), &down);
    area.verticalScrollBar()->setValue(0);
    pull(2);
    EXPECT_EQ(requests, 2);
}

TEST_F(PullToRefreshTest, NoPullCountsWhileARefreshRuns) {
    busy = true;
    pull(4);
    EXPECT_EQ(requests, 0);
    busy = false;
    clock.advance((PullToRefresh::kGestureGapMs + 1) * 1000);
    pull(2);
    EXPECT_EQ(requests, 1);
}

TEST_F(PullToRefreshTest, ShortOfTwoNotchesAsksNothing) {
    pull(1);
    clock.advance((PullToRefresh::kGestureGapMs + 1) * 1000);
    pull(1);
    EXPECT_EQ(requests, 0);
}

TEST_F(PullToRefreshTest, AListBuiltAnewByItsRefreshTakesNoPullFromTheSameTurn) {
    // The list's window; each refresh replaces its scroll area, as a reload does.
    QWidget window;
    window.resize(300, 300);
    int reloads = 0;
    std::function<void()> build;
    QPointer<QScrollArea> list;
    build = [&] {
        delete list;
        list = new QScrollArea(&window);
        auto* rows = new QWidget;
        rows->setMinimumHeight(3000);
        list->setWidget(rows);
        list->resize(300, 300);
        list->show();
        QObject::connect(PullToRefresh::attach(list), &PullToRefresh::refreshRequested, [&] {
            ++reloads;
            QTimer::singleShot(0, [&] { build(); });
        });
    };
    build();
    window.show();
    const auto turn = [&](int notches) {
        for (int i = 0; i < notches; ++i) {
            QWheelEvent wheel(QPointF(10, 10), list->viewport()->mapToGlobal(QPointF(10, 10)),
                              QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(list->viewport(), &wheel);
            QCoreApplication::processEvents();
            clock.advance(80 * 1000);
        }
    };
    turn(12);  // one continuous turn of twelve notches
    EXPECT_EQ(reloads, 1);
    clock.advance((PullToRefresh::kGestureGapMs + 1) * 1000);
    turn(2);
    EXPECT_EQ(reloads, 2);
}
