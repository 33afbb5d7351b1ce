#include "widgets/max_length_filter.h"

#include <QPlainTextEdit>
#include <QTextCursor>

MaxLengthFilter* MaxLengthFilter::attach(QPlainTextEdit* editor, int maxLength) {
    return new MaxLengthFilter(editor, maxLength);
}

MaxLengthFilter::MaxLengthFilter(QPlainTextEdit* editor, int maxLength)
    : QObject(editor), m_editor(editor), m_maxLength(std::max(0, maxLength)) {
    connect(editor, &QPlainTextEdit::textChanged, this, &MaxLengthFilter::enforce);
    enforce();
}

void MaxLengthFilter::enforce() {
    if (m_enforcing) {
        return;
    }
    const QString text = m_editor->toPlainText();
    const qsizetype excess = text.size() - m_maxLength;
    if (excess <= 0) {
        return;
    }
    m_enforcing = true;
    // Cut what was just inserted: the characters before the cursor that went
    // past the limit (or the end, when the cursor is not after them).
    QTextCursor cursor = m_editor->textCursor();
    const int end = cursor.position() >= excess ? cursor.position() : int(text.size());
    QTextCursor cut(m_editor->document());
    cut.setPosition(int(end - excess));
    cut.setPosition(end, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    m_enforcing = false;
}
