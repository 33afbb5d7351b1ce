/*
 * Turns standard input into deep links as the event loop reports it readable, and prints URLs to
 * standard output.
 */
#include "dev_plugins.h"

#include <QTextStream>

#include <cstdio>
#include <string>

#include <unistd.h>

StdinDeepLinks::StdinDeepLinks(std::optional<QString> initial, QObject* parent)
    : DeepLinkSource(parent)
    , m_initial(std::move(initial))
    , m_input(std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read)) {
    connect(m_input.get(), &QSocketNotifier::activated, this, &StdinDeepLinks::readLine);
}

std::optional<QString> StdinDeepLinks::takeInitialLink() {
    // Empties the member, so a second call returns nullopt.
    return std::exchange(m_initial, std::nullopt);
}

void StdinDeepLinks::readLine() {
    std::string line;
    char buffer[4096];
    const ssize_t read = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (read <= 0) {
        // A closed input stays readable, so an enabled notifier would keep firing.
        m_input->setEnabled(false);  // end of input
        return;
    }
    line.assign(buffer, size_t(read));
    for (const QString& link : QString::fromStdString(line).split(u'\n', Qt::SkipEmptyParts)) {
        Q_EMIT linkReceived(link.trimmed());
    }
}

bool PrintingUrlOpener::open(const QUrl& url) {
    // Qt::endl flushes, so a script reading a pipe gets the address at once.
    QTextStream(stdout) << "open: " << url.toString(QUrl::FullyEncoded) << Qt::endl;
    return true;
}
