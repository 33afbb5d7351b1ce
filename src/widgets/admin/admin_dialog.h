#pragma once

#include "widgets/overlay_dialog.h"

#include <QColor>

#include <functional>

class ElidedLabel;
class GlyphButton;
class ThemedGlyph;
class QHBoxLayout;
class QVBoxLayout;

// The frame of the administration screens' dialogs: a raised panel of the
// given width (narrower only when the window is), its title at the top with
// an optional icon before it and an optional close icon, the content, and the
// buttons at the bottom right.
class AdminDialog : public OverlayDialog {
    Q_OBJECT

public:
    AdminDialog(const QString& title, int width, bool closeIcon = false, QWidget* parent = nullptr);

    QVBoxLayout* content() const { return m_content; }
    QHBoxLayout* actions() const { return m_actions; }
    ElidedLabel* titleLabel() const { return m_title; }
    // Puts `glyph` before the title (replacing one set before), its colour asked
    // for again on every theme change.
    void setTitleIcon(char32_t glyph, std::function<QColor()> color);
    ThemedGlyph* titleIcon() const { return m_titleIcon; }
    GlyphButton* closeButton() const { return m_close; }
    int panelWidth() const { return m_width; }

private:
    int m_width;
    ElidedLabel* m_title;
    ThemedGlyph* m_titleIcon = nullptr;
    QHBoxLayout* m_header;
    GlyphButton* m_close = nullptr;
    QVBoxLayout* m_content;
    QHBoxLayout* m_actions;
};
