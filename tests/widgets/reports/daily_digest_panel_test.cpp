// The dashboard's daily digest card against the test server: its situations,
// the edition bar, a page's sections by right with their texts and tag
// colours, the re-queue's message and the revenue details dialog.

#include "widgets/reports/daily_digest_panel.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "controllers/reports/daily_digest_controller.h"
#include "platform/memory_secure_store.h"
#include "platform/qsettings_preferences.h"
#include "services/core/auth_service.h"
#include "services/reports/daily_digest_service.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "support/snack_bar_recorder.h"
#include "util/http/h_client.h"
#include "widgets/app_tag_badge.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"
#include "widgets/reports/revenue_details_dialog.h"
#include "widgets/surface_box.h"
#include "widgets/swipe_page_view.h"

namespace {

// Runs the digest card with its real controller and services against a scripted local server, and
// reads the result back from named child widgets. Each test sets the businesses and rights in the
// auth service, seeds the server's replies, opens the panel and waits until loading and page
// building are over. Rights and replies must be in place before the panel opens, because it shows
// what that load brings. Later steps click buttons or load again and check the same panel, the
// request sent, or the dialog opened. The last test needs no widgets and checks the text of an
// attendance issue alone.
Business panelBusiness(const char* id, const char* name) {
    Business business;
    business.id = QString::fromUtf8(id);
    business.corporationId = u"c1"_qs;
    if (name) {
        business.name = QString::fromUtf8(name);
    }
    return business;
}

// Every digest section with values worth showing.
Json fullDigest(const char* businessId) {
    // The values are picked for their edges: a percentage that needs rounding, a commentary of
    // blanks only, a name holding markup, a person with nothing to report, and a fractional count.
    // There is no inventory request count, so that line must be missing.
    Json digest = Json::parse(R"({
        "date": "2024-03-07T00:00:00Z",
        "revenue": {"amount": 123456.7, "percentChange": -3.46, "previousPeriodAmount": null},
        "aiCommentary": "   ",
        "attendanceIssues": [
            {"employeeName": "Ayşe Kaya", "complianceStatus": "LATE", "lateMinutes": 12,
             "earlyExitMinutes": 0, "missingMinutes": 0},
            {"employeeName": "<b>Can</b>", "lateMinutes": 5, "missingMinutes": 30},
            {"complianceStatus": null}],
        "taxDebt": {"connected": true, "hasDebt": false},
        "activeAssetFaults": 3.9})");
    digest["id"] = businessId;
    return digest;
}

// ScreenTestWindow supplies the window and show(), OfflineFixture the server and the sign-in. The
// members below are the real objects between the two.
class DailyDigestPanelTest : public OfflineFixture, public ScreenTestWindow {
protected:
    DailyDigestPanelTest() : ScreenTestWindow(900, 900) {}

    // The default user is an admin of corporation c1, the corporation panelBusiness gives to its
    // businesses. Tests about narrower rights replace the permissions before opening the panel.
    void SetUp() override {
        signIn();
        auth.selectedCorporationId.set(u"c1"_qs);
        auth.permissions.set(UserPermissions::fromClaims({}, {u"admin"_qs}));
    }

    // The order matters: the widgets go first while the controller still lives, then held replies
    // are released so that the wait for requests in flight can end. The last event run delivers
    // what was queued before the members are destroyed.
    void TearDown() override {
        qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        server.releaseHeld();
        waitUntil([] { return HClient::requestsInFlight() == 0; });
        QCoreApplication::processEvents();
    }

    // Loaded, with every page built (the pages out of view come after).
    DailyDigestPanel* openPanel() {
        // Two waits are needed, since the end of loading does not mean that all pages are built.
        // Without the second one a test could look into a page that has no widgets yet.
        auto* panel = show(new DailyDigestPanel(controller));
        EXPECT_TRUE(waitUntil([this] { return !controller.isLoading(); }));
        EXPECT_TRUE(waitUntil([panel] { return !panel->isBuilding(); }));
        QCoreApplication::processEvents();
        return panel;
    }

