#pragma once

#include <QStringList>

#include <chrono>

#include "runner/single_instance_channel.h"

// The program's run from start to exit: hand the launch to a running instance,
// or load the application into a new window and run until it is closed.
class RunnerProgram {
public:
    // How long a start waits for another start that holds the lock.
    static constexpr std::chrono::milliseconds kStartLockWait{60000};

    RunnerProgram(QStringList arguments, SingleInstanceChannel::Location instance,
                  QString dataFolder);

    // The process's exit code: 0 after a hand-off or once the window was
    // closed; 1 when the application could not be started.
    int run();

private:
    int runPrimary(SingleInstanceChannel& channel, const QString& launchLink);

    QStringList m_arguments;
    SingleInstanceChannel::Location m_instance;
    QString m_dataFolder;
};
