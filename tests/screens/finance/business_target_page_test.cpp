// The targets page under the offscreen platform against the test server with
// real boxes: filling an empty month by calendar day, the amounts' texts, the
// bulk edit and its refusals, the AI sheet and what a reader without the edit
// right gets.

#include "screens/finance/business_target_crud_page.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableView>
#include <QApplication>
#include <QTest>

#include <set>

#include "controllers/finance/business_target_controller.h"
#include "support/background_work.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/scoped_time_zone.h"
#include "support/screen_window.h"
#include "support/snack_bar_recorder.h"
#include "util/clock.h"
#include "util/timeouts.h"
#include "widgets/app_primary_button.h"
#include "widgets/finance/target_ai_sheet.h"
#include "widgets/finance/target_table.h"
#include "widgets/text_controller.h"

namespace {

const std::string kTargetPath = "/business-target";

// Goes through the model's own toJson, so a seeded row has the same JSON shape as a real target. A
// nullopt amount gives a target that has none, which is not the same as one of 0.
Json targetRow(const char* id, const DateTime& day, std::optional<double> amount) {
    BusinessTarget target;
    target.id = QString::fromLatin1(id);
    target.passive = false;
    target.businessId = u"b1"_qs;
    target.corporationId = u"c1"_qs;
    target.targetDate = day;
    target.amount = amount;
    return target.toJson();
}

// Signs in an editor of business b1 for each test. A test then calls setNow, seeds or scripts the
// server, and calls open last, because the page loads the clock's month as it comes up.
class TargetPage : public OfflineFixture, public ScreenTestWindow {
protected:
    TargetPage() : ScreenTestWindow(900, 900) {}

    void SetUp() override {
        signIn();
        // Set after signIn, so these claims are the ones in force when the page is built. The
        // business in the claim is the b1 that targetRow uses.
        session.currentPermissions =
            UserPermissions::fromClaims({u"/BUSINESS_b1/TargetManager/Editor"_qs}, {});
    }
    // The page goes before the controller it watches.
    void TearDown() override {
        // Only direct children are listed, since deleting a widget deletes its descendants too; a
        // recursive list would delete those a second time.
        qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    }

    // Returns once loading is over, and the fill tests count their requests right after it. The
    // wait is an EXPECT because ASSERT needs a void function, so a timeout is recorded and the
    // page is still returned.
    BusinessTargetCrudPage* open() {
        auto* page = show(new BusinessTargetCrudPage(controller));
        EXPECT_TRUE(waitUntil([page] { return !page->isLoading() && page->isVisible(); }));
        return page;
    }

    QStringList shownDays(BusinessTargetCrudPage* page) const {
        QStringList days;
        for (int row = 0; row < page->model()->rowCount(); ++row) {
            days << page->model()->index(row, TargetTableModel::DateColumn).data().toString();
        }
        return days;
    }

    // Null when the cell holds no line edit, so callers that may hit that case have to check.
    QLineEdit* amountField(BusinessTargetCrudPage* page, int row) const {
        return qobject_cast<QLineEdit*>(page->table()->indexWidget(
            page->model()->index(row, TargetTableModel::AmountColumn)));
    }

    // Sends real key events, so the field reacts as it would to a user. An empty text just leaves
    // the field cleared.
    void type(BusinessTargetCrudPage* page, int row, const QString& text) {
        QLineEdit* field = amountField(page, row);
        ASSERT_NE(field, nullptr);
        // Backspace removes what is left of the cursor. From any other position text would remain
        // on the right and the loop below would not end.
        field->end(false);
        while (!field->text().isEmpty()) {
            QTest::keyClick(field, Qt::Key_Backspace);
        }
        QTest::keyClicks(field, text);
    }

