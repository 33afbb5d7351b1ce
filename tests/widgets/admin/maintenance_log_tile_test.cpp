// A run log's tile tells whether it opens: the expansion arrow when it has
// something to show, turning up and taking the accent while open.

#include "widgets/admin/maintenance_log_tile.h"

#include <gtest/gtest.h>

#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "support/gtest_printers.h"
#include "widgets/core/themed_glyph.h"

TEST(MaintenanceLogTile, ATileWithOutputCarriesTheArrowThatTurnsWhenItOpens) {
    MaintenanceLog log;
    log.status = u"FAILED"_qs;
    log.stderrText = u"pg_dump: bağlantı reddedildi"_qs;
    MaintenanceLogTile tile(log);
    ASSERT_NE(tile.arrow(), nullptr);
    EXPECT_EQ(tile.arrow()->glyph(), AppIcons::kExpandMore);
    EXPECT_EQ(tile.arrow()->color(), AppTokens::textSecondary());
    tile.setExpanded(true);
    EXPECT_EQ(tile.arrow()->glyph(), AppIcons::kExpandLess);
    EXPECT_EQ(tile.arrow()->color(), AppTokens::accentReadable());
}

TEST(MaintenanceLogTile, ATileWithNothingToShowHasNoArrow) {
    MaintenanceLog log;
    log.triggeredBy = u"scheduler"_qs;
    MaintenanceLogTile tile(log);
    EXPECT_FALSE(tile.hasDetails());
    EXPECT_EQ(tile.arrow(), nullptr);
}
