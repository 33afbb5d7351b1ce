// The holidays screen against the test application server: an empty year,
// a save into another year, a record without its flag, seeding, deleting,
// what the save request carries and a long year's cards built in slices.

#include "screens/personnel/holiday_screen.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QChildEvent>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "support/background_work.h"
#include "support/gtest_printers.h"
#include "support/in_view.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "support/snack_bar_log.h"
#include "support/teardown_turns.h"
#include "support/test_server_fixture.h"
#include "util/clock.h"
#include "widgets/admin/admin_dialog.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/animations/screen_switcher.h"
#include "widgets/app_form_field.h"
#include "widgets/app_loader.h"
#include "widgets/app_switch.h"
#include "widgets/app_tag_badge.h"
#include "widgets/date_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"
#include "widgets/text_controller.h"

namespace {

// 2026-06-10 09:00 UTC.
constexpr int64_t kHolidayNow = 1781082000LL * 1000000;

// Each test drives a real screen in a 1000 by 800 window against the test server, then checks both
// the widgets and the recorded requests. The window base comes second, so it is torn down before
// the server base, and the clock members of this class go before either.
class HolidayScreenTest : public TestServerFixture, public ScreenTestWindow {
protected:
    // The session is filled in here, before a test body can create a screen, so the first load
    // already runs as a signed-in user of a business.
    HolidayScreenTest() : ScreenTestWindow(1000, 800) {
        session.token = QStringLiteral("t0k");
        session.corporationId = QStringLiteral("c1");
        session.businessId = QStringLiteral("b1");
    }

    // The screen picks its own starting year from the manual clock, which is why the tests expect
    // 2026. A failed wait inside settle() is recorded but does not stop this method, so the screen
    // is returned either way.
    HolidayScreen* open() {
        HolidayScreen* screen = show(new HolidayScreen);
        settle();
        return screen;
    }
    // Until every answer asked for has come and every card is built.
    static void settle() { ASSERT_TRUE(waitForBackgroundWork()); }
    // Waits for three things at once: the wanted year, at least one list request, and an empty
    // label that is visible exactly when the list has no rows. The request check matters because a
    // screen that has not asked yet also has an empty list.
    bool loaded(HolidayScreen* screen, int year) {
        return waitUntil([&] {
            return screen->year() == year &&
                   server.requestsTo("GET", "/employee-holiday").size() > 0 &&
                   !screen->findChild<ElidedLabel*>(u"holidayEmpty"_qs)->isHidden() ==
                       screen->holidays().empty();
        });
    }
    // Gives one entry for each list request in the order of arrival, so a test can catch a
    // needless reload as well as a wrong year. A request without the parameter shows up as an
    // empty string instead of being dropped.
    std::vector<std::string> askedYears() {
        std::vector<std::string> years;
        for (const RecordedRequest& request : server.requestsTo("GET", "/employee-holiday")) {
            years.push_back(request.queryParameter("year").value_or(""));
        }
        return years;
    }

    // The titles of the cards in the list, top to bottom.
    static QStringList cardTitles(HolidayScreen* screen) {
        // findChildren follows the order in which the cards were added, and the first elided label
        // inside a card is taken as its title. A card must therefore hold at least one such label,
        // as front() on an empty list is undefined.
        QStringList titles;
        for (QWidget* card : screen->findChildren<QWidget*>(u"holidayCard"_qs)) {
            titles.append(card->findChildren<ElidedLabel*>().front()->text());
        }
        return titles;
    }

