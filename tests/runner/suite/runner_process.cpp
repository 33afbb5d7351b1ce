/*
 * Starts one program process and sorts its standard output into key and value pairs. readLines
 * fills m_lines, called by the ready-read signal while the event loop turns and once more at the
 * end of each wait. The lookups search those pairs, so a line that came before the wait is found
 * as well.
 */
#include "runner_process.h"

#include "program_folder.h"
#include "support/run_coroutine.h"

RunnerProcess::RunnerProcess(const ProgramFolder& folder, QStringList arguments,
                             QProcessEnvironment environment, std::function<void()> inChild)
    : m_process(std::make_unique<QProcess>()) {
    if (inChild) {
        // Has to be set before start, as it runs in the child between fork and exec.
        m_process->setChildProcessModifier(std::move(inChild));
    }
    QProcessEnvironment merged = folder.environment();
    // The caller's variables go in last and win over the folder's, such as a runtime folder of the
    // test's own.
    for (const QString& key : environment.keys()) {
        merged.insert(key, environment.value(key));
    }
    m_process->setProcessEnvironment(merged);
    QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, m_process.get(),
                     [this] { readLines(); });
    m_process->start(folder.programPath(), arguments);
}

RunnerProcess::~RunnerProcess() {
    if (m_process->state() != QProcess::NotRunning) {
        // Ends a process that a failed test left running, and waits so that it does not outlive
        // this object.
        m_process->kill();
        m_process->waitForFinished();
    }
}

void RunnerProcess::readLines() {
    // Output comes in pieces of any size. After "started sho" nothing is complete, so the text
    // stays in m_pending until "wn" and the line break arrive.
    m_pending += m_process->readAllStandardOutput();
    qsizetype end = 0;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(end));
        m_pending.remove(0, end + 1);
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        // "started shown" splits at the first space, so a value may contain spaces itself. Without
        // a space, left(-1) gives the whole line as key and the value is empty.
        m_lines.append({line.left(space), space < 0 ? QString() : line.mid(space + 1)});
    }
}

QStringList RunnerProcess::values(const QString& key) const {
    QStringList found;
    for (const auto& [lineKey, value] : m_lines) {
        if (lineKey == key) {
            found.append(value);
        }
    }
    return found;
}

std::optional<QString> RunnerProcess::waitFor(const QString& key) {
    // Stops early when the process has ended, since no further line can come.
    waitUntil([&] { return !values(key).isEmpty() || m_process->state() == QProcess::NotRunning; });
    // Picks up output that arrived without its signal having been handled yet.
    readLines();
    const QStringList found = values(key);
    if (found.isEmpty()) {
        return std::nullopt;
    }
    // The first value, also on later calls: a second "link" line is seen only through values().
    return found.first();
}

std::optional<int> RunnerProcess::waitForExit() {
    waitUntil([&] { return m_process->state() == QProcess::NotRunning; });
    readLines();
    // Still running here means that the deadline passed; a crash or a kill counts as no exit code
    // either.
    if (m_process->state() != QProcess::NotRunning ||
        m_process->exitStatus() != QProcess::NormalExit) {
        return std::nullopt;
    }
    return m_process->exitCode();
}

void RunnerProcess::writeLine(const QByteArray& line) {
    m_process->write(line + '\n');
}

qint64 RunnerProcess::processId() const {
    return m_process->processId();
}

QString RunnerProcess::errorOutput() const {
    // Each read empties the process's buffer, so the text is gathered in m_errors, which is
    // mutable to keep this method const.
    m_errors += m_process->readAllStandardError();
    return QString::fromUtf8(m_errors);
}
