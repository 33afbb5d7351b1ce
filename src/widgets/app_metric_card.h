#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class GlyphView;

struct AppMetricCardOptions {
    // 160 in most tiles; none fills the row.
    std::optional<int> width;
    // When given, the value counts up to it (shown through the formatter, or
    // rounded) instead of showing the value text.
    std::optional<double> numericValue;
    std::function<QString(double)> formatter;
    // The tile's place in its row, for the cascade.
    int index = 0;
};

// A number tile: the icon in a glowing bubble, the value large in the
// tile's colour and the label under it, on a tinted, outlined panel. It
// lifts under the mouse and cascades in by its index, growing from 0.94.
// Icon and value take the colour's readable tone (AppTokens::readable), the
// panel the colour itself. A value wider than the tile is set smaller until it
// fits whole.
class AppMetricCard : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kRadius = 16;
    static constexpr int kBubble = 36;

    AppMetricCard(const QString& label, const QString& value, const QColor& color, char32_t icon,
                  AppMetricCardOptions options = {}, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // The colour is asked for again whenever the theme changes (a token's).
    void setColorSource(std::function<QColor()> source);
    // The value as shown now.
    QString shownValue() const;
    QWidget* valueLabel() const { return m_value; }
    // Counts to `value` and refits the tile to its text; a tile made with a
    // value text keeps it.
    void setNumericValue(double value);
    // Never narrower than the value at its smallest size.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColor();
    // The value's text once counted up.
    QString wholeValue() const;
    // The value's pixel size at which its whole text fits the tile's width.
    int fittingValueSize() const;
    void fitValue();
    int leastValueWidth() const;

    QColor m_color;
    std::function<QColor()> m_colorSource;
    QWidget* m_bubble;
    GlyphView* m_glyph;
    QWidget* m_value;
    int m_valueSize;
    // The whole value at its smallest size, measured when the value changes:
    // layouts ask for the minimum often.
    int m_leastValueWidth;
};
