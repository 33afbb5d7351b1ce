#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

// A round icon button: one glyph of the icon font, a soft circle under the
// mouse and a stronger one while pressed, both tints of the glyph's colour.
// Disabled, the glyph is drawn in the disabled text colour.
class GlyphButton : public QAbstractButton {
    Q_OBJECT

public:
    GlyphButton(char32_t glyph, int glyphSize, const QColor& color, QWidget* parent = nullptr);

    char32_t glyph() const { return m_glyph; }
    QColor color() const { return m_color; }
    int glyphSize() const { return m_glyphSize; }

    void setGlyph(char32_t glyph);
    void setColor(const QColor& color);
    // A colour asked for now and again whenever the theme changes (for
    // colours taken from the theme's tokens).
    void setColorSource(std::function<QColor()> source);
    // Space between the glyph and the button's edge.
    void setPadding(int padding);
    // The smallest width and height of the button.
    void setMinimumSide(int side);
    // How strong the circles under the mouse and while pressed are.
    void setTintOpacities(qreal hover, qreal press);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    char32_t m_glyph;
    int m_glyphSize;
    QColor m_color;
    std::function<QColor()> m_colorSource;
    qreal m_hoverOpacity = 0.08;
    qreal m_pressOpacity = 0.12;
    int m_padding = 8;
    int m_minimumSide = 0;
    bool m_keyboardFocus = false;
};