    // Collects the texts of all labels with this name under root, so a test can compare a repeated
    // line as one list and notice an extra or missing entry.
    static QStringList texts(QWidget* root, const char* name) {
        QStringList shown;
        for (ElidedLabel* label : root->findChildren<ElidedLabel*>(QString::fromLatin1(name))) {
            shown << label->text();
        }
        return shown;
    }

    // A missing label gives a marker text instead of an empty string, so a comparison tells "not
    // there" from "there but empty".
    static QString text(QWidget* root, const char* name) {
        auto* label = root->findChild<ElidedLabel*>(QString::fromLatin1(name));
        return label ? label->text() : u"<none>"_qs;
    }

    // Declaration order is construction order: auth takes the store and preferences, and
    // controller takes service and auth, so each must stand below what it refers to. Destruction
    // runs the other way round.
    QTemporaryDir folder;
    QSettingsPreferences preferences{folder.filePath("prefs.ini")};
    MemorySecureStore secureStore;
    AuthService auth{secureStore, preferences};
    DailyDigestService service;
    DailyDigestController controller{service, auth};
};

TEST_F(DailyDigestPanelTest, TheEditionBarPagesThroughThreeBusinesses) {
    // The second business has a null name, which leaves Business::name unset for the fallback
    // title checked below.
    auth.businesses.set({panelBusiness("b1", "Kadıköy Şube"), panelBusiness("b2", nullptr),
                         panelBusiness("b3", "Kızılay Şube")});
    server.seed("/daily-digest", {fullDigest("b1"), fullDigest("b2"), fullDigest("b3")});
    DailyDigestPanel* panel = openPanel();
    ASSERT_EQ(panel->view(), DailyDigestPanel::View::Digests);
    auto* previous = panel->findChild<GlyphButton*>(u"dailyDigestPrevious"_qs);
    auto* next = panel->findChild<GlyphButton*>(u"dailyDigestNext"_qs);
    // Both buttons are dereferenced from here on, so the test stops if either is missing.
    ASSERT_TRUE(previous && next);
    EXPECT_EQ(previous->toolTip(), u"Önceki İşletme"_qs);
    EXPECT_EQ(panel->pageView()->count(), 3);
    EXPECT_EQ(panel->pageView()->height(), DailyDigestPanel::kPageViewHeight);

    EXPECT_EQ(text(panel, "dailyDigestEditionName"), u"Kadıköy Şube"_qs);
    EXPECT_EQ(text(panel, "dailyDigestPageLine"), u"Sayfa 1 / 3"_qs);
    // The first page has nothing before it, so only the way forward is open.
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());

    next->click();
    // The controller's index changes within the click itself, so no wait is needed here.
    EXPECT_EQ(controller.currentIndex(), 1);
    EXPECT_EQ(text(panel, "dailyDigestEditionName"), u"İşletme"_qs) << "a business without a name";
    next->click();
    EXPECT_EQ(controller.currentIndex(), 2);
    // The page view's position is a real number that gets to 2.0 only when the movement has ended,
    // so it is waited for, unlike the index.
    EXPECT_TRUE(waitUntil([panel] { return panel->pageView()->position() == 2.0; }));
    EXPECT_EQ(text(panel, "dailyDigestPageLine"), u"Sayfa 3 / 3"_qs);
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());

    previous->click();
    // Going back moves the controller and the page view together; both are checked because either
    // could change without the other.
    EXPECT_EQ(controller.currentIndex(), 1);
    EXPECT_EQ(panel->pageView()->currentPage(), 1);
}

TEST_F(DailyDigestPanelTest, OneBusinessHasNoEditionBarButStillItsPage) {
    auth.businesses.set({panelBusiness("b1", "Kadıköy Şube")});
    server.seed("/daily-digest", {fullDigest("b1")});
    DailyDigestPanel* panel = openPanel();
    ASSERT_EQ(panel->view(), DailyDigestPanel::View::Digests);
    // The bar is not built at all for a single business, rather than built and hidden, so the
    // lookup finds nothing.
    EXPECT_EQ(panel->findChild<QWidget*>(u"dailyDigestEditionBar"_qs), nullptr);
    EXPECT_EQ(panel->findChild<ElidedLabel*>(u"dailyDigestPageLine"_qs), nullptr);
    EXPECT_EQ(panel->pageView()->count(), 1);
}

