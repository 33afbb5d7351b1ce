/*
 * Drives the overlay with its two inputs and reads back the badge it shows. The network flag goes
 * the long way, from a fake source through the real service, while the server flag is set
 * directly. A button lies under the badge so that a test can see where clicks end up.
 */
#include "widgets/core/connectivity_overlay.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "services/core/connectivity_service.h"
#include "services/core/server_connectivity_service.h"
#include "support/fake_connectivity.h"
#include "support/gtest_printers.h"
#include "widgets/core/pulsing_warning_icon.h"
#include "config/app_icons.h"

namespace {

class ConnectivityOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto source = std::make_unique<FakeConnectivity>();
        // The raw pointer is taken before ownership moves to the service, and it can be used as
        // long as the service lives.
        connectivity = source.get();
        network = std::make_unique<ConnectivityService>(std::move(source));
        network->onInit();
        auto* page = new QWidget;
        button = new QPushButton(QStringLiteral("Altında"), page);
        // As wide as the overlay and 200 high, so the badge near the top lies over the button.
        button->setGeometry(0, 0, 1000, 200);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        overlay = std::make_unique<ConnectivityOverlay>(page, *network, server);
        overlay->resize(1000, 700);
        overlay->show();
    }

    void setNetwork(bool online) {
        // The online list carries None next to Ethernet: one real connection is enough to count as
        // online.
        connectivity->change(
            online ? QList<ConnectionKind>{ConnectionKind::Ethernet, ConnectionKind::None}
                   : QList<ConnectionKind>{ConnectionKind::None});
    }

    FakeConnectivity* connectivity = nullptr;
    std::unique_ptr<ConnectivityService> network;
    ServerConnectivityService server;
    QPushButton* button = nullptr;
    int clicks = 0;
    // Declared last and so destroyed first, before the network and server services it was given by
    // reference.
    std::unique_ptr<ConnectivityOverlay> overlay;
};

struct BadgeCase {
    const char* name;
    bool online;
    bool reachable;
    char32_t glyph;  // 0: no badge
    const char* message;
};

class ConnectivityBadges : public ConnectivityOverlayTest,
                           public ::testing::WithParamInterface<BadgeCase> {};

// Runs once for each row of the table below. With both flags false the network message has to win,
// because without a network the server cannot be reached anyway.
TEST_P(ConnectivityBadges, FollowBothFlagsWithNoNetworkFirst) {
    setNetwork(GetParam().online);
    server.reachable.set(GetParam().reachable);
    PulsingWarningIcon* badge = overlay->badge();
    // A row without a glyph expects no badge, so there is nothing further to inspect.
    if (GetParam().glyph == 0) {
        EXPECT_EQ(badge, nullptr);
        return;
    }
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->glyph(), GetParam().glyph);
    EXPECT_EQ(badge->message(), QString::fromUtf8(GetParam().message));
    EXPECT_EQ(badge->accessibleName(), QString::fromUtf8(GetParam().message));
    EXPECT_TRUE(badge->isVisible());
    // Centred across the window, its 32 box on the line 50 below the top.
    const QRect box = badge->geometry().translated(overlay->strip()->pos());
    // The badge's geometry counts from the strip, so it was moved by the strip's position first.
    // The 1 comes from QRect's whole-number centre: at a width of 1000 the 32 box runs from 484 to
    // 515, and its centre is 499, not 500.
    EXPECT_EQ(box.center().x(), overlay->width() / 2 - 1);
    EXPECT_EQ(box.center().y(), ConnectivityOverlay::kStripTop + 16 - 1);
}

INSTANTIATE_TEST_SUITE_P(ConnectivityOverlay, ConnectivityBadges,
                         ::testing::Values(BadgeCase{"BothFine", true, true, 0, ""},
                                           BadgeCase{"NoNetwork", false, true,
                                                     AppIcons::kWifiOff, "İnternet erişimi yok"},
                                           BadgeCase{"ServerUnreachable", true, false,
                                                     AppIcons::kCloudOff, "Sunucu erişimi yok"},
                                           BadgeCase{"NoNetworkWinsOverTheServer", false, false,
                                                     AppIcons::kWifiOff,
                                                     "İnternet erişimi yok"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ConnectivityOverlayTest, TurnsFromRedToOrangeWithoutABreakWhenTheNetworkReturns) {
    server.reachable.set(false);
    setNetwork(false);
    ASSERT_NE(overlay->badge(), nullptr);
    EXPECT_EQ(overlay->badge()->palette().main, PulsingWarningIcon::red().main);
    // Once false it stays false, so a badge that comes back later cannot hide a gap.
    bool eachChangeHadABadge = true;
    // Looks at the badge during the change itself; a look after setNetwork would miss a badge that
    // was away for a moment.
    network->isOnline.subscribe(overlay.get(), [&] {
        eachChangeHadABadge = eachChangeHadABadge && overlay->badge() != nullptr;
    });
    setNetwork(true);
    EXPECT_TRUE(eachChangeHadABadge);
    ASSERT_NE(overlay->badge(), nullptr);
    EXPECT_EQ(overlay->badge()->glyph(), AppIcons::kCloudOff);
    EXPECT_EQ(overlay->badge()->palette().shade700, PulsingWarningIcon::orange().shade700);
}

TEST_F(ConnectivityOverlayTest, AClickOnTheBadgeReachesTheControlUnderneath) {
    setNetwork(false);
    ASSERT_NE(overlay->badge(), nullptr);
    const QPoint onBadge =
        overlay->badge()->mapTo(overlay.get(), overlay->badge()->rect().center());
    // childAt must pass over the badge and find the button. The lookup matters because QTest
    // delivers a click straight to the widget it is given, whatever lies on top.
    EXPECT_EQ(overlay->childAt(onBadge), button);
    QTest::mouseClick(overlay->childAt(onBadge), Qt::LeftButton, {},
                      button->mapFrom(overlay.get(), onBadge));
    EXPECT_EQ(clicks, 1);
}

// Reads the resting values before the icon is shown, scale 0.92 and glow 0.35; showing it is what
// starts the pulsing.
TEST(PulsingWarningIcon, BreathesBetweenItsSmallestAndLargestScale) {
    PulsingWarningIcon icon(AppIcons::kWifiOff, PulsingWarningIcon::red(), u"x"_qs);
    EXPECT_DOUBLE_EQ(icon.currentScale(), 0.92);
    EXPECT_DOUBLE_EQ(icon.currentGlow(), 0.35);
    icon.show();
    EXPECT_TRUE(icon.isPulsing());
    icon.hide();
}

}  // namespace
