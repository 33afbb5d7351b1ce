#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "config/app_config.h"
#include "peers/test_app_server.h"
#include "services/core/server_connectivity_service.h"
#include "support/fake_session.h"
#include "util/registry.h"
#include "util/timeouts.h"

// A test application server with the client pointed at it: the base URL, a fake
// session registered as the session and a fresh reachability service. Tests of
// time-outs shorten the limit themselves (kShortTimeout); the others keep the
// real one, so a loaded machine cannot turn a slow answer into a failure.
class TestServerFixture : public ::testing::Test {
protected:
    static constexpr std::chrono::milliseconds kShortTimeout{300};

    TestServerFixture();
    ~TestServerFixture() override;

    TestAppServer server;
    FakeSession session;
    ServerConnectivityService reachability;

private:
    QString m_previousBaseUrl;
    Registry::ScopedOverride<SessionContext> m_sessionOverride{session};
    Registry::ScopedOverride<ServerConnectivityService> m_reachabilityOverride{reachability};
};