    // Declared before the scope that refers to it, so that the scope ends first when the fixture
    // is destroyed.
    ManualClock clock{kHolidayNow};
    ScopedClock clockScope{clock};
};

// `count` holidays of `year`, one a day from 1 March, named "<prefix> NN";
// seeded last day first.
std::vector<Json> holidayRun(int year, int count, const QString& prefix) {
    // Counting down puts the rows in the reverse of the order the screen should show. With a count
    // of 3 the dates run 3, 2 and 1 March, and the rows with an even index are closed. Index 305
    // is 31 December, so a count above 306 would spill into the next year.
    std::vector<Json> rows;
    for (int i = count - 1; i >= 0; --i) {
        const QDate day = QDate(year, 3, 1).addDays(i);
        // The id uses the bare index while the name pads it to two digits: index 7 with the prefix
        // Tatil gives the id "Tatil7" and the name "Tatil 07".
        rows.push_back(Json{{"id", QString(prefix + QString::number(i)).toStdString()},
                            {"date", day.toString(Qt::ISODate).toStdString()},
                            {"name", u"%1 %2"_qs.arg(prefix).arg(i, 2, 10, QChar(u'0')).toStdString()},
                            {"closed", i % 2 == 0}});
    }
    return rows;
}

// The expected card titles for a run, counting up from 00 and thus in day order. The padding must
// stay the same as in holidayRun, or the comparisons fail on the text alone.
QStringList holidayRunTitles(int count, const QString& prefix) {
    QStringList titles;
    for (int i = 0; i < count; ++i) {
        titles.append(u"%1 %2"_qs.arg(prefix).arg(i, 2, 10, QChar(u'0')));
    }
    return titles;
}

// Runs `action` on the turn after the first card joins `list`, while the
// rest of the cards are still to come.
class AfterFirstCard : public QObject {
public:
    // The filter watches the list widget itself, so it has to be installed before the first card
    // is added. Qt drops the filter when this object is destroyed.
    AfterFirstCard(QWidget* list, std::function<void()> action) : m_action(std::move(action)) {
        list->installEventFilter(this);
    }
    // Turns true when the action is scheduled, not when it has run, so a test that needs the
    // action's effect must wait for that as well.
    bool fired() const { return m_fired; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The event type is tested before the cast, which is valid for child events only. Qt sends
        // ChildAdded at the moment of parenting, so a card is recognised only if it already has
        // its object name by then.
        if (!m_fired && event->type() == QEvent::ChildAdded &&
            static_cast<QChildEvent*>(event)->child()->objectName() == u"holidayCard"_qs) {
            // Set before the timer starts, so later cards cannot schedule the action again.
            m_fired = true;
            // A zero timer leaves the current insertion to finish and runs the action from the
            // event loop. Using this object as the context cancels the call if the object is
            // destroyed first.
            QTimer::singleShot(0, this, m_action);
        }
        // The event is passed on as usual, so watching the list does not change how it is built.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
    bool m_fired = false;
};

TEST_F(HolidayScreenTest, AnEmptyYearSaysSoOnceLoaded) {
    HolidayScreen* screen = open();
    ASSERT_TRUE(loaded(screen, 2026));
    EXPECT_FALSE(screen->findChild<ElidedLabel*>(u"holidayEmpty"_qs)->isHidden());
    EXPECT_EQ(askedYears(), std::vector<std::string>{"2026"});
    EXPECT_EQ(screen->findChild<ElidedLabel*>(u"holidayYear"_qs)->text(), u"2026"_qs);
}

// Covers the whole path from the add button through the date picker to the saved request, and then
// the jump of the screen to the year of the new date.
TEST_F(HolidayScreenTest, ANewHolidayInAnotherYearIsSavedWithANullIdAndThatYearShown) {
    HolidayScreen* screen = open();
    ASSERT_TRUE(loaded(screen, 2026));
    screen->findChild<QPushButton*>(u"holidayAdd"_qs)->click();
    auto* dialog = waitForDialog<AdminDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleLabel()->text(), u"Resmî Tatil Ekle"_qs);
    // The surrounding spaces are there on purpose: the request below must carry the trimmed
    // "Arefe".
    dialog->findChild<AppFormField*>(u"holidayName"_qs)->controller()->setText(u"  Arefe "_qs);
    // The signal stands in for a tap on the date field, so the test does not depend on where the
    // field lies.
    Q_EMIT dialog->findChild<DateField*>(u"holidayDate"_qs)->pickRequested();
    auto* picker = waitForDialog<DatePickerDialog>();
    ASSERT_TRUE(picker);
    // A new holiday starts at 1 January of the year on show, not at the clock's day in June.
    EXPECT_EQ(picker->calendar()->selectedDate(), QDate(2026, 1, 1));
    picker->calendar()->setSelectedDate(QDate(2027, 3, 19));
    picker->findChild<QPushButton*>(u"datePickerOk"_qs)->click();
    // The save button belongs to the first dialog, so the picker must have gone and left that
    // dialog on top before the test goes on.
    ASSERT_TRUE(waitUntil([&] { return topDialog<AdminDialog>() == dialog; }));
    // A single click has to turn the flag off, as the request is expected to say false. This also
    // shows that a new holiday starts out as closed.
    dialog->findChild<AppSwitch*>(u"holidayClosed"_qs)->click();
    dialog->findChild<QPushButton*>(u"holidaySave"_qs)->click();

