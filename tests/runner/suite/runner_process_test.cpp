// Real velkora2 processes under the offscreen platform, with the stand-in
// library in their data/ folder.
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>

#include "support/run_coroutine.h"

#include "program_folder.h"
#include "runner_process.h"

namespace {

const QString kCallbackLink = QStringLiteral("velkora://callback?code=1");
const QString kCloseLink = QStringLiteral("velkora://fake/close");

QStringList argumentsOf(const QString& reported) {
    QStringList arguments;
    for (const QJsonValue& value : QJsonDocument::fromJson(reported.toUtf8()).array()) {
        arguments.append(value.toString());
    }
    return arguments;
}

QProcessEnvironment fakeAppMode(const QString& mode) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("VELKORA_FAKE_APP_MODE"), mode);
    return environment;
}

// The sockets in the processes' runtime folder: where a running instance
// takes the launches of later starts.
QStringList socketsIn(const ProgramFolder& folder) {
    return QDir(folder.runtimeFolder()).entryList(QDir::System | QDir::NoDotAndDotDot);
}

rlim_t lowestFreeDescriptorOf(qint64 pid) {
    QSet<int> used;
    for (const QString& name : QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                                   .entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        used.insert(name.toInt());
    }
    rlim_t free = 0;
    while (used.contains(int(free))) {
        ++free;
    }
    return free;
}

// Closes a running instance the way a user's later start reaches it.
void closeThrough(const ProgramFolder& folder) {
    RunnerProcess closer(folder, {kCloseLink});
    EXPECT_EQ(closer.waitForExit(), 0);
}

class RunnerProcessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isReady()); }

    ProgramFolder m_folder;
};

TEST_F(RunnerProcessTest, ASecondStartHandsItsLinkToTheRunningInstanceOnceAndEnds) {
    RunnerProcess first(m_folder, {});
    ASSERT_EQ(first.waitFor("started"), "shown");
    EXPECT_EQ(first.waitFor("initial-link"), "-");

    RunnerProcess second(m_folder, {kCallbackLink});
    EXPECT_EQ(second.waitForExit(), 0);
    EXPECT_TRUE(second.values("version").isEmpty()) << "the second start loaded the application";

    ASSERT_EQ(first.waitFor("link"), kCallbackLink);
    closeThrough(m_folder);
    EXPECT_EQ(first.waitForExit(), 0);
    EXPECT_EQ(first.values("link"), (QStringList{kCallbackLink, kCloseLink}));
}

TEST_F(RunnerProcessTest, OnlyApplicationLinksAreForwardedButEverySecondStartEnds) {
    RunnerProcess first(m_folder, {});
    ASSERT_EQ(first.waitFor("started"), "shown");

    RunnerProcess plain(m_folder, {});
    EXPECT_EQ(plain.waitForExit(), 0);
    RunnerProcess foreign(m_folder, {QStringLiteral("https://example.org/?code=1")});
    EXPECT_EQ(foreign.waitForExit(), 0);
    RunnerProcess mixed(m_folder, {QStringLiteral("--flag"), kCallbackLink});
    EXPECT_EQ(mixed.waitForExit(), 0);

    ASSERT_EQ(first.waitFor("link"), kCallbackLink);
    closeThrough(m_folder);
    EXPECT_EQ(first.waitForExit(), 0);
    EXPECT_EQ(first.values("link"), (QStringList{kCallbackLink, kCloseLink}));
}

TEST_F(RunnerProcessTest, AFirstStartWithALinkRunsWithItAsArgumentAndInitialLink) {
    RunnerProcess first(m_folder, {kCallbackLink});
    ASSERT_EQ(first.waitFor("started"), "shown");
    EXPECT_EQ(argumentsOf(first.values("arguments").value(0)), QStringList{kCallbackLink});
    EXPECT_EQ(first.values("initial-link"), QStringList{kCallbackLink});
    EXPECT_EQ(first.values("title"), QStringList{QStringLiteral("Velkora")});
    closeThrough(m_folder);
    EXPECT_EQ(first.waitForExit(), 0);
}

