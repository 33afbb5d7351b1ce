// The pending tag follows its scope's journal, and the revenue-hour card edits
// its hour in place.

#include "widgets/records/pending_tag.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QVBoxLayout>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "widgets/app_button.h"
#include "widgets/app_form_field.h"
#include "widgets/app_info_row.h"
#include "widgets/finance/business_revenue_hour_card.h"

namespace {

// Checks a tag that shows while a sync journal holds a command for its record, and the
// revenue-hour card that carries such a tag. The tests queue commands into the journal box of the
// user or of a business, let the event loop run, and look at whether the tag is hidden. A command
// counts when journal, type and record id all match, whatever its kind. Changes reach the tag
// through the event loop, so an expected change is waited for, while an expected lack of change is
// checked after the pending events have run.
class PendingTagTest : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    // A tag placed in a shown window, as cards place theirs.
    PendingTag* placed(PendingTag* tag) {
        // The layout gives the tag to the window, which deletes it, so tests don't.
        window.layout()->addWidget(tag);
        window.show();
        return tag;
    }
    bool settlesTo(PendingTag* tag, bool pending) {
        // isHidden is the tag's own state, apart from whether its window is on screen. For pending
        // = true this waits until isHidden is false.
        return waitUntil([tag, pending] { return tag->isHidden() != pending; });
    }

    QWidget window;
    // Built on the window, so it has to be declared after it.
    QVBoxLayout* column = new QVBoxLayout(&window);
};

TEST_F(PendingTagTest, ShowsWhileTheJournalHoldsACommandOfItsTypeForItsRecord) {
    auto* tag = placed(new PendingTag(BoxScope::User, "Corporation", QStringLiteral("c1")));
    EXPECT_EQ(tag->journalBoxName(), userBox("sync_journal"));
    EXPECT_TRUE(tag->isHidden());

    // Two near misses: the right id under another type, then the right type with another id.
    queue(userBox("sync_journal"), "Business", "UPDATE", "c1");
    queue(userBox("sync_journal"), "Corporation", "DELETE", "c9");
    QApplication::processEvents();
    EXPECT_FALSE(tag->isPending());
    // The key is kept so that just this command is deleted later. The two near misses stay in the
    // journal and must not keep the tag up.
    const int64_t key = queue(userBox("sync_journal"), "Corporation", "DELETE", "c1");
    ASSERT_TRUE(settlesTo(tag, true));
    EXPECT_EQ(tag->text(), "Beklemede");

    // Deleted straight from the store, without telling the tag: it has to notice by itself that
    // the command left.
    boxes->store().box<LocalCommand>(userBox("sync_journal").toStdString()).deleteKey(key);
    ASSERT_TRUE(settlesTo(tag, false));
}

TEST_F(PendingTagTest, ATagGivenItsOwnTextShowsIt) {
    auto* tag = placed(new PendingTag(BoxScope::Business, "AssetFault", QStringLiteral("f1"),
                                      QStringLiteral("Senkron Bekliyor")));
    queue(businessBox("sync_journal", "b1"), "AssetFault", "CREATE", "f1");
    ASSERT_TRUE(settlesTo(tag, true));
    EXPECT_EQ(tag->text(), "Senkron Bekliyor");
}

TEST_F(PendingTagTest, ABusinessScopedTagWatchesTheSelectedBusinesssJournal) {
    auto* tag =
        placed(new PendingTag(BoxScope::Business, "BusinessRevenueHour", QStringLiteral("h1")));
    EXPECT_EQ(tag->journalBoxName(), businessBox("sync_journal", "b1"));
    // The same type and id in the user's journal and in that of another business; neither may show
    // a tag that watches b1.
    queue(userBox("sync_journal"), "BusinessRevenueHour", "UPDATE", "h1");
    queue(businessBox("sync_journal", "b2"), "BusinessRevenueHour", "UPDATE", "h1");
    QApplication::processEvents();
    EXPECT_TRUE(tag->isHidden());
    queue(businessBox("sync_journal", "b1"), "BusinessRevenueHour", "UPDATE", "h1");
    ASSERT_TRUE(settlesTo(tag, true));
}

