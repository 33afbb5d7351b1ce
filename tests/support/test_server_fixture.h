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
// session registered as the session, a fresh reachability service, and short
// time limits so a time-out costs a fraction of a second.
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
    ScopedTimeouts m_timeouts{Timeouts{kShortTimeout}};
};
