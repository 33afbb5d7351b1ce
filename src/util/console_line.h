// The few lines the application writes to the console. Tests catch them with a
// ScopedConsoleCapture instead of reading standard output.
#pragma once

#include <QString>
#include <QStringList>

void writeConsoleLine(const QString& line);

// Collects the lines written while it lives, instead of printing them.
class ScopedConsoleCapture {
public:
    ScopedConsoleCapture();
    ~ScopedConsoleCapture();
    ScopedConsoleCapture(const ScopedConsoleCapture&) = delete;
    ScopedConsoleCapture& operator=(const ScopedConsoleCapture&) = delete;

    const QStringList& lines() const { return m_lines; }

private:
    friend void writeConsoleLine(const QString& line);

    QStringList m_lines;
    ScopedConsoleCapture* m_previous;
};