    // Declared before scopedClock so that it is destroyed after it: members go in reverse order,
    // and the override must not outlive the clock it was given.
    std::optional<ManualClock> clock;
    std::optional<ScopedClock> scopedClock;
    void setNow(const DateTime& now) {
        // The old override ends before emplace destroys the clock behind it, which lets a test
        // call setNow more than once.
        scopedClock.reset();
        clock.emplace(now.microsecondsSinceEpoch());
        scopedClock.emplace(*clock);
    }

    BusinessTargetService service;
    BusinessTargetController controller{service};
};

// One month to fill in one time zone. firstDay is the text the table shows, while lastDate is the
// targetDate as sent to the server.
struct FillCase {
    const char* zone;
    int year;
    int month;
    int days;
    const char* firstDay;
    const char* lastDate;
};

class TargetPageFill : public TargetPage, public testing::WithParamInterface<FillCase> {};

TEST_P(TargetPageFill, AnEmptyMonthGetsOneZeroTargetPerCalendarDay) {
    const FillCase& month = GetParam();
    // Has to precede setNow, since DateTime::local reads its numbers in the zone in force. The
    // 10th at noon is far from either end of the month.
    ScopedTimeZone zone(month.zone);
    setNow(DateTime::local(month.year, month.month, 10, 12));
    BusinessTargetCrudPage* page = open();
    const auto posts = server.requestsTo("POST", kTargetPath);
    // An ASSERT, because posts.back() below must not run on an empty list.
    ASSERT_EQ(posts.size(), size_t(month.days));
    // The count alone would accept one date sent twice and another left out; the set shows a
    // repeat. The check of the last post then catches a run that ends a day early, and it relies
    // on the creates going out in day order.
    std::set<std::string> dates;
    for (const RecordedRequest& post : posts) {
        dates.insert(post.json()["targetDate"].get<std::string>());
        EXPECT_EQ(post.json()["amount"], 0.0);
        EXPECT_EQ(post.json()["businessId"], "b1");
    }
    EXPECT_EQ(dates.size(), size_t(month.days));
    EXPECT_EQ(posts.back().json()["targetDate"], month.lastDate);
    ASSERT_EQ(page->model()->rowCount(), month.days);
    EXPECT_EQ(shownDays(page).front(), QString::fromUtf8(month.firstDay));
}

INSTANTIATE_TEST_SUITE_P(
    Zones, TargetPageFill,
    testing::Values(FillCase{"Europe/Istanbul", 2024, 4, 30, "01.04.2024 Pazartesi",
                             "2024-04-30T00:00:00.000"},
                    // The clocks go back on the 27th: 24-hour steps give that day twice.
                    FillCase{"Europe/Berlin", 2024, 10, 31, "01.10.2024 Salı",
                             "2024-10-31T00:00:00.000"},
                    // They go forward on the 31st: 24-hour steps lose the last day.
                    FillCase{"Europe/Berlin", 2024, 3, 31, "01.03.2024 Cuma",
                             "2024-03-31T00:00:00.000"}));

// How the month's load fails, and what this device's box holds of it.
struct FailedMonthCase {
    const char* name;
    // Refused is a 500 answer, TimedOut a request left hanging past a short limit, Offline a
    // stopped server.
    enum class Failure { Refused, TimedOut, Offline } failure;
    bool boxHoldsTheMonth;
};

class TargetPageFailedLoad : public TargetPage,
                             public testing::WithParamInterface<FailedMonthCase> {};

// A month that could not be read is not an empty one. Were the two confused, thirty zero targets
// would be created beside the thirty the server already holds.
TEST_P(TargetPageFailedLoad, CreatesNothingAndTellsWhenNothingIsKnownOfTheMonth) {
    using Failure = FailedMonthCase::Failure;
    const FailedMonthCase& row = GetParam();
    setNow(DateTime::local(2024, 4, 10, 12));
    std::vector<Json> april;
    for (int day = 1; day <= 30; ++day) {
        april.push_back(
            targetRow(("t" + std::to_string(day)).c_str(), DateTime::local(2024, 4, day), 100));
    }
    server.seed(kTargetPath, april);
    if (row.boxHoldsTheMonth) {
        // Stored before the page opens, so the offline load has something to fall back on.
        putStored(businessBox("business_targets"), april);
    }
    // Lives outside the switch so that the short limit still holds while the page loads; it is
    // reset before the second load.
    std::optional<ScopedTimeouts> shortLimit;
    switch (row.failure) {
        case Failure::Refused:
            // The month is read by a POST to /grid, a separate path from the creates, so the load
            // itself does not count in the checks for no POST to kTargetPath.
            server.script("POST", kTargetPath + "/grid", ScriptedResponse::json(500, {}));
            break;
        case Failure::TimedOut: {
            Timeouts limits;
            limits.httpRequest = kShortTimeout;
            shortLimit.emplace(limits);
            server.script("POST", kTargetPath + "/grid", ScriptedResponse::hang());
            break;
        }
        case Failure::Offline:
            server.stop();
            break;
    }
    SnackBarRecorder bars(&window);
    BusinessTargetCrudPage* page = open();
    EXPECT_TRUE(server.requestsTo("POST", kTargetPath).empty());
    // A create made offline would wait in the journal without reaching the server, so an empty
    // request list is not enough proof.
    EXPECT_TRUE(commands(businessBox("sync_journal")).empty());
    const std::optional<SnackBarRecorder::Entry> told =
        bars.find(u"İşletme hedefleri yüklenirken bir sorun oluştu."_qs);
    // With the month in the box its 30 rows show and the user is told nothing; without it the
    // table is empty and an error appears.
    if (row.boxHoldsTheMonth) {
        EXPECT_EQ(page->model()->rowCount(), 30);
        EXPECT_FALSE(told);
    } else {
        EXPECT_EQ(page->model()->rowCount(), 0);
        ASSERT_TRUE(told);
        EXPECT_TRUE(told->isError);
    }
    server.releaseHeld();
    if (row.failure != Failure::Offline) {
        // Once the server answers, its month shows and still nothing is made.
        shortLimit.reset();
        runCoroutine(page->prepareList());
        EXPECT_EQ(page->model()->rowCount(), 30);
        EXPECT_TRUE(server.requestsTo("POST", kTargetPath).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Loads, TargetPageFailedLoad,
    testing::Values(
        FailedMonthCase{"Refused", FailedMonthCase::Failure::Refused, false},
        FailedMonthCase{"TimedOut", FailedMonthCase::Failure::TimedOut, false},
        FailedMonthCase{"OfflineWithAnEmptyBox", FailedMonthCase::Failure::Offline, false},
        FailedMonthCase{"OfflineWithTheMonthBoxed", FailedMonthCase::Failure::Offline, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TargetPage, AReloadWhileTheMonthIsBeingFilledDoesNotFillItAgain) {
    setNow(DateTime::local(2024, 4, 10, 12));
    // The first day's create waits, so the fill is still running on "Yenile".
    server.script(
        "POST", kTargetPath,
        late(ScriptedResponse::json(200, targetRow("t1", DateTime::local(2024, 4, 1), 0))));
    // Not open(), which waits for loading to end, and the held create keeps that from happening.
    auto* page = show(new BusinessTargetCrudPage(controller));
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    // Runs a second load while the first create is still held, when the server has no target to
    // return and the month still looks empty.
    runCoroutine(page->prepareList());
    answerLate();
    ASSERT_TRUE(waitUntil([this, page] {
        // At least 30, not exactly 30, so a double fill passes this wait and is caught by the
        // exact counts below, after background work has had time to finish.
        return server.requestsTo("POST", kTargetPath).size() >= 30 && !page->isLoading() &&
               !controller.isLoading();
    }));
    EXPECT_TRUE(waitForBackgroundWork());
    const auto posts = server.requestsTo("POST", kTargetPath);
    std::set<std::string> days;
    for (const RecordedRequest& post : posts) {
        days.insert(post.json()["targetDate"].get<std::string>());
    }
    EXPECT_EQ(posts.size(), 30u);
    EXPECT_EQ(days.size(), 30u);
}

TEST_F(TargetPage, AmountsShowTheirShortestTextWithADecimal) {
    setNow(DateTime::local(2024, 4, 2, 12));
    server.seed(kTargetPath, {targetRow("t1", DateTime::local(2024, 4, 1), 1500),
                              targetRow("t2", DateTime::local(2024, 4, 2), 1234.5),
                              targetRow("t3", DateTime::local(2024, 4, 3), std::nullopt)});
    BusinessTargetCrudPage* page = open();
    // Three days of thirty are present and nothing is created: only a month with no targets is
    // filled, gaps are left alone.
    EXPECT_TRUE(server.requestsTo("POST", kTargetPath).empty());
    ASSERT_EQ(page->model()->rowCount(), 3);
    // Dots group thousands and a comma marks decimals, with no padding zeros: 1234.5 becomes
    // 1.234,5. A missing amount reads 0.
    EXPECT_EQ(page->model()->amountText(0), u"1.500"_qs);
    EXPECT_EQ(page->model()->amountText(1), u"1.234,5"_qs);
    EXPECT_EQ(page->model()->amountText(2), u"0"_qs);
    EXPECT_EQ(shownDays(page)[1], u"02.04.2024 Salı"_qs);
}

class TargetPageEditing : public TargetPage {
protected:
    // Seeds two targets, so the page has no empty month to fill, and enters edit mode by a direct
    // call; the button is only checked to be there.
    BusinessTargetCrudPage* openEditing() {
        setNow(DateTime::local(2024, 4, 2, 12));
        server.seed(kTargetPath, {targetRow("t1", DateTime::local(2024, 4, 1), 1500),
                                  targetRow("t2", DateTime::local(2024, 4, 2), 10)});
        BusinessTargetCrudPage* page = open();
        auto* edit = page->findChild<AppPrimaryButton*>(u"targetsEdit"_qs);
        EXPECT_NE(edit, nullptr);
        page->startEditing();
        return page;
    }
};

TEST_F(TargetPageEditing, OnlyTheFieldBeingTypedInShowsASelection) {
    BusinessTargetCrudPage* page = openEditing();
    // Looks the fields up anew at each call and uses them unchecked, so the page must be in edit
    // mode.
    const auto selected = [&] {
        std::vector<int> rows;
        for (int row = 0; row < page->model()->rowCount(); ++row) {
            if (amountField(page, row)->hasSelectedText()) {
                rows.push_back(row);
            }
        }
        return rows;
    };
    EXPECT_EQ(selected(), std::vector<int>{});
    // A widget gets keyboard focus only in the active window; without this the waits on hasFocus
    // would time out.
    QApplication::setActiveWindow(&window);
    // QLineEdit selects its whole text when focus comes by Tab and drops the selection when focus
    // moves on to another field.
    amountField(page, 0)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return amountField(page, 0)->hasFocus(); }));
    EXPECT_EQ(selected(), std::vector<int>{0});
    amountField(page, 1)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return amountField(page, 1)->hasFocus(); }));
    EXPECT_EQ(selected(), std::vector<int>{1});
}

