#pragma once

#include "widgets/overlay_dialog.h"

#include <QColor>

#include <functional>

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
    // Puts an icon before the title, in a colour asked for again whenever the
    // theme changes.
    void setTitleIcon(char32_t glyph, std::function<QColor()> color);

private:
    int m_width;
    QHBoxLayout* m_header;
    QWidget* m_titleIcon = nullptr;
    ElidedLabel* m_title;
    GlyphButton* m_close = nullptr;
    QVBoxLayout* m_content;
    QHBoxLayout* m_actions;
};
