// The agency calendar over the registered controllers: the month grid's
// rows and days, the day map's texts and colours, the dots of a full day,
// and moving and selecting without losing the selected day.

#include "screens/insurance/insurance_calendar_page.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

#include "config/app_colors.h"
#include "insurance_screen_fixture.h"
#include "support/gtest_printers.h"

namespace {

// An unparsable string gives an invalid QDate, and two invalid dates compare equal, so a mistyped
// literal on both sides of a check would pass unnoticed. Keep the literals valid ISO dates.
QDate calendarDay(const char* iso) {
    return QDate::fromString(QString::fromUtf8(iso), Qt::ISODate);
}

// The row count is the blank days before the 1st plus the month's length, rounded up to whole
// weeks. May 2021 starts on a Saturday: 5 + 31 = 36 cells need 6 rows, so the grid runs 42 days
// from 26 April to 6 June. February 2021 has no blanks and exactly 28 days, which gives the
// smallest grid of 4 rows.
TEST(InsuranceCalendarGrid, WeekRowsHoldTheWholeMonthMondayFirst) {
    struct Case {
        const char* month;
        int rows;
        const char* firstCell;
        const char* lastCell;
    };
    for (const Case& c : {// 28 days from a Monday.
                          Case{"2021-02-01", 4, "2021-02-01", "2021-02-28"},
                          // 31 days from a Saturday, and from a Sunday.
                          Case{"2021-05-01", 6, "2021-04-26", "2021-06-06"},
                          Case{"2021-08-01", 6, "2021-07-26", "2021-09-05"},
                          // 30 days from a Monday; a leap February from a Thursday.
                          Case{"2021-11-01", 5, "2021-11-01", "2021-12-05"},
                          Case{"2024-02-01", 5, "2024-01-29", "2024-03-03"}}) {
        const QDate month = calendarDay(c.month);
        const int rows = InsuranceCalendarPage::weekRows(month);
        EXPECT_EQ(rows, c.rows) << c.month;
        EXPECT_EQ(InsuranceCalendarPage::cellDate(month, 0, 0), calendarDay(c.firstCell)) << c.month;
        // The last cell is asked with the page's own row count and column 6, the Sunday, so this
        // also checks that the row count and the cell dates agree with each other.
        EXPECT_EQ(InsuranceCalendarPage::cellDate(month, rows - 1, 6), calendarDay(c.lastCell))
            << c.month;
    }
    // The headings must keep the order of cellDate's columns: column 0 is Monday, column 6 Sunday.
    EXPECT_EQ(InsuranceCalendarPage::weekdayHeadings(),
              (QStringList{u"PZT"_qs, u"SAL"_qs, u"ÇAR"_qs, u"PER"_qs, u"CUM"_qs, u"CMT"_qs,
                           u"PAZ"_qs}));
}

// Six dots are the limit. Six entries still fit without a number, while seven give six dots and
// "+1", so the number counts only the entries that got no dot.
TEST(InsuranceCalendarGrid, AFullDayShowsSixDotsAndTheRestAsANumber) {
    struct Case {
        int entries;
        int dots;
        QString more;
    };
    for (const Case& c : {Case{0, 0, QString()}, Case{6, 6, QString()}, Case{7, 6, u"+1"_qs},
                          Case{8, 6, u"+2"_qs}}) {
        QList<QColor> colors;
        for (int i = 0; i < c.entries; ++i) {
            // Hues 40 apart stay below 360 for the eight entries at most used here (7 * 40 = 280),
            // so no two colours are equal and the comparison below also proves the order of the
            // dots.
            colors.append(QColor::fromHsv(i * 40, 200, 200));
        }
        const InsuranceCalendarCell cell(QDate(2024, 6, 15), colors, true, false, false);
        EXPECT_EQ(cell.shownDots(), colors.mid(0, c.dots)) << c.entries;
        EXPECT_EQ(cell.moreText(), c.more) << c.entries;
    }
}

class InsuranceCalendarPageTest : public InsuranceScreenTest {
protected:
    // A load still running is waited out before the base class tears down what the page works
    // with. When a test has no calendar page open, the cast gives null and the wait is skipped.
    void TearDown() override {
        if (auto* shownPage = qobject_cast<InsuranceCalendarPage*>(screen.data())) {
            EXPECT_TRUE(waitUntil([shownPage] { return !shownPage->isLoading(); }));
        }
        InsuranceScreenTest::TearDown();
    }

