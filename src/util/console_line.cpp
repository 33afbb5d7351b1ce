/*
 * Prints a line to standard output, or appends it to the innermost capture, whose process-wide
 * pointer the constructor sets and the destructor restores.
 */
#include "util/console_line.h"

#include <cstdio>

namespace {

ScopedConsoleCapture*& activeConsoleCapture() {
    static ScopedConsoleCapture* capture = nullptr;
    return capture;
}

}  // namespace

ScopedConsoleCapture::ScopedConsoleCapture() : m_previous(activeConsoleCapture()) {
    activeConsoleCapture() = this;
}

ScopedConsoleCapture::~ScopedConsoleCapture() {
    activeConsoleCapture() = m_previous;
}

void writeConsoleLine(const QString& line) {
    if (ScopedConsoleCapture* capture = activeConsoleCapture()) {
        capture->m_lines.append(line);
        return;
    }
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    // Flushed at once, because redirected output is usually buffered.
    std::fflush(stdout);
}
