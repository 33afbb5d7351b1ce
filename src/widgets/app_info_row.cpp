/*
 * Paints one line of text as two runs, key and value, side by side on a shared baseline. runsFor()
 * alone decides what fits a given width, and both paintEvent() and shownText() go through it, so
 * the text reported is the text drawn. The size hint measures the uncut text instead; elision
 * makes up for what a layout then withholds.
 */
#include "widgets/app_info_row.h"

#include "config/app_text_styles.h"
#include "config/app_tokens.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

AppInfoRow::AppInfoRow(const QString& label, const std::optional<QString>& value,
                       std::optional<QColor> valueColor, QWidget* parent)
    : QWidget(parent), m_label(label), m_value(value), m_valueColor(valueColor) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString AppInfoRow::shownValue() const {
    if (!m_value || m_value->isEmpty()) {
        return QStringLiteral("—");
    }
    return *m_value;
}

qreal AppInfoRow::lineHeight() const {
    const AppTextStyle style = AppTextStyles::labelValue();
    // Without a line height of its own the style gets 1.2: a 14 pixel font gives 16.8.
    return style.font.pixelSize() * style.lineHeight.value_or(1.2);
}

AppInfoRow::Runs AppInfoRow::runsFor(qreal width) const {
    const QFontMetricsF keyMetrics(AppTextStyles::labelKey().font);
    const QFontMetricsF valueMetrics(AppTextStyles::labelValue().font);
    const QString key = m_label + QStringLiteral(": ");
    // Line breaks would break the line; they read as spaces here.
    QString value = shownValue();
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const qreal keyWidth = keyMetrics.horizontalAdvance(key);
    // The key has priority. With 100 to fill and a key of 60, the value is cut to 40; a key over
    // 100 is itself cut and the value dropped.
    if (keyWidth > width) {
        return {keyMetrics.elidedText(key, Qt::ElideRight, width), QString()};
    }
    return {key, valueMetrics.elidedText(value, Qt::ElideRight, width - keyWidth)};
}

QString AppInfoRow::shownText() const {
    const Runs runs = runsFor(width());
    return runs.key + runs.value;
}

QSize AppInfoRow::sizeHint() const {
    const QFontMetricsF keyMetrics(AppTextStyles::labelKey().font);
    const QFontMetricsF valueMetrics(AppTextStyles::labelValue().font);
    const qreal w = keyMetrics.horizontalAdvance(m_label + QStringLiteral(": ")) +
                    valueMetrics.horizontalAdvance(shownValue());
    // Rounding up plus one spare pixel keeps fractions from cutting the value at the hinted width:
    // 80.3 becomes 82.
    return QSize(int(std::ceil(w)) + 1, int(std::ceil(lineHeight())) + 2 * kSpacing);
}

QSize AppInfoRow::minimumSizeHint() const {
    // Zero width lets a layout squeeze the row freely, since runsFor() shortens the text.
    return QSize(0, sizeHint().height());
}

void AppInfoRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const AppTextStyle keyStyle = AppTextStyles::labelKey();
    const AppTextStyle valueStyle = AppTextStyles::labelValue();
    const Runs runs = runsFor(width());
    const QFontMetricsF keyMetrics(keyStyle.font);
    // Centres the key font's height in the line: spacing 2, line height 18, ascent 11 and descent
    // 3 give 2 + 2 + 11 = 15.
    const qreal baseline = kSpacing +
                           (lineHeight() - (keyMetrics.ascent() + keyMetrics.descent())) / 2 +
                           keyMetrics.ascent();
    painter.setFont(keyStyle.font);
    painter.setPen(keyStyle.color);
    painter.drawText(QPointF(0, baseline), runs.key);
    if (!runs.value.isEmpty()) {
        painter.setFont(valueStyle.font);
        painter.setPen(m_valueColor ? AppTokens::readable(*m_valueColor) : valueStyle.color);
        painter.drawText(QPointF(keyMetrics.horizontalAdvance(runs.key), baseline), runs.value);
    }
}
