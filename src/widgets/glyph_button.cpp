/*
 * Draws a single glyph as a button, with a round tint behind it while it is hovered, pressed or
 * focused from the keyboard. The setters and event handlers only store state and ask for a repaint
 * or a new layout, and paintEvent works out the look from that state. An optional colour source is
 * asked again on each palette change, so the glyph can follow the theme.
 */
#include "widgets/glyph_button.h"

#include "config/app_colors.h"
#include "config/app_tokens.h"
#include "widgets/icon_glyph_painter.h"
#include "widgets/theme_events.h"

#include <QFocusEvent>
#include <QPainter>

GlyphButton::GlyphButton(char32_t glyph, int glyphSize, const QColor& color, QWidget* parent)
    : QAbstractButton(parent), m_glyph(glyph), m_glyphSize(glyphSize), m_color(color) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button, but a click does not take the focus from the field being used.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void GlyphButton::setGlyph(char32_t glyph) {
    m_glyph = glyph;
    update();
}

// While a colour source is set, a colour given here lasts only until the next palette change.
void GlyphButton::setColor(const QColor& color) {
    m_color = color;
    update();
}

void GlyphButton::setColorSource(std::function<QColor()> source) {
    m_colorSource = std::move(source);
    // An empty source keeps the present colour and ends the following of the theme.
    if (m_colorSource) {
        setColor(m_colorSource());
    }
}

void GlyphButton::setPadding(int padding) {
    m_padding = padding;
    updateGeometry();
}

void GlyphButton::setMinimumSide(int side) {
    m_minimumSide = side;
    updateGeometry();
}

void GlyphButton::setTintOpacities(qreal hover, qreal press) {
    m_hoverOpacity = hover;
    m_pressOpacity = press;
    update();
}

QSize GlyphButton::sizeHint() const {
    // The padding counts on both sides: a glyph of 20 with padding 8 gives 36, and a minimum side
    // of 40 raises that to 40.
    const int side = std::max(m_minimumSide, m_glyphSize + 2 * m_padding);
    return QSize(side, side);
}

bool GlyphButton::event(QEvent* event) {
    // paintEvent reads underMouse(), so the tint appears and goes only if entering and leaving
    // cause a repaint.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        update();
    }
    return QAbstractButton::event(event);
}

void GlyphButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (m_colorSource && isPaletteChange(event)) {
        setColor(m_colorSource());
    }
}

void GlyphButton::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    // Only focus reached with the keyboard is shown.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason ||
                      event->reason() == Qt::BacktabFocusReason ||
                      event->reason() == Qt::ShortcutFocusReason;
    update();
}

void GlyphButton::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    m_keyboardFocus = false;
    update();
}

void GlyphButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    if (isEnabled()) {
        QColor circle;
        // Pressed is tested first because the mouse is usually over the button then as well.
        if (isDown()) {
            circle = AppColors::withOpacity(m_color, m_pressOpacity);
        } else if (underMouse() || m_keyboardFocus) {
            circle = AppColors::withOpacity(m_color, m_hoverOpacity);
        }
        // A default QColor is invalid, which here means that no state asks for a tint.
        if (circle.isValid()) {
            // The shorter side sets the diameter, so the tint stays a centred circle when the
            // button is not square.
            const qreal side = std::min(area.width(), area.height());
            QRectF disc(0, 0, side, side);
            disc.moveCenter(area.center());
            painter.setPen(Qt::NoPen);
            painter.setBrush(circle);
            painter.drawEllipse(disc);
        }
    }
    QRectF box(0, 0, m_glyphSize, m_glyphSize);
    box.moveCenter(area.center());
    // A fixed accent takes its readable tone on the light theme's surfaces.
    const QColor glyphColor = isEnabled()
                                  ? AppTokens::readable(m_color, AppTokens::kGraphicContrast)
                                  : AppTokens::textDisabled();
    IconGlyphPainter::paint(painter, box, m_glyph, glyphColor);
}