TEST_F(DailyDigestPanelTest, AllRightsShowEveryShownSectionWithItsTexts) {
    auth.businesses.set({panelBusiness("b1", "Kadıköy Şube")});
    server.seed("/daily-digest", {fullDigest("b1")});
    DailyDigestPanel* panel = openPanel();
    QWidget* page = panel->pageView()->page(0);
    // The headline comes from the digest's own date, with Turkish month and day names.
    EXPECT_EQ(text(page, "dailyDigestDateHeadline"), u"7 Mart 2024, Perşembe"_qs);
    // The amount is rounded to whole lira: 123456.7 becomes 123.457, with a dot between the
    // thousands.
    EXPECT_EQ(text(page, "dailyDigestRevenueAmount"), u"123.457 ₺"_qs);
    auto* percent = page->findChild<AppTagBadge*>(u"dailyDigestPercentTag"_qs);
    ASSERT_TRUE(percent);
    // One decimal is kept, so -3.46 reads -3.5, and a fall takes the bad colour.
    EXPECT_EQ(percent->text(), u"-3.5%"_qs);
    EXPECT_EQ(percent->color(), QColor::fromRgba(DailyDigestPanel::kBad));
    // The seeded commentary is three blanks, which counts as no commentary and gives the
    // placeholder.
    EXPECT_EQ(text(page, "dailyDigestCommentary"), u"AI yorumu henüz hazır değil."_qs);
    EXPECT_EQ(texts(page, "dailyDigestSectionTitle"),
              (QStringList{u"PERSONEL"_qs, u"İŞLETME"_qs, u"OPERASYON"_qs}));
    // Names are plain text; a person without anything to report shows the name alone.
    EXPECT_EQ(texts(page, "dailyDigestLineTitle"),
              (QStringList{u"Ayşe Kaya"_qs, u"<b>Can</b>"_qs, u"—"_qs}));
    // Three people but two details: the third has a null status and no minutes, so no detail label
    // is made. For the first, the zero minutes are left out; the second has no status, so the
    // minutes stand alone.
    EXPECT_EQ(texts(page, "dailyDigestLineDetail"),
              (QStringList{u"Geç · 12 dk geç"_qs, u"5 dk geç · 30 dk eksik"_qs}));
    auto* tax = page->findChild<AppTagBadge*>(u"dailyDigestTaxTag"_qs);
    ASSERT_TRUE(tax);
    EXPECT_EQ(tax->text(), u"Vergi borcu yok."_qs);
    EXPECT_EQ(tax->color(), QColor::fromRgba(DailyDigestPanel::kGood));
    EXPECT_EQ(texts(page, "dailyDigestCountTitle"), (QStringList{u"Aktif demirbaş arıza"_qs}))
        << "no stock line without a count";
    auto* faults = page->findChild<AppTagBadge*>(u"dailyDigestCountTag"_qs);
    ASSERT_TRUE(faults);
    // The seeded 3.9 is cut to 3, not rounded to 4.
    EXPECT_EQ(faults->text(), u"3"_qs);
    // A count of active faults above zero takes the bad colour.
    EXPECT_EQ(faults->color(), QColor::fromRgba(DailyDigestPanel::kBad));
}

TEST_F(DailyDigestPanelTest, APersonnelOnlyUserSeesTheDateAndPersonnelAlone) {
    auth.businesses.set({panelBusiness("b1", "Kadıköy Şube")});
    // This claim gives the viewer role of one manager for business b1 only, in place of the admin
    // right from SetUp.
    auth.permissions.set(UserPermissions::fromClaims({u"/BUSINESS_b1/PdksManager/Viewer"_qs}, {}));
    Json digest = fullDigest("b1");
    // Both counts now have values, so a missing count tag below can come only from the rights and
    // not from a lack of data.
    digest["activeInventoryRequests"] = 4;
    server.seed("/daily-digest", {digest});
    DailyDigestPanel* panel = openPanel();
    QWidget* page = panel->pageView()->page(0);
    EXPECT_EQ(text(page, "dailyDigestDateHeadline"), u"7 Mart 2024, Perşembe"_qs);
    EXPECT_EQ(texts(page, "dailyDigestSectionTitle"), (QStringList{u"PERSONEL"_qs}));
    // The parts without a right are not built, so the lookups give null instead of hidden widgets.
    EXPECT_EQ(page->findChild<QWidget*>(u"dailyDigestRevenueLead"_qs), nullptr);
    EXPECT_EQ(page->findChild<QWidget*>(u"dailyDigestCommentary"_qs), nullptr);
    EXPECT_EQ(page->findChild<QWidget*>(u"dailyDigestCountTag"_qs), nullptr);
}