    ASSERT_TRUE(waitUntil([&] { return screen->year() == 2027 && screen->holidays().size() == 1; }));
    const RecordedRequest saved = server.requestsTo("POST", "/employee-holiday").front();
    // The whole body is compared, so an extra key fails the test just as a missing one does. The
    // id is sent as an explicit null.
    EXPECT_EQ(saved.json(), (Json{{"id", nullptr},
                                  {"date", "2027-03-19"},
                                  {"name", "Arefe"},
                                  {"closed", false}}));
    // Exactly two loads: the first for 2026 and one for 2027 after the save. The year being left
    // is not asked for again.
    EXPECT_EQ(askedYears(), (std::vector<std::string>{"2026", "2027"}));
}

TEST_F(HolidayScreenTest, AHolidayBeforeThePickersSpanIsSavedWithItsOwnDate) {
    server.seed("/employee-holiday",
                {{{"id", "h1"}, {"date", "2019-05-19"}, {"name", "Gençlik"}, {"closed", true}}});
    HolidayScreen* screen = open();
    ASSERT_TRUE(loaded(screen, 2026));
    // 2026 minus 7 is 2019, the year of the seeded record.
    screen->moveYear(-7);
    ASSERT_TRUE(waitUntil([&] { return screen->year() == 2019 && screen->holidays().size() == 1; }));
    // The rows can be in the list before their cards are built, and the edit button sits on a
    // card.
    settle();
    screen->findChild<GlyphButton*>(u"holidayEdit"_qs)->click();
    auto* dialog = waitForDialog<AdminDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<DateField*>(u"holidayDate"_qs)->field()->text(),
              u"19.05.2019 Pazar"_qs);
    // Saved without touching the date, so the request must repeat the record's own day and not one
    // moved into the picker's range.
    dialog->findChild<QPushButton*>(u"holidaySave"_qs)->click();
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("POST", "/employee-holiday").empty(); }));
    EXPECT_EQ(server.requestsTo("POST", "/employee-holiday").front().json(),
              (Json{{"id", "h1"}, {"date", "2019-05-19"}, {"name", "Gençlik"}, {"closed", true}}));
    // The three loads are 2026 at the start, 2019 after the move and 2019 again after the save.
    ASSERT_TRUE(waitUntil([&] { return askedYears().size() == 3; }));
    EXPECT_EQ(askedYears().back(), "2019");
}

