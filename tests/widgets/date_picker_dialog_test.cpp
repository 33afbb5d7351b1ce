// The day picker: its Turkish calendar, its range and starting day, and the
// ways it closes.

#include "widgets/date_picker_dialog.h"
#include "component_test_fixture.h"
#include "support/gtest_printers.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// What one picker answered. `picked` is empty both while the dialog is open and after a cancel;
// `finished` tells the two apart.
struct PickLog {
    bool finished = false;
    std::optional<QDate> picked;
};

// The log is passed by value as a shared pointer, so the coroutine's frame keeps it alive even
// when the fixture has moved on to another one.
QCoro::Task<> pickInto(QWidget* context, QDate initial, QDate first, QDate last,
                       std::shared_ptr<PickLog> log) {
    const std::optional<QDate> picked =
        co_await DatePickerDialog::pick(context, initial, first, last);
    log->picked = picked;
    log->finished = true;
}

}  // namespace

class DatePickerDialogTest : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        activate();
    }

    // Opens a picker over the window and answers its dialog.
    DatePickerDialog* open(QDate initial, QDate first, QDate last) {
        // A new log for each picker: a test that opens two cannot mistake the first answer for the
        // second.
        log = std::make_shared<PickLog>();
        pickInto(&window, initial, first, last, log);
        // pickInto() runs up to its co_await before it returns, so the dialog is already on top of
        // the host here.
        auto* dialog = qobject_cast<DatePickerDialog*>(DialogHost::of(&window)->top());
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    // QCalendarWidget has no accessor for its inner table, so the table is found by type.
    static QTableView* days(DatePickerDialog* dialog) {
        return dialog->calendar()->findChild<QTableView*>();
    }

    // The cell of `day` in the month shown (the first cell with that number).
    static QModelIndex cellOf(DatePickerDialog* dialog, int day) {
        QAbstractItemModel* model = days(dialog)->model();
        // Row 0 holds the weekday names. The grid also shows days of the neighbouring months: June
        // 2024 begins on a Saturday, so its first row runs from 27 May to 2 June, and asking for
        // 27 to 31 would find the May cells. The days the tests ask for, 5, 10, 14 and 25, are
        // found in June.
        for (int row = 1; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex index = model->index(row, column);
                if (model->data(index).toInt() == day) {
                    return index;
                }
            }
        }
        return {};
    }

    void click(DatePickerDialog* dialog, int day) {
        QTableView* view = days(dialog);
        const QModelIndex index = cellOf(dialog, day);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(index.isValid()) << day;
        // An item view takes its mouse events on the viewport, and visualRect() is in viewport
        // coordinates.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    void press(DatePickerDialog* dialog, const char* name) {
        auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
        // Lets the dialog close and the waiting coroutine resume, so the log can be read straight
        // after press().
        settle();
    }

    std::shared_ptr<PickLog> log;
};

TEST_F(DatePickerDialogTest, ShowsATurkishCalendarOnTheStartingDay) {
    DatePickerDialog* dialog = open(QDate(2024, 3, 5), QDate(2000, 1, 1), QDate(2025, 3, 5));
    QCalendarWidget* calendar = dialog->calendar();
    EXPECT_EQ(dialog->titleLabel()->text(), u"Tarih Seçin"_qs);
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 5));
    EXPECT_EQ(calendar->minimumDate(), QDate(2000, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2025, 3, 5));

    // This is the object name Qt itself gives the month button, and the only handle on it, since
    // the calendar does not expose the button.
    auto* month = calendar->findChild<QToolButton*>(u"qt_calendar_monthbutton"_qs);
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), u"Mart"_qs);
    QAbstractItemModel* model = days(dialog)->model();
    // Column 0 is kept for the week numbers. When it is hidden, the days begin at column 1, and
    // Sunday is six columns after Monday.
    const int firstColumn = days(dialog)->isColumnHidden(0) ? 1 : 0;
    EXPECT_EQ(model->data(model->index(0, firstColumn)).toString(), u"Pzt"_qs);
    EXPECT_EQ(model->data(model->index(0, firstColumn + 6)).toString(), u"Paz"_qs);
}

// One request and what must come of it: `shown` is the day selected on opening, `shownLast` the
// end of the range, which differs from `last` only when `last` lies before `first`.
struct StartCase {
    const char* name;
    QDate initial;
    QDate first;
    QDate last;
    QDate shown;
    QDate shownLast;
};

std::ostream& operator<<(std::ostream& out, const StartCase& c) {
    return out << c.name;
}

class DatePickerStart : public DatePickerDialogTest,
                        public ::testing::WithParamInterface<StartCase> {};

TEST_P(DatePickerStart, OpensOnTheStartingDayKeptInsideTheRange) {
    const StartCase& c = GetParam();
    DatePickerDialog* dialog = open(c.initial, c.first, c.last);
    EXPECT_EQ(dialog->calendar()->selectedDate(), c.shown);
    EXPECT_EQ(dialog->calendar()->maximumDate(), c.shownLast);
    // Confirmed without touching the calendar, so the caller must get the adjusted day and not the
    // one it asked for.
    press(dialog, "datePickerOk");
    EXPECT_EQ(log->picked, c.shown);
}

