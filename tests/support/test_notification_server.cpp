/*
 * Runs the server on Qt signals, so it needs a running event loop. The constructor sets up TLS and
 * connects the signals before it listens; each handshake passes the authenticator hook, and
 * accept() then records it and wires the new socket. m_clients holds the open sockets: one is
 * added in accept() and taken out on its disconnected signal, so the senders and the client count
 * work from the same list.
 */
#include "support/test_notification_server.h"

#include <QSslConfiguration>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>

#include <stdexcept>

#include "support/self_signed_certificate.h"

TestNotificationServer::TestNotificationServer(Security security)
    : m_server(u"test notifications"_qs, security == Security::UntrustedTls
                                             ? QWebSocketServer::SecureMode
                                             : QWebSocketServer::NonSecureMode) {
    if (security == Security::UntrustedTls) {
        const auto certificate = SelfSignedCertificate::create();
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificate.certificate);
        tls.setPrivateKey(certificate.privateKey);
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(tls);
    }
    // Asked for every handshake: the place to count and refuse them.
    connect(&m_server, &QWebSocketServer::originAuthenticationRequired, this,
            [this](QWebSocketCorsAuthenticator* authenticator) {
                ++m_attempts;
                // Read at handshake time, so a change of m_refuse touches later handshakes and
                // leaves open sockets alone.
                authenticator->setAllowed(!m_refuse);
            });
    connect(&m_server, &QWebSocketServer::newConnection, this, &TestNotificationServer::accept);
    // Port 0 lets the system pick a free port; baseUrl() reads the chosen one back.
    if (!m_server.listen(QHostAddress::LocalHost, 0)) {
        throw std::runtime_error("notification server: " + m_server.errorString().toStdString());
    }
}

TestNotificationServer::~TestNotificationServer() {
    m_server.close();
    qDeleteAll(m_clients);
}

QString TestNotificationServer::baseUrl() const {
    const bool secure = m_server.secureMode() == QWebSocketServer::SecureMode;
    return (secure ? u"https://127.0.0.1:"_qs : u"http://127.0.0.1:"_qs) +
           QString::number(m_server.serverPort());
}

void TestNotificationServer::accept() {
    while (QWebSocket* client = m_server.nextPendingConnection()) {
        // The caller owns a socket taken from nextPendingConnection(), so it gets a parent here.
        client->setParent(this);
        m_clients.append(client);
        const QNetworkRequest request = client->request();
        m_accepted.append(
            {request.url().path(), QString::fromUtf8(request.rawHeader("Authorization"))});
        connect(client, &QWebSocket::textMessageReceived, this,
                [this, client](const QString& text) {
                    // Kept before the answer goes out, so a client that has its "pong" can already
                    // be found in received().
                    m_received.append(text);
                    if (text == u"ping") {
                        client->sendTextMessage(u"pong"_qs);
                    }
                });
        connect(client, &QWebSocket::disconnected, this, [this, client] {
            m_clients.removeOne(client);
            // The socket is still emitting this signal, so it may only be deleted later.
            client->deleteLater();
        });
    }
}

void TestNotificationServer::sendText(const QString& text) {
    for (QWebSocket* client : std::as_const(m_clients)) {
        client->sendTextMessage(text);
    }
}

void TestNotificationServer::sendBinary(const QByteArray& bytes) {
    for (QWebSocket* client : std::as_const(m_clients)) {
        client->sendBinaryMessage(bytes);
    }
}

void TestNotificationServer::closeClients() {
    for (QWebSocket* client : std::as_const(m_clients)) {
        client->close();
    }
}
