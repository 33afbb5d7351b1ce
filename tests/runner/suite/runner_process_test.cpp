// Real velkora2 processes under the offscreen platform, with the stand-in
// library in their data/ folder.
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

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
    EXPECT_TRUE(socketsIn(m_folder).isEmpty());

    ASSERT_EQ(later.waitFor("started"), "shown");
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

TEST(RunnerProcessWithoutLibrary, AMissingLibraryEndsWithOneAndLeavesLaterStartsFree) {
    ProgramFolder folder(ProgramFolder::Library::Missing);
    ASSERT_TRUE(folder.isReady());
    RunnerProcess missing(folder, {kCallbackLink});
    EXPECT_EQ(missing.waitForExit(), 1);
    EXPECT_TRUE(missing.values("version").isEmpty());
    EXPECT_TRUE(missing.errorOutput().contains(QStringLiteral("no application library")));
    EXPECT_TRUE(socketsIn(folder).isEmpty());

    // Nobody runs: the next start tries to run, rather than handing off.
    RunnerProcess again(folder, {kCallbackLink});
    EXPECT_EQ(again.waitForExit(), 1);
}

}  // namespace
