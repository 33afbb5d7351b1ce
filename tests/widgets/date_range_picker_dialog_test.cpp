// The range picker: how clicks make a range, what it opens on, and the ways
// it closes.

#include "widgets/date_range_picker_dialog.h"
#include "component_test_fixture.h"
#include "support/gtest_printers.h"
#include "widgets/dialog_host.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>

namespace {

// Drives the picker through its calendar signal and its buttons, and checks both what it shows and
// what its coroutine returns. Each test calls open(), which starts pickRangeInto() without
// awaiting it and hands back the dialog now on top of the window's host. The coroutine stays
// suspended until the dialog closes, then writes into the shared log. A test therefore closes the
// dialog, calls settle() so the coroutine can resume, and only then reads the result.
struct RangePickLog {
    bool finished = false;
    std::optional<DateRange> picked;
};

// The log comes as a shared_ptr by value, so the coroutine keeps it alive even if the fixture's
// own pointer is replaced or gone before the dialog closes.
QCoro::Task<> pickRangeInto(QWidget* context, DateRange initial, QDate first, QDate last,
                            std::shared_ptr<RangePickLog> log) {
    const std::optional<DateRange> picked =
        co_await DateRangePickerDialog::pick(context, initial, first, last);
    log->picked = picked;
    // Tells a pick that ended with nothing from one still waiting: picked is empty in both.
    log->finished = true;
}

}  // namespace

class DateRangePickerDialogTest : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        activate();
    }

    DateRangePickerDialog* open(DateRange initial, QDate first, QDate last) {
        log = std::make_shared<RangePickLog>();
        pickRangeInto(&window, initial, first, last, log);
        auto* dialog = qobject_cast<DateRangePickerDialog*>(DialogHost::of(&window)->top());
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    static void click(DateRangePickerDialog* dialog, QDate day) {
        // Emits the calendar's signal itself, so any date can be clicked without bringing its
        // month into view.
        Q_EMIT dialog->calendar()->clicked(day);
    }
    static QString summary(DateRangePickerDialog* dialog) {
        return dialog->findChild<QLabel*>(QStringLiteral("dateRangeSummary"))->text();
    }

    std::shared_ptr<RangePickLog> log;
};

// Both ends lie outside the limits: 1 May 2019 is raised to 1 January 2020, and 10 March 2024
// lowered to 8 March.
TEST_F(DateRangePickerDialogTest, OpensOnTheGivenRangeKeptInsideTheLimits) {
    DateRangePickerDialog* dialog =
        open({QDate(2019, 5, 1), QDate(2024, 3, 10)}, QDate(2020, 1, 1), QDate(2024, 3, 8));
    EXPECT_EQ(dialog->start(), QDate(2020, 1, 1));
    EXPECT_EQ(dialog->end(), QDate(2024, 3, 8));
    EXPECT_EQ(summary(dialog), QStringLiteral("01.01.2020 - 08.03.2024"));
    dialog->okButton()->click();
    settle();
    ASSERT_TRUE(log->finished);
    EXPECT_EQ(log->picked, (DateRange{QDate(2020, 1, 1), QDate(2024, 3, 8)}));
}

TEST_F(DateRangePickerDialogTest, AClickStartsARangeAndTheNextOnOrAfterItEndsIt) {
    DateRangePickerDialog* dialog =
        open({QDate(2024, 3, 3), QDate(2024, 3, 10)}, QDate(2020, 1, 1), QDate(2024, 12, 31));
    click(dialog, QDate(2024, 2, 10));
    EXPECT_EQ(dialog->end(), std::nullopt);
    EXPECT_FALSE(dialog->okButton()->isEnabled());
    EXPECT_EQ(summary(dialog), QStringLiteral("10.02.2024 - …"));
    click(dialog, QDate(2024, 2, 1));  // before the start: a new start
    EXPECT_EQ(dialog->start(), QDate(2024, 2, 1));
    EXPECT_EQ(dialog->end(), std::nullopt);
    click(dialog, QDate(2024, 2, 1));  // the same day: a one-day range
    EXPECT_TRUE(dialog->okButton()->isEnabled());
    click(dialog, QDate(2024, 2, 5));  // a third click starts again
    click(dialog, QDate(2024, 2, 20));
    dialog->okButton()->click();
    settle();
    ASSERT_TRUE(log->finished);
    EXPECT_EQ(log->picked, (DateRange{QDate(2024, 2, 5), QDate(2024, 2, 20)}));
}

TEST_F(DateRangePickerDialogTest, CancelGivesNothing) {
    DateRangePickerDialog* dialog =
        open({QDate(2024, 3, 3), QDate(2024, 3, 10)}, QDate(2020, 1, 1), QDate(2024, 12, 31));
    // Leaves a half-made range, so cancelling must return neither it nor the initial one.
    click(dialog, QDate(2024, 2, 10));
    dialog->findChild<QPushButton*>(QStringLiteral("dateRangeCancel"))->click();
    settle();
    ASSERT_TRUE(log->finished);
    EXPECT_EQ(log->picked, std::nullopt);
}