TEST_F(RunnerProcessTest, ArgumentsArriveInOrderWithoutTheProgramPath) {
    const QStringList arguments{QStringLiteral("--şube=İzmir"), QString(), QStringLiteral("a b")};
    RunnerProcess first(m_folder, arguments);
    ASSERT_EQ(first.waitFor("started"), "shown");
    EXPECT_EQ(argumentsOf(first.values("arguments").value(0)), arguments);
    closeThrough(m_folder);
    EXPECT_EQ(first.waitForExit(), 0);
}

TEST_F(RunnerProcessTest, TheApplicationGetsTheNinePlugInsAndTheWindowOnlyShowsAtItsFirstFrame) {
    RunnerProcess first(m_folder, {});
    ASSERT_EQ(first.waitFor("started"), "shown");
    EXPECT_EQ(first.values("plugins"),
              QStringList{QStringLiteral("deepLinks,audio,connectivity,webViewWindow,fileDialogs,"
                                         "pushKitCore,secureStore,urlOpener,bringToFront")});
    EXPECT_EQ(first.values("visible-at-start"), QStringList{QStringLiteral("no")});
    EXPECT_EQ(first.values("visible-before-first-frame"), QStringList{QStringLiteral("no")});
    closeThrough(m_folder);
    EXPECT_EQ(first.waitForExit(), 0);
}

TEST_F(RunnerProcessTest, TheWindowOpensAtItsLogicalPlaceAndSizeScaledByTheScreen) {
    QProcessEnvironment scaled;
    scaled.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5"));
    RunnerProcess first(m_folder, {}, scaled);
    ASSERT_EQ(first.waitFor("started"), "shown");
    EXPECT_EQ(first.values("geometry"),
              QStringList{QStringLiteral("10,10 1280x720 ratio 1.5 pixels 1920x1080")});
    closeThrough(m_folder);
    EXPECT_EQ(first.waitForExit(), 0);
}

TEST_F(RunnerProcessTest, AnApplicationThatRefusesToStartEndsTheProgramWithOneAndNoWindow) {
    RunnerProcess failing(m_folder, {}, fakeAppMode(QStringLiteral("fail")));
    EXPECT_EQ(failing.waitForExit(), 1);
    EXPECT_EQ(failing.values("start"), QStringList{QStringLiteral("failed")});
    EXPECT_EQ(failing.values("visible-at-start"), QStringList{QStringLiteral("no")});
    EXPECT_TRUE(failing.values("started").isEmpty());
}

// While one start is still bringing the application up, a later start waits
// for it; when that start fails, the later one runs instead of being lost.
TEST_F(RunnerProcessTest, AFailedStartNeverCapturesALaunchThatCameMeanwhile) {
    RunnerProcess failing(m_folder, {}, fakeAppMode(QStringLiteral("ask")));
    ASSERT_TRUE(failing.waitFor("title"));
    EXPECT_TRUE(socketsIn(m_folder).isEmpty()) << "launches were taken before the start succeeded";

    RunnerProcess later(m_folder, {kCallbackLink});
    failing.writeLine("fail");
    EXPECT_EQ(failing.waitForExit(), 1);

    // The later start may listen as soon as the failed one is gone, so the folder
    // is looked at only once it runs: its socket alone, none left by the failure.
    ASSERT_EQ(later.waitFor("started"), "shown");
    EXPECT_EQ(socketsIn(m_folder).size(), 1);
    EXPECT_EQ(later.values("initial-link"), QStringList{kCallbackLink});
    closeThrough(m_folder);
    EXPECT_EQ(later.waitForExit(), 0);
}

TEST_F(RunnerProcessTest, AStartThatIsStillComingUpTakesTheLaunchOnceItRuns) {
    RunnerProcess starting(m_folder, {}, fakeAppMode(QStringLiteral("ask")));
    ASSERT_TRUE(starting.waitFor("title"));
    EXPECT_TRUE(socketsIn(m_folder).isEmpty()) << "launches were taken before the start succeeded";

    RunnerProcess later(m_folder, {kCallbackLink});
    starting.writeLine("run");
    EXPECT_EQ(later.waitForExit(), 0);
    EXPECT_EQ(socketsIn(m_folder).size(), 1);
    ASSERT_EQ(starting.waitFor("link"), kCallbackLink);
    closeThrough(m_folder);
    EXPECT_EQ(starting.waitForExit(), 0);
}

