/*
 * Paints a button by hand from a glyph and an elided text, with a tint behind them while it is
 * hovered or pressed. The size hints and `textBox` use the same padding, icon and gap constants,
 * so a change to the layout has to reach all of them.
 */
#include "widgets/core/selector_button.h"

#include "config/app_colors.h"
#include "config/app_text_style.h"
#include "config/app_tokens.h"
#include "widgets/icon_glyph_painter.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSelectorPadding = 8;
constexpr int kSelectorGap = 8;
constexpr int kSelectorTextSize = 14;

}  // namespace

SelectorButton::SelectorButton(char32_t glyph, const QString& text, QWidget* parent)
    : QAbstractButton(parent), m_glyph(glyph) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt send the hover events that `event` turns into repaints.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(appFont(kSelectorTextSize, 500));
}

QSize SelectorButton::sizeHint() const {
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    return QSize(2 * kSelectorPadding + kIconSize + kSelectorGap + textWidth, kHeight);
}

// Leaves room for the icon alone: 2 * 8 + 18 = 34 wide, at which the text box is empty.
QSize SelectorButton::minimumSizeHint() const {
    return QSize(2 * kSelectorPadding + kIconSize, kHeight);
}

// The text starts at 8 + 18 + 8 = 34 and stops 8 short of the right edge: a width of 100 leaves
// 58. Below 42 the result would be negative, hence the floor of 0.
QRectF SelectorButton::textBox() const {
    const qreal x = kSelectorPadding + kIconSize + kSelectorGap;
    return QRectF(x, 0, std::max<qreal>(0, width() - x - kSelectorPadding), height());
}

QString SelectorButton::shownText() const {
    return QFontMetrics(font()).elidedText(text(), Qt::ElideRight, int(textBox().width()));
}

bool SelectorButton::event(QEvent* event) {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        update();
    }
    return QAbstractButton::event(event);
}

void SelectorButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor cyan = QColor::fromRgba(AppColors::kAccentCyan);
    if (underMouse() || isDown()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        // A press wins over a hover: 0.16 while held down, 0.08 when only hovered.
        painter.fillPath(path, AppColors::withOpacity(cyan, isDown() ? 0.16 : 0.08));
    }
    const QRectF icon(kSelectorPadding, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
    IconGlyphPainter::paint(painter, icon, m_glyph,
                            AppTokens::readable(cyan, AppTokens::kGraphicContrast));
    painter.setFont(font());
    painter.setPen(AppTokens::accentReadable());
    painter.drawText(textBox(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}
