/*
 * Runs the OpenID provider as a Node.js child process and learns its port from what it prints.
 * start() passes the options on the command line, then reads output until a "PORT " line gives the
 * number that serverUrl() builds on. The destructor calls stop(), so the child does not outlive
 * the object.
 */
#include "support/oidc_provider_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QStandardPaths>

#include <stdexcept>

namespace {

// Node, its modules and a fresh RSA key take seconds on a loaded machine.
constexpr int kProviderStartMs = 90000;
// Applies to each of the two waits in stop(), so stopping can take up to ten seconds.
constexpr int kProviderStopMs = 5000;

}  // namespace

QString OidcProviderProcess::nodeProgram() {
    QString program = QStandardPaths::findExecutable(u"node"_qs);
    // Some Linux distributions install the program as "nodejs".
    return program.isEmpty() ? QStandardPaths::findExecutable(u"nodejs"_qs) : program;
}

OidcProviderProcess::OidcProviderProcess(Options options) : m_options(std::move(options)) {}

OidcProviderProcess::~OidcProviderProcess() {
    stop();
}

void OidcProviderProcess::start() {
    const QString node = nodeProgram();
    if (node.isEmpty()) {
        throw std::runtime_error("Node.js is not installed");
    }
    const QDir folder(QStringLiteral(VELKORA_OIDC_PROVIDER_DIR));
    m_process.setWorkingDirectory(folder.path());
    // Error output joins standard output, so the exception text in start() shows both.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(node, {folder.filePath(u"provider.js"_qs), u"--client-id"_qs,
                           m_options.clientId, u"--realm"_qs, m_options.realm, u"--username"_qs,
                           m_options.username, u"--password"_qs, m_options.password, u"--claims"_qs,
                           QString::fromStdString(m_options.claims.dump()), u"--access-ttl"_qs,
                           QString::number(m_options.accessTokenSeconds), u"--refresh-ttl"_qs,
                           QString::number(m_options.refreshTokenSeconds)});
    QByteArray output;
    const QDeadlineTimer deadline(kProviderStartMs);
    // Ends on a port, at the deadline, or as soon as the process has exited, so a crash at start
    // is reported without waiting out the 90 seconds.
    while (m_port == 0 && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        output += m_process.readAll();
        for (const QByteArray& line : output.split('\n')) {
            if (line.startsWith("PORT ")) {
                // "PORT " is five characters, so "PORT 40123" gives 40123; text that is no number
                // gives 0 and the wait goes on.
                m_port = line.mid(5).trimmed().toInt();
            }
        }
    }
    if (m_port == 0) {
        // Picks up what was printed since the last read, before stop() ends the process.
        output += m_process.readAll();
        stop();
        throw std::runtime_error("the OpenID provider did not start: " + output.toStdString());
    }
}

void OidcProviderProcess::stop() {
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    // Asks the process to end first and kills it only when it has not done so in time.
    m_process.terminate();
    if (!m_process.waitForFinished(kProviderStopMs)) {
        m_process.kill();
        m_process.waitForFinished(kProviderStopMs);
    }
}

QString OidcProviderProcess::serverUrl() const {
    return u"http://127.0.0.1:"_qs + QString::number(m_port);
}