// Started with the usual soft limit of 1024 open files, the program takes
// all the hard limit allows before the application opens its boxes.
TEST_F(RunnerProcessTest, TheOpenFileLimitIsRaisedToTheHardLimitAtStart) {
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    const rlim_t soft = std::min<rlim_t>(1024, files.rlim_max / 2);
    RunnerProcess first(m_folder, {}, {}, [soft] {
        rlimit low{};
        ::getrlimit(RLIMIT_NOFILE, &low);
        low.rlim_cur = soft;
        ::setrlimit(RLIMIT_NOFILE, &low);
    });
    ASSERT_EQ(first.waitFor("started"), "shown");
    EXPECT_EQ(first.values("open-file-limit"),
              QStringList{QStringLiteral("%1 of %1").arg(files.rlim_max)});
    EXPECT_TRUE(first.errorOutput().contains(
        QStringLiteral("velkora2: open-file limit raised from %1 to %2")
            .arg(soft)
            .arg(files.rlim_max)))
        << first.errorOutput().toStdString();
    closeThrough(m_folder);
    EXPECT_EQ(first.waitForExit(), 0);
}

// Out of descriptors, the running instance cannot accept a start, and Qt
// closes its socket. It opens the socket again once it can, and the start,
// seeing that an instance runs, keeps trying until its link is taken.
TEST_F(RunnerProcessTest, AFailedAcceptDoesNotLoseTheSocketOrTheLink) {
    RunnerProcess first(m_folder, {});
    ASSERT_EQ(first.waitFor("started"), "shown");
    ASSERT_EQ(socketsIn(m_folder).size(), 1);
    const auto pid = static_cast<pid_t>(first.processId());
    rlimit saved{};
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, nullptr, &saved), 0);
    // No new descriptor: the limit is the lowest free one. (Lower would stop
    // the event loop too: poll refuses more descriptors than the limit.)
    rlimit none = saved;
    none.rlim_cur = lowestFreeDescriptorOf(pid);
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &none, nullptr), 0);

    RunnerProcess later(m_folder, {kCallbackLink});
    const bool socketClosed = waitUntil([&] { return socketsIn(m_folder).isEmpty(); });
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &saved, nullptr), 0);
    ASSERT_TRUE(socketClosed) << "the accept did not fail";

    EXPECT_EQ(later.waitForExit(), 0);
    EXPECT_EQ(first.waitFor("link"), kCallbackLink);
    EXPECT_EQ(socketsIn(m_folder).size(), 1);
    EXPECT_TRUE(first.errorOutput().contains(QStringLiteral("was opened again")))
        << first.errorOutput().toStdString();
    closeThrough(m_folder);
    EXPECT_EQ(first.waitForExit(), 0);
}

TEST(RunnerProcessWithoutLibrary, AMissingLibraryEndsWithOneAndLeavesLaterStartsFree) {
    ProgramFolder folder(ProgramFolder::Library::Missing);
    ASSERT_TRUE(folder.isReady());
    RunnerProcess missing(folder, {kCallbackLink});
    EXPECT_EQ(missing.waitForExit(), 1);
    EXPECT_TRUE(missing.values("version").isEmpty());
    EXPECT_TRUE(missing.errorOutput().contains(QStringLiteral("no application library")));
    // Not silently: the link is named, without its sign-in code.
    EXPECT_TRUE(missing.errorOutput().contains(
        QStringLiteral("the link velkora://callback was not delivered")));
    EXPECT_FALSE(missing.errorOutput().contains(QStringLiteral("code=1")));
    EXPECT_TRUE(socketsIn(folder).isEmpty());

    // Nobody runs: the next start tries to run, rather than handing off.
    RunnerProcess again(folder, {kCallbackLink});
    EXPECT_EQ(again.waitForExit(), 1);
}

}  // namespace
