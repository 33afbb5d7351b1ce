/*
 * Runs the demo start script under bash in a child process with a temporary home, and judges it
 * from outside: by its exit, its printed lines, the processes it leaves and the ports it frees.
 * The probe's login and the corporation names it must find are read from the seed first, so the
 * arguments follow the seed when it changes. A unique environment entry is handed to the child and
 * inherited by what it starts; after the run that entry is searched for under /proc.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUuid>

#include "peers/dev_seed.h"
#include "util/grid/grid_evaluator.h"
#include "util/grid/request_grid.h"

namespace {

constexpr int kDemoTestAppPort = VELKORA_DEMO_TEST_APP_PORT;
constexpr int kDemoTestIdentityPort = VELKORA_DEMO_TEST_ID_PORT;

// The processes of this machine whose environment holds `marker`.
QStringList processesMarked(const QByteArray& marker) {
    QStringList found;
    for (const QString& pid : QDir(u"/proc"_qs).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile environment(u"/proc/"_qs + pid + u"/environ"_qs);
        // Folders of /proc such as "sys" are no processes, hence the digit test. A process may
        // also end after the listing or belong to another user; its environment then cannot be
        // opened and it is skipped.
        if (!pid.front().isDigit() || !environment.open(QIODevice::ReadOnly)) {
            continue;
        }
        // The kernel separates entries by NUL and contains() compares whole entries, so the marker
        // must be the full NAME=value text.
        if (environment.readAll().split('\0').contains(marker)) {
            QFile command(u"/proc/"_qs + pid + u"/cmdline"_qs);
            command.open(QIODevice::ReadOnly);
            // Arguments are NUL-separated too; with spaces a leftover reads like "4711: node
            // server.js" in the failure message.
            found.append(pid + u": "_qs + QString::fromUtf8(command.readAll().replace('\0', ' ')));
        }
    }
    return found;
}

bool listening(int port) {
    QTcpSocket socket;
    socket.connectToHost(u"127.0.0.1"_qs, static_cast<quint16>(port));
    return socket.waitForConnected(2000);
}

// scripts/run as a person runs it, with the program replaced by a probe that
// drives the real runner and application library (built for the demo world)
// through "Giriş Yap", the provider's pages and the link handler's hand-over,
// then checks the home. Afterwards no process of the world may be left, and
// both ports must be free again.
TEST(DemoRun, SignsInThroughTheBrowserAndLeavesNothingRunning) {
    for (const char* program : {"node", "dbus-daemon", "gnome-keyring-daemon", "dbus-send"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
            GTEST_SKIP() << program << " is not installed (scripts/setup installs it)";
        }
    }
    Json administrator;
    for (const Json& account : DevSeed::loadAccounts(DevSeed::folder())) {
        const Json& roles = account["claims"]["roles"];
        // The null check keeps the first administrator found; later ones are passed over.
        if (administrator.is_null() &&
            std::find(roles.begin(), roles.end(), "admin") != roles.end()) {
            administrator = account;
        }
    }
    ASSERT_FALSE(administrator.is_null());
    const Json collections = DevSeed::loadCollections(DevSeed::folder());
    const auto corporations = GridEvaluator::applyOfflineFilters(
        collections["/corporation"].get<std::vector<Json>>(), RequestGrid::activeByName(500));
    // With no corporation the loop further down would add no expectation, and the probe would be
    // told of none to look for.
    ASSERT_FALSE(corporations.empty());

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QDir folder(home.path());
    for (const char* name : {"runtime", "data", "config"}) {
        ASSERT_TRUE(folder.mkpath(QString::fromLatin1(name)));
    }
    // XDG_RUNTIME_DIR has to be its owner's alone, mode 0700; programs that check this may refuse
    // the folder otherwise.
    QFile::setPermissions(folder.filePath(u"runtime"_qs),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray marker = "VELKORA_DEMO_TEST_MARK=" + QUuid::createUuid().toByteArray();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Nothing of this user's desktop: a keyring, link handler and runtime folder of the run's own.
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "BROWSER"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(u"XDG_RUNTIME_DIR"_qs, folder.filePath(u"runtime"_qs));
    environment.insert(u"XDG_DATA_HOME"_qs, folder.filePath(u"data"_qs));
    environment.insert(u"XDG_CONFIG_HOME"_qs, folder.filePath(u"config"_qs));
    environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    environment.insert(u"VELKORA_DEMO_APP_PORT"_qs, QString::number(kDemoTestAppPort));
    environment.insert(u"VELKORA_DEMO_ID_PORT"_qs, QString::number(kDemoTestIdentityPort));
    environment.insert(u"VELKORA_DEMO_BUILD_DIR"_qs, QStringLiteral(VELKORA_DEMO_TEST_BUILD_DIR));
    environment.insert(u"VELKORA_DEMO_SERVER"_qs, QStringLiteral(VELKORA_DEMO_SERVER));
    // Cut at the first '=' into name and value, so that the child's environment holds exactly the
    // bytes processesMarked compares.
    environment.insert(QString::fromLatin1(marker.left(marker.indexOf('='))),
                       QString::fromLatin1(marker.mid(marker.indexOf('=') + 1)));

    QStringList arguments{QStringLiteral(VELKORA_SOURCE_DIR "/scripts/run"),
                          u"--with"_qs,
                          QStringLiteral(VELKORA_DEMO_PROBE),
                          u"--username"_qs,
                          QString::fromStdString(administrator["claims"]["preferred_username"]),
                          u"--password"_qs,
                          QString::fromStdString(administrator["password"])};
    for (const Json& corporation : corporations) {
        arguments << u"--expect-corporation"_qs
                  << QString::fromStdString(corporation["name"].get<std::string>());
    }
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(u"bash"_qs, arguments);
    ASSERT_TRUE(run.waitForStarted());
    // Closing standard input gives a script that reads it an end of file instead of a wait.
    run.closeWriteChannel();
    // -1 lifts QProcess's default limit of 30 seconds. The output is read only afterwards, so the
    // searches below see all of it.
    run.waitForFinished(-1);
    const std::string output = run.readAll().toStdString();

    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(run.exitCode(), 0) << output;
    EXPECT_NE(output.find("velkora_demo_probe: passed"), std::string::npos) << output;
    EXPECT_NE(output.find("the demo world stopped"), std::string::npos) << output;
    // Comparing the joined list with an empty text, not just its size, prints each leftover's pid
    // and command on failure.
    EXPECT_EQ(processesMarked(marker).join(u'\n').toStdString(), "") << output;
    EXPECT_FALSE(listening(kDemoTestAppPort));
    EXPECT_FALSE(listening(kDemoTestIdentityPort));
}

}  // namespace