// One digest and what its tags should say. A null taxDebt means that the key is left out of the
// digest, and percentGood matters only when percent is set.
struct TagCase {
    const char* name;
    Json revenue;
    Json taxDebt;
    const char* percent;  // none: no tag
    bool percentGood;
    const char* taxText;
};

TEST_F(DailyDigestPanelTest, TagsAndTaxStatesFollowTheirValues) {
    // No change counts as good and carries a plus sign, and 12.04 is rounded to +12.0. The colour
    // follows the percentage, not the amount, which is negative in the Rise row. The text "true"
    // is not the boolean true, so that row reads as not connected. Connected without hasDebt is
    // undetermined, not free of debt.
    const std::vector<TagCase> cases{
        {"NoChange", {{"amount", 0}, {"percentChange", 0}}, nullptr, "+0.0%", true,
         "İVD bağlantısı yok."},
        {"Rise", {{"amount", -1500}, {"percentChange", 12.04}}, {{"connected", "true"}}, "+12.0%",
         true, "İVD bağlantısı yok."},
        {"NoPercent", {{"amount", 10}}, {{"connected", true}}, nullptr, true,
         "Durum belirlenemedi."},
        {"Debt", {{"amount", 10}}, {{"connected", true}, {"hasDebt", true}}, nullptr, true,
         "Vergi borcu var."}};
    auth.businesses.set({panelBusiness("b1", "Kadıköy Şube")});
    for (const TagCase& row : cases) {
        Json digest{{"id", "b1"}, {"date", "2024-03-07"}, {"revenue", row.revenue}};
        if (!row.taxDebt.is_null()) {
            digest["taxDebt"] = row.taxDebt;
        }
        server.seed("/daily-digest", {digest});
        // The load runs to its end here, so from the second row on the open panel already has the
        // new digest when it is read.
        runCoroutine(controller.load());
        QCoreApplication::processEvents();
        // The first row finds no panel and opens one; the later rows reuse it, which also checks
        // that a new load replaces the tags of the row before.
        DailyDigestPanel* panel = window.findChild<DailyDigestPanel*>();
        if (!panel) {
            panel = openPanel();
        }
        // The page is asked for again in each round and not kept, because a load may build new
        // pages.
        QWidget* page = panel->pageView()->page(0);
        auto* tag = page->findChild<AppTagBadge*>(u"dailyDigestPercentTag"_qs);
        if (row.percent) {
            ASSERT_TRUE(tag) << row.name;
            EXPECT_EQ(tag->text(), QString::fromUtf8(row.percent)) << row.name;
            EXPECT_EQ(tag->color(), QColor::fromRgba(row.percentGood ? DailyDigestPanel::kGood
                                                                     : DailyDigestPanel::kBad))
                << row.name;
        } else {
            // Without a percentage the tag must be gone, even if the row before had one.
            EXPECT_EQ(tag, nullptr) << row.name;
        }
        // The tax state is shown either as a coloured tag or as a plain label, depending on the
        // state. Whichever is present is read, and the marker from text() appears if neither is.
        const QString tax = page->findChild<AppTagBadge*>(u"dailyDigestTaxTag"_qs)
                                ? page->findChild<AppTagBadge*>(u"dailyDigestTaxTag"_qs)->text()
                                : text(page, "dailyDigestTaxState");
        EXPECT_EQ(tax, QString::fromUtf8(row.taxText)) << row.name;
    }
}

