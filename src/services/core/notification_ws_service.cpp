/*
 * Runs the notification connection as a loop of token, handshake, listening and timed retry. A
 * socket starts in m_opening and moves to m_socket once connected; handlers compare their socket
 * with these two pointers, so late signals from a dropped one change nothing. Failures along the
 * way end in scheduleRetry, whose timer leads back to connectSocket. stop() breaks the loop by
 * clearing m_running and raising the round number, which a connect still waiting for its token
 * checks when it resumes.
 */
#include "services/core/notification_ws_service.h"

#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <QWebSocket>

#include <algorithm>
#include <exception>
#include <utility>

#include "config/app_config.h"
#include "util/console.h"
#include "util/json_error.h"

namespace {

// Signals of a socket given up on are no longer ours to hear.
void discardSocket(QWebSocket* socket, QObject* listener, bool graceful) {
    // Must come before the close: the disconnected signal it can raise would otherwise reach the
    // handlers and count as a new failure.
    QObject::disconnect(socket, nullptr, listener, nullptr);
    if (graceful) {
        socket->close();
    } else {
        socket->abort();
    }
    // Deferred because this can run inside one of the socket's own signals, where deleting the
    // sender at once would leave it returning into freed memory.
    socket->deleteLater();
}

}  // namespace

NotificationWsService::NotificationWsService(SessionContext& session, QObject* parent)
    : QObject(parent), m_session(session) {
    // Each wait is armed separately by scheduleRetry with its own length, while the ping timer
    // repeats until it is stopped.
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &ClockTimer::timeout, this, [this] { connectSocket(); });
    connect(&m_pingTimer, &ClockTimer::timeout, this, &NotificationWsService::sendPing);
}

NotificationWsService::~NotificationWsService() {
    stop();
}

QString NotificationWsService::socketUrl(const QString& baseUrl) {
    QString url = baseUrl;
    if (url.startsWith(u"http")) {
        url.replace(0, 4, u"ws"_qs);
    }
    return url + u"/ws/notifications";
}

std::chrono::milliseconds NotificationWsService::retryDelay() const {
    return m_retryTimer.isActive() ? m_retryTimer.interval() : std::chrono::milliseconds(0);
}

void NotificationWsService::start() {
    if (m_running) {
        return;
    }
    m_running = true;
    connectSocket();
}

void NotificationWsService::stop() {
    m_running = false;
    m_attempts = 0;
    // m_running alone cannot end a connect that waits for its token: a stop followed by a start
    // sets it true again, and two connects would then each open a socket.
    ++m_connectRound;
    m_retryTimer.stop();
    closeSocket();
    if (QWebSocket* opening = std::exchange(m_opening, nullptr)) {
        discardSocket(opening, this, false);
    }
    setState(State::Stopped);
}

QCoro::Task<> NotificationWsService::connectSocket() {
    setState(State::Connecting);
    const uint64_t round = m_connectRound;
    // The service can be destroyed while the token is awaited, so after the wait this pointer is
    // tested before any member is read.
    QPointer<NotificationWsService> self(this);
    QString token;
    try {
        token = co_await m_session.accessToken();
    } catch (const std::exception& error) {
        // An unreadable secure store is retried like a missing token; left
        // to escape, it would end the client for the rest of the session.
        if (self && m_running && m_connectRound == round) {
            AppConsole::line(u"WS hata: "_qs + QString::fromUtf8(error.what()));
        }
    }
    if (!self || !m_running || m_connectRound != round) {
        co_return;
    }
    if (token.isEmpty()) {
        // No session to speak for yet: wait for one that has a token.
        scheduleRetry();
        co_return;
    }
    openSocket(token);
}

void NotificationWsService::openSocket(const QString& token) {
    QNetworkRequest request{QUrl(socketUrl(AppConfig::baseUrl()))};
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // Set before the handshake starts, since the handlers recognise the socket by this pointer and
    // would ignore its signals otherwise.
    m_opening = socket;
    connect(socket, &QWebSocket::connected, this, [this, socket] { onConnected(socket); });
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, socket] { onSocketError(socket); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
    connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) {
        if (socket == m_socket) {
            onMessage(text);
        }
    });
    socket->open(request);
}

void NotificationWsService::onConnected(QWebSocket* socket) {
    if (socket != m_opening) {
        return;
    }
    m_opening = nullptr;
    m_socket = socket;
    m_attempts = 0;
    m_pingTimer.start(kPingInterval);
    setState(State::Open);
}

void NotificationWsService::onSocketError(QWebSocket* socket) {
    // One failure can arrive as an error and then as a disconnect; the first clears the pointer,
    // so the second schedules no further retry.
    if (socket != m_opening && socket != m_socket) {
        return;
    }
    AppConsole::line(u"WS hata: "_qs + socket->errorString());
    if (socket == m_opening) {
        m_opening = nullptr;
        discardSocket(socket, this, false);
        scheduleRetry();
        return;
    }
    onClosed(socket);
}

void NotificationWsService::onDisconnected(QWebSocket* socket) {
    if (socket == m_opening) {
        // A handshake that ended without an error report still failed.
        onSocketError(socket);
        return;
    }
    onClosed(socket);
}

void NotificationWsService::onClosed(QWebSocket* socket) {
    if (socket == m_socket) {
        scheduleRetry();
    }
}

void NotificationWsService::onMessage(const QString& text) {
    // The answer to the keep-alive is plain text, not JSON, and would be logged as an unreadable
    // notification if it went on to the parser.
    if (text == u"pong") {
        return;
    }
    try {
        const NotificationMessage notification = NotificationMessage::fromFrame(text);
        if (!notification.isEmpty()) {
            Q_EMIT notificationReceived(notification);
        }
    } catch (const JsonError& error) {
        AppConsole::line(u"Bildirim çözümlenemedi: "_qs + QString::fromUtf8(error.what()));
    }
}

void NotificationWsService::scheduleRetry() {
    if (!m_running) {
        return;
    }
    // Also stops the pings, and clears m_socket so that a later signal from the old socket no
    // longer matches it.
    closeSocket();
    m_retryTimer.stop();
    // Capping the doublings keeps the shift small however long the server is away. With m_attempts
    // 0 the wait is 10 * 1 = 10 s, with 4 it is 10 * 16 = 160 s, and from 5 on 10 * 32 = 320 s is
    // cut to 300 s.
    const int doublings = std::min(m_attempts, 5);
    ++m_attempts;
    const auto delay = std::min<std::chrono::milliseconds>(kFirstRetryDelay * (1 << doublings),
                                                           kLongestRetryDelay);
    m_retryTimer.start(delay);
    setState(State::WaitingToRetry);
}

void NotificationWsService::closeSocket() {
    m_pingTimer.stop();
    if (QWebSocket* socket = std::exchange(m_socket, nullptr)) {
        discardSocket(socket, this, true);
    }
}

void NotificationWsService::sendPing() {
    if (m_socket) {
        m_socket->sendTextMessage(u"ping"_qs);
    }
}

void NotificationWsService::setState(State state) {
    if (m_state != state) {
        m_state = state;
        Q_EMIT stateChanged(state);
    }
}
