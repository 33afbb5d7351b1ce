/*
 * Lays out a capitalised title and paints a bar before it and a fading line after it. The layout
 * places the title and keeps room free for both decorations. paintEvent then draws them where
 * barRect and lineRect say, and lineRect reads the title's laid-out geometry.
 */
#include "widgets/app_section_header.h"

#include "config/app_colors.h"
#include "config/app_depth.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/animations/reveal_in.h"
#include "widgets/elided_label.h"
#include "widgets/shadow_painter.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

AppSectionHeader::AppSectionHeader(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_title(new ElidedLabel(title.toUpper(), AppTextStyles::sectionHeading(), 0)) {
    m_title->setObjectName(QStringLiteral("sectionTitle"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(0);
    // The bar is painted, not a widget, so its 3 + 10 pixels are reserved here; without them the
    // title would start on top of it.
    row->addSpacing(kBarWidth + kBarGap);
    row->addWidget(m_title, 1, Qt::AlignVCenter);
    row->addStretch(1);
    setMinimumHeight(kBarHeight + 2 * kPadding);
    RevealIn::attach(this, RevealOptions{0, 340, RevealFrom::Left, 14, 1.0});
}

QRectF AppSectionHeader::barRect() const {
    const qreal y = height() / 2.0 - kBarHeight / 2.0;
    return QRectF(kPadding, y, kBarWidth, kBarHeight);
}

// QRect::right() is the last pixel inside, hence the + 1. In a 400 wide header whose title ends at
// pixel 205, the line runs from 222 to 384. A title that leaves no room gives width 0, which
// paintEvent skips.
QRectF AppSectionHeader::lineRect() const {
    const qreal titleEnd = m_title->geometry().right() + 1;
    const qreal left = titleEnd + kLineGap;
    const qreal right = width() - kPadding;
    return QRectF(left, height() / 2.0 - 0.5, std::max<qreal>(0, right - left), 1);
}

void AppSectionHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = AppTokens::accentReadable();
    const QRectF bar = barRect();
    ShadowPainter::paint(painter, bar, 2, AppDepth::glow(accent, 0.45));
    QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
    fill.setColorAt(0, accent);
    fill.setColorAt(1, AppColors::withOpacity(accent, 0.15));
    QPainterPath path;
    path.addRoundedRect(bar, 2, 2);
    painter.fillPath(path, fill);

    const QRectF line = lineRect();
    if (line.width() > 0) {
        QLinearGradient fade(line.topLeft(), line.topRight());
        fade.setColorAt(0, AppTokens::border());
        fade.setColorAt(1, Qt::transparent);
        painter.fillRect(line, fade);
    }
}
