#pragma once

#include "widgets/overlay_dialog.h"

class ElidedLabel;
class GlyphButton;
class QHBoxLayout;
class QVBoxLayout;

// The frame of the administration screens' dialogs: a raised panel of the
// given width (narrower only when the window is), its title at the top with
// an optional close icon, the content, and the buttons at the bottom right.
class AdminDialog : public OverlayDialog {
    Q_OBJECT

public:
    AdminDialog(const QString& title, int width, bool closeIcon = false, QWidget* parent = nullptr);

    QVBoxLayout* content() const { return m_content; }
    QHBoxLayout* actions() const { return m_actions; }
    ElidedLabel* titleLabel() const { return m_title; }
    GlyphButton* closeButton() const { return m_close; }
    int panelWidth() const { return m_width; }

private:
    int m_width;
    ElidedLabel* m_title;
    GlyphButton* m_close = nullptr;
    QVBoxLayout* m_content;
    QHBoxLayout* m_actions;
};
