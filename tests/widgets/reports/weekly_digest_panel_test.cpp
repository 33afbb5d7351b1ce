// The dashboard's weekly comparison against the test server: a bare answer,
// the tags' texts and colours, the week's dates, the commentary and the
// suggestions, and the failure row after a failed reload.

#include "widgets/reports/weekly_digest_panel.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "controllers/reports/weekly_digest_controller.h"
#include "models/report/weekly_digest.h"
#include "support/background_work.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "widgets/app_tag_badge.h"
#include "widgets/elided_label.h"

namespace {

// The shown one of that name (the panel's earlier faces may wait for deletion).
template <typename T>
T* weeklyShown(QWidget* panel, const char* name) {
    // findChildren searches the whole tree below the panel, so faces nested at any depth are
    // found. The first match that counts as shown wins, and null means none is shown, which the
    // tests use to check that a part is absent.
    for (T* child : panel->findChildren<T*>(QString::fromLatin1(name))) {
        // isVisibleTo(panel) looks at the hide flags from the child up to the panel, so a child of
        // a hidden box inside the panel is skipped, while the panel's own visibility plays no
        // part.
        if (child->isVisibleTo(panel)) {
            return child;
        }
    }
    return nullptr;
}

// Gathers the texts of the shown labels in the order findChildren meets them. Comparing with a
// one-entry list therefore checks both the text and that no second label of that name is shown;
// comparing with an empty list checks absence.
QStringList weeklyTexts(QWidget* panel, const char* name) {
    QStringList texts;
    for (ElidedLabel* label : panel->findChildren<ElidedLabel*>(QString::fromLatin1(name))) {
        if (label->isVisibleTo(panel)) {
            texts.append(label->text());
        }
    }
    return texts;
}

// A count row as read back from the widgets. tagColour stays empty when the row has no tag, so the
// defaulted comparison tells a tag from a plain previous count even if their texts were equal.
struct WeeklyCountRow {
    QString label;
    QString count;
    QString tail;  // "(geçen hafta n)" or the tag's text
    std::optional<QRgb> tagColour;
    bool operator==(const WeeklyCountRow&) const = default;
};

// googletest finds this through argument-dependent lookup when a comparison fails, so it has to
// stay in the namespace of the struct.
void PrintTo(const WeeklyCountRow& row, std::ostream* out) {
    *out << row.label.toStdString() << " " << row.count.toStdString() << " "
         << row.tail.toStdString();
    // The colour is written in hex as alpha, red, green, blue, so a failure reads like the
    // literals in the expectations, such as ffff5370.
    if (row.tagColour) {
        *out << " #" << std::hex << *row.tagColour;
    }
}

// Rows come in findChildren order, and the tests compare whole vectors, so the order of the rows
// is checked along with their contents.
std::vector<WeeklyCountRow> weeklyCountRows(QWidget* panel) {
    std::vector<WeeklyCountRow> rows;
    for (QWidget* line : panel->findChildren<QWidget*>(u"weeklyCountRow"_qs)) {
        if (!line->isVisibleTo(panel)) {
            continue;
        }
        // A shown row must hold a label and a value under these names, because the lookups are
        // dereferenced directly.
        WeeklyCountRow row;
        row.label = line->findChild<ElidedLabel*>(u"weeklyCountLabel"_qs)->text();
        row.count = line->findChild<ElidedLabel*>(u"weeklyCountValue"_qs)->text();
        // Tag and previous count are alternatives: the tag is looked for first, and a row without
        // one must carry the weeklyCountPrevious label instead.
        if (auto* tag = line->findChild<AppTagBadge*>(u"weeklyCountTag"_qs)) {
            row.tail = tag->text();
            row.tagColour = tag->color().rgba();
        } else {
            row.tail = line->findChild<ElidedLabel*>(u"weeklyCountPrevious"_qs)->text();
        }
        rows.push_back(row);
    }
    return rows;
}

class WeeklyPanelTest : public OfflineFixture, public ScreenTestWindow {
protected:
    WeeklyPanelTest() : ScreenTestWindow(900, 700) {}
    void SetUp() override {
        // The default is a finance viewer in b1, so tests that are not about rights see the
        // turnover. WeeklyPanelRights replaces these permissions in its test body, before the
        // panel exists.
        signIn();
        session.currentPermissions =
            UserPermissions::fromClaims({u"/BUSINESS_b1/FinanceManager/Viewer"_qs}, {});
    }
    // The order matters. Held answers are released first, since a request still waiting for one
    // could not finish and the wait for background work would not end. The widgets go next, while
    // the controller they were built on, a member of this fixture, is still alive.
    void TearDown() override {
        server.releaseHeld();
        waitForBackgroundWork();
        // Direct children are enough, as each deletes its own subtree. A recursive list would also
        // name widgets already deleted along with their parent.
        qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        QCoreApplication::processEvents();
    }

