#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QLocalServer;
class QLocalSocket;

// Keeps one running instance per user. A start first takes the start lock, so
// two starts never race; with it, it hands its launch to an instance that
// answers on the local socket, or else becomes the running instance. That one
// opens the socket only after the application has started (listen()) and
// gives the lock up either way, so a failed start never captures later launches.
class SingleInstanceChannel : public QObject {
    Q_OBJECT

public:
    struct Location {
        // The local socket's full path (a pipe name on Windows).
        QString serverName;
        QString lockPath;
    };

    enum class Claim {
        // This process runs the application; it holds the start lock.
        Primary,
        // A running instance took the launch; this process should end.
        HandedOff,
        // Another start kept the lock longer than we waited.
        Busy,
    };

    explicit SingleInstanceChannel(Location location, QObject* parent = nullptr);
    ~SingleInstanceChannel() override;

    // Hands `link` (an application link or empty) to the running instance when
    // there is one. A socket left behind by a crashed instance is removed.
    Claim claim(const QString& link, std::chrono::milliseconds lockWait);

    // Starts taking hand-offs and releases the start lock. False when the
    // socket could not be opened (the lock is released all the same).
    bool listen();
    // Releases the start lock without listening: the start failed.
    void release();

    bool isListening() const;

    // How long one connection may take to send its message.
    static constexpr std::chrono::milliseconds kReceiveLimit{10000};

Q_SIGNALS:
    // A later start handed its launch over; `link` is empty for a plain start.
    void launchHandedOver(const QString& link);

private:
    bool sendTo(const QString& link);
    void acceptPending();
    void receive(QLocalSocket* socket);

    Location m_location;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
