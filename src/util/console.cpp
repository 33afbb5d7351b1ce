/*
 * Sends a console line to the innermost living capture, or to Qt's log when there is none.
 * Captures form a stack linked through m_previous, and one mutex covers its top pointer and the
 * appending of lines.
 */
#include "util/console.h"

#include <QDebug>

#include <mutex>

namespace {

ScopedConsoleCapture*& currentConsoleCapture() {
    static ScopedConsoleCapture* capture = nullptr;
    return capture;
}

// Record readers may write from a worker thread.
std::mutex& consoleCaptureMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

void AppConsole::line(const QString& text) {
    const std::lock_guard lock(consoleCaptureMutex());
    if (ScopedConsoleCapture* capture = currentConsoleCapture()) {
        capture->m_lines.append(text);
        return;
    }
    qInfo().noquote() << text;
}

ScopedConsoleCapture::ScopedConsoleCapture() {
    const std::lock_guard lock(consoleCaptureMutex());
    m_previous = currentConsoleCapture();
    currentConsoleCapture() = this;
}

// Puts back the capture that was current before, so captures must end in reverse order of their
// creation.
ScopedConsoleCapture::~ScopedConsoleCapture() {
    const std::lock_guard lock(consoleCaptureMutex());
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