    // The answer is scripted before the panel is built, because no load is called here: opening
    // the panel is what sends the request. The events are run after loading ends so that the panel
    // has caught up with the controller before a test reads its labels.
    WeeklyDigestPanel* openWith(const Json& answer) {
        server.script("GET", "/weekly-digest", ScriptedResponse::json(200, answer));
        auto* panel = show(new WeeklyDigestPanel(controller));
        // An EXPECT, as googletest's ASSERT macros return without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(waitUntil([&] { return !controller.isLoading.get(); }));
        QCoreApplication::processEvents();
        return panel;
    }

    // Declared before the controller, which is constructed from it and so must also be destroyed
    // first.
    WeeklyDigestService service;
    WeeklyDigestController controller{service};
};

TEST_F(WeeklyPanelTest, AnAnswerWithoutRevenueAndCountsShowsZeros) {
    // With nothing but a businessId, the amount falls back to 0 but no revenue tag appears. A
    // missing percentChange thus differs from one of 0, which gives a "+0.0%" tag in the next
    // test.
    WeeklyDigestPanel* panel = openWith({{"businessId", "b1"}});
    EXPECT_EQ(weeklyTexts(panel, "weeklyTitle"), QStringList{u"Haftalık Karşılaştırma"_qs});
    EXPECT_EQ(weeklyTexts(panel, "weeklyDates"), QStringList());
    EXPECT_EQ(weeklyTexts(panel, "weeklyRevenueAmount"), QStringList{u"0 ₺"_qs});
    EXPECT_EQ(weeklyShown<AppTagBadge>(panel, "weeklyRevenueTag"), nullptr);
    // The three count rows appear even when the answer names none of them, and without a
    // percentChange each shows the previous count in place of a tag.
    const std::vector<WeeklyCountRow> expected{
        {u"Personel Devam Sorunları"_qs, u"0"_qs, u"(geçen hafta 0)"_qs, std::nullopt},
        {u"Malzeme İstekleri"_qs, u"0"_qs, u"(geçen hafta 0)"_qs, std::nullopt},
        {u"Demirbaş Arızaları"_qs, u"0"_qs, u"(geçen hafta 0)"_qs, std::nullopt},
    };
    EXPECT_EQ(weeklyCountRows(panel), expected);
    EXPECT_EQ(weeklyTexts(panel, "weeklyCommentary"), QStringList());
    EXPECT_EQ(weeklyTexts(panel, "weeklySuggestionsTitle"), QStringList());
    EXPECT_EQ(weeklyShown<QWidget>(panel, "weeklyFailure"), nullptr);
}

TEST_F(WeeklyPanelTest, TagsAndTheWeeksDays) {
    // The figures are picked for their rounding. The amount 123456.5 goes up to 123.457, where
    // rounding halves to even would give 123.456. The count 9.8 and its change 12.7 are cut to 9
    // and 12, not rounded to 10 and 13. The suggestion 3 is a number, yet still becomes a line of
    // text.
    WeeklyDigestPanel* panel = openWith(
        {{"weekStart", "2024-03-04T00:00:00"},
         {"weekEnd", "2024-03-10T23:59:59"},
         {"revenue", {{"amount", 123456.5}, {"percentChange", 0}}},
         {"attendanceIssues", {{"count", 5}, {"previousCount", 5}, {"percentChange", 0}}},
         {"inventoryRequests", {{"count", 4}, {"previousCount", 5}, {"percentChange", -20}}},
         {"assetFaults", {{"count", 9.8}, {"previousCount", 8}, {"percentChange", 12.7}}},
         {"aiCommentary", "Ciro <b>sabit</b> kaldı."},
         {"improvementSuggestions", Json::array({"Stokları sayın", 3})}});
    EXPECT_EQ(weeklyTexts(panel, "weeklyDates"), QStringList{u"4 Mar - 10 Mar"_qs});
    EXPECT_EQ(weeklyTexts(panel, "weeklyRevenueAmount"), QStringList{u"123.457 ₺"_qs});
    auto* revenueTag = weeklyShown<AppTagBadge>(panel, "weeklyRevenueTag");
    ASSERT_NE(revenueTag, nullptr);
    EXPECT_EQ(revenueTag->text(), u"+0.0%"_qs);
    EXPECT_EQ(revenueTag->color().rgba(), 0xFF69FF47u) << "no change in revenue is green";
    // Colours run the other way from revenue: fewer problems is green and more is red. An
    // unchanged count (5 after 5) is written "+0%" and takes the red of a rise.
    const std::vector<WeeklyCountRow> expected{
        {u"Personel Devam Sorunları"_qs, u"5"_qs, u"+0%"_qs, 0xFFFF5370u},
        {u"Malzeme İstekleri"_qs, u"4"_qs, u"-20%"_qs, 0xFF69FF47u},
        {u"Demirbaş Arızaları"_qs, u"9"_qs, u"+12%"_qs, 0xFFFF5370u},
    };
    EXPECT_EQ(weeklyCountRows(panel), expected);
    // Markup in the commentary has to come back character for character, neither stripped nor
    // escaped.
    EXPECT_EQ(weeklyTexts(panel, "weeklyCommentary"), QStringList{u"Ciro <b>sabit</b> kaldı."_qs});
    EXPECT_EQ(weeklyTexts(panel, "weeklySuggestion"),
              (QStringList{u"• Stokları sayın"_qs, u"• 3"_qs}));
}

TEST(WeeklyPanelTags, TextAndColourTable) {
    // The tag functions are static, so the table needs no window or server. 12.25 is exact in
    // binary and must give 12.3, which pins halves rounding up rather than to even.
    const struct {
        double revenue;
        const char* text;
        QRgb colour;
    } revenues[] = {
        {0, "+0.0%", 0xFF69FF47}, {-3.5, "-3.5%", 0xFFFF5370}, {12.25, "+12.3%", 0xFF69FF47}};
    for (const auto& c : revenues) {
        EXPECT_EQ(WeeklyDigestPanel::revenueTagText(c.revenue), QString::fromLatin1(c.text));
        EXPECT_EQ(WeeklyDigestPanel::revenueTagColor(c.revenue).rgba(), c.colour) << c.text;
    }
    // Zero falls on the side of a rise in both tables, which makes it green for revenue and red
    // for counts.
    const struct {
        int64_t change;
        const char* text;
        QRgb colour;
    } counts[] = {{0, "+0%", 0xFFFF5370}, {-20, "-20%", 0xFF69FF47}, {12, "+12%", 0xFFFF5370}};
    for (const auto& c : counts) {
        EXPECT_EQ(WeeklyDigestPanel::countTagText(c.change), QString::fromLatin1(c.text));
        EXPECT_EQ(WeeklyDigestPanel::countTagColor(c.change).rgba(), c.colour) << c.text;
    }
}

TEST(WeeklyPanelTags, AFigureBeyondTheDecimalWriterIsADash) {
    // 1e40 is a finite double, so the dash comes from the size of the figure and not from a
    // missing one.
    EXPECT_EQ(WeeklyDigestPanel::revenueTagText(1e40), u"-"_qs);
}

TEST(WeeklyPanelDays, BothDaysOrNone) {
    WeeklyDigestResponse digest;
    // One day alone gives an empty text rather than half a range. The end's time of day, 23:59,
    // leaves no trace in the text either.
    digest.weekStart = DateTime::local(2024, 3, 4);
    EXPECT_EQ(WeeklyDigestPanel::weekText(digest), QString()) << "without the week's end";
    digest.weekEnd = DateTime::local(2024, 3, 10, 23, 59);
    EXPECT_EQ(WeeklyDigestPanel::weekText(digest), u"4 Mar - 10 Mar"_qs);
    // A week across two months names the month on both days.
    digest.weekStart = DateTime::local(2024, 8, 26);
    digest.weekEnd = DateTime::local(2024, 9, 1);
    EXPECT_EQ(WeeklyDigestPanel::weekText(digest), u"26 Ağu - 1 Eyl"_qs);
}

TEST_F(WeeklyPanelTest, ABlankCommentaryAndNoSuggestionsAddNothing) {
    // Whitespace alone counts as no commentary and an empty array as no suggestions, so neither
    // the box nor the title may be shown.
    WeeklyDigestPanel* panel =
        openWith({{"aiCommentary", "  \n "}, {"improvementSuggestions", Json::array()}});
    EXPECT_EQ(weeklyShown<QWidget>(panel, "weeklyCommentaryBox"), nullptr);
    EXPECT_EQ(weeklyTexts(panel, "weeklySuggestionsTitle"), QStringList());
}

TEST_F(WeeklyPanelTest, AFailedReloadAfterASuccessShowsTheFailureRowAndRetries) {
    // The first load has to succeed so that the controller holds a digest when the reload fails.
    WeeklyDigestPanel* panel = openWith({{"revenue", {{"amount", 10}}}});
    auto* refresh = weeklyShown<QAbstractButton>(panel, "weeklyRefresh");
    ASSERT_NE(refresh, nullptr);
    server.script("GET", "/weekly-digest", ScriptedResponse::json(500, {{"message", "x"}}));
    refresh->click();
    // isLoading is already false before the click, so on its own it could not show that the reload
    // had come to an end; hasError can.
    ASSERT_TRUE(
        waitUntil([&] { return controller.hasError.get() && !controller.isLoading.get(); }));
    QCoreApplication::processEvents();
    // The controller keeps the earlier digest after the failure, but the panel puts the failure
    // row in place of its figures.
    EXPECT_TRUE(controller.digest.get().has_value());
    EXPECT_EQ(weeklyTexts(panel, "weeklyFailureText"),
              QStringList{u"Haftalık karşılaştırma hazırlanamadı."_qs});
    EXPECT_EQ(weeklyTexts(panel, "weeklyRevenueAmount"), QStringList());

    auto* retry = weeklyShown<QPushButton>(panel, "weeklyRetry");
    ASSERT_NE(retry, nullptr);
    // late() holds the answer back at the server, which keeps the panel in its loading state long
    // enough to look at it.
    server.script("GET", "/weekly-digest",
                  late(ScriptedResponse::json(200, {{"revenue", {{"amount", 2500}}}})));
    retry->click();
    // One held answer proves that the retry's request has arrived and is still open.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_NE(weeklyShown<QWidget>(panel, "weeklyLoader"), nullptr);
    EXPECT_EQ(weeklyTexts(panel, "weeklyFailureText"), QStringList())
        << "neither retry nor refresh while loading";
    server.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return !controller.isLoading.get(); }));
    QCoreApplication::processEvents();
    // The new figure, not the 10 of the first load, shows that the retry's answer replaced the
    // kept digest.
    EXPECT_EQ(weeklyTexts(panel, "weeklyRevenueAmount"), QStringList{u"2.500 ₺"_qs});
}

