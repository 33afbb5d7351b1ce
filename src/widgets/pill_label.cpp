/*
 * Holds a text and a Look, sizes the widget to fit them and paints the pill. The text, fill and
 * outline colours all derive from the one colour in m_look at paint time, so a palette change
 * needs only that colour fetched again and a repaint. The size is kept in m_hint until setLook()
 * drops it.
 */
#include "widgets/pill_label.h"

#include "config/app_colors.h"
#include "config/app_tokens.h"
#include "widgets/theme_events.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

PillLabel::Look PillLabel::Look::tinted(const QColor& color, const QFont& font, qreal fillOpacity,
                                        qreal borderOpacity, qreal radius,
                                        const QMargins& padding) {
    return Look{font, color, fillOpacity, borderOpacity, radius, padding};
}

QColor PillLabel::Look::text() const {
    return AppTokens::readable(color);
}

QColor PillLabel::Look::fill() const {
    return AppColors::withOpacity(color, fillOpacity);
}

QColor PillLabel::Look::border() const {
    return AppColors::withOpacity(color, borderOpacity);
}

PillLabel::PillLabel(const QString& text, const Look& look, QWidget* parent)
    : QWidget(parent), m_text(text), m_look(look) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PillLabel::setLook(const Look& look) {
    m_look = look;
    // Font and padding may have changed, so the kept size must go before updateGeometry() makes
    // the layout ask again.
    m_hint.reset();
    updateGeometry();
    update();
}

void PillLabel::setColorSource(std::function<QColor()> source) {
    // An empty source leaves the colour as it is and ends the refetching on palette changes.
    m_colorSource = std::move(source);
    if (m_colorSource) {
        m_look.color = m_colorSource();
        update();
    }
}

void PillLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (m_colorSource && isPaletteChange(event)) {
        m_look.color = m_colorSource();
        update();
    }
}

QSize PillLabel::sizeHint() const {
    if (!m_hint) {
        const QFontMetricsF metrics(m_look.font);
        const qreal w =
            metrics.horizontalAdvance(m_text) + m_look.padding.left() + m_look.padding.right();
        const qreal h = metrics.height() + m_look.padding.top() + m_look.padding.bottom();
        // Rounded up, with 2 px to spare: a text 30.4 wide with paddings of 6 gives 43 + 2 = 45.
        m_hint = QSize(int(std::ceil(w)) + 2, int(std::ceil(h)) + 2);
    }
    return *m_hint;
}

void PillLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, the 1 px outline fills whole pixels and stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal r = std::min(m_look.radius, box.height() / 2);
    QPainterPath path;
    path.addRoundedRect(box, r, r);
    painter.fillPath(path, m_look.fill());
    painter.setPen(QPen(m_look.border(), 1));
    painter.drawPath(path);
    painter.setFont(m_look.font);
    painter.setPen(m_look.text());
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, m_text);
}
