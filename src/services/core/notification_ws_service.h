// Keeps one WebSocket open to the application server while the main layout is
// shown, and turns each notification that arrives on it into a banner. It only
// listens: apart from a keep-alive "ping" every 30 seconds it sends nothing.
// When the socket cannot be opened or closes, it reconnects after 10, 20, 40,
// 80, 160, then every 300 seconds; a successful connect starts that sequence
// again. The address is the server base URL with its web scheme turned into
// the WebSocket one, then "/ws/notifications"; the handshake carries the
// session's bearer token. TLS errors are never ignored: such a socket fails
// and is retried like any other. Times run on the application clock, so tests
// move a ManualClock instead of waiting.
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>

#include "services/core/notification_message.h"
#include "util/clock_timer.h"
#include "util/session_context.h"

class QWebSocket;

class NotificationWsService : public QObject {
    Q_OBJECT

public:
    enum class State {
        Stopped,         // created, or stopped
        Connecting,      // waiting for the token or the handshake
        Open,            // listening
        WaitingToRetry,  // a reconnect is scheduled
    };

    static constexpr std::chrono::seconds kPingInterval{30};
    static constexpr std::chrono::seconds kFirstRetryDelay{10};
    static constexpr std::chrono::seconds kLongestRetryDelay{300};

    explicit NotificationWsService(SessionContext& session, QObject* parent = nullptr);
    ~NotificationWsService() override;

    // Connects, unless already running.
    void start();
    // Closes the socket and cancels every timer; a connect under way ends
    // without keeping its socket.
    void stop();

    bool isRunning() const { return m_running; }
    State state() const { return m_state; }
    // The wait of the scheduled reconnect; zero when none is scheduled.
    std::chrono::milliseconds retryDelay() const;

    // "https://host" -> "wss://host/ws/notifications", "http://..." -> "ws://...":
    // only the "http" at the very start changes, the rest stays as it is.
    static QString socketUrl(const QString& baseUrl);

Q_SIGNALS:
    // A notification with a heading or a message, for the banner.
    void notificationReceived(const NotificationMessage& notification);
    void stateChanged(NotificationWsService::State state);

private:
    QCoro::Task<> connectSocket();
    void openSocket(const QString& token);
    void onConnected(QWebSocket* socket);
    void onSocketError(QWebSocket* socket);
    void onDisconnected(QWebSocket* socket);
    void onMessage(const QString& text);
    void onClosed(QWebSocket* socket);
    void scheduleRetry();
    void closeSocket();
    void sendPing();
    void setState(State state);

    SessionContext& m_session;
    QWebSocket* m_opening = nullptr;  // the socket whose handshake runs
    QWebSocket* m_socket = nullptr;   // the open socket
    ClockTimer m_retryTimer;
    ClockTimer m_pingTimer;
    bool m_running = false;
    int m_attempts = 0;           // reconnects scheduled since the last connect
    uint64_t m_connectRound = 0;  // a stop ends the connects started before it
    State m_state = State::Stopped;
};
