/*
 * Paints a checkable button as a sliding switch. QAbstractButton owns the checked state, and the
 * tween only trails it: both state hooks end in follow, which sends the tween to 0 or 1. Each
 * tween step repaints, and paintEvent derives thumb place, thumb size and colours from that value.
 */
#include "widgets/app_switch.h"

#include "config/app_colors.h"
#include "config/app_curves.h"
#include "config/app_tokens.h"
#include "widgets/animations/implicit_tween.h"

#include <QPainter>
#include <QPainterPath>

AppSwitch::AppSwitch(bool on, QWidget* parent)
    : QAbstractButton(parent), m_slide(new ImplicitTween(on ? 1.0 : 0.0, kSlideMs, this)) {
    // Must come before setChecked, which does not check a button that is not checkable. The tween
    // must exist by then too, since setChecked reaches follow through checkStateSet.
    setCheckable(true);
    setChecked(on);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_slide, &ImplicitTween::valueChanged, this, qOverload<>(&QWidget::update));
}

void AppSwitch::setThumbColor(const QColor& color) {
    m_thumb = color;
    update();
}

void AppSwitch::setTrackOutlineColor(const QColor& color) {
    m_outline = color;
    update();
}

double AppSwitch::position() const {
    return m_slide->value();
}

QSize AppSwitch::sizeHint() const {
    return QSize(kTrackWidth + 4, kTrackHeight + 4);
}

void AppSwitch::checkStateSet() {
    QAbstractButton::checkStateSet();
    follow();
}

// Qt does not call checkStateSet for a change made inside nextCheckState, so user clicks need this
// second hook. The base call comes first because follow reads the new state.
void AppSwitch::nextCheckState() {
    QAbstractButton::nextCheckState();
    follow();
}

void AppSwitch::follow() {
    m_slide->animateTo(isChecked() ? 1.0 : 0.0, AppCurves::easeOutCubic());
}

void AppSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        painter.setOpacity(0.38);
    }
    const double t = position();
    // An unset colour is invalid and falls back to the theme token, read at each repaint.
    const QColor accent = m_thumb.isValid() ? m_thumb : AppTokens::accentReadable();
    QRectF track(0, 0, kTrackWidth, kTrackHeight);
    track.moveCenter(QRectF(rect()).center());
    const qreal r = track.height() / 2;

    QPainterPath path;
    path.addRoundedRect(track, r, r);
    const QColor offTrack = AppTokens::border();
    const QColor onTrack = AppColors::withOpacity(accent, 0.35);
    // The track and thumb colours switch at the halfway point instead of blending.
    painter.fillPath(path, t >= 0.5 ? onTrack : offTrack);
    if (t < 0.5) {
        const QColor outline = m_outline.isValid() ? m_outline : AppTokens::textDisabled();
        QPainterPath edge;
        // Inset by half the pen width, so the 1.5 wide stroke stays within the track.
        edge.addRoundedRect(track.adjusted(0.75, 0.75, -0.75, -0.75), r - 0.75, r - 0.75);
        painter.setPen(QPen(outline, 1.5));
        painter.drawPath(edge);
    }

    // The thumb grows as it slides on.
    const qreal diameter = 14 + 6 * t;
    // Travel is 44 - 24 = 20, so the thumb's centre moves from 12 to 32 within the track while its
    // diameter grows from 14 to 20.
    const qreal travel = track.width() - track.height();
    const QPointF center(track.left() + r + travel * t, track.center().y());
    painter.setPen(Qt::NoPen);
    painter.setBrush(t >= 0.5 ? accent : AppTokens::textDisabled());
    painter.drawEllipse(center, diameter / 2, diameter / 2);
}
