/*
 * Turns a list of values into filled ring segments. The sections are fixed at construction; each
 * paint asks sweeps() for their angles afresh and pairs sections and angles by index, so both
 * lists must keep the same length and order.
 */
#include "widgets/insurance/insurance_ring_chart.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <numbers>

InsuranceRingChart::InsuranceRingChart(QList<Section> sections, QWidget* parent)
    : QWidget(parent), m_sections(std::move(sections)) {
    setObjectName(QStringLiteral("insuranceRingChart"));
    setFixedHeight(kHeight);
    setMinimumWidth(int(2 * (kHoleRadius + kRingWidth)));
}

// Negative values count as 0 in the total and in their own share: 3, 1 and -2 give 270, 90 and 0
// degrees. The test of the total avoids a division by zero.
QList<double> InsuranceRingChart::sweeps() const {
    double total = 0;
    for (const Section& section : m_sections) {
        total += std::max(section.value, 0.0);
    }
    QList<double> shares;
    for (const Section& section : m_sections) {
        shares.append(total > 0 ? 360.0 * std::max(section.value, 0.0) / total : 0.0);
    }
    return shares;
}

QSize InsuranceRingChart::sizeHint() const {
    return {kHeight, kHeight};
}

void InsuranceRingChart::paintEvent(QPaintEvent*) {
    const QList<double> shares = sweeps();
    const auto drawn = std::count_if(shares.begin(), shares.end(), [](double s) { return s > 0; });
    if (drawn == 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre = QRectF(rect()).center();
    const double outer = kHoleRadius + kRingWidth;
    const QRectF outerBox(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer);
    const QRectF innerBox(centre.x() - kHoleRadius, centre.y() - kHoleRadius, 2 * kHoleRadius,
                          2 * kHoleRadius);
    // The gap as an angle at the ring's middle.
    const double middle = kHoleRadius + kRingWidth / 2;
    // With these sizes the middle radius is 58, so a gap of 2 is about 1.98 degrees. A single
    // section gets none and closes the ring.
    const double gap = drawn > 1 ? kGap / middle * 180.0 / std::numbers::pi : 0.0;
    double start = 90;  // from the top, clockwise
    for (int i = 0; i < m_sections.size(); ++i) {
        const double sweep = shares[i];
        if (sweep <= 0) {
            continue;
        }
        // A sweep smaller than the gap would turn negative and reverse the arc; the floor keeps a
        // sliver visible.
        const double shown = std::max(sweep - gap, 0.1);
        const double from = start - gap / 2;
        QPainterPath path;
        path.arcMoveTo(outerBox, from);
        path.arcTo(outerBox, from, -shown);
        // Qt counts angles counter-clockwise, so the outer arc runs clockwise with a negative
        // sweep and the inner one runs back to close the shape.
        path.arcTo(innerBox, from - shown, shown);
        path.closeSubpath();
        painter.fillPath(path, m_sections[i].color);
        // Advances by the full share, not the shortened one, so the gaps do not add up to a shift.
        start -= sweep;
    }
}
