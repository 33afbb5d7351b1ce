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
#include <future>

#include "runner/hand_off_message.h"
#include "support/run_coroutine.h"

namespace {

using Claim = SingleInstanceChannel::Claim;
using std::chrono::milliseconds;

constexpr milliseconds kChannelNoWait{0};
constexpr milliseconds kUnansweredNoWait{0};
// How long a peer waits for the socket: only a safety net on a busy machine.
constexpr int kPeerSafetyWaitMs = 120000;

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

// Runs `work` in a thread of its own while this one turns the event loop.
template <typename F>
auto offThread(F work) {
    auto result = std::async(std::launch::async, std::move(work));
    EXPECT_TRUE(
        waitUntil([&] { return result.wait_for(milliseconds(0)) == std::future_status::ready; }));
    return result.get();
}

class SingleInstanceChannelTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    SingleInstanceChannel::Location location() const {
        const QDir dir(m_dir.path());
        return {dir.filePath(QStringLiteral("velkora2.socket")),
                dir.filePath(QStringLiteral("velkora2.lock")),
                dir.filePath(QStringLiteral("velkora2.running.lock"))};
    }

    // A later start of the program: in a thread of its own, since it waits
    // for the running instance's answer while this thread runs that instance.
    Claim claimFromAnotherStart(const QString& link, milliseconds lockWait = kChannelNoWait,
                                milliseconds unansweredWait = kUnansweredNoWait) const {
        return offThread([location = location(), link, lockWait, unansweredWait] {
            SingleInstanceChannel start(location);
            return start.claim(link, lockWait, unansweredWait);
        });
    }

    // Sends raw bytes as a peer would and returns what came back before the
    // running instance closed the connection.
    QByteArray exchangeRaw(const QByteArray& bytes) const {
        return offThread([name = location().serverName, bytes] {
            QLocalSocket socket;
            socket.connectToServer(name);
            if (!socket.waitForConnected(kPeerSafetyWaitMs)) {
                return QByteArray("(not connected)");
            }
            socket.write(bytes);
            socket.waitForBytesWritten(kPeerSafetyWaitMs);
            while (
                socket.state() == QLocalSocket::ConnectedState &&
                socket.waitForReadyRead(int(SingleInstanceChannel::kReceiveLimit.count()) +
                                        kPeerSafetyWaitMs)) {
            }
            return socket.readAll();
        });
    }

    QTemporaryDir m_dir;
};

TEST_F(SingleInstanceChannelTest, TheFirstStartRunsAndALaterOneHandsItsLinkOver) {
    SingleInstanceChannel running(location());
    ASSERT_EQ(running.claim({}, kChannelNoWait), Claim::Primary);
    ASSERT_TRUE(running.listen());
    QSignalSpy launches(&running, &SingleInstanceChannel::launchHandedOver);

    EXPECT_EQ(claimFromAnotherStart(QStringLiteral("velkora://callback?code=1")), Claim::HandedOff);
    EXPECT_EQ(claimFromAnotherStart({}), Claim::HandedOff);

    // A start counts as handed off only once the link has arrived.
    EXPECT_EQ(receivedLinks(launches),
              (QStringList{QStringLiteral("velkora://callback?code=1"), QString()}));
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
    EXPECT_EQ(claimFromAnotherStart({}), Claim::HandedOff);
}

TEST_F(SingleInstanceChannelTest, ASocketLeftByACrashedInstanceIsReplaced) {
    ASSERT_TRUE(leaveStaleSocket(location().serverName));
    SingleInstanceChannel running(location());
    ASSERT_EQ(running.claim({}, kChannelNoWait), Claim::Primary);
    ASSERT_TRUE(running.listen());

    EXPECT_EQ(claimFromAnotherStart({}), Claim::HandedOff);
}