// Claims to sign in with, and whether they should reveal the turnover.
struct WeeklyRightCase {
    const char* name;
    QStringList groups;
    QStringList roles;
    bool turnover;
};

class WeeklyPanelRights : public WeeklyPanelTest,
                          public ::testing::WithParamInterface<WeeklyRightCase> {};

// Turnover and the commentary written from it only with a finance right in
// the digest's business, as on the daily card; the counts for everybody.
TEST_P(WeeklyPanelRights, ShowTheTurnoverOnlyWithAFinanceRight) {
    // Has to come before openWith, which builds the panel and loads the digest under these
    // permissions.
    session.currentPermissions = UserPermissions::fromClaims(GetParam().groups, GetParam().roles);
    WeeklyDigestPanel* panel =
        openWith({{"revenue", {{"amount", 184250.75}, {"percentChange", -3.5}}},
                  {"assetFaults", {{"count", 2}, {"previousCount", 2}}},
                  {"aiCommentary", "Ciro geçen haftaya göre geriledi."},
                  {"improvementSuggestions", Json::array({"Stokları sayın"})}});
    const bool turnover = GetParam().turnover;
    EXPECT_EQ(weeklyTexts(panel, "weeklyRevenueLabel").size(), turnover ? 1 : 0);
    EXPECT_EQ(weeklyTexts(panel, "weeklyRevenueAmount"),
              turnover ? QStringList{u"184.251 ₺"_qs} : QStringList());
    EXPECT_EQ(weeklyShown<AppTagBadge>(panel, "weeklyRevenueTag") != nullptr, turnover);
    EXPECT_EQ(weeklyTexts(panel, "weeklyCommentary").size(), turnover ? 1 : 0);
    // Counts and suggestions are checked without looking at the right, so a change that hides them
    // together with the turnover fails here.
    EXPECT_EQ(weeklyCountRows(panel).size(), 3u);
    EXPECT_EQ(weeklyTexts(panel, "weeklySuggestion"), QStringList{u"• Stokları sayın"_qs});
}

// The cases part the role from the business: a finance role in b2 and a stock role in b1 both
// fail, while the admin role works without any group. The last argument turns each name into part
// of the test's name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    , WeeklyPanelRights,
    ::testing::Values(
        WeeklyRightCase{"FinanceViewer", {u"/BUSINESS_b1/FinanceManager/Viewer"_qs}, {}, true},
        WeeklyRightCase{"Administrator", {}, {u"admin"_qs}, true},
        WeeklyRightCase{"StockOnly", {u"/BUSINESS_b1/StockManager/Admin"_qs}, {}, false},
        WeeklyRightCase{
            "FinanceOfAnotherBusiness", {u"/BUSINESS_b2/FinanceManager/Admin"_qs}, {}, false},
        WeeklyRightCase{"NoRoles", {}, {}, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(WeeklyPanelTest, WithoutABusinessTheFailureRowShows) {
    // Cleared before the panel is built. No answer is scripted because no request may go out: the
    // failure row has to come from the missing business alone.
    session.businessId.reset();
    auto* panel = show(new WeeklyDigestPanel(controller));
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(weeklyTexts(panel, "weeklyFailureText"),
              QStringList{u"Haftalık karşılaştırma hazırlanamadı."_qs});
}

}  // namespace
