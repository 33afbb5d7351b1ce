#include "runner/single_instance_channel.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <memory>

#include "runner/hand_off_message.h"

namespace {

constexpr int kHandOffConnectMs = 3000;
constexpr int kHandOffWriteMs = 3000;

// The bytes one connection has sent so far.
struct HandOffBuffer {
    QByteArray bytes;
    bool overflowed = false;
};

}  // namespace

SingleInstanceChannel::SingleInstanceChannel(Location location, QObject* parent)
    : QObject(parent), m_location(std::move(location)), m_lock(m_location.lockPath) {
    // Only a lock whose owner has died is stale; age alone never frees it.
    m_lock.setStaleLockTime(0);
}

SingleInstanceChannel::~SingleInstanceChannel() {
    release();
}

SingleInstanceChannel::Claim SingleInstanceChannel::claim(const QString& link,
                                                          std::chrono::milliseconds lockWait) {
    if (!m_lock.tryLock(int(lockWait.count()))) {
        return Claim::Busy;
    }
    if (sendTo(link)) {
        m_lock.unlock();
        return Claim::HandedOff;
    }
    // Nobody answers: whatever socket is there belongs to a dead instance.
    QLocalServer::removeServer(m_location.serverName);
    return Claim::Primary;
}

bool SingleInstanceChannel::sendTo(const QString& link) {
    QLocalSocket socket;
    socket.connectToServer(m_location.serverName);
    if (!socket.waitForConnected(kHandOffConnectMs)) {
        return false;
    }
    const QByteArray message = HandOffMessage::encode(link);
    if (!message.isEmpty() && socket.write(message) != message.size()) {
        return false;
    }
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kHandOffWriteMs)) {
            return false;
        }
    }
    // The end of the connection ends the message.
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(kHandOffWriteMs);
    }
    return true;
}

bool SingleInstanceChannel::listen() {
    if (!m_server) {
        m_server = std::make_unique<QLocalServer>();
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server.get(), &QLocalServer::newConnection, this,
                &SingleInstanceChannel::acceptPending);
    }
    const bool listening = m_server->isListening() || m_server->listen(m_location.serverName);
    if (!listening) {
        m_server.reset();
    }
    release();
    return listening;
}

void SingleInstanceChannel::release() {
    if (m_lock.isLocked()) {
        m_lock.unlock();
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
    const auto drop = [socket, buffer] {
        buffer->overflowed = true;
        socket->abort();
    };
    // A peer that neither finishes nor goes away is dropped.
    QTimer::singleShot(kReceiveLimit, socket, drop);
    const auto take = [socket, buffer, drop] {
        if (buffer->overflowed) {
            return;
        }
        buffer->bytes += socket->readAll();
        if (buffer->bytes.size() > HandOffMessage::kMaxBytes) {
            drop();
        }
    };
    connect(socket, &QLocalSocket::readyRead, socket, take);
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer, take] {
        socket->deleteLater();
        take();
        if (buffer->overflowed) {
            return;
        }
        if (const std::optional<QString> link = HandOffMessage::decode(buffer->bytes)) {
            Q_EMIT launchHandedOver(*link);
        }
    });
}