TEST_F(TargetPageEditing, AnUnreadableAmountIsMarkedAndNothingIsSent) {
    BusinessTargetCrudPage* page = openEditing();
    SnackBarRecorder bars(&window);
    // Two commas cannot be read as one decimal mark. The empty field in the other row is no
    // mistake, so only row 0 is marked, yet that one row holds back the whole bulk request.
    type(page, 0, u"1,500,50"_qs);
    type(page, 1, QString());
    runCoroutine(page->save());
    EXPECT_TRUE(server.requestsTo("PUT", kTargetPath + "/bulk").empty());
    EXPECT_TRUE(bars.contains(u"Lütfen geçerli bir sayı girin"_qs));
    EXPECT_TRUE(page->model()->isMarked(0));
    EXPECT_FALSE(page->model()->isMarked(1));
    EXPECT_TRUE(page->isEditing());

    // Mended the Turkish way, an empty field goes as 0.
    type(page, 0, u"12.250,5"_qs);
    runCoroutine(page->save());
    const auto bulk = server.requestsTo("PUT", kTargetPath + "/bulk");
    ASSERT_EQ(bulk.size(), 1u);
    // The body is a plain array in row order. 12.250,5 is sent as the number 12250.5.
    EXPECT_EQ(bulk[0].json()[0]["amount"], 12250.5);
    EXPECT_EQ(bulk[0].json()[1]["amount"], 0.0);
    EXPECT_FALSE(page->isEditing());
}