TEST_F(DailyDigestPanelTest, FailuresShowTheirLinesAndNobodyToShowTakesNoSpace) {
    auth.businesses.set({panelBusiness("b1", "Kadıköy Şube"), panelBusiness("b2", "Beşiktaş")});
    // Only b1 gets a digest although two businesses are selected, so the card as a whole succeeds
    // and just the page of b2 tells of a failure by name.
    server.seed("/daily-digest", {fullDigest("b1")});
    DailyDigestPanel* panel = openPanel();
    ASSERT_EQ(panel->view(), DailyDigestPanel::View::Digests);
    EXPECT_EQ(text(panel->pageView()->page(1), "dailyDigestPageFailed"),
              u"Beşiktaş için özet hazırlanamadı."_qs);

    // With no digest for any business there is no page worth showing, so the whole panel switches
    // to its failed view.
    server.seed("/daily-digest", {});
    panel->findChild<GlyphButton*>(u"dailyDigestRefresh"_qs)->click();
    ASSERT_TRUE(waitUntil([this] { return !controller.isLoading(); }));
    ASSERT_EQ(panel->view(), DailyDigestPanel::View::Failed);
    EXPECT_EQ(text(panel, "dailyDigestFailure"), u"Bugünkü özet hazırlanamadı."_qs);

    // One digest out of two is enough to leave the failed view again.
    server.seed("/daily-digest", {fullDigest("b2")});
    auto* retry = panel->findChild<QAbstractButton*>(u"dailyDigestRetry"_qs);
    ASSERT_TRUE(retry);
    retry->click();
    // The view itself is waited for, since the retry loads in the background and the controller
    // may not yet be loading right after the click.
    ASSERT_TRUE(waitUntil([panel] { return panel->view() == DailyDigestPanel::View::Digests; }));

    // Without any right there is nobody to show a digest for. That is a state of its own, not a
    // failure, and no message appears.
    auth.permissions.set(UserPermissions::fromClaims({}, {}));
    runCoroutine(controller.load());
    EXPECT_EQ(panel->view(), DailyDigestPanel::View::Nothing);
    QCoreApplication::processEvents();
    // The height is read after the events have run, so that the layout has taken in the change of
    // view.
    EXPECT_EQ(panel->sizeHint().height(), 0);
}

TEST_F(DailyDigestPanelTest, TheRequeueSaysWhetherTheServerTookIt) {
    auth.businesses.set({panelBusiness("b1", "Kadıköy Şube"), panelBusiness("b2", "Beşiktaş")});
    server.seed("/daily-digest", {fullDigest("b1"), fullDigest("b2")});
    // The recorder is made before the click, so that it is already there when the first message
    // appears.
    SnackBarRecorder bars(&window);
    DailyDigestPanel* panel = openPanel();
    panel->pageView()->page(0)->findChild<GlyphButton*>(u"dailyDigestRequeue"_qs)->click();
    ASSERT_TRUE(waitUntil([&bars] { return bars.entries().size() == 1; }));
    // The business comes from the page whose button was clicked, and the date from its digest,
    // sent as the day alone without the time.
    EXPECT_EQ(server.lastRequest().target, "/daily-digest/ai-requeue?businessId=b1&date=2024-03-07");
    EXPECT_FALSE(bars.entries()[0].isError);
    EXPECT_EQ(bars.entries()[0].message,
              u"AI yorumu yeniden kuyruğa alındı. Birkaç dakika sonra yenileyin."_qs);

    // This reply stands in for the server's normal answer to the re-queue, so the same button on
    // the other page now meets an error.
    server.script("POST", "/daily-digest/ai-requeue", ScriptedResponse::json(500, {}));
    panel->pageView()->page(1)->findChild<GlyphButton*>(u"dailyDigestRequeue"_qs)->click();
    // Waiting for a second entry keeps the first message from being taken for the new one.
    ASSERT_TRUE(waitUntil([&bars] { return bars.entries().size() == 2; }));
    EXPECT_TRUE(bars.entries()[1].isError);
    EXPECT_EQ(bars.entries()[1].message, u"AI kuyruğuna gönderilemedi."_qs);
}

