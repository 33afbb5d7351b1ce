/*
 * Runs NotificationWsService against a test server on a clock that moves only when a test advances
 * it, so ping and retry delays of minutes take no real time. A start asks the session for a token,
 * opens the socket with it and then turns frames into notificationReceived signals; a failure
 * along the way leads to WaitingToRetry and a fresh attempt. Network steps still need the event
 * loop, so tests advance the clock for timers and use waitUntil for what the socket does.
 */
#include "services/core/notification_ws_service.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QWebSocket>

#include "config/app_config.h"
#include "platform/secure_store.h"
#include "support/fake_session.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "support/signal_gate.h"
#include "support/test_notification_server.h"
#include "util/clock.h"
#include "util/console.h"

namespace {

using namespace std::chrono_literals;
using State = NotificationWsService::State;

// The clock counts in microseconds, the unit advance() converts to as well.
constexpr int64_t kWsSecond = 1000000;

// A session whose token arrives only when the test opens the gate.
class GatedSession : public FakeSession {
public:
    SignalGate gate;

    QCoro::Task<QString> accessToken() override {
        // Suspends the service between start() and its token, so a test can act in that gap.
        co_await gate.wait();
        QString current = token;
        co_return current;
    }
};

// A session whose secure store cannot be read the first `failures` times.
class UnreadableSession : public FakeSession {
public:
    // Counts down by one per throwing call: with 1, the first request fails and the second returns
    // the token.
    int failures = 1;

    QCoro::Task<QString> accessToken() override {
        if (failures > 0) {
            --failures;
            throw SecureStoreError(u"the secure store is locked"_qs);
        }
        QString current = token;
        co_return current;
    }
};

// The service pointed at a notification server, on a clock the test moves.
class NotificationSocket : public ::testing::Test {
protected:
    explicit NotificationSocket(
        TestNotificationServer::Security security = TestNotificationServer::Security::Plain)
        : server(security) {
        AppConfig::setBaseUrl(server.baseUrl());
        session.token = u"token-1"_qs;
        QObject::connect(&service, &NotificationWsService::notificationReceived,
                         [this](const NotificationMessage& message) { banners.append(message); });
    }

    ~NotificationSocket() override {
        // Stopping comes first, while the server, session and clock are still alive. The posted
        // deletions are then delivered by hand, as no event loop is sure to run after the test,
        // and the base URL goes back to its old value because AppConfig outlives the fixture.
        service.stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppConfig::setBaseUrl(m_previousBaseUrl);
    }

    void advance(std::chrono::milliseconds by) {
        clock.advance(std::chrono::microseconds(by).count());
    }

    // Starts and waits until the server holds the connection.
    void open() {
        service.start();
        // Both ends are checked because the client can report Open before the server has counted
        // the connection, or the other way round. A failed ASSERT returns from this helper alone;
        // the calling test goes on with the failure recorded.
        ASSERT_TRUE(waitUntil(
            [&] { return service.state() == State::Open && server.connectedClients() == 1; }));
    }

    // Waits until the attempt under way has failed and a retry is scheduled.
    void waitForRetry(int attempts) {
        // The number is the total the server has seen since the fixture was built, not the count
        // since the last call, so successive retries pass 1, 2, 3 and so on.
        ASSERT_TRUE(waitUntil([&] {
            return server.handshakeAttempts() == attempts &&
                   service.state() == State::WaitingToRetry;
        })) << "attempt "
            << attempts;
    }

