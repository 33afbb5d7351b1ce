#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>

class QLocalServer;
class QLocalSocket;

// Keeps one running instance per user. A start first takes the start lock, so
// two starts never race; with it, it hands its launch to an instance that
// answers on the local socket, or else becomes the running instance. That one
// holds the running lock for its whole life, opens the socket only after the
// application has started (listen()) and gives the start lock up either way,
// so a failed start never captures later launches.
//
// A launch counts as handed over only once the running instance confirmed
// it. While an instance runs but does not answer (its socket is being opened
// again), a start keeps trying for a while rather than starting a second
// instance beside it.
class SingleInstanceChannel : public QObject {
    Q_OBJECT

public:
    struct Location {
        // The local socket's full path (a pipe name on Windows).
        QString serverName;
        QString lockPath;
        QString runningLockPath;
    };

    enum class Claim {
        // This process runs the application; it holds the start lock.
        Primary,
        // A running instance took the launch; this process should end.
        HandedOff,
        // Another start kept the lock longer than we waited.
        Busy,
        // An instance runs but did not take the launch in time.
        Unanswered,
    };

    explicit SingleInstanceChannel(Location location, QObject* parent = nullptr);
    ~SingleInstanceChannel() override;

    // How long a start keeps trying an instance that runs but does not answer.
    static constexpr std::chrono::milliseconds kUnansweredWait{15000};

    // Hands `link` (an application link or empty) to the running instance when
    // there is one. A socket left behind by a crashed instance is removed.
    Claim claim(const QString& link, std::chrono::milliseconds lockWait,
                std::chrono::milliseconds unansweredWait = kUnansweredWait);

    // Starts taking hand-offs and releases the start lock. False when the
    // socket could not be opened (the lock is released all the same); the
    // socket is then opened again later, as it is whenever it stops working.
    bool listen();
    // Releases both locks without listening: the start failed.
    void release();

    bool isListening() const;

    // How long one connection may take to send its message.
    static constexpr std::chrono::milliseconds kReceiveLimit{10000};
    // How often the running instance checks that its socket still listens.
    static constexpr std::chrono::milliseconds kListenCheck{1000};

Q_SIGNALS:
    // A later start handed its launch over; `link` is empty for a plain start.
    void launchHandedOver(const QString& link);

private:
    enum class Sent { Confirmed, Refused, Unconfirmed };

    Sent sendTo(const QString& link);
    Claim keepTrying(const QString& link, std::chrono::milliseconds wait);
    bool openServer();
    void checkListening();
    void acceptPending();
    void receive(QLocalSocket* socket);

    Location m_location;
    QLockFile m_lock;
    QLockFile m_runningLock;
    std::unique_ptr<QLocalServer> m_server;
    QTimer m_listenCheck;
    // Why the server stopped listening, while it is being opened again.
    QString m_stoppedBecause;
};