TEST_F(HolidayScreenTest, TwoQuickYearChangesShowTheLastYearsHolidays) {
    server.seed("/employee-holiday",
                {{{"id", "h28"}, {"date", "2028-04-23"}, {"name", "23 Nisan"}, {"closed", true}}});
    HolidayScreen* screen = open();
    ASSERT_TRUE(loaded(screen, 2026));
    // 2027's answer comes only after 2028's.
    server.script("GET", "/employee-holiday",
                  ScriptedResponse::held(ScriptedResponse::json(
                      200, Json::array({{{"id", "h27"}, {"date", "2027-04-23"}, {"name", "Eski"}}}))));
    auto* next = screen->findChild<GlyphButton*>(u"holidayNextYear"_qs);
    next->click();
    // The first request must have reached the server and be held there before the second click,
    // otherwise the scripted answer could go to the wrong year.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    next->click();
    ASSERT_TRUE(waitUntil([&] { return screen->holidays().size() == 1; }));
    // The answer for 2027 is let go only once 2028 is on screen. It must be ignored: the list
    // keeps h28, and the loader must not be left showing.
    server.releaseHeld();
    settle();
    ASSERT_TRUE(waitUntil([&] { return askedYears().size() == 3; }));
    EXPECT_EQ(screen->year(), 2028);
    ASSERT_EQ(screen->holidays().size(), 1u);
    EXPECT_EQ(screen->holidays().front()["id"], "h28");
    EXPECT_TRUE(screen->findChild<AppLoader*>()->isHidden());
}

// The rows mix plain dates, one with a time part and one that is no date at all. The last kind
// must not be lost, and it sorts behind all the real days.
TEST_F(HolidayScreenTest, HolidaysAreListedByDayWhateverTheServersOrder) {
    server.script("GET", "/employee-holiday",
                  ScriptedResponse::json(
                      200, Json::array({{{"id", "dec17"}, {"date", "2026-12-17"}, {"name", "A"}},
                                        {{"id", "noDay"}, {"date", "sonra"}, {"name", "B"}},
                                        {{"id", "dec19"}, {"date", "2026-12-19"}, {"name", "C"}},
                                        {{"id", "jan01"}, {"date", "2026-01-01T00:00:00"},
                                         {"name", "D"}},
                                        {{"id", "may19"}, {"date", "2026-05-19"}, {"name", "E"}}})));
    HolidayScreen* screen = open();
    ASSERT_TRUE(waitUntil([&] { return screen->holidays().size() == 5; }));
    std::vector<std::string> ids;
    for (const Json& holiday : screen->holidays()) {
        ids.push_back(holiday["id"].get<std::string>());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"jan01", "may19", "dec17", "dec19", "noDay"}));
    std::vector<QString> titles;
    // The cards are checked apart from the data, since a sorted list could still be drawn in
    // another order.
    for (QWidget* card : screen->findChildren<QWidget*>(u"holidayCard"_qs)) {
        titles.push_back(card->findChildren<ElidedLabel*>().front()->text());
    }
    EXPECT_EQ(titles, (std::vector<QString>{u"D"_qs, u"E"_qs, u"A"_qs, u"C"_qs, u"B"_qs}));
}

// The two defaults differ on purpose of this test: a missing flag reads as open on the card, but
// the form starts with the switch on. Making them share one default would break one of the two
// checks.
TEST_F(HolidayScreenTest, ARecordWithoutClosedShowsOpenButEditsAsClosed) {
    server.seed("/employee-holiday", {{{"id", "h1"}, {"date", "2026-04-23"}, {"name", "23 Nisan"}}});
    HolidayScreen* screen = open();
    ASSERT_TRUE(waitUntil([&] { return screen->holidays().size() == 1; }));
    settle();
    EXPECT_EQ(screen->findChild<AppTagBadge*>(u"holidayChip"_qs)->text(), u"Açık"_qs);
    EXPECT_TRUE(screen->findChild<GlyphButton*>(u"holidayOpenIcon"_qs));

    screen->findChild<GlyphButton*>(u"holidayEdit"_qs)->click();
    auto* dialog = waitForDialog<AdminDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleLabel()->text(), u"Resmî Tatili Düzenle"_qs);
    EXPECT_TRUE(dialog->findChild<AppSwitch*>(u"holidayClosed"_qs)->isChecked());
    // Leaving through cancel must not write the form's default back to the record.
    dialog->findChild<QPushButton*>(u"holidayCancel"_qs)->click();
    settle();
    EXPECT_TRUE(server.requestsTo("POST", "/employee-holiday").empty());
}

