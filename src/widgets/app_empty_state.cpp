/*
 * Centres a painted icon and a message in a column and attaches a reveal animation to the whole
 * widget. The icon is a small widget of its own that paints the glow first and the glyph over it.
 * Its accent is looked up at each paint, so a repaint is enough to pick up another theme's colour.
 */
#include "widgets/app_empty_state.h"

#include "config/app_colors.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/animations/reveal_in.h"
#include "widgets/elided_label.h"
#include "widgets/icon_glyph_painter.h"

#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace {

// The glowing circle with the icon.
class EmptyStateIcon : public QWidget {
public:
    explicit EmptyStateIcon(char32_t glyph) : m_glyph(glyph) {
        setFixedSize(AppEmptyState::kCircle, AppEmptyState::kCircle);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = AppTokens::accentReadable();
        const QRectF box = rect();
        // The glow's radius is 54, half the circle. The tint has nearly gone at 0.6 of that, about
        // 32 from the centre, so it is strongest behind the icon, which reaches 26 to each side.
        QRadialGradient glow(box.center(), box.width() / 2);
        glow.setColorAt(0, AppColors::withOpacity(accent, 0.14));
        glow.setColorAt(0.6, AppColors::withOpacity(accent, 0.02));
        glow.setColorAt(1, Qt::transparent);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(box);
        QRectF icon(0, 0, AppEmptyState::kIconSize, AppEmptyState::kIconSize);
        // Centring leaves (108 - 52) / 2 = 28 free on each side of the icon.
        icon.moveCenter(box.center());
        IconGlyphPainter::paint(painter, icon, m_glyph, AppColors::withOpacity(accent, 0.65));
    }

private:
    char32_t m_glyph;
};

// The body text in the theme's secondary colour, following a switch.
AppTextStyle emptyStateMessageStyle() {
    const AppTextStyle body = AppTextStyles::bodyMd();
    return AppTextStyle::toned(body.font, AppTextTone::Secondary, body.lineHeight);
}

}  // namespace

AppEmptyState::AppEmptyState(const QString& message, char32_t icon, QWidget* parent)
    : QWidget(parent), m_message(new ElidedLabel(message, emptyStateMessageStyle(), 0)) {
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setObjectName(QStringLiteral("emptyStateMessage"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    // Equal stretches above and below share the spare height and hold the content in the middle.
    column->addStretch(1);
    // The icon has a fixed size, so the layout has to centre it; the message label may take the
    // full width and centres its text itself.
    column->addWidget(new EmptyStateIcon(icon), 0, Qt::AlignHCenter);
    column->addWidget(m_message);
    column->addStretch(1);
    RevealIn::attach(this, RevealOptions{0, 340, RevealFrom::Up, 14, 0.92});
}
