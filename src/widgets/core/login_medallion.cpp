/*
 * Paints a round emblem with a glyph in its middle and sets it in a layout whose margins leave
 * space for an outer glow. The circle draws its own gradient, border and symbol from the current
 * accent, while PulseGlow adds the glow around it. A palette change only has to trigger a repaint.
 */
#include "widgets/core/login_medallion.h"

#include "config/app_colors.h"
#include "config/app_tokens.h"
#include "config/app_icons.h"
#include "widgets/icon_glyph_painter.h"
#include "widgets/pulse_glow.h"
#include "widgets/theme_events.h"

#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace {

class MedallionCircle : public QWidget {
public:
    MedallionCircle() {
        setFixedSize(LoginMedallion::kDiameter, LoginMedallion::kDiameter);
        setObjectName(QStringLiteral("loginMedallionCircle"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = AppTokens::accentReadable();
        // Half a unit of inset keeps the border inside the widget: the 84 box shrinks to 83, and
        // the pen of width 1 reaches out to exactly 0 and 84.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QRadialGradient glow(box.center(), box.width() / 2);
        glow.setColorAt(0, AppColors::withOpacity(accent, 0.22));
        // The radius is 41.5, so most of the fade is over about 29 from the centre.
        glow.setColorAt(0.7, AppColors::withOpacity(accent, 0.06));
        glow.setColorAt(1, AppColors::withOpacity(accent, 0.02));
        painter.setBrush(glow);
        painter.setPen(QPen(AppColors::withOpacity(accent, 0.55), 1));
        painter.drawEllipse(box);
        QRectF icon(0, 0, LoginMedallion::kIconSize, LoginMedallion::kIconSize);
        icon.moveCenter(box.center());
        IconGlyphPainter::paint(painter, icon, AppIcons::kHub, accent);
    }

    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (isPaletteChange(event)) {
            update();
        }
    }
};

}  // namespace

LoginMedallion::LoginMedallion(QWidget* parent) : QWidget(parent), m_circle(new MedallionCircle) {
    auto* layout = new QVBoxLayout(this);
    // The margins make the emblem 28 + 84 + 28 = 140 wide but 28 + 84 + 24 = 136 tall.
    layout->setContentsMargins(kGlowRoom, kGlowRoom, kGlowRoom, kRoomBelow);
    layout->addWidget(m_circle, 0, Qt::AlignCenter);
    PulseGlow::attach(m_circle, QColor::fromRgba(AppColors::kAccentCyan));
}
