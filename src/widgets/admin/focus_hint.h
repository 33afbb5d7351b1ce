#pragma once

#include <QObject>
#include <QString>

class QWidget;

// The hint of a form input whose label rests inside it while it is empty:
// shown as the editor's placeholder only while the editor has the keyboard,
// so the two never overlap. Works on line and plain-text editors.
class FocusHint : public QObject {
    Q_OBJECT

public:
    // Lives as long as `editor`; a second call changes the hint.
    static FocusHint* attach(QWidget* editor, const QString& hint);
    static FocusHint* of(const QWidget* editor);

    QString hint() const { return m_hint; }
    void setHint(const QString& hint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusHint(QWidget* editor, const QString& hint);
    void apply(bool shown);

    QWidget* m_editor;
    QString m_hint;
};
