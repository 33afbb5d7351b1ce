/*
 * Drives the notice with a bare flag and window, and reads back what the window's snack bar log
 * holds. The notice sets the flag back to false once it has spoken, so the next true counts as a
 * new loss and is told again.
 */
#include "app/unreadable_records_notice.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "support/snack_bar_log.h"

namespace {

class UnreadableRecords : public ::testing::Test {
protected:
    QStringList bars() { return snackBarLog(&window); }
    // Telling is deferred to the event loop, and handling one event may post another, so several
    // passes are made.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }

    QWidget window;
    Rx<bool> flag{false};
};

TEST_F(UnreadableRecords, AreToldOnceAsTheyAreFoundAndOnceForEachLaterLoss) {
    auto* notice = new UnreadableRecordsNotice(flag, &window);
    (void)notice;
    settle();
    EXPECT_TRUE(bars().isEmpty());

    flag.set(true);
    settle();
    EXPECT_EQ(bars(), QStringList{u"!"_qs + UnreadableRecordsNotice::kText});
    EXPECT_FALSE(flag()) << "told: not again for the same loss";
    settle();
    EXPECT_EQ(bars().size(), 1);

    clearSnackBars(&window);
    flag.set(true);
    settle();
    EXPECT_EQ(bars().size(), 1) << "a later loss is told again";
}

TEST_F(UnreadableRecords, FoundBeforeTheFrameExistedAreToldWhenItComes) {
    flag.set(true);  // at start-up, before any window
    new UnreadableRecordsNotice(flag, &window);
    EXPECT_TRUE(bars().isEmpty()) << "not while the frame is being made";
    settle();
    EXPECT_EQ(bars(), QStringList{u"!"_qs + UnreadableRecordsNotice::kText});
    EXPECT_FALSE(flag());
}

}  // namespace
