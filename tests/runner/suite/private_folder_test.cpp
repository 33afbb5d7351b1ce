// Where the single-instance socket may live: only in a folder of the user's
// own, checked in place and through real velkora2 processes.
#include "runner/platform/posix/private_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "case_name.h"
#include "program_folder.h"
#include "runner_process.h"
#include "support/file_mode.h"

namespace {

// The second start passes this link, and the first must print it unchanged.
const QString kRuntimeCallbackLink = QStringLiteral("velkora://callback?code=1");

// A folder that belongs to somebody else: made and given away when the tests
// run as root, else the root folder.
QString foreignFolder(const QTemporaryDir& dir, const QString& name) {
    if (::geteuid() != 0) {
        return QStringLiteral("/");
    }
    // The folder gets mode 0700, so that its owner is the only reason left to refuse it.
    const QString path = QDir(dir.path()).filePath(name);
    QDir().mkdir(path);
    ::chmod(QFile::encodeName(path).constData(), 0700);
    // Only root may give a folder away, hence the early return for other users. A failed chown,
    // also one after a failed mkdir, gives an empty path, which the callers assert against.
    return ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0 ? path : QString();
}

// The row holds a function and not a path, because the temporary folder exists only while its test
// runs.
struct FolderCase {
    const char* name;
    // Makes the folder to check in `dir`; returns its path.
    std::function<QString(const QTemporaryDir& dir)> make;
    // What the refusal says; empty when the folder is accepted.
    QString problem;
};

// Sets the mode with chmod after mkdir, since the umask cuts the mode of a new folder. With a
// umask of 022 a folder asked for as 0777 would end up as 0755; chmod gives exactly `mode`, the
// sticky bit of 01777 included.
QString made(const QTemporaryDir& dir, mode_t mode) {
    const QString path = QDir(dir.path()).filePath(QStringLiteral("run"));
    QDir().mkdir(path);
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
}

class PrivateFolderCheck : public ::testing::TestWithParam<FolderCase> {};

TEST_P(PrivateFolderCheck, AcceptsOnlyARealFolderOfTheUsersOwnClosedToOthers) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = GetParam().make(dir);
    // Empty when foreignFolder could not prepare its folder; the check below would then say
    // nothing about ownership.
    ASSERT_FALSE(path.isEmpty());
    // problemWith answers with the reason for a refusal, and with empty text for a folder it
    // accepts.
    const QString problem = PrivateFolder::problemWith(path);
    if (GetParam().problem.isEmpty()) {
        EXPECT_EQ(problem, QString());
    } else {
        EXPECT_TRUE(problem.contains(GetParam().problem)) << problem.toStdString();
    }
}

// Each refused row breaks one rule and expects the words for it. Mode 0750 is refused although the
// group cannot write, and the message shows the mode as four octal digits, so 01777 reads "1777".
INSTANTIATE_TEST_SUITE_P(
    Cases, PrivateFolderCheck,
    ::testing::Values(
        FolderCase{"TheUsersOwn", [](const QTemporaryDir& dir) { return made(dir, 0700); }, {}},
        FolderCase{"OpenToTheGroup", [](const QTemporaryDir& dir) { return made(dir, 0750); },
                   QStringLiteral("is open to other users (mode 0750)")},
        FolderCase{"WritableByAll", [](const QTemporaryDir& dir) { return made(dir, 01777); },
                   QStringLiteral("is open to other users (mode 1777)")},
        FolderCase{"ALinkToAPrivateFolder",
                   [](const QTemporaryDir& dir) {
                       const QString link = QDir(dir.path()).filePath(QStringLiteral("link"));
                       // The target alone would be accepted, as in the first row. The refusal must
                       // therefore come from the link itself, and a check that followed links
                       // would miss it.
                       QFile::link(made(dir, 0700), link);
                       return link;
                   },
                   QStringLiteral("is a symbolic link")},
        FolderCase{"AFile",
                   [](const QTemporaryDir& dir) {
                       const QString path = QDir(dir.path()).filePath(QStringLiteral("file"));
                       QFile file(path);
                       // Opening for writing creates the empty file, and it is closed when `file`
                       // goes out of scope.
                       file.open(QIODevice::WriteOnly);
                       return path;
                   },
                   QStringLiteral("is not a folder")},
        FolderCase{"Missing",
                   [](const QTemporaryDir& dir) {
                       return QDir(dir.path()).filePath(QStringLiteral("missing"));
                   },
                   QStringLiteral("No such file")},
        FolderCase{
            "AnotherUsers",
            [](const QTemporaryDir& dir) { return foreignFolder(dir, QStringLiteral("foreign")); },
            QStringLiteral("belongs to another user")}),
    CaseName());

