#include "util/console.h"

#include <QDebug>

namespace {

ScopedConsoleCapture*& currentConsoleCapture() {
    static ScopedConsoleCapture* capture = nullptr;
    return capture;
}

}  // namespace

void AppConsole::line(const QString& text) {
    if (ScopedConsoleCapture* capture = currentConsoleCapture()) {
        capture->m_lines.append(text);
        return;
    }
    qInfo().noquote() << text;
}

ScopedConsoleCapture::ScopedConsoleCapture() : m_previous(currentConsoleCapture()) {
    currentConsoleCapture() = this;
}

ScopedConsoleCapture::~ScopedConsoleCapture() {
    currentConsoleCapture() = m_previous;
}

QStringList ScopedConsoleCapture::linesStartingWith(const QString& prefix) const {
    QStringList found;
    for (const QString& line : m_lines) {
        if (line.startsWith(prefix)) {
            found.append(line);
        }
    }
    return found;
}
