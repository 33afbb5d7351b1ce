// A start whose link reaches no running application keeps it: the user is
// told why and shown the link, never left with a console line alone.
#include "runner/undelivered_link_notice.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "case_name.h"
#include "program_folder.h"
#include "runner/runner_program.h"

namespace {

using std::chrono::milliseconds;

// The link carries two query parameters joined by an ampersand, so a link cut short or escaped on
// its way to the user would fail the comparisons below.
const QString kSignInLink = QStringLiteral("velkora://callback?code=1&state=s");
// The row without a channel matches only the beginning of this text, right after the runner's own
// wording.
const QString kChannelProblem =
    QStringLiteral("XDG_RUNTIME_DIR is not set; /tmp/velkora2-1000 belongs to another user");

// One call of the link keeper; the test collects them in a list, so a second call for the same
// start would show as an extra entry.
struct KeptLink {
    QString reason;
    QString link;
};

// A user's private runtime folder and the locks a start meets there.
class UndeliveredLinkPlace {
public:
    // Leaves read, write and enter rights to the owner alone, as a user's private runtime folder
    // has them.
    UndeliveredLinkPlace() {
        QFile::setPermissions(m_dir.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The second member is the text of a channel problem and stays empty here, because there is a
    // location. The row without a channel sets the two the other way round.
    NativeDesktop::InstanceLocation location() const {
        const QDir dir(m_dir.path());
        return {SingleInstanceChannel::Location{dir.filePath(QStringLiteral("velkora2.socket")),
                                                dir.filePath(QStringLiteral("velkora2.lock")),
                                                dir.filePath(QStringLiteral("velkora2.running.lock"))},
                {}};
    }
    // Another start holds the start lock; another instance runs without answering.
    std::unique_ptr<QLockFile> hold(const QString& path) const {
        // The lock lasts as long as the returned object, and a null result means it could not be
        // taken.
        auto lock = std::make_unique<QLockFile>(path);
        // With a stale time of 0 the lock is not given up because of its age, so the start under
        // test finds it held.
        lock->setStaleLockTime(0);
        return lock->tryLock(0) ? std::move(lock) : nullptr;
    }

private:
    QTemporaryDir m_dir;
};

// One way for a link to stay undelivered, with the words the user must then read.
struct UndeliveredRow {
    const char* name;
    // Sets the scene; what must stay alive for the run.
    std::function<std::shared_ptr<void>(const UndeliveredLinkPlace&, NativeDesktop::InstanceLocation&)>
        scene;
    // UTF-8 text that must occur somewhere in the reason; the rest of the sentence is left open.
    const char* reasonPart;
};

class UndeliveredLinks : public ::testing::TestWithParam<UndeliveredRow> {};

// Each row runs the program twice in the same scene, once with the link and once without. Both
// runs must fail, but only the one with a link may call the keeper.
TEST_P(UndeliveredLinks, AreShownWithWhatWentWrong) {
    const UndeliveredRow& row = GetParam();
    UndeliveredLinkPlace place;
    ProgramFolder program;
    ASSERT_TRUE(program.isReady());
    NativeDesktop::InstanceLocation instance = place.location();
    // Declared after the folder, so the lock in it is released before the folder is removed.
    const std::shared_ptr<void> scene = row.scene(place, instance);
    // A null scene is accepted only when the row has taken the location away; otherwise it means
    // that the lock could not be held.
    ASSERT_TRUE(scene || !instance.location) << "the scene could not be set";
    qputenv("VELKORA_FAKE_APP_MODE", "fail");
    for (const QString& link : {kSignInLink, QString()}) {
        QList<KeptLink> kept;
        // An empty link becomes an empty argument list, not one empty argument.
        RunnerProgram runner(link.isEmpty() ? QStringList() : QStringList{link}, instance,
                             program.dataFolder());
        // Zero waits keep the held locks from slowing the test down.
        runner.setWaits({milliseconds(0), milliseconds(0)});
        // Records the call instead of showing a notice. The list is declared before the runner, so
        // the captured reference outlives it.
        runner.setLinkKeeper(
            [&kept](const QString& reason, const QString& shown) { kept.append({reason, shown}); });
        EXPECT_EQ(runner.run(), 1);
        if (link.isEmpty()) {
            EXPECT_TRUE(kept.isEmpty()) << "a start without a link showed one";
            continue;
        }
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(kept.front().link, kSignInLink);
        EXPECT_TRUE(kept.front().reason.contains(QString::fromUtf8(row.reasonPart)))
            << kept.front().reason.toStdString();
    }
    // The environment belongs to the whole process, so the value would otherwise reach the tests
    // that run later.
    qunsetenv("VELKORA_FAKE_APP_MODE");
}

INSTANTIATE_TEST_SUITE_P(
    , UndeliveredLinks,
    ::testing::Values(
        UndeliveredRow{"AnotherStartHoldsTheLock",
                       [](const UndeliveredLinkPlace& place, NativeDesktop::InstanceLocation& at) {
                           // The shared pointer to void still deletes a QLockFile, which releases
                           // the lock at the end of the run. A lock that was not taken gives an
                           // empty pointer and stops the test.
                           return std::shared_ptr<void>(place.hold(at.location->lockPath));
                       },
                       "başka bir açılışı henüz bitmedi"},
        UndeliveredRow{"TheRunningInstanceDoesNotAnswer",
                       [](const UndeliveredLinkPlace& place, NativeDesktop::InstanceLocation& at) {
                           // The start lock stays free here, so what stops the start is the
                           // running instance and not another start.
                           return std::shared_ptr<void>(
                               place.hold(at.location->runningLockPath));
                       },
                       "yanıt vermedi"},
        // No channel, and the program cannot run beside the one that holds
        // its data: the link is not lost with the failed start.
        UndeliveredRow{"NoChannelAndTheProgramCannotStart",
                       [](const UndeliveredLinkPlace&, NativeDesktop::InstanceLocation& at) {
                           // Changes the test's own location through the reference, before the
                           // runner is built from it.
                           at = {std::nullopt, kChannelProblem};
                           return std::shared_ptr<void>();
                       },
                       "kanal kullanılamıyor: XDG_RUNTIME_DIR is not set"}),
    CaseName());

// The message opens with a fixed sentence and also contains the given reason, while the link
// stands in a field of its own.
TEST(UndeliveredLinkNotice, SaysWhyAndKeepsTheWholeLinkToCopy) {
    UndeliveredLinkNotice notice(QStringLiteral("Açık olan Velkora yanıt vermedi."), kSignInLink);
    EXPECT_TRUE(notice.message().contains(QStringLiteral("Açık olan Velkora yanıt vermedi.")));
    EXPECT_TRUE(notice.message().startsWith(QStringLiteral("Bağlantı açık olan Velkora'ya iletilemedi.")));
    EXPECT_EQ(notice.linkField()->text(), kSignInLink);
    EXPECT_TRUE(notice.linkField()->isReadOnly());
    // Emptied first, so the link found afterwards can only come from the click and not from an
    // earlier copy.
    QGuiApplication::clipboard()->clear();
    notice.copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kSignInLink);
}

}  // namespace
