#pragma once

#include <QStringList>

#include <chrono>
#include <optional>

#include "runner/single_instance_channel.h"

// The program's run from start to exit: hand the launch to a running instance,
// or load the application into a new window and run until it is closed.
class RunnerProgram {
public:
    // How long a start waits for another start that holds the lock.
    static constexpr std::chrono::milliseconds kStartLockWait{60000};

    // Without `instance` (no private place for it) the program runs on its
    // own: it neither hands launches over nor takes them.
    RunnerProgram(QStringList arguments, std::optional<SingleInstanceChannel::Location> instance,
                  QString dataFolder);

    // The process's exit code: 0 after a hand-off or once the window was
    // closed; 1 when the application could not be started or the launch
    // could not be handed over.
    int run();

private:
    int runPrimary(SingleInstanceChannel* channel);
    // Says so when the launch's link reaches no running application.
    void reportUndelivered() const;

    QStringList m_arguments;
    std::optional<SingleInstanceChannel::Location> m_instance;
    QString m_dataFolder;
    QString m_launchLink;
};
