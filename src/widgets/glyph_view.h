#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

// One icon glyph at a fixed size in one colour. An outlined glyph is drawn
// as a thin line along the glyph's edge instead of filled, for the icons the
// font only has in their filled form.
class GlyphView : public QWidget {
    Q_OBJECT

public:
    GlyphView(char32_t glyph, int size, const QColor& color, QWidget* parent = nullptr);

    char32_t glyph() const { return m_glyph; }
    QColor color() const { return m_color; }
    bool isOutlined() const { return m_outlined; }

    void setGlyph(char32_t glyph);
    void setColor(const QColor& color);
    // A colour asked for now and again whenever the theme changes (for
    // colours taken from the theme's tokens), as GlyphButton's.
    void setColorSource(std::function<QColor()> source);
    void setOutlined(bool outlined);

    QSize sizeHint() const override { return QSize(m_size, m_size); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    char32_t m_glyph;
    int m_size;
    QColor m_color;
    std::function<QColor()> m_colorSource;
    bool m_outlined = false;
};
