/*
 * Draws a row of equal segments and keeps one of them chosen. Clicks and arrow keys both go
 * through setCurrentIndex, which checks the index, repaints and emits the change. Painting and hit
 * testing share segmentRect, so the area that reacts is the area drawn. No geometry is cached: it
 * is worked out from the labels and the current size on each call.
 */
#include "widgets/app_segmented_control.h"

#include "config/app_colors.h"
#include "config/app_text_style.h"
#include "config/app_tokens.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numeric>

namespace {

constexpr qreal kSegmentRadius = 8;

QFont segmentFont(bool chosen) {
    return appFont(13, chosen ? 600 : 400);
}

}  // namespace

// An empty list gives index -1 and must be caught before std::clamp, whose upper bound would be
// below its lower one. Otherwise an out-of-range start is pulled to the nearest segment.
AppSegmentedControl::AppSegmentedControl(const QStringList& segments, int current, QWidget* parent)
    : QWidget(parent)
    , m_segments(segments)
    , m_current(segments.isEmpty() ? -1 : std::clamp(current, 0, int(segments.size()) - 1)) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events would come only while a button is held and hovering would not
    // show.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Out-of-range and unchanged indexes are dropped without a signal, which lets the key handler pass
// its neighbour index unchecked. The index is stored before the signal, so slots already read the
// new one.
void AppSegmentedControl::setCurrentIndex(int index) {
    if (index < 0 || index >= m_segments.size() || index == m_current) {
        return;
    }
    m_current = index;
    update();
    Q_EMIT currentIndexChanged(index);
}

// Measured in the heavier chosen font, so choosing another segment never changes the size. A
// widest label of 51.3 gives 52 + 2 * 14 = 80 for each segment.
QList<qreal> AppSegmentedControl::segmentWidths() const {
    // Each segment is as wide as the widest, so the control reads evenly.
    const QFontMetricsF metrics(segmentFont(true));
    qreal widest = 0;
    for (const QString& segment : m_segments) {
        widest = std::max(widest, metrics.horizontalAdvance(segment));
    }
    return QList<qreal>(m_segments.size(), std::ceil(widest) + 2 * kPaddingH);
}

QRectF AppSegmentedControl::segmentRect(int index) const {
    const QList<qreal> widths = segmentWidths();
    if (index < 0 || index >= widths.size()) {
        return {};
    }
    const qreal total = std::accumulate(widths.begin(), widths.end(), qreal(0));
    // Stretches or squeezes the segments to the real width: three of 80 in a 300 wide control
    // scale by 1.25, so index 2 starts at 200.
    const qreal scale = total > 0 ? width() / total : 1;
    qreal x = 0;
    for (int i = 0; i < index; ++i) {
        x += widths[i] * scale;
    }
    return QRectF(x, 0, widths[index] * scale, height());
}

// QRectF counts its edges as inside, so a point exactly on a shared edge goes to the left segment,
// which is tested first.
int AppSegmentedControl::segmentAt(const QPoint& point) const {
    for (int i = 0; i < m_segments.size(); ++i) {
        if (segmentRect(i).contains(point)) {
            return i;
        }
    }
    return -1;
}

QSize AppSegmentedControl::sizeHint() const {
    const QList<qreal> widths = segmentWidths();
    const qreal total = std::accumulate(widths.begin(), widths.end(), qreal(0));
    return QSize(int(std::ceil(total)), kHeight);
}

void AppSegmentedControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int index = segmentAt(event->position().toPoint());
        if (index >= 0) {
            setCurrentIndex(index);
        }
    }
}

void AppSegmentedControl::mouseMoveEvent(QMouseEvent* event) {
    const int hovered = segmentAt(event->position().toPoint());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
}

void AppSegmentedControl::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    m_hovered = -1;
    update();
}

void AppSegmentedControl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Left) {
        setCurrentIndex(m_current - 1);
    } else if (event->key() == Qt::Key_Right) {
        setCurrentIndex(m_current + 1);
    } else {
        // Other keys go to the base class, so that they can still reach the parent widget.
        QWidget::keyPressEvent(event);
    }
}

void AppSegmentedControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        painter.setOpacity(0.38);
    }
    // The half-pixel inset puts the 1 wide outline on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(box, kSegmentRadius, kSegmentRadius);
    const QColor accent = AppTokens::accentReadable();
    for (int i = 0; i < m_segments.size(); ++i) {
        const QRectF segment = segmentRect(i);
        const bool chosen = i == m_current;
        QPainterPath area;
        area.addRect(segment);
        // Clipping to the outline keeps the tint of the end segments inside the rounded corners.
        area = area.intersected(outline);
        if (chosen) {
            painter.fillPath(area, AppColors::withOpacity(accent, 0.15));
        } else if (i == m_hovered) {
            painter.fillPath(area, AppColors::withOpacity(AppTokens::textPrimary(), 0.06));
        }
        if (i > 0) {
            painter.fillRect(QRectF(segment.left(), box.top(), 1, box.height()),
                             AppTokens::border());
        }
        painter.setFont(segmentFont(chosen));
        painter.setPen(chosen ? accent : AppTokens::textPrimary());
        painter.drawText(segment, Qt::AlignCenter | Qt::TextSingleLine, m_segments[i]);
    }
    // The outline comes last, so that fills and separators do not cover it; it also shows keyboard
    // focus.
    painter.setPen(QPen(hasFocus() ? accent : AppTokens::border(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}
