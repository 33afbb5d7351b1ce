/*
 * Checks how the connectivity service boils the list of connection kinds from its source down to
 * one online flag, and that the server's reachability is kept apart from it. The tests put the
 * service over a fake source, push new lists through a raw pointer to that fake and read the flag
 * back. The last test sends requests through a client to the test server, so both flags can be
 * compared.
 */
#include "services/core/connectivity_service.h"

#include <gtest/gtest.h>

#include "services/core/server_connectivity_service.h"
#include "support/fake_connectivity.h"
#include "support/run_coroutine.h"
#include "support/test_server_fixture.h"
#include "util/http/h_client.h"
#include "util/http/network_exception.h"
#include "util/registry.h"

namespace {

struct Started {
    explicit Started(QList<ConnectionKind> initial) {
        auto fake = std::make_unique<FakeConnectivity>(std::move(initial));
        // The pointer has to be taken before the move: afterwards the service owns the fake, and
        // source stays valid only while the registry keeps that service.
        source = fake.get();
        service = &registry.put<ConnectivityService>(
            std::make_unique<ConnectivityService>(std::move(fake)));
    }
    Registry registry;
    FakeConnectivity* source;
    ConnectivityService* service;
};

TEST(ConnectivityService, StartsOnlineAndTakesTheFirstAnswerAtRegistration) {
    ConnectivityService unregistered(
        std::make_unique<FakeConnectivity>(QList{ConnectionKind::None}));
    EXPECT_TRUE(unregistered.isOnline());

    Started started({ConnectionKind::None});
    EXPECT_FALSE(started.service->isOnline());
}

TEST(ConnectivityService, FollowsEveryChangeOfTheSource) {
    Started started({ConnectionKind::Wifi});
    EXPECT_TRUE(started.service->isOnline());
    started.source->change({ConnectionKind::None});
    EXPECT_FALSE(started.service->isOnline());
    // One usable kind is enough, so Ethernet beside None is online, while the empty list below is
    // offline.
    started.source->change({ConnectionKind::Ethernet, ConnectionKind::None});
    EXPECT_TRUE(started.service->isOnline());
    started.source->change({});
    EXPECT_FALSE(started.service->isOnline());
}

TEST(ConnectivityService, StopsFollowingWhenClosed) {
    Started started({ConnectionKind::Wifi});
    started.service->onClose();
    started.source->change({ConnectionKind::None});
    EXPECT_TRUE(started.service->isOnline());
}

class ServerReachability : public TestServerFixture {};

TEST_F(ServerReachability, ARefusedConnectionMarksTheServerUnreachableWhileTheMachineStaysOnline) {
    Started machine({ConnectionKind::Wifi});
    server.script("GET", "/status", ScriptedResponse::text(503, ""));
    HClient client(session);
    // Starts from unreachable so that the 503 has something to change: an error status is still an
    // answer.
    reachability.reportFailure();
    EXPECT_EQ(runCoroutine(client.get(u"/status"_qs)).statusCode, 503);
    EXPECT_TRUE(reachability.reachable());

    server.stop();
    EXPECT_THROW(runCoroutine(client.get(u"/status"_qs)), NetworkException);
    EXPECT_FALSE(reachability.reachable());
    EXPECT_TRUE(machine.service->isOnline());
}

}  // namespace