TEST_F(PendingTagTest, WithoutAnIdOrAnOpenJournalItStaysHidden) {
    queue(userBox("sync_journal"), "Corporation", "CREATE", "");
    EXPECT_TRUE(placed(new PendingTag(BoxScope::User, "Corporation", std::nullopt))->isHidden());
    // Changed before the second tag is made, as a tag takes its journal from the business selected
    // in the session. With none open it must still be built without failing.
    session.businessId = "b-unknown";  // no journal open for it
    EXPECT_TRUE(
        placed(new PendingTag(BoxScope::Business, "BusinessRevenueHour", QStringLiteral("h1")))
            ->isHidden());
}

TEST_F(PendingTagTest, TheHourCardEditsItsHourInPlaceAndHandsItOverForRemoval) {
    auto hour = std::make_shared<BusinessRevenueHour>();
    hour->label = QStringLiteral("Sabah");
    hour->hour = 8;
    BusinessRevenueHourCard::HourRef removed;
    // The card shares the hour with its caller instead of copying it, so the edits below are read
    // from the hour itself, with no saving step.
    auto* card = new BusinessRevenueHourCard(hour, [&removed](auto h) { removed = h; });
    window.layout()->addWidget(card);
    window.show();

    QStringList lines;
    for (AppInfoRow* row : card->findChildren<AppInfoRow*>()) {
        lines.append(row->label() + "=" + row->shownValue());
    }
    // The hour was given no minute, which shows as a question mark and not as 0.
    EXPECT_EQ(lines, (QStringList{"Saat=8", "Dakika=?"}));  // no id: no "Id" line
    EXPECT_EQ(card->labelField()->text(), "Sabah");
    card->labelField()->setText(QStringLiteral("Öğle"));
    EXPECT_EQ(hour->label, "Öğle");
    card->labelField()->setText(QString());
    EXPECT_EQ(hour->label, "");

    card->removeButton()->click();
    // Shared pointers compare by address: the callback got this very hour, not an equal copy.
    EXPECT_EQ(removed, hour);
}

TEST_F(PendingTagTest, TheHourCardsTagCountsOnlyHourCommandsForItsHourUntilTheyLeave) {
    auto hour = std::make_shared<BusinessRevenueHour>(BusinessRevenueHour::create("b1", "c1"));
    auto* card = new BusinessRevenueHourCard(hour, [](auto) {});
    window.layout()->addWidget(card);
    window.show();
    PendingTag* tag = card->pendingTag();
    // The hour's own id under another type, then the right type for another hour: neither counts.
    queue(businessBox("sync_journal", "b1"), "Business", "UPDATE", *hour->id);
    queue(businessBox("sync_journal", "b1"), "BusinessRevenueHour", "UPDATE", "other-hour");
    QApplication::processEvents();
    EXPECT_FALSE(tag->isPending());
    const int64_t key =
        queue(businessBox("sync_journal", "b1"), "BusinessRevenueHour", "CREATE", *hour->id);
    ASSERT_TRUE(settlesTo(tag, true));
    boxes->store()
        .box<LocalCommand>(businessBox("sync_journal", "b1").toStdString())
        .deleteKey(key);
    ASSERT_TRUE(settlesTo(tag, false));
}

struct HourCardCase {
    const char* name;
    std::optional<Json> stored;  // none: a new hour made here
    QStringList lines;
};

// Takes the window and the signed-in session from the tag tests, and the case from the parameter.
class HourCardLines : public PendingTagTest, public ::testing::WithParamInterface<HourCardCase> {};

TEST_P(HourCardLines, ShowTheHourAndTheMinuteOrAQuestionMark) {
    auto hour = std::make_shared<BusinessRevenueHour>(
        GetParam().stored ? BusinessRevenueHour::fromJson(*GetParam().stored)
                          : BusinessRevenueHour::create("b1", "c1"));
    auto* card = new BusinessRevenueHourCard(hour, [](auto) {});
    window.layout()->addWidget(card);
    QStringList lines;
    for (AppInfoRow* row : card->findChildren<AppInfoRow*>()) {
        // The Id line is left out, so a case states just its hour and minute.
        if (row->label() != "Id") {
            lines.append(row->label() + ": " + row->shownValue());
        }
    }
    EXPECT_EQ(lines, GetParam().lines);
}

// A new hour starts at 0:00 and shows both zeros, while a stored one without a minute shows a
// question mark: missing and zero stay apart. The case names become part of the test names, so
// they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Hours, HourCardLines,
    ::testing::Values(
        HourCardCase{"NewHour", std::nullopt, {"Saat: 0", "Dakika: 0"}},
        HourCardCase{"WithoutMinute", Json{{"id", "h1"}, {"hour", 9}}, {"Saat: 9", "Dakika: ?"}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