// Only a whole message is taken, and only a taken one is answered: a start
// whose message was dropped knows that its link did not arrive.
TEST_F(SingleInstanceChannelTest, OnlyWholeApplicationLinksAreTakenAndAnswered) {
    SingleInstanceChannel running(location());
    ASSERT_EQ(running.claim({}, kChannelNoWait), Claim::Primary);
    ASSERT_TRUE(running.listen());
    QSignalSpy launches(&running, &SingleInstanceChannel::launchHandedOver);

    const QByteArray taken(1, HandOffMessage::kTaken);
    EXPECT_EQ(exchangeRaw("velkora://callback?code=" +
                          QByteArray(4 * HandOffMessage::kMaxBytes, 'a') + "\n"),
              QByteArray());
    EXPECT_EQ(exchangeRaw("https://example.org/?code=1\n"), QByteArray());
    EXPECT_EQ(exchangeRaw("velkora://callback?code=2\nvelkora://callback?code=9\n"), taken);
    EXPECT_EQ(exchangeRaw("\n"), taken) << "a plain start";

    // Cut off before its end: a start that failed half-way delivers nothing.
    {
        QLocalSocket cut;
        cut.connectToServer(location().serverName);
        ASSERT_TRUE(cut.waitForConnected(kPeerSafetyWaitMs));
        cut.write("velkora://callback?code=3");
        cut.flush();
        cut.disconnectFromServer();
    }
    EXPECT_EQ(exchangeRaw("velkora://callback?code=4\n"), taken);

    EXPECT_EQ(receivedLinks(launches),
              (QStringList{QStringLiteral("velkora://callback?code=2"), QString(),
                           QStringLiteral("velkora://callback?code=4")}));
}

TEST_F(SingleInstanceChannelTest, OnlyTheUserCanReachTheSocket) {
    SingleInstanceChannel running(location());
    ASSERT_EQ(running.claim({}, kChannelNoWait), Claim::Primary);
    ASSERT_TRUE(running.listen());
    const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(location().serverName) & others, QFileDevice::Permissions());
}

// An instance that runs without taking launches (its socket cannot be opened
// for now) is tried again and again rather than run beside; once its socket
// is back, the start hands its link over.
TEST_F(SingleInstanceChannelTest, AStartWaitsForARunningInstanceWhoseSocketComesBack) {
    // Something in the socket's place that cannot be removed: a folder.
    ASSERT_TRUE(QDir().mkdir(location().serverName));
    SingleInstanceChannel running(location());
    ASSERT_EQ(running.claim({}, kChannelNoWait), Claim::Primary);
    EXPECT_FALSE(running.listen());
    QSignalSpy launches(&running, &SingleInstanceChannel::launchHandedOver);

    auto later = std::async(std::launch::async, [location = location()] {
        SingleInstanceChannel start(location);
        return start.claim(QStringLiteral("velkora://callback?code=5"), kChannelNoWait,
                           SingleInstanceChannel::kUnansweredWait);
    });
    ASSERT_TRUE(QDir().rmdir(location().serverName));
    ASSERT_TRUE(
        waitUntil([&] { return later.wait_for(milliseconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(later.get(), Claim::HandedOff);
    EXPECT_TRUE(running.isListening());
    EXPECT_EQ(receivedLinks(launches), QStringList{QStringLiteral("velkora://callback?code=5")});
}

TEST_F(SingleInstanceChannelTest, AStartGivesUpOnARunningInstanceThatNeverAnswers) {
    ASSERT_TRUE(QDir().mkdir(location().serverName));
    SingleInstanceChannel running(location());
    ASSERT_EQ(running.claim({}, kChannelNoWait), Claim::Primary);
    EXPECT_FALSE(running.listen());

    EXPECT_EQ(claimFromAnotherStart(QStringLiteral("velkora://callback?code=6")),
              Claim::Unanswered);
    // It did not start beside the running one.
    EXPECT_EQ(claimFromAnotherStart({}), Claim::Unanswered);
}

}  // namespace
