/*
 * Paints a label, a rounded bar and a text by hand in one fixed-height row. The value is kept as
 * given; only the filled share is clamped, while the colour is chosen from the raw value.
 */
#include "widgets/admin/usage_bar.h"

#include "config/app_colors.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/admin/service_figures.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

UsageBar::UsageBar(const QString& label, double value, const QString& text, QWidget* parent)
    : QWidget(parent), m_label(label), m_value(value), m_text(text) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// A value of 130 gives 1 and -5 gives 0, so the fill never leaves the track.
double UsageBar::fill() const {
    return std::clamp(m_value / 100, 0.0, 1.0);
}

QColor UsageBar::color() const {
    return ServiceFigures::usageColor(m_value);
}

void UsageBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppTextStyle caption = AppTextStyles::caption();
    painter.setFont(caption.font);
    painter.setPen(AppTokens::textSecondary());
    const QRectF labelBox(0, 0, kLabelWidth, height());
    painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter, m_label);
    const QRectF textBox(width() - kTextWidth, 0, kTextWidth, height());
    painter.setPen(AppTokens::textPrimary());
    painter.drawText(textBox, Qt::AlignRight | Qt::AlignVCenter, m_text);

    const qreal barLeft = kLabelWidth;
    // The 8 is the gap before the text column. A width of 336 leaves 152 for the bar; below 184
    // the difference turns negative and is held at 0.
    const qreal barWidth = std::max<qreal>(0, width() - kLabelWidth - kTextWidth - 8);
    const QRectF track(barLeft, height() / 2.0 - 3, barWidth, 6);
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, 3, 3);
    painter.fillPath(trackPath, AppColors::withOpacity(AppTokens::border(), 0.8));
    QPainterPath fillPath;
    // Shares the track's top left corner and height: at 50 on a track of 152 the fill is 76 wide.
    fillPath.addRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * fill(), track.height())),
                            3, 3);
    painter.fillPath(fillPath, color());
}
