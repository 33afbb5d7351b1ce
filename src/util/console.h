// The fixed lines the services write to the console about what happened: for
// whoever reads the program's output, never shown to the user and never holding
// a secret. Tests read them through a ScopedConsoleCapture.
#pragma once

#include <QString>
#include <QStringList>

class AppConsole {
public:
    // Writes one line (to standard error through Qt's message log), or hands
    // it to the innermost capture. Any thread may write.
    static void line(const QString& text);
};

// Collects the console's lines for the life of this object instead of writing
// them. Captures nest; the innermost one gets the lines.
class ScopedConsoleCapture {
public:
    ScopedConsoleCapture();
    ~ScopedConsoleCapture();
    ScopedConsoleCapture(const ScopedConsoleCapture&) = delete;
    ScopedConsoleCapture& operator=(const ScopedConsoleCapture&) = delete;

    const QStringList& lines() const { return m_lines; }
    // The lines that begin with `prefix`.
    QStringList linesStartingWith(const QString& prefix) const;
    void clear() { m_lines.clear(); }

private:
    friend class AppConsole;
    QStringList m_lines;
    ScopedConsoleCapture* m_previous;
};
