// The single-instance channel in one process: each SingleInstanceChannel plays
// one start of the program, all on one user's runtime folder.
#include "runner/single_instance_channel.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "runner/hand_off_message.h"
#include "support/run_coroutine.h"

namespace {

using Claim = SingleInstanceChannel::Claim;
using std::chrono::milliseconds;

constexpr milliseconds kChannelNoWait{0};

// Leaves a socket file behind with nobody listening, as a crashed instance does.
bool leaveStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = path.toLocal8Bit();
    std::memcpy(address.sun_path, bytes.constData(), std::size_t(bytes.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

QStringList receivedLinks(const QSignalSpy& launches) {
    QStringList received;
    for (const QList<QVariant>& launch : launches) {
        received.append(launch.at(0).toString());
    }
    return received;
}

class SingleInstanceChannelTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    SingleInstanceChannel::Location location() const {
        const QDir dir(m_dir.path());
        return {dir.filePath(QStringLiteral("velkora2.socket")),
                dir.filePath(QStringLiteral("velkora2.lock"))};
    }

    // Sends raw bytes as a peer would, then hangs up.
    void sendRaw(const QByteArray& bytes) const {
        QLocalSocket socket;
        socket.connectToServer(location().serverName);
        ASSERT_TRUE(socket.waitForConnected(3000));
        socket.write(bytes);
        socket.flush();
        socket.disconnectFromServer();
    }

    QTemporaryDir m_dir;
};

TEST_F(SingleInstanceChannelTest, TheFirstStartRunsAndALaterOneHandsItsLinkOver) {
    SingleInstanceChannel running(location());
    ASSERT_EQ(running.claim({}, kChannelNoWait), Claim::Primary);
    ASSERT_TRUE(running.listen());
    QSignalSpy launches(&running, &SingleInstanceChannel::launchHandedOver);

    SingleInstanceChannel later(location());
    EXPECT_EQ(later.claim(QStringLiteral("velkora://callback?code=1"), kChannelNoWait),
              Claim::HandedOff);
    SingleInstanceChannel plain(location());
    EXPECT_EQ(plain.claim({}, kChannelNoWait), Claim::HandedOff);

    ASSERT_TRUE(waitUntil([&] { return launches.size() == 2; }));
    QStringList received = receivedLinks(launches);
    received.sort();
    EXPECT_EQ(received, (QStringList{QString(), QStringLiteral("velkora://callback?code=1")}));
}

TEST_F(SingleInstanceChannelTest, AStartInProgressHoldsLaterStartsUntilItListensOrFails) {
    SingleInstanceChannel starting(location());
    ASSERT_EQ(starting.claim({}, kChannelNoWait), Claim::Primary);
    SingleInstanceChannel waiting(location());
    EXPECT_EQ(waiting.claim({}, kChannelNoWait), Claim::Busy);

    // The start failed: the next one runs the application itself.
    starting.release();
    SingleInstanceChannel next(location());
    ASSERT_EQ(next.claim({}, kChannelNoWait), Claim::Primary);
    EXPECT_FALSE(starting.isListening());

    // Once the new one listens, starts are handed to it.
    ASSERT_TRUE(next.listen());
    SingleInstanceChannel after(location());
    EXPECT_EQ(after.claim({}, kChannelNoWait), Claim::HandedOff);
}

TEST_F(SingleInstanceChannelTest, ASocketLeftByACrashedInstanceIsReplaced) {
    ASSERT_TRUE(leaveStaleSocket(location().serverName));
    SingleInstanceChannel running(location());
    ASSERT_EQ(running.claim({}, kChannelNoWait), Claim::Primary);
    ASSERT_TRUE(running.listen());

    SingleInstanceChannel later(location());
    EXPECT_EQ(later.claim({}, kChannelNoWait), Claim::HandedOff);
}

TEST_F(SingleInstanceChannelTest, OversizedOrForeignMessagesAreDroppedAndTheChannelKeepsWorking) {
    SingleInstanceChannel running(location());
    ASSERT_EQ(running.claim({}, kChannelNoWait), Claim::Primary);
    ASSERT_TRUE(running.listen());
    QSignalSpy launches(&running, &SingleInstanceChannel::launchHandedOver);

    sendRaw("velkora://callback?code=" + QByteArray(4 * HandOffMessage::kMaxBytes, 'a'));
    sendRaw("https://example.org/?code=1");
    sendRaw("velkora://callback?code=2");
    ASSERT_TRUE(waitUntil([&] { return !launches.isEmpty(); }));
    // One more round trip, so anything the first three could still cause has come.
    sendRaw("velkora://callback?code=3");
    ASSERT_TRUE(waitUntil([&] { return launches.size() >= 2; }));

    EXPECT_EQ(receivedLinks(launches), (QStringList{QStringLiteral("velkora://callback?code=2"),
                                                    QStringLiteral("velkora://callback?code=3")}));
}

TEST_F(SingleInstanceChannelTest, OnlyTheUserCanReachTheSocket) {
    SingleInstanceChannel running(location());
    ASSERT_EQ(running.claim({}, kChannelNoWait), Claim::Primary);
    ASSERT_TRUE(running.listen());
    const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(location().serverName) & others, QFileDevice::Permissions());
}

}  // namespace