// A starting day outside the range moves to the nearer end: 7 March 2024 becomes 2 May when the
// range starts there. In LastBeforeFirst the end, 7 March 2025, is raised to the first date, 1
// February 2026, and the starting day moves there too.
INSTANTIATE_TEST_SUITE_P(
    Ranges, DatePickerStart,
    ::testing::Values(StartCase{"Inside", QDate(2024, 6, 10), QDate(2024, 1, 1),
                                QDate(2024, 12, 31), QDate(2024, 6, 10), QDate(2024, 12, 31)},
                      StartCase{"BeforeTheFirstDate", QDate(2024, 3, 7), QDate(2024, 5, 2),
                                QDate(2025, 3, 7), QDate(2024, 5, 2), QDate(2025, 3, 7)},
                      StartCase{"AfterTheLastDate", QDate(2026, 1, 1), QDate(2000, 1, 1),
                                QDate(2025, 3, 7), QDate(2025, 3, 7), QDate(2025, 3, 7)},
                      StartCase{"OnTheLastDate", QDate(2025, 3, 7), QDate(2000, 1, 1),
                                QDate(2025, 3, 7), QDate(2025, 3, 7), QDate(2025, 3, 7)},
                      StartCase{"LastBeforeFirst", QDate(2024, 3, 7), QDate(2026, 2, 1),
                                QDate(2025, 3, 7), QDate(2026, 2, 1), QDate(2026, 2, 1)}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(DatePickerDialogTest, AClickedDayIsPickedWithTamam) {
    DatePickerDialog* dialog = open(QDate(2024, 6, 3), QDate(2000, 1, 1), QDate(2025, 6, 3));
    click(dialog, 10);
    EXPECT_EQ(dialog->calendar()->selectedDate(), QDate(2024, 6, 10));
    // A single click only moves the selection; the dialog stays open until it is confirmed.
    EXPECT_FALSE(log->finished);
    press(dialog, "datePickerOk");
    ASSERT_TRUE(log->finished);
    EXPECT_EQ(log->picked, QDate(2024, 6, 10));
}

TEST_F(DatePickerDialogTest, DaysOutsideTheRangeCannotBeChosen) {
    DatePickerDialog* dialog = open(QDate(2024, 6, 12), QDate(2024, 6, 10), QDate(2024, 6, 20));
    // The 5th is before the range and the 25th after it, so both clicks must leave the 12th
    // selected.
    click(dialog, 5);
    click(dialog, 25);
    EXPECT_EQ(dialog->calendar()->selectedDate(), QDate(2024, 6, 12));
    // Down moves by a week: from the 12th to the 19th, then towards the 26th, which is past the
    // range and stops at the 20th.
    QTest::keyClick(days(dialog), Qt::Key_Down);
    QTest::keyClick(days(dialog), Qt::Key_Down);
    EXPECT_EQ(dialog->calendar()->selectedDate(), QDate(2024, 6, 20));
    press(dialog, "datePickerOk");
    EXPECT_EQ(log->picked, QDate(2024, 6, 20));
}

TEST_F(DatePickerDialogTest, EnterOrADoubleClickPicksTheDayAtOnce) {
    DatePickerDialog* dialog = open(QDate(2024, 6, 3), QDate(2000, 1, 1), QDate(2025, 6, 3));
    days(dialog)->setFocus();
    // Right goes from the 3rd to the 4th, and Return answers with it, with no press on the OK
    // button.
    QTest::keyClick(days(dialog), Qt::Key_Right);
    QTest::keyClick(days(dialog), Qt::Key_Return);
    settle();
    ASSERT_TRUE(log->finished);
    EXPECT_EQ(log->picked, QDate(2024, 6, 4));

    dialog = open(QDate(2024, 6, 3), QDate(2000, 1, 1), QDate(2025, 6, 3));
    // The view has to be fetched again, because it belongs to the new dialog.
    QTableView* view = days(dialog);
    const QPoint at = view->visualRect(cellOf(dialog, 14)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    settle();
    ASSERT_TRUE(log->finished);
    EXPECT_EQ(log->picked, QDate(2024, 6, 14));
}

TEST_F(DatePickerDialogTest, CancellingPicksNothing) {
    DatePickerDialog* dialog = open(QDate(2024, 6, 3), QDate(2000, 1, 1), QDate(2025, 6, 3));
    click(dialog, 10);
    press(dialog, "datePickerCancel");
    ASSERT_TRUE(log->finished);
    // The 10th was selected before the cancel, so an empty answer shows that the selection is
    // dropped.
    EXPECT_EQ(log->picked, std::nullopt);

    dialog = open(QDate(2024, 6, 3), QDate(2000, 1, 1), QDate(2025, 6, 3));
    // Escape must end the wait just as the button does, leaving `finished` set and no day.
    QTest::keyClick(dialog, Qt::Key_Escape);
    settle();
    ASSERT_TRUE(log->finished);
    EXPECT_EQ(log->picked, std::nullopt);
}
