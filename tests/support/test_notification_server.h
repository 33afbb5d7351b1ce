// The application server's notification WebSocket for tests: a
// QWebSocketServer on 127.0.0.1 at a free port. It records each accepted
// handshake (path and Authorization header) and every text frame a client
// sends, answers "ping" with "pong", sends frames to its clients, and can
// refuse handshakes, close its clients, or speak TLS with a self-signed
// certificate that a client must refuse.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWebSocketServer>

class QWebSocket;

class TestNotificationServer : public QObject {
    Q_OBJECT

public:
    enum class Security { Plain, UntrustedTls };

    struct Handshake {
        QString path;
        QString authorization;
    };

    explicit TestNotificationServer(Security security = Security::Plain);
    ~TestNotificationServer() override;

    // The application server base URL whose socket this is: "http://..." or,
    // with TLS, "https://127.0.0.1:<port>".
    QString baseUrl() const;

    // Handshakes answered with 403 from now on (true), or accepted again.
    void setRefuseHandshakes(bool refuse) { m_refuse = refuse; }
    // Every handshake that reached the server, accepted or refused.
    int handshakeAttempts() const { return m_attempts; }
    const QList<Handshake>& acceptedHandshakes() const { return m_accepted; }
    // Text frames received from clients, in order.
    const QStringList& received() const { return m_received; }
    int connectedClients() const { return static_cast<int>(m_clients.size()); }

    void sendText(const QString& text);
    void sendBinary(const QByteArray& bytes);
    // Closes every client's socket from the server's side.
    void closeClients();

private:
    void accept();

    QWebSocketServer m_server;
    QList<QWebSocket*> m_clients;
    QList<Handshake> m_accepted;
    QStringList m_received;
    bool m_refuse = false;
    int m_attempts = 0;
};