TEST_F(HolidayScreenTest, ASeedAnswerWithoutACountSaysTheyAreThere) {
    server.script("POST", "/employee-holiday/seed-fixed", ScriptedResponse::json(200, {{"x", 1}}));
    HolidayScreen* screen = open();
    ASSERT_TRUE(loaded(screen, 2026));
    // The coroutine is run to its end here, so the message and the reload can be checked without
    // further waiting.
    runCoroutine(screen->seed());
    EXPECT_EQ(snackBarLog(&window), QStringList{u"Sabit tatiller zaten ekli."_qs});
    EXPECT_EQ(server.requestsTo("POST", "/employee-holiday/seed-fixed").front().queryParameter("year"),
              "2026");
    // The list is loaded a second time even though the answer did not say that anything was added.
    EXPECT_EQ(askedYears().size(), 2u);
}

TEST_F(HolidayScreenTest, ADeleteAnswered204CountsAndTheListIsAskedAgain) {
    server.seed("/employee-holiday",
                {{{"id", "h1"}, {"date", "2026-10-29"}, {"name", "Cumhuriyet"}, {"closed", true}}});
    HolidayScreen* screen = open();
    ASSERT_TRUE(waitUntil([&] { return screen->holidays().size() == 1; }));
    settle();
    screen->findChild<GlyphButton*>(u"holidayDelete"_qs)->click();
    auto* confirm = waitForDialog<ConfirmDialog>();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->textLabel()->text(), u"\"Cumhuriyet\" silinsin mi?"_qs);
    confirm->confirmButton()->click();
    // The row goes once the server no longer has it. A successful delete shows no message, so the
    // log has to stay empty.
    ASSERT_TRUE(waitUntil([&] { return screen->holidays().empty(); }));
    EXPECT_TRUE(snackBarLog(&window).isEmpty());
    EXPECT_TRUE(server.records("/employee-holiday").empty());
}

TEST_F(HolidayScreenTest, AFailedLoadKeepsTheListAndTellsWhy) {
    server.seed("/employee-holiday",
                {{{"id", "h1"}, {"date", "2026-10-29"}, {"name", "Cumhuriyet"}, {"closed", true}}});
    HolidayScreen* screen = open();
    ASSERT_TRUE(waitUntil([&] { return screen->holidays().size() == 1; }));
    // Scripted only after the first load has filled the list, so the failure hits a screen that
    // has something to lose.
    server.script("GET", "/employee-holiday", ScriptedResponse::text(500, "", "text/plain"));
    runCoroutine(screen->load());
    EXPECT_EQ(screen->holidays().size(), 1u);
    EXPECT_EQ(snackBarLog(&window),
              QStringList{u"!Sunucu hatası oluştu. Lütfen daha sonra tekrar deneyin."_qs});
}

TEST_F(HolidayScreenTest, ALongYearEndsWholeInDayOrderAfterItsSlices) {
    // Two full slices and a remainder of three, so the build is tested over full slices and over a
    // last one that need not be full.
    const int count = 2 * HolidayScreen::kCardsPerTurn + 3;
    server.seed("/employee-holiday", holidayRun(2026, count, u"Tatil"_qs));
    HolidayScreen* screen = open();
    ASSERT_TRUE(waitUntil([&] { return screen->holidays().size() == size_t(count); }));
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_EQ(cardTitles(screen), holidayRunTitles(count, u"Tatil"_qs));
    EXPECT_TRUE(screen->findChild<ElidedLabel*>(u"holidayEmpty"_qs)->isHidden());
    EXPECT_TRUE(screen->findChild<AppLoader*>()->isHidden());
}

