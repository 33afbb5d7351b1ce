#pragma once

#include <QProcess>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ProgramFolder;

// One real velkora2 process of a ProgramFolder. The stand-in library prints
// "<key> <value>" lines; this collects them as they come.
class RunnerProcess {
public:
    // `inChild` runs in the new process before the program starts.
    RunnerProcess(const ProgramFolder& folder, QStringList arguments,
                  QProcessEnvironment environment = {}, std::function<void()> inChild = {});
    ~RunnerProcess();

    // Turns the event loop until a line with `key` has come; its value, or
    // nothing when the process ended or the deadline passed first.
    std::optional<QString> waitFor(const QString& key);
    // The values of every `key` line so far.
    QStringList values(const QString& key) const;
    // Waits for the end; the exit code, or nothing when it did not end normally.
    std::optional<int> waitForExit();

    void writeLine(const QByteArray& line);
    qint64 processId() const;
    // Everything the process wrote to standard error so far.
    QString errorOutput() const;

private:
    void readLines();

    std::unique_ptr<QProcess> m_process;
    QByteArray m_pending;
    mutable QByteArray m_errors;
    QList<std::pair<QString, QString>> m_lines;
};
