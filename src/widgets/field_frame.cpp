/*
 * Draws a field's box and picks its label's colour from one state value, keeping nothing between
 * calls. The fill goes down first over the whole box, then the outline on top, clipped where a
 * label interrupts it. The caller works out the gap and paints the label itself.
 */
#include "widgets/field_frame.h"

#include "config/app_colors.h"
#include "config/app_tokens.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace FieldFrame {

void paint(QPainter& painter, const QRectF& box, const FieldFrameState& state, qreal gapLeft,
           qreal gapWidth) {
    // A read-only box shows no focus: it cannot be typed into.
    const bool focused = state.focused && !state.readOnly;
    // Disabled outranks error and error outranks focus; a focused field in error stays red and
    // only gets the thicker line.
    QColor borderColor = AppTokens::border();
    qreal borderWidth = 1;
    if (!state.enabled) {
        borderColor = AppColors::withOpacity(AppTokens::textDisabled(), 0.3);
    } else if (state.error) {
        borderColor = QColor::fromRgba(AppColors::kDanger);
        borderWidth = focused ? 2 : 1.5;
    } else if (focused) {
        borderColor = AppTokens::accentReadable();
        borderWidth = 2;
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath fill;
    fill.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(fill, state.readOnly ? AppColors::withOpacity(AppTokens::raisedBg(), 0.6)
                                          : AppTokens::formFieldBg());

    // A pen straddles its path, so the path moves in by half the line: at width 2 the stroke
    // covers the box's outer 2 pixels, and the radius drops from 8 to 7 to stay concentric.
    const QRectF edge =
        box.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    QPainterPath outline;
    outline.addRoundedRect(edge, kRadius - borderWidth / 2, kRadius - borderWidth / 2);
    if (gapWidth > 0) {
        QRegion keep(box.toAlignedRect().adjusted(-2, -2, 2, 2));
        // Starts 2 above the box and reaches past the line's inner side: for width 2 it spans top
        // - 2 to top + 3. The fill is already painted, so the clip cuts only the outline.
        keep -=
            QRect(int(gapLeft), int(box.top()) - 2, int(std::ceil(gapWidth)), int(borderWidth) + 3);
        painter.setClipRegion(keep);
    }
    painter.setPen(QPen(borderColor, borderWidth, state.readOnly ? Qt::DashLine : Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    painter.restore();
}

QColor labelColor(const FieldFrameState& state, bool floating) {
    if (!state.enabled) {
        return AppTokens::textDisabled();
    }
    // A resting label stays secondary even in error; red needs it to float.
    if (!floating) {
        return AppTokens::textSecondary();
    }
    return state.error ? AppTokens::readable(QColor::fromRgba(AppColors::kDanger))
                       : AppTokens::accentReadable();
}

}  // namespace FieldFrame
