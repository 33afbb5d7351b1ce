#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// What a form input's outlined box shows of its state.
struct FieldFrameState {
    bool enabled = true;
    bool focused = false;
    bool error = false;
    // Muted fill and a dashed outline: the box cannot be typed into.
    bool readOnly = false;
};

// The box form inputs share (text fields and drop-downs): filled and outlined
// by the theme, rounded, with a gap in the top edge where a floating label sits.
namespace FieldFrame {

constexpr qreal kRadius = 8;

// Fills `box` and draws its outline, leaving out the top edge across
// `gapLeft` .. `gapLeft + gapWidth` (no gap for a width of 0).
void paint(QPainter& painter, const QRectF& box, const FieldFrameState& state, qreal gapLeft = 0,
           qreal gapWidth = 0);

// A label floating on the box's edge (or resting in it).
QColor labelColor(const FieldFrameState& state, bool floating);

}  // namespace FieldFrame