TEST_F(HolidayScreenTest, AnotherYearDuringTheBuildShowsOnlyItsOwnCards) {
    // Five slices leave plenty still to build when the year changes after the first card.
    const int count = 5 * HolidayScreen::kCardsPerTurn;
    std::vector<Json> rows = holidayRun(2026, count, u"Eski"_qs);
    for (Json& row : holidayRun(2027, 2, u"Yeni"_qs)) {
        rows.push_back(std::move(row));
    }
    server.seed("/employee-holiday", rows);
    // Created without open(), because that would finish the build before the filter could be
    // installed. The list is reached as the parent of the empty label, which exists from
    // construction.
    auto* screen = new HolidayScreen;
    QWidget* list = screen->findChild<ElidedLabel*>(u"holidayEmpty"_qs)->parentWidget();
    // Minus one means that the action has not run yet, which the wait below tells apart from a
    // count of zero.
    qsizetype cardsAtChange = -1;
    AfterFirstCard change(list, [&] {
        cardsAtChange = cardTitles(screen).size();
        screen->moveYear(1);
    });
    show(screen);
    ASSERT_TRUE(waitUntil([&] { return change.fired() && cardsAtChange >= 0; }));
    // The year changed with the old year's slices left to build.
    EXPECT_GT(cardsAtChange, 0);
    EXPECT_LT(cardsAtChange, count);
    ASSERT_TRUE(waitUntil([&] { return screen->year() == 2027 && screen->holidays().size() == 2; }));
    ASSERT_TRUE(waitForBackgroundWork());
    // Runs at least five more turns, one for each slice of the old year, so a slice left over from
    // 2026 would get its chance to add a card and be noticed.
    for (int turn = 0; turn < count; ++turn) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(cardTitles(screen), holidayRunTitles(2, u"Yeni"_qs));
    EXPECT_EQ(askedYears(), (std::vector<std::string>{"2026", "2027"}));
}

// Left from the screen switcher, a long year's cards go over several turns,
// and nothing the screen started loads or builds again meanwhile.
TEST_F(HolidayScreenTest, LeftFromTheSwitcherItsCardsGoOverSeveralTurns) {
    const int count = 4 * HolidayScreen::kCardsPerTurn;
    server.seed("/employee-holiday", holidayRun(2026, count, u"Tatil"_qs));
    auto* switcher = new ScreenSwitcher;
    // The guarded pointer becomes null when the switcher's old screen is finally deleted, which is
    // what the last wait looks for.
    QPointer<HolidayScreen> screen = new HolidayScreen;
    switcher->setScreen(screen, u"holidays"_qs);
    show(switcher);
    ASSERT_TRUE(waitUntil([&] { return screen->holidays().size() == size_t(count); }));
    settle();
    const QStringList titles = cardTitles(screen);
    ASSERT_EQ(titles.size(), count);
    const TeardownTurns teardown(screen);
    ASSERT_TRUE(teardown.consents());
    // Taken before the screen is left, so that any load started during the teardown shows up as a
    // difference.
    const size_t asked = server.requestsTo("GET", "/employee-holiday").size();

    // Replacing the screen retires it but must not delete it at once: it is still there, out of
    // view and with all its cards.
    switcher->setScreen(new QWidget, u"home"_qs);
    ASSERT_TRUE(screen);
    EXPECT_FALSE(inView(screen));
    EXPECT_TRUE(screen->isRetired());
    EXPECT_EQ(teardown.turns(), 0) << "nothing of it goes in the turn that leaves it";
    // A retired screen has to ignore a year change, neither rebuilding its cards nor asking the
    // server.
    screen->moveYear(1);
    EXPECT_EQ(cardTitles(screen), titles) << "no rebuild once retired";
    ASSERT_TRUE(waitUntil([&] { return screen.isNull(); }));
    EXPECT_GT(teardown.turns(), 1);
    EXPECT_EQ(server.requestsTo("GET", "/employee-holiday").size(), asked) << "nothing loads";
    // No staged build may outlive the screen it was adding cards to.
    EXPECT_EQ(StagedBuild::runningCount(), 0);
}

}  // namespace