TEST_F(DailyDigestPanelTest, TheRevenueLeadOpensTheMonthWithItsSumsRulesAndDays) {
    auth.businesses.set({panelBusiness("b1", "Kadıköy Şube")});
    server.seed("/daily-digest", {fullDigest("b1")});
    // The reply has two days: a full one with a counted and an uncounted entry, and one with an
    // income only. The previous period's net is left out on purpose, and so are the first entry's
    // counted flag and the second entry's time.
    server.seed("/daily-digest/revenue-details",
                {Json::parse(R"({"id": "b1", "periodStart": "2024-02-07T00:00:00Z",
                    "periodEnd": "2024-03-07T00:00:00Z", "hasHours": true, "income": 5000,
                    "expense": 1200, "net": 3800, "legacyTypeCount": 2,
                    "days": [{"date": "2024-03-07T00:00:00Z", "income": 900, "expense": 100,
                              "net": 800, "entries": [
                                {"time": "2024-03-07T18:45:00Z", "type": "Gelir", "amount": 900},
                                {"type": "INCOME", "amount": 40, "counted": false,
                                 "description": "eski kayıt"}]},
                             {"income": 1}]})")});
    DailyDigestPanel* panel = openPanel();
    auto* lead = panel->pageView()->page(0)->findChild<SurfaceBox*>(u"dailyDigestRevenueLead"_qs);
    ASSERT_TRUE(lead);
    // The lead is a surface and not a button, so a real mouse click is sent to it instead of
    // calling click().
    QTest::mouseClick(lead, Qt::LeftButton);
    auto* dialog = waitForDialog<RevenueDetailsDialog>();
    ASSERT_TRUE(dialog);
    // The wait ends on any view but Loading, so a failed request stops at the next check at once
    // instead of running out the time.
    ASSERT_TRUE(waitUntil([dialog] { return dialog->view() != RevenueDetailsDialog::View::Loading; }));
    ASSERT_EQ(dialog->view(), RevenueDetailsDialog::View::Done);
    EXPECT_EQ(server.lastRequest().target,
              "/daily-digest/revenue-details?businessId=b1&date=2024-03-07");

    EXPECT_EQ(text(dialog, "revenuePeriod"), u"7 Şub, Çar – 7 Mar, Per"_qs);
    // An expense of 1200 is shown with a minus sign and two decimals, unlike the whole lira on the
    // card.
    EXPECT_EQ(texts(dialog->findChild<QWidget*>(u"revenueExpense"_qs), "revenueRowAmount"),
              (QStringList{u"-1.200,00 ₺"_qs}));
    EXPECT_EQ(texts(dialog->findChild<QWidget*>(u"revenueNet"_qs), "revenueRowAmount"),
              (QStringList{u"3.800,00 ₺"_qs}));
    // The reply has no previous net, so its row is not made.
    EXPECT_EQ(dialog->findChild<QWidget*>(u"revenuePreviousNet"_qs), nullptr);
    // The rule text follows hasHours, which is true in this reply.
    EXPECT_EQ(text(dialog, "revenueCountingRule"),
              u"Saat tanımı var: günün geliri, o günün EN SON gelir kaydıdır (✓ işaretli)."_qs);
    // The warning carries legacyTypeCount, here 2.
    EXPECT_EQ(text(dialog, "revenueLegacyWarning"),
              u"⚠ 2 kayıt eski gelir/gider tipinde olduğu için hesaba girmiyor."_qs);

    const QList<RevenueDayTile*> days = dialog->findChildren<RevenueDayTile*>();
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days[0]->title(), u"7 Mar, Per"_qs);
    // A day without a date still gets its tile, with a dash for a title.
    EXPECT_EQ(days[1]->title(), u"-"_qs);
    EXPECT_EQ(text(days[0], "revenueDaySubtitle"), u"Gelir 900,00 ₺ · Gider 100,00 ₺"_qs);
    // Days start collapsed, and one click on the tile opens its entries.
    EXPECT_FALSE(days[0]->isExpanded());
    QTest::mouseClick(days[0], Qt::LeftButton);
    EXPECT_TRUE(days[0]->isExpanded());
    const QList<ElidedLabel*> entries = days[0]->findChildren<ElidedLabel*>(u"revenueEntryTitle"_qs);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), u"Gelir · 900,00 ₺ · 18:45"_qs);
    // An entry without a counted flag is taken as counted; only the explicit false of the second
    // one strikes its title through.
    EXPECT_FALSE(entries[0]->textStyle().font.strikeOut());
    // The type is shown as the server sent it, so INCOME is not turned into the Turkish word.
    EXPECT_EQ(entries[1]->text(), u"INCOME · 40,00 ₺"_qs) << "no time, no time part";
    EXPECT_TRUE(entries[1]->textStyle().font.strikeOut());
    // One mark of each kind for two entries: an entry has either the counted mark or the left-out
    // mark.
    EXPECT_EQ(days[0]->findChildren<QWidget*>(u"revenueEntryCounted"_qs).size(), 1);
    EXPECT_EQ(days[0]->findChildren<QWidget*>(u"revenueEntryLeftOut"_qs).size(), 1);
    EXPECT_EQ(text(days[0], "revenueEntryDescription"), u"eski kayıt"_qs);

    dialog->findChild<QAbstractButton*>(u"revenueDetailsClose"_qs)->click();
    // The dialog is waited for until it has left the host, since closing need not be complete when
    // the click returns.
    EXPECT_TRUE(waitUntil([this] { return topDialog<RevenueDetailsDialog>() == nullptr; }));
}