    // Initialized before the constructor body replaces the base URL, so it holds the value the
    // destructor restores.
    QString m_previousBaseUrl = AppConfig::baseUrl();
    ManualClock clock{1800000000LL * kWsSecond};
    // Has to follow clock, which it is built from, and precede service. Members are destroyed in
    // reverse order, so the service is gone before the clock override ends.
    ScopedClock useClock{clock};
    ScopedConsoleCapture console;
    TestNotificationServer server;
    FakeSession session;
    NotificationWsService service{session};
    QList<NotificationMessage> banners;
};

TEST(NotificationWsAddress, TurnsTheWebSchemeIntoTheWebSocketScheme) {
    EXPECT_EQ(NotificationWsService::socketUrl(u"https://api.velkora.com.tr"_qs),
              u"wss://api.velkora.com.tr/ws/notifications");
    EXPECT_EQ(NotificationWsService::socketUrl(u"http://127.0.0.1:8080"_qs),
              u"ws://127.0.0.1:8080/ws/notifications");
    EXPECT_EQ(NotificationWsService::socketUrl(u"https://host/api/"_qs),
              u"wss://host/api//ws/notifications");
    // Only the scheme at the start may change: replacing each "http" would turn this host into
    // ws.example.com.
    EXPECT_EQ(NotificationWsService::socketUrl(u"https://http.example.com"_qs),
              u"wss://http.example.com/ws/notifications");
}

TEST_F(NotificationSocket, HandshakeCarriesTheBearerTokenOnTheNotificationsPath) {
    open();
    ASSERT_EQ(server.acceptedHandshakes().size(), 1);
    EXPECT_EQ(server.acceptedHandshakes()[0].path, u"/ws/notifications");
    EXPECT_EQ(server.acceptedHandshakes()[0].authorization, u"Bearer token-1");
    EXPECT_TRUE(console.lines().isEmpty());
}

TEST_F(NotificationSocket, PingsEveryThirtySecondsWhileOpen) {
    open();
    advance(29s);
    advance(1s);
    ASSERT_TRUE(waitUntil([&] { return server.received().size() == 1; }));
    // This moves the time since opening from 30 s to 119 s. Pings fall due at 60 s and 90 s, and
    // the one at 120 s is still a second away, which makes three in all. Waiting for at least
    // three lets a surplus ping show up in the comparison below.
    advance(89s);
    ASSERT_TRUE(waitUntil([&] { return server.received().size() >= 3; }));
    EXPECT_EQ(server.received(), QStringList({u"ping"_qs, u"ping"_qs, u"ping"_qs}));
}

TEST_F(NotificationSocket, ANotificationFrameBecomesABannerAndNoiseShowsNothing) {
    open();
    server.sendText(u"pong"_qs);
    server.sendBinary(R"({"jsonData":"{\"title\":\"ikili\"}"})");
    server.sendText(R"({"jsonData":"{\"title\":\"\",\"body\":\"\"}"})");
    server.sendText(u"bozuk"_qs);
    // The valid frame goes last on purpose: one connection delivers in order, so once its banner
    // is there the four frames before it have been handled and the counts below are final.
    server.sendText(R"({"jsonData":"{\"title\":\"Duyuru\",\"body\":\"Toplantı 15:00\"}"})");
    ASSERT_TRUE(waitUntil([&] { return !banners.isEmpty(); }));
    ASSERT_EQ(banners.size(), 1);
    EXPECT_EQ(banners[0].title, u"Duyuru");
    EXPECT_EQ(banners[0].body, u"Toplantı 15:00");
    // Neither "pong" nor "bozuk" is JSON, yet one line is expected in total: the pong, the binary
    // frame and the empty message pass without a report.
    ASSERT_EQ(console.lines().size(), 1);
    EXPECT_TRUE(console.lines()[0].startsWith(u"Bildirim çözümlenemedi: "));
    EXPECT_EQ(service.state(), State::Open) << "an undecodable frame keeps the socket";
}

TEST_F(NotificationSocket, ReconnectsWithADoublingDelayOfAtMostFiveMinutes) {
    server.setRefuseHandshakes(true);
    service.start();
    waitForRetry(1);
    int attempts = 1;
    // Each delay doubles the one before until 320 s would follow 160 s; the limit makes that 300
    // s, and the second 300 s shows that it stays there.
    for (const auto delay : {10s, 20s, 40s, 80s, 160s, 300s, 300s}) {
        EXPECT_EQ(service.retryDelay(), delay);
        // Stopping 1 ms short and then adding it pins the delay from both sides. The state is read
        // without waiting, so the timer has to fire inside advance().
        advance(delay - 1ms);
        EXPECT_EQ(service.state(), State::WaitingToRetry) << delay.count();
        advance(1ms);
        EXPECT_EQ(service.state(), State::Connecting) << delay.count();
        waitForRetry(++attempts);
    }
    // The first attempt and seven retries make eight, with one error line for each.
    EXPECT_EQ(console.linesStartingWith(u"WS hata: "_qs).size(), attempts);
}

TEST_F(NotificationSocket, AConnectStartsTheDelaysAgainAndAServerCloseRetriesInTenSeconds) {
    server.setRefuseHandshakes(true);
    service.start();
    waitForRetry(1);
    advance(10s);
    waitForRetry(2);
    EXPECT_EQ(service.retryDelay(), 20s);

    // Has to come before the clock moves, since advancing by 20 s starts the next attempt.
    server.setRefuseHandshakes(false);
    advance(20s);
    ASSERT_TRUE(waitUntil([&] { return service.state() == State::Open; }));
    server.closeClients();
    ASSERT_TRUE(waitUntil([&] { return service.state() == State::WaitingToRetry; }));
    // Two failures had raised the delay to 20 s; had the successful connect not reset it, the next
    // one would be 40 s.
    EXPECT_EQ(service.retryDelay(), 10s);
    advance(10s);
    ASSERT_TRUE(waitUntil([&] { return server.acceptedHandshakes().size() == 2; }));
    EXPECT_EQ(server.acceptedHandshakes()[1].authorization, u"Bearer token-1");
}

TEST_F(NotificationSocket, WaitsForASessionThatHasAToken) {
    session.token.clear();
    service.start();
    // Read straight after start() with no wait: an empty token schedules the retry before start()
    // returns.
    EXPECT_EQ(service.state(), State::WaitingToRetry);
    EXPECT_EQ(service.retryDelay(), 10s);
    // The retry picks this up because the token is requested anew for each attempt, not kept from
    // start().
    session.token = u"token-2"_qs;
    advance(10s);
    ASSERT_TRUE(waitUntil([&] { return server.acceptedHandshakes().size() == 1; }));
    EXPECT_EQ(server.acceptedHandshakes()[0].authorization, u"Bearer token-2");
    EXPECT_EQ(server.handshakeAttempts(), 1) << "no handshake without a token";
}

TEST_F(NotificationSocket, AnUnreadableTokenIsRetriedLikeAMissingOne) {
    UnreadableSession locked;
    locked.token = u"token-3"_qs;
    // A second service on its own session; the fixture's service is never started here, so the
    // server's counts belong to this client.
    NotificationWsService client(locked);
    client.start();
    EXPECT_EQ(client.state(), State::WaitingToRetry);
    EXPECT_EQ(client.retryDelay(), 10s);
    ASSERT_EQ(console.linesStartingWith(u"WS hata: "_qs).size(), 1);
    advance(10s);
    ASSERT_TRUE(waitUntil([&] { return client.state() == State::Open; }));
    // value(0) gives a default entry if the list is empty, so a missing handshake fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(server.acceptedHandshakes().value(0).authorization, u"Bearer token-3");
    // The fixture's destructor stops just its own service, so this one is stopped here, while its
    // session still exists.
    client.stop();
}

TEST_F(NotificationSocket, StopClosesTheSocketAndDisarmsEveryTimer) {
    open();
    service.stop();
    EXPECT_EQ(service.state(), State::Stopped);
    EXPECT_FALSE(service.isRunning());
    ASSERT_TRUE(waitUntil([&] { return server.connectedClients() == 0; }));
    // An hour covers 120 ping intervals and twelve of the longest retry delays, so a timer left
    // armed would have fired.
    advance(3600s);
    EXPECT_EQ(service.state(), State::Stopped) << "no reconnect after stop";
    // Gives a ping that was written by mistake the chance to reach the server before the check for
    // none.
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.received().isEmpty()) << "no ping after stop";
    EXPECT_EQ(server.handshakeAttempts(), 1) << "no reconnect after stop";
}

