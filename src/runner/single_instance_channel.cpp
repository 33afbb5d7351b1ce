#include "runner/single_instance_channel.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <memory>

#include "runner/hand_off_message.h"
#include "util/console.h"

namespace {

constexpr int kHandOffConnectMs = 3000;
constexpr int kHandOffWriteMs = 3000;
// The running instance answers within its own receive limit, or drops us.
constexpr auto kHandOffAnswerWait =
    SingleInstanceChannel::kReceiveLimit + std::chrono::milliseconds(2000);
constexpr unsigned long kUnansweredRetryMs = 200;

// The bytes one connection has sent so far.
struct HandOffBuffer {
    QByteArray bytes;
    bool finished = false;
};

}  // namespace

SingleInstanceChannel::SingleInstanceChannel(Location location, QObject* parent)
    : QObject(parent)
    , m_location(std::move(location))
    , m_lock(m_location.lockPath)
    , m_runningLock(m_location.runningLockPath) {
    // Only a lock whose owner has died is stale; age alone never frees it.
    m_lock.setStaleLockTime(0);
    m_runningLock.setStaleLockTime(0);
    m_listenCheck.setInterval(kListenCheck);
    connect(&m_listenCheck, &QTimer::timeout, this, &SingleInstanceChannel::checkListening);
}

SingleInstanceChannel::~SingleInstanceChannel() {
    release();
}

SingleInstanceChannel::Claim SingleInstanceChannel::claim(
    const QString& link, std::chrono::milliseconds lockWait,
    std::chrono::milliseconds unansweredWait) {
    if (!m_lock.tryLock(int(lockWait.count()))) {
        return Claim::Busy;
    }
    Claim claim = Claim::Primary;
    switch (sendTo(link)) {
        case Sent::Confirmed:
            claim = Claim::HandedOff;
            break;
        case Sent::Unconfirmed:
            claim = Claim::Unanswered;
            break;
        case Sent::Refused:
            if (!m_runningLock.tryLock(0) && m_runningLock.error() == QLockFile::LockFailedError) {
                // An instance runs without answering: a second one beside it
                // would find its boxes locked, and the link would be lost.
                claim = keepTrying(link, unansweredWait);
            }
            break;
    }
    if (claim != Claim::Primary) {
        m_lock.unlock();
        return claim;
    }
    // Nobody answers: whatever socket is there belongs to a dead instance.
    QLocalServer::removeServer(m_location.serverName);
    return Claim::Primary;
}

SingleInstanceChannel::Claim SingleInstanceChannel::keepTrying(const QString& link,
                                                               std::chrono::milliseconds wait) {
    const QDeadlineTimer deadline(wait);
    while (!deadline.hasExpired()) {
        QThread::msleep(kUnansweredRetryMs);
        switch (sendTo(link)) {
            case Sent::Confirmed:
                return Claim::HandedOff;
            case Sent::Unconfirmed:
                return Claim::Unanswered;
            case Sent::Refused:
                break;
        }
    }
    return Claim::Unanswered;
}

SingleInstanceChannel::Sent SingleInstanceChannel::sendTo(const QString& link) {
    QLocalSocket socket;
    socket.connectToServer(m_location.serverName);
    if (!socket.waitForConnected(kHandOffConnectMs)) {
        return Sent::Refused;
    }
    const QByteArray message = HandOffMessage::encode(link) + HandOffMessage::kEnd;
    if (socket.write(message) != message.size()) {
        return Sent::Refused;
    }
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kHandOffWriteMs)) {
            return Sent::Refused;
        }
    }
    const QDeadlineTimer deadline(kHandOffAnswerWait);
    while (socket.bytesAvailable() < 1 && socket.state() == QLocalSocket::ConnectedState &&
           !deadline.hasExpired()) {
        socket.waitForReadyRead(int(deadline.remainingTime()));
    }
    char answer = 0;
    if (socket.read(&answer, 1) == 1) {
        return answer == HandOffMessage::kTaken ? Sent::Confirmed : Sent::Refused;
    }
    // Still connected: the instance is alive but slow, and may yet take it.
    return socket.state() == QLocalSocket::ConnectedState ? Sent::Unconfirmed : Sent::Refused;
}

bool SingleInstanceChannel::listen() {
    const bool listening = openServer();
    m_listenCheck.start();
    if (m_lock.isLocked()) {
        m_lock.unlock();
    }
    return listening;
}

bool SingleInstanceChannel::openServer() {
    if (!m_server) {
        m_server = std::make_unique<QLocalServer>();
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server.get(), &QLocalServer::newConnection, this,
                &SingleInstanceChannel::acceptPending);
    }
    if (m_server->listen(m_location.serverName)) {
        return true;
    }
    // Ours: the folder is the user's own and we hold the running lock.
    QLocalServer::removeServer(m_location.serverName);
    return m_server->listen(m_location.serverName);
}

void SingleInstanceChannel::checkListening() {
    if (isListening()) {
        return;
    }
    // The server closes for good when an accept fails (out of descriptors,
    // for one); later starts must still reach us.
    if (m_stoppedBecause.isEmpty()) {
        m_stoppedBecause = m_server ? m_server->errorString() : QStringLiteral("no server");
    }
    if (openServer()) {
        AppConsole::line(QStringLiteral("velkora2: the single-instance socket stopped (") +
                         m_stoppedBecause + QStringLiteral(") and was opened again"));
        m_stoppedBecause.clear();
    }
}

void SingleInstanceChannel::release() {
    m_listenCheck.stop();
    if (m_lock.isLocked()) {
        m_lock.unlock();
    }
    if (m_runningLock.isLocked()) {
        m_runningLock.unlock();
    }
}

bool SingleInstanceChannel::isListening() const {
    return m_server && m_server->isListening();
}

void SingleInstanceChannel::acceptPending() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        receive(socket);
    }
}

void SingleInstanceChannel::receive(QLocalSocket* socket) {
    socket->setParent(this);
    // Qt stops reading from the peer once this much is waiting, so a peer that
    // sends without end costs no more than one message.
    socket->setReadBufferSize(HandOffMessage::kMaxBytes + 1);
    auto buffer = std::make_shared<HandOffBuffer>();
    const auto finish = [this, socket, buffer](const std::optional<QString>& link) {
        buffer->finished = true;
        if (link) {
            Q_EMIT launchHandedOver(*link);
            socket->write(&HandOffMessage::kTaken, 1);
        }
        socket->disconnectFromServer();  // after the answer is written
    };
    // A peer that neither finishes nor goes away is dropped.
    QTimer::singleShot(kReceiveLimit, socket, [socket, buffer] {
        buffer->finished = true;
        socket->abort();
    });
    connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer, finish] {
        if (buffer->finished) {
            return;
        }
        buffer->bytes += socket->readAll();
        const qsizetype end = buffer->bytes.indexOf(HandOffMessage::kEnd);
        if (end >= 0) {
            finish(HandOffMessage::decode(buffer->bytes.left(end)));
        } else if (buffer->bytes.size() > HandOffMessage::kMaxBytes) {
            finish(std::nullopt);
        }
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
}
