/*
 * Switches an editor's placeholder on and off as the keyboard focus comes and goes. The FocusHint
 * is a child of its editor, which is how of() finds it again and why it is deleted with it.
 */
#include "widgets/admin/focus_hint.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

// Reusing the existing hint keeps one filter per editor. Unlike of(), this needs a non-null
// editor.
FocusHint* FocusHint::attach(QWidget* editor, const QString& hint) {
    if (FocusHint* existing = of(editor)) {
        existing->setHint(hint);
        return existing;
    }
    return new FocusHint(editor, hint);
}

FocusHint* FocusHint::of(const QWidget* editor) {
    return editor ? editor->findChild<FocusHint*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

FocusHint::FocusHint(QWidget* editor, const QString& hint)
    : QObject(editor), m_editor(editor), m_hint(hint) {
    editor->installEventFilter(this);
    // An editor that already has the focus sends no FocusIn, so the state is set here.
    apply(editor->hasFocus());
}

void FocusHint::setHint(const QString& hint) {
    m_hint = hint;
    apply(m_editor->hasFocus());
}

void FocusHint::apply(bool shown) {
    const QString text = shown ? m_hint : QString();
    if (auto* line = qobject_cast<QLineEdit*>(m_editor)) {
        line->setPlaceholderText(text);
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(m_editor)) {
        area->setPlaceholderText(text);
    }
}

bool FocusHint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        apply(event->type() == QEvent::FocusIn);
    }
    // The base answers false, so the editor still receives its focus events.
    return QObject::eventFilter(watched, event);
}
