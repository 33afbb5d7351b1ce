#pragma once

#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

#include "runner/platform/native_desktop.h"
#include "runner/single_instance_channel.h"

// The program's run from start to exit: hand the launch to a running instance,
// or load the application into a new window and run until it is closed.
//
// A launch link is never dropped without a word: when it reaches no running
// application (the hand-off failed, or the program could not start in its
// place), the user is told why and shown the link (UndeliveredLinkNotice).
class RunnerProgram {
public:
    // How long a start waits for another start that holds the lock.
    static constexpr std::chrono::milliseconds kStartLockWait{60000};

    struct Waits {
        std::chrono::milliseconds startLock = kStartLockWait;
        std::chrono::milliseconds unanswered = SingleInstanceChannel::kUnansweredWait;
    };
    // Shows the user a link that reached no running application, and why.
    using LinkKeeper = std::function<void(const QString& reason, const QString& link)>;

    // Without a location (no private place for it) the program runs on its
    // own: it neither hands launches over nor takes them.
    RunnerProgram(QStringList arguments, NativeDesktop::InstanceLocation instance,
                  QString dataFolder);

    // Replace how an undelivered link is shown (UndeliveredLinkNotice::present)
    // and how long a start waits for others.
    void setLinkKeeper(LinkKeeper keeper) { m_keepLink = std::move(keeper); }
    void setWaits(Waits waits) { m_waits = waits; }

    // The process's exit code: 0 after a hand-off or once the window was
    // closed; 1 when the application could not be started or the launch
    // could not be handed over.
    int run();

private:
    int runPrimary(SingleInstanceChannel* channel);
    // Says so when the launch's link reaches no running application, and
    // shows the link with `reason`.
    void reportUndelivered(const QString& reason) const;
    // What the user is told of a start that failed.
    QString startFailure(const QString& detail) const;

    QStringList m_arguments;
    NativeDesktop::InstanceLocation m_instance;
    QString m_dataFolder;
    QString m_launchLink;
    Waits m_waits;
    LinkKeeper m_keepLink;
};
