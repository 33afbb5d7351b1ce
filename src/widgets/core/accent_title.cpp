/*
 * Draws a page heading as a painted bar beside a themed label, with equal stretches at both ends
 * keeping the pair centred. The bar reads its colour while painting, so a palette change needs no
 * more than a repaint.
 */
#include "widgets/core/accent_title.h"

#include "config/app_colors.h"
#include "config/app_text_theme.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "widgets/core/themed_label.h"
#include "widgets/theme_events.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

// The bar with a soft glow around it.
class AccentBar : public QWidget {
public:
    AccentBar() {
        // The widget is larger than the bar so that the glow is not clipped: 4 + 2 * 8 = 20 wide
        // and 32 + 2 * 8 = 48 tall.
        setFixedSize(AccentTitle::kBarWidth + 2 * AccentTitle::kGlowRoom,
                     AccentTitle::kBarHeight + 2 * AccentTitle::kGlowRoom);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QColor accent = AppTokens::accentReadable();
        const QRectF bar(AccentTitle::kGlowRoom, AccentTitle::kGlowRoom, AccentTitle::kBarWidth,
                         AccentTitle::kBarHeight);
        // Rings of 8, 6, 4 and 2 are laid over each other, largest first. Each adds an opacity of
        // 0.05, so the glow is strongest next to the bar, where all four overlap, and fades
        // outwards.
        for (int ring = AccentTitle::kGlowRoom; ring > 0; ring -= 2) {
            painter.setBrush(AppColors::withOpacity(accent, 0.05));
            painter.drawRoundedRect(bar.adjusted(-ring, -ring, ring, ring), ring + 2, ring + 2);
        }
        painter.setBrush(accent);
        painter.drawRoundedRect(bar, 2, 2);
    }

    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (isPaletteChange(event)) {
            update();
        }
    }
};

}  // namespace

AppTextStyle AccentTitle::headlineStyle() {
    AppTextStyle style =
        AppTextTheme::build(isDarkNow()).style(AppTextTheme::Role::HeadlineLarge).withWeight(700);
    style.font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    return style;
}

AccentTitle::AccentTitle(const QString& title, QWidget* parent)
    : QWidget(parent), m_label(new ThemedLabel(title, &AccentTitle::headlineStyle, 1)) {
    m_label->setObjectName(QStringLiteral("accentTitleText"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The bar's widget already holds 8 of glow room on its right, so a spacing of 10 - 8 = 2
    // leaves 10 between bar and title. A kGlowRoom above kGap would make this negative.
    row->setSpacing(kGap - kGlowRoom);
    row->addStretch(1);
    row->addWidget(new AccentBar, 0, Qt::AlignVCenter);
    row->addWidget(m_label, 0, Qt::AlignVCenter);
    row->addStretch(1);
}