TEST(PrivateFolder, AMissingFolderIsMadeForTheUserAloneWhateverTheUmask) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("velkora2-x"));
    {
        // A umask of 0 takes nothing away from a new folder's mode, so the 0700 found below must
        // be the work of ensure itself.
        const ScopedUmask open(0);
        EXPECT_EQ(PrivateFolder::ensure(path), QString());
    }
    EXPECT_EQ(fileModeOf(path), 0700u);
    EXPECT_EQ(PrivateFolder::ensure(path), QString()) << "an existing one is checked";
}

// The program with a runtime folder of its own (from ProgramFolder) replaced
// by the given XDG_RUNTIME_DIR and temporary folder.
class RuntimeFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_program.isReady());
        ASSERT_TRUE(m_temp.isValid());
        // Run as root this is a fresh folder with another owner; for other users it is "/", which
        // is never empty and so cannot be checked for leftovers.
        m_foreign = foreignFolder(m_temp, QStringLiteral("foreign-runtime"));
        ASSERT_FALSE(m_foreign.isEmpty());
    }

    // Holds just the two variables. RunnerProcess lays them over ProgramFolder's environment, so
    // they replace its runtime folder while the offscreen platform stays.
    QProcessEnvironment environment(const QString& runtime, const QString& temp) const {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // On Unix, Qt takes its temporary folder from TMPDIR.
        environment.insert(QStringLiteral("TMPDIR"), temp);
        return environment;
    }

    // The folder name carries the effective user id, for example "velkora2-1000". It must match
    // the name the program itself uses, as the tests look there for the socket.
    QString ownFolderIn(const QString& temp) const {
        return QDir(temp).filePath(QStringLiteral("velkora2-%1").arg(::geteuid()));
    }

    ProgramFolder m_program;
    QTemporaryDir m_temp;
    QString m_foreign;
};

TEST_F(RuntimeFolderTest, AForeignRuntimeFolderIsPassedOverForAPrivateOneThatWorks) {
    const QProcessEnvironment env = environment(m_foreign, m_temp.path());
    RunnerProcess first(m_program, {}, env);
    // errorOutput gives only what has been written so far, so the start is awaited before the
    // message is looked for.
    ASSERT_EQ(first.waitFor("started"), "shown");
    EXPECT_TRUE(
        first.errorOutput().contains(QStringLiteral("XDG_RUNTIME_DIR is not used: ") + m_foreign))
        << first.errorOutput().toStdString();

    const QString own = ownFolderIn(m_temp.path());
    EXPECT_EQ(fileModeOf(own), 0700u);
    EXPECT_TRUE(QFile::exists(QDir(own).filePath(QStringLiteral("velkora2.socket"))));
    // As root the program could write into the foreign folder despite its owner, so its being
    // empty shows that the program kept out.
    if (m_foreign != QLatin1String("/")) {
        EXPECT_TRUE(QDir(m_foreign).isEmpty());
    }

    // With the same environment the second start comes to the same private folder, finds the first
    // instance there and hands over its link.
    RunnerProcess second(m_program, {kRuntimeCallbackLink}, env);
    EXPECT_EQ(second.waitForExit(), 0);
    EXPECT_EQ(first.waitFor("link"), kRuntimeCallbackLink);
    // The close link ends the first instance normally, so its exit code can be checked; otherwise
    // the destructor would kill it.
    RunnerProcess closer(m_program, {QStringLiteral("velkora://fake/close")}, env);
    EXPECT_EQ(closer.waitForExit(), 0);
    EXPECT_EQ(first.waitForExit(), 0);
}

TEST_F(RuntimeFolderTest, WithoutAnyPrivateFolderTheProgramRunsWithoutTheSocketAndSaysWhy) {
    // Somebody else took the private folder's name as well.
    QString temp = m_temp.path();
    // Root can put a folder of another owner under the expected name. Other users cannot, so their
    // temporary folder becomes "/", where they may not create one.
    if (::geteuid() == 0) {
        const QString own = ownFolderIn(temp);
        ASSERT_TRUE(QDir().mkdir(own));
        ASSERT_EQ(::chown(QFile::encodeName(own).constData(), 65534, 65534), 0);
    } else {
        temp = QStringLiteral("/");  // where the folder cannot be made
    }
    RunnerProcess first(m_program, {}, environment(m_foreign, temp));
    // Losing the socket must not stop the start: the window still shows, and the reason goes to
    // standard error.
    ASSERT_EQ(first.waitFor("started"), "shown");
    EXPECT_TRUE(first.errorOutput().contains(
        QStringLiteral("the single-instance socket is not used, because ") + ownFolderIn(temp)))
        << first.errorOutput().toStdString();
    // Only root's run has two folders made here, and neither may hold a socket. In the other case
    // the foreign folder is "/" and the private one was never made.
    if (::geteuid() == 0) {
        EXPECT_TRUE(QDir(ownFolderIn(temp)).isEmpty());
        EXPECT_TRUE(QDir(m_foreign).isEmpty());
    }
}

}  // namespace
