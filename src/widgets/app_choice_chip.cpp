/*
 * Draws a checkable chip by hand: a rounded fill, tints for its state, an outline, an optional
 * tick and the label. sizeHint and paintEvent share the font, paddings and tick sizes, and must
 * stay in step for the content to fit. Toggling changes the width, so it asks for a new layout as
 * well as a repaint.
 */
#include "widgets/app_choice_chip.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_metrics.h"
#include "config/app_text_style.h"
#include "config/app_tokens.h"
#include "widgets/icon_glyph_painter.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int kTick = 16;
constexpr int kTickGap = 4;

QFont chipFont() {
    return appFont(12);
}

}  // namespace

AppChoiceChip::AppChoiceChip(const QString& label, bool selected, QWidget* parent)
    : QAbstractButton(parent) {
    setText(label);
    setCheckable(true);
    setChecked(selected);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::toggled, this, [this] {
        // The size policy is fixed, so the layout has to read sizeHint again to make or take back
        // the tick's 20 pixels.
        updateGeometry();
        update();
    });
}

QSize AppChoiceChip::sizeHint() const {
    const QFontMetricsF metrics(chipFont());
    qreal w = 2 * AppMetrics::kChipPaddingH + metrics.horizontalAdvance(text()) + 2;
    if (isChecked()) {
        w += kTick + kTickGap;
    }
    // The text line counts as at least 16 pixels high, so the height stays the same when the tick
    // appears. The extra 8 leaves 4 clear pixels above and below the outline.
    const qreal h = 2 * AppMetrics::kChipPaddingV + std::max<qreal>(metrics.height(), kTick) + 8;
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

bool AppChoiceChip::event(QEvent* event) {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        update();
    }
    return QAbstractButton::event(event);
}

void AppChoiceChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        painter.setOpacity(0.38);
    }
    // The half pixel keeps the one-pixel outline, which is centred on its path, inside the widget;
    // the other 4 are the clear space from sizeHint.
    const QRectF box = QRectF(rect()).adjusted(0.5, 4.5, -0.5, -4.5);
    QPainterPath path;
    path.addRoundedRect(box, AppMetrics::kChipRadius, AppMetrics::kChipRadius);
    painter.fillPath(path, AppTokens::raisedBg());
    if (isChecked()) {
        // Translucent tints go over the base fill, so selection and hover can show together.
        painter.fillPath(path, AppColors::withOpacity(AppColors::kAccentCyan, 0.2));
    }
    if (underMouse() || isDown()) {
        painter.fillPath(path,
                         AppColors::withOpacity(AppTokens::textPrimary(), isDown() ? 0.12 : 0.06));
    }
    painter.setPen(QPen(AppTokens::border(), 1));
    painter.drawPath(path);

    qreal x = box.left() + AppMetrics::kChipPaddingH;
    if (isChecked()) {
        IconGlyphPainter::paint(painter, QRectF(x, box.center().y() - kTick / 2.0, kTick, kTick),
                                AppIcons::kCheck, AppTokens::textPrimary());
        // Moves on by the same 20 pixels that sizeHint adds for a checked chip.
        x += kTick + kTickGap;
    }
    painter.setFont(chipFont());
    painter.setPen(AppTokens::textPrimary());
    painter.drawText(QRectF(x, box.top(), box.right() - x, box.height()),
                     Qt::AlignCenter | Qt::TextSingleLine, text());
}