TEST_F(DailyDigestPanelTest, ARefusedDetailsRequestShowsItsErrorAndWithoutADayNoDateIsSent) {
    auth.businesses.set({panelBusiness("b1", "Kadıköy Şube")});
    // This digest has no date, and nothing is seeded for the details, so the request must be
    // refused.
    server.seed("/daily-digest", {{{"id", "b1"}, {"revenue", {{"amount", 5}}}}});
    DailyDigestPanel* panel = openPanel();
    // The dialog is opened directly with no day. The query then leaves the date out entirely
    // instead of sending an empty one.
    RevenueDetailsDialog* dialog = panel->showRevenueDetails(u"b1"_qs, std::nullopt);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(waitUntil([dialog] { return dialog->view() == RevenueDetailsDialog::View::Failed; }));
    EXPECT_EQ(server.lastRequest().target, "/daily-digest/revenue-details?businessId=b1");
    // The status code and the server's own message both reach the user, behind the dialog's
    // prefix.
    EXPECT_EQ(text(dialog, "revenueDetailsFailure"),
              u"Detay alınamadı: ApiException(404): Özet bulunamadı"_qs);
    dialog->dismiss();
}

TEST(DailyDigestTexts, AnIssueJoinsItsStatusAndPositiveMinutes) {
    AttendanceIssue issue;
    // A default issue has no status and no minutes, which gives an empty text.
    EXPECT_EQ(DailyDigestPanel::issueDetail(issue), QString());
    issue.lateMinutes = 12;
    issue.earlyExitMinutes = 0;
    // Minutes count only above zero, so the 0 and the -5 add nothing and just the 12 late minutes
    // remain.
    issue.missingMinutes = -5;
    EXPECT_EQ(DailyDigestPanel::issueDetail(issue), u"12 dk geç"_qs);
    // The status label comes first, then late and early exit minutes in that order, joined by a
    // middle dot.
    issue.complianceStatus = u"LATE_AND_EARLY_EXIT"_qs;
    issue.earlyExitMinutes = 7;
    EXPECT_EQ(DailyDigestPanel::issueDetail(issue),
              u"Geç + Erken Çıkış · 12 dk geç · 7 dk erken çıkış"_qs);
    // Cleared so that the minutes from above do not join the labels checked next.
    issue = AttendanceIssue{};
    // A known code gets its Turkish label; an unknown one is shown unchanged, so a new server code
    // stays visible.
    for (const auto& [code, label] :
         {std::pair{u"ABSENT"_qs, u"Gelmedi"_qs}, std::pair{u"NEW_CODE"_qs, u"NEW_CODE"_qs}}) {
        issue.complianceStatus = code;
        EXPECT_EQ(DailyDigestPanel::issueDetail(issue), label);
    }
}

}  // namespace