TEST_F(NotificationSocket, StopDuringTheTokenWaitKeepsNoSocket) {
    GatedSession gated;
    gated.token = u"late"_qs;
    NotificationWsService waiting(gated);
    waiting.start();
    EXPECT_EQ(waiting.state(), State::Connecting);
    // The coroutine is still suspended at this point. When it resumes with a token it has to
    // notice the stop and leave the state alone.
    waiting.stop();
    gated.gate.open(0);
    // The token arrives (a queued resumption) and the connection attempt runs on.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(waiting.state(), State::Stopped);
    // A socket handed to deleteLater remains a child until its event is delivered, so these are
    // flushed before the children are searched.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(waiting.findChildren<QWebSocket*>().isEmpty());
}

TEST_F(NotificationSocket, StopDuringTheHandshakeDropsTheConnection) {
    QTcpServer silent;  // accepts and never answers the handshake
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // Port 0 let the system pick a free port, so the address is known only after listen(). It must
    // be set before start(), which builds the socket address from it.
    AppConfig::setBaseUrl(u"http://127.0.0.1:"_qs + QString::number(silent.serverPort()));
    service.start();
    ASSERT_TRUE(waitUntil([&] { return silent.hasPendingConnections(); }));
    // The socket stays owned by silent, so it needs no delete.
    QTcpSocket* accepted = silent.nextPendingConnection();
    service.stop();
    ASSERT_TRUE(waitUntil([&] { return accepted->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(service.state(), State::Stopped);
    EXPECT_TRUE(console.lines().isEmpty()) << "our own stop is no error";
}

class UntrustedNotificationSocket : public NotificationSocket {
protected:
    UntrustedNotificationSocket()
        : NotificationSocket(TestNotificationServer::Security::UntrustedTls) {}
};

TEST_F(UntrustedNotificationSocket, ACertificateErrorFailsTheConnectAndIsRetried) {
    service.start();
    ASSERT_TRUE(waitUntil([&] { return service.state() == State::WaitingToRetry; }));
    EXPECT_TRUE(server.acceptedHandshakes().isEmpty());
    // The bearer token travels in the HTTP upgrade request, which is sent only after TLS is
    // established, so a refused certificate keeps the count at zero.
    EXPECT_EQ(server.handshakeAttempts(), 0) << "no token may reach an untrusted server";
    ASSERT_EQ(console.linesStartingWith(u"WS hata: "_qs).size(), 1);
    EXPECT_EQ(service.retryDelay(), 10s);
}

}  // namespace
