/*
 * Checks how reachability and transport medium become connection kinds, first through the static
 * mapping with fixed inputs, then through a real object on the machine running the test.
 */
#include "platform/qt_network_connectivity.h"

#include <gtest/gtest.h>

#include "support/run_coroutine.h"

namespace {

using R = QNetworkInformation::Reachability;
using M = QNetworkInformation::TransportMedium;

TEST(QtNetworkConnectivity, MapsReachabilityAndMediumToConnectionKinds) {
    EXPECT_EQ(QtNetworkConnectivity::kindsFor(R::Disconnected, M::WiFi),
              QList{ConnectionKind::None});
    EXPECT_EQ(QtNetworkConnectivity::kindsFor(R::Online, M::Ethernet),
              QList{ConnectionKind::Ethernet});
    // Site and Local fall short of Online, yet the medium is still reported.
    EXPECT_EQ(QtNetworkConnectivity::kindsFor(R::Site, M::WiFi), QList{ConnectionKind::Wifi});
    EXPECT_EQ(QtNetworkConnectivity::kindsFor(R::Local, M::Cellular),
              QList{ConnectionKind::Mobile});
    // A backend that cannot tell is no reason to look offline.
    EXPECT_EQ(QtNetworkConnectivity::kindsFor(R::Unknown, M::Unknown),
              QList{ConnectionKind::Other});
}

TEST(QtNetworkConnectivity, WorksWithWhateverBackendThisMachineHasAndNeverFails) {
    QtNetworkConnectivity connectivity;
    const QList<ConnectionKind> kinds = runCoroutine(connectivity.checkConnectivity());
    EXPECT_FALSE(kinds.isEmpty());
    // A null instance means that no backend is loaded, which has to read as Other and not as None.
    if (!QNetworkInformation::instance()) {
        EXPECT_EQ(kinds, QList{ConnectionKind::Other});
    }
}

}  // namespace
