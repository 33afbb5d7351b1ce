#pragma once

#include <QPointer>
#include <QWidget>

class ElidedLabel;
class QPlainTextEdit;
class TextController;

// A multi-line text input of a fixed number of lines with a hint, held to a
// maximum length, and a "count/max" counter under it at the right.
class CountedTextArea : public QWidget {
    Q_OBJECT

public:
    CountedTextArea(TextController* controller, int lines, int maxLength, const QString& hint,
                    QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_editor; }
    ElidedLabel* counter() const { return m_counter; }
    int maxLength() const { return m_maxLength; }

private:
    void refreshCounter();

    QPointer<TextController> m_controller;
    QPlainTextEdit* m_editor;
    ElidedLabel* m_counter;
    int m_maxLength;
};