    // Waits for the end of the load and for the grid, so a test can look up cells at once. EXPECT
    // is used because ASSERT cannot return from a function with a result; after a timeout the page
    // is still returned and the test runs on.
    InsuranceCalendarPage* open() {
        auto* shownPage = openScreen(new InsuranceCalendarPage);
        // The content built after the load shows on the next turn of the loop.
        EXPECT_TRUE(waitUntil([this, shownPage] {
            return !shownPage->isLoading() && find<QWidget>(u"insuranceCalendarGrid"_qs);
        }));
        return shownPage;
    }
    // Finds a cell by its date among those on screen, whatever their object name. The result is
    // null when the date lies outside the drawn weeks. Look the cell up again after a tap or a
    // change of month instead of keeping the pointer.
    InsuranceCalendarCell* cell(const QDate& date) const {
        for (InsuranceCalendarCell* candidate : shown<InsuranceCalendarCell>(QString())) {
            if (candidate->date() == date) {
                return candidate;
            }
        }
        return nullptr;
    }
    // The ASSERT ends only this helper, not the calling test. Events are processed after the click
    // so that the caller reads the new selection.
    void tap(const QDate& date) {
        InsuranceCalendarCell* target = cell(date);
        ASSERT_NE(target, nullptr) << date.toString(Qt::ISODate).toStdString();
        QTest::mouseClick(target, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Texts of the selected day's lines in the order they are shown; the list is empty when the
    // day has no lines.
    QStringList detailLines() const {
        QStringList found;
        for (QWidget* line : shown<QWidget>(u"insuranceCalendarLine"_qs)) {
            found.append(rowText(line, "insuranceCalendarLineText"));
        }
        return found;
    }
    // A missing label reads as an empty text. Comparing with a non-empty text therefore fails
    // cleanly, but an empty expectation could not tell a missing label from a blank one.
    QString shownText(const char* name) const {
        auto* label = find<ElidedLabel>(QString::fromUtf8(name));
        return label ? label->text() : QString();
    }
    QString selectedText() const { return shownText("insuranceCalendarSelected"); }

    // Must run before open(), because the page loads what is stored by then. The only account is
    // a1: an entry naming another account, or none, shows "-" in place of the name.
    void seedAgency(std::vector<Json> policies, std::vector<Json> cheques) {
        server.seed("/insurance-account",
                    {insuranceScreenRecord("a1", {{"type", "MUSTERI"}, {"name", "Ayşe Yılmaz"}})});
        server.seed("/insurance-policy", std::move(policies));
        server.seed("/insurance-cheque", std::move(cheques));
    }
};

TEST_F(InsuranceCalendarPageTest, EntriesTakeTheirTextsAndColoursByState) {
    // Today is 15 June 2024.
    seedAgency(
        {insuranceScreenRecord("p1", {{"policyType", "Kasko"}, {"accountId", "a1"},
                                      {"dueDate", "2024-06-10"}, {"renewalStatus", "KESILDI"}}),
         insuranceScreenRecord("p2", {{"policyType", "Trafik"}, {"accountId", "a1"},
                                      {"dueDate", "2024-06-10"}, {"renewalStatus", "BEKLIYOR"}}),
         insuranceScreenRecord("p3", {{"accountId", "zz"}, {"dueDate", "2024-06-22"}}),
         insuranceScreenRecord("p4", {{"policyType", "DASK"}, {"dueDate", "2024-06-23"}}),
         insuranceScreenRecord("p5", {{"policyType", "Konut"}})},
        {insuranceScreenRecord("c1", {{"accountId", "a1"}, {"dueDate", "2024-06-10"},
                                      {"amount", 1500}, {"status", "TAHSIL_EDILDI"}}),
         insuranceScreenRecord("c2", {{"dueDate", "2024-06-11"}, {"status", "KARSILIKSIZ"}})});
    InsuranceCalendarPage* shownPage = open();
    // One map holds policies and cheques together, each entry with its finished text and colour,
    // so the checks below need no widgets.
    const InsuranceCalendarDays days = shownPage->entries();
    const QColor teal = QColor::fromRgba(AppColors::kTeal);
    const QColor red = QColor::fromRgba(AppColors::kDanger);
    const QColor orange = QColor::fromRgba(AppColors::kWarning);
    const QColor blue = InsuranceCalendarPage::chequeColor();
    // A day without entries gives an empty list here, so a missing entry shows up as a failed
    // comparison.
    auto listed = [&days](const char* day) {
        QStringList found;
        for (const InsuranceCalendarEntry& entry : days.value(calendarDay(day))) {
            found.append(entry.text);
        }
        return found;
    };
    auto colours = [&days](const char* day) {
        QList<QColor> found;
        for (const InsuranceCalendarEntry& entry : days.value(calendarDay(day))) {
            found.append(entry.color);
        }
        return found;
    };
    // A renewed overdue policy stays teal, a collected cheque blue, policies first.
    EXPECT_EQ(listed("2024-06-10"), (QStringList{u"Kasko · Ayşe Yılmaz"_qs, u"Trafik · Ayşe Yılmaz"_qs,
                                                 u"Çek · Ayşe Yılmaz · 1.500,00 ₺"_qs}));
    // Both policies fell due five days before today. KESILDI keeps the first teal, while BEKLIYOR
    // leaves the second red.
    EXPECT_EQ(colours("2024-06-10"), (QList<QColor>{teal, red, blue}));
    // The cheque has neither account nor amount, which read as "-" and 0,00. Its KARSILIKSIZ
    // status leaves the colour blue like that of the collected one.
    EXPECT_EQ(listed("2024-06-11"), QStringList{u"Çek · - · 0,00 ₺"_qs});
    EXPECT_EQ(colours("2024-06-11"), QList<QColor>{blue});
    // Seven days left is orange, eight teal; no type reads "Poliçe".
    EXPECT_EQ(listed("2024-06-22"), QStringList{u"Poliçe · -"_qs});
    EXPECT_EQ(colours("2024-06-22"), QList<QColor>{orange});
    EXPECT_EQ(colours("2024-06-23"), QList<QColor>{teal});
    // Without a due date nothing is shown.
    EXPECT_EQ(days.size(), 4);

    // The renewed one counts among the month's endings.
    EXPECT_EQ(shownText("insuranceCalendarMonth"), u"06.2024"_qs);
    auto* ending = find<AppTagBadge>(u"insuranceCalendarEnding"_qs);
    ASSERT_NE(ending, nullptr);
    // The four are p1 to p4, both past and coming ones. Cheques are not counted, nor is the policy
    // without a date.
    EXPECT_EQ(ending->text(), u"Bu ay biten: 4 poliçe"_qs);
    ASSERT_NE(cell(calendarDay("2024-06-10")), nullptr);
    // The dots take their colours in the order of the day's entries, so the cell and the detail
    // list agree.
    EXPECT_EQ(cell(calendarDay("2024-06-10"))->shownDots(), (QList<QColor>{teal, red, blue}));
}

// The six-dot limit belongs to the cell alone: with eight policies on today's date the cell shows
// six dots and "+2", while the detail lists all eight.
TEST_F(InsuranceCalendarPageTest, TheSelectedDayListsAllItsEntries) {
    std::vector<Json> policies;
    for (int i = 0; i < 8; ++i) {
        const std::string id = "p" + std::to_string(i);
        policies.push_back(insuranceScreenRecord(
            id.c_str(), {{"policyType", "Kasko"}, {"accountId", "a1"}, {"dueDate", "2024-06-15"}}));
    }
    seedAgency(policies, {});
    open();
    InsuranceCalendarCell* today = cell(calendarDay("2024-06-15"));
    ASSERT_NE(today, nullptr);
    EXPECT_TRUE(today->isToday());
    // Nothing has been tapped yet, so today is the selection the page opens with.
    EXPECT_TRUE(today->isSelected());
    EXPECT_EQ(today->shownDots().size(), 6);
    EXPECT_EQ(today->moreText(), u"+2"_qs);
    EXPECT_EQ(selectedText(), u"15.06.2024 Cumartesi"_qs);
    EXPECT_EQ(detailLines().size(), 8);

    // An empty day can be selected too: the title moves to it and a message takes the place of the
    // lines.
    tap(calendarDay("2024-06-16"));
    EXPECT_EQ(selectedText(), u"16.06.2024 Pazar"_qs);
    EXPECT_TRUE(detailLines().isEmpty());
    EXPECT_EQ(shownText("insuranceCalendarNone"), u"Bu gün için kayıt yok."_qs);
}

// June 2024 starts on a Saturday, so its first row begins on Monday 27 May and shows 28 May as a
// greyed day. The month shown and the day selected are kept apart, and each step below changes one
// or both.
TEST_F(InsuranceCalendarPageTest, MovingAndTappingGreyedDaysKeepTheSelection) {
    seedAgency({insuranceScreenRecord("p1", {{"policyType", "Kasko"}, {"dueDate", "2024-05-28"}})},
               {});
    InsuranceCalendarPage* shownPage = open();
    ASSERT_NE(cell(calendarDay("2024-05-27")), nullptr);
    EXPECT_FALSE(cell(calendarDay("2024-05-27"))->inMonth());
    EXPECT_TRUE(cell(calendarDay("2024-06-30"))->inMonth());

    // A greyed day of May selects it; June stays.
    tap(calendarDay("2024-05-28"));
    // The shown month is held as its first day, so compare it with the 1st.
    EXPECT_EQ(shownPage->month(), calendarDay("2024-06-01"));
    EXPECT_EQ(shownPage->selectedDay(), calendarDay("2024-05-28"));
    EXPECT_EQ(selectedText(), u"28.05.2024 Salı"_qs);
    EXPECT_EQ(detailLines(), QStringList{u"Kasko · -"_qs});
    EXPECT_TRUE(cell(calendarDay("2024-05-28"))->isSelected());

    // Next month: the selected day and its entries stay in the detail.
    press(u"insuranceCalendarNext"_qs);
    // July's grid starts on 1 July and has no cell for 28 May, so the detail cannot depend on the
    // selected day being drawn.
    EXPECT_EQ(shownText("insuranceCalendarMonth"), u"07.2024"_qs);
    EXPECT_EQ(selectedText(), u"28.05.2024 Salı"_qs);
    EXPECT_EQ(detailLines(), QStringList{u"Kasko · -"_qs});
    // The badge follows the month shown, not the selected day: July has no endings although the
    // detail still lists one of May.
    EXPECT_EQ(find<AppTagBadge>(u"insuranceCalendarEnding"_qs)->text(), u"Bu ay biten: 0 poliçe"_qs);

    // Two steps back from July, through June to May, where the policy's due date is counted.
    press(u"insuranceCalendarPrevious"_qs);
    press(u"insuranceCalendarPrevious"_qs);
    EXPECT_EQ(shownText("insuranceCalendarMonth"), u"05.2024"_qs);
    EXPECT_EQ(find<AppTagBadge>(u"insuranceCalendarEnding"_qs)->text(), u"Bu ay biten: 1 poliçe"_qs);

    // The today button changes both: the month returns to June and the selection leaves 28 May for
    // the 15th.
    press(u"insuranceCalendarToday"_qs);
    EXPECT_EQ(shownPage->month(), calendarDay("2024-06-01"));
    EXPECT_EQ(selectedText(), u"15.06.2024 Cumartesi"_qs);
}

// The policy is due today, the day selected on opening, so its move must change the detail list as
// well as the cells.
TEST_F(InsuranceCalendarPageTest, AnEditElsewhereRedrawsTheCalendar) {
    seedAgency({insuranceScreenRecord("p1", {{"policyType", "Kasko"}, {"dueDate", "2024-06-15"}})},
               {});
    open();
    EXPECT_EQ(detailLines(), QStringList{u"Kasko · -"_qs});
    // This is a copy, so the change reaches the page only through replaceLocal on the controller
    // below, with no action on the page itself.
    InsurancePolicy moved = registered.policies().items().items().front();
    moved.setDate("dueDate", QDate(2024, 6, 20));
    registered.policies().replaceLocal(moved);
    // The cell is looked up anew on each try, and null counts as not yet, since a redraw may
    // replace the cells meanwhile.
    ASSERT_TRUE(waitUntil([this] {
        InsuranceCalendarCell* due = cell(calendarDay("2024-06-20"));
        return due && due->shownDots().size() == 1;
    }));
    // The 15th is still selected, but its only entry has gone to the 20th.
    EXPECT_TRUE(detailLines().isEmpty());
}

}  // namespace
