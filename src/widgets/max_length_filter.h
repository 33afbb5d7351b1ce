#pragma once

#include <QObject>

class QPlainTextEdit;

// Holds a multi-line editor to at most `maxLength` characters: typed or
// pasted text beyond the limit is cut off where the limit is reached.
class MaxLengthFilter : public QObject {
    Q_OBJECT

public:
    // Lives as long as `editor`.
    static MaxLengthFilter* attach(QPlainTextEdit* editor, int maxLength);

    int maxLength() const { return m_maxLength; }

private:
    MaxLengthFilter(QPlainTextEdit* editor, int maxLength);

    void enforce();

    QPlainTextEdit* m_editor;
    int m_maxLength;
    bool m_enforcing = false;
};
