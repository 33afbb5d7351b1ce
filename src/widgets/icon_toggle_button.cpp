/*
 * Keeps an on/off value and paints its glyph, blending from the old glyph to the new while a
 * transition runs. Subclasses call showValue, which sets the value and starts or skips the
 * animation; each animation step then repaints, and paintEvent derives both layers from the one
 * progress value.
 */
#include "widgets/icon_toggle_button.h"

#include "config/app_colors.h"
#include "config/app_tokens.h"
#include "widgets/icon_glyph_painter.h"

#include <QPainter>

IconToggleButton::IconToggleButton(Transition transition, int durationMs, QWidget* parent)
    : QAbstractButton(parent), m_kind(transition), m_transition(durationMs) {
    // Progress rests at 1, so the first paint shows the current glyph alone.
    m_transition.setValue(1.0);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    connect(&m_transition, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize IconToggleButton::sizeHint() const {
    return QSize(kIconSize + 18, kIconSize + 18);
}

void IconToggleButton::showValue(bool on, bool animate) {
    const bool changed = on != m_on;
    m_on = on;
    setToolTip(tooltipFor(on));
    // An unchanged value, or one shown without animation, sets the progress straight to 1.
    if (changed && animate && m_kind != Transition::None) {
        m_transition.setValue(0.0);
        m_transition.forward();
    } else {
        m_transition.setValue(1.0);
    }
    update();
}

void IconToggleButton::paintGlyph(QPainter& painter, const QRectF& box, bool on) {
    IconGlyphPainter::paint(painter, box, glyphFor(on),
                            QBrush(AppTokens::readable(QColor::fromRgba(AppColors::kAccentCyan),
                                                       AppTokens::kGraphicContrast)));
}

void IconToggleButton::paintLayer(QPainter& painter, const QRectF& box, bool on, double presence,
                                  bool arriving) {
    // A layer with no presence is skipped, which also keeps the scale below from being zero.
    if (presence <= 0) {
        return;
    }
    painter.save();
    painter.setOpacity(painter.opacity() * presence);
    const QPointF c = box.center();
    // Moving the origin to the box's centre and back makes the glyph turn or scale about its own
    // middle.
    painter.translate(c);
    // At progress 0.25 the arriving glyph stands at -67.5 degrees and the leaving one, with
    // presence 0.75, at 22.5.
    if (m_kind == Transition::FadeRotate) {
        // The arriving glyph turns in from a quarter turn back, the leaving
        // one turns on out.
        painter.rotate(arriving ? -90.0 * (1 - presence) : 90.0 * (1 - presence));
    } else if (m_kind == Transition::FadeScale) {
        painter.scale(presence, presence);
    }
    painter.translate(-c);
    paintGlyph(painter, box, on);
    painter.restore();
}

void IconToggleButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect());
    if (underMouse() || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::withOpacity(AppColors::kAccentCyan, isDown() ? 0.16 : 0.08));
        painter.drawEllipse(area.adjusted(1, 1, -1, -1));
    }
    QRectF box(0, 0, kIconSize, kIconSize);
    box.moveCenter(area.center());
    const double t = m_transition.value();
    // The old glyph is the one for the opposite value, painted first so the new one lies over it.
    if (t < 1) {
        paintLayer(painter, box, !m_on, 1 - t, false);
    }
    paintLayer(painter, box, m_on, t, true);
}
