#pragma once

#include "widgets/overlay_dialog.h"

#include <QString>

class ElidedLabel;
class QHBoxLayout;
class QPushButton;

// A modal alert drawn in the window: the title in the dialog theme's style,
// its content (a text, or any widget) and a row of actions at the right.
// Actions close it with their result; the barrier and Escape close it with
// none.
class AlertDialog : public OverlayDialog {
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 560;

    // Takes ownership of `content`.
    AlertDialog(const QString& title, QWidget* content, QWidget* parent = nullptr);

    // A dialog with `text` and one raised button "Tamam".
    static AlertDialog* message(const QString& title, const QString& text);
    // Shows that dialog over `context`'s window without waiting for it.
    static void showMessage(QWidget* context, const QString& title, const QString& text);

    // Appends an action; pressing it closes the dialog with `result`.
    void addAction(QPushButton* button, const QVariant& result = {});
    // Appends a button that acts on its own (it closes the dialog itself).
    void addButton(QPushButton* button);
    // A flat button in the accent colour, for the dialog's lesser actions.
    static QPushButton* textButton(const QString& label);

    ElidedLabel* titleLabel() const { return m_title; }
    // The dialog's message text when it was made from one; empty otherwise.
    QString text() const { return m_text; }

private:
    ElidedLabel* m_title;
    QHBoxLayout* m_actions;
    QString m_text;
};