TEST_F(TargetPageEditing, ARefusedSaveStaysInEditModeWithTheTypedAmounts) {
    BusinessTargetCrudPage* page = openEditing();
    SnackBarRecorder bars(&window);
    // A refusal shows the server's own message.
    server.script("PUT", kTargetPath + "/bulk",
                  ScriptedResponse::json(500, {{"message", "Hedefler kilitli"}}));
    type(page, 0, u"2000"_qs);
    runCoroutine(page->save());
    EXPECT_TRUE(bars.contains(u"Hedefler kilitli"_qs));
    EXPECT_TRUE(page->isEditing());
    // Still 2000 and not 2.000: the field keeps the text as typed, neither reloaded nor regrouped.
    EXPECT_EQ(amountField(page, 0)->text(), u"2000"_qs);
}

TEST_F(TargetPageEditing, CancellingDropsTheTypedAmounts) {
    BusinessTargetCrudPage* page = openEditing();
    type(page, 0, u"2000"_qs);
    runCoroutine(page->cancelEditing());
    EXPECT_FALSE(page->isEditing());
    // Back to the seeded 1500, with no request sent to undo anything.
    EXPECT_EQ(page->model()->amountText(0), u"1.500"_qs);
    EXPECT_TRUE(server.requestsTo("PUT", kTargetPath + "/bulk").empty());
}

TEST_F(TargetPage, AnAiContextOfSpacesIsSentWithout) {
    setNow(DateTime::local(2024, 4, 2, 12));
    Json described = targetRow("t1", DateTime::local(2024, 4, 1), 5);
    // An earlier text is needed here, so that its absence from the request shows the blank context
    // replaced it.
    described["aiDescription"] = "eski";
    server.seed(kTargetPath, {described});
    BusinessTargetCrudPage* page = open();
    TargetAiSheet* sheet = page->openAiSheet(0);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    sheet->context()->setText(u"   "_qs);
    runCoroutine(sheet->saveContext());
    const auto puts = server.requestsTo("PUT", kTargetPath);
    ASSERT_EQ(puts.size(), 1u);
    // The key is left out altogether, not sent as spaces or as an empty string.
    EXPECT_FALSE(puts[0].json().contains("aiDescription"));
    EXPECT_EQ(puts[0].json()["id"], "t1");
}

TEST_F(TargetPage, AReaderCanLookButNotChangeAndAnEmptyMonthIsStillFilled) {
    session.currentPermissions =
        UserPermissions::fromClaims({u"/BUSINESS_b1/TargetManager/Viewer"_qs}, {});
    setNow(DateTime::local(2024, 2, 10, 12));
    BusinessTargetCrudPage* page = open();
    // February 2024 is a leap month, hence 29. The creates go out although the user holds only the
    // Viewer claim.
    EXPECT_EQ(server.requestsTo("POST", kTargetPath).size(), 29u);
    // For a reader the edit button is not built at all, while the AI sheet opens with its save
    // button disabled.
    EXPECT_EQ(page->findChild<QWidget*>(u"targetsEdit"_qs), nullptr);
    EXPECT_NE(page->findChild<QWidget*>(u"targetsMonthButton"_qs), nullptr);
    TargetAiSheet* sheet = page->openAiSheet(0);
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
}

}  // namespace
