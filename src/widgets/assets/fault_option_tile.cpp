/*
 * Draws a checkable button as a rounded box with an icon and a label as child widgets. The checked
 * state of the button is the single source: toggled leads to refresh(), which recolours the
 * children and asks for a repaint, and paintEvent() draws the box from the same state. The colour
 * comes from a function that is called again at each refresh and paint, so it can follow the
 * theme.
 */
#include "widgets/assets/fault_option_tile.h"

#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/elided_label.h"
#include "widgets/theme_events.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

FaultOptionTile::FaultOptionTile(char32_t icon, const QString& label,
                                 std::function<QColor()> color, bool stacked, QWidget* parent)
    : QAbstractButton(parent), m_color(std::move(color)) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Kept as the button's own text for label(); paintEvent() doesn't draw it, the child label
    // does.
    setText(label);
    auto* layout = new QBoxLayout(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(stacked ? 4 : 10);
    m_icon = new ThemedGlyph(icon, 20, [this] {
        return isChecked() ? AppTokens::readable(m_color(), AppTokens::kGraphicContrast)
                           : AppTokens::textSecondary();
    });
    // Lets clicks on the icon, and likewise on the label below, reach the button underneath.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label = new ElidedLabel(label, AppTextStyles::bodyMd(), 1);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (stacked) {
        m_label->setAlignment(Qt::AlignHCenter);
        layout->addWidget(m_icon, 0, Qt::AlignHCenter);
        layout->addWidget(m_label);
    } else {
        layout->addWidget(m_icon, 0, Qt::AlignVCenter);
        layout->addWidget(m_label, 1);
    }
    // Covers clicks and setChecked() from outside, as long as the state really changes; the direct
    // call after it sets the first look.
    connect(this, &QAbstractButton::toggled, this, [this] { refresh(); });
    refresh();
}

QString FaultOptionTile::label() const {
    return text();
}

void FaultOptionTile::refresh() {
    AppTextStyle style = AppTextStyles::bodyMd();
    if (isChecked()) {
        style.font.setWeight(QFont::Bold);
    }
    m_label->setTextStyle(style);
    // Text and icon pass the choice's colour through readable(), the icon with its own contrast
    // value, while the border and fill take the colour as it is.
    m_label->setColor(isChecked() ? AppTokens::readable(m_color()) : AppTokens::textSecondary());
    m_icon->setColor(isChecked() ? AppTokens::readable(m_color(), AppTokens::kGraphicContrast)
                                 : AppTokens::textSecondary());
    update();
}

void FaultOptionTile::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // A palette change moves the greys and readable colours, which the children hold as set values
    // until refresh() runs.
    if (isPaletteChange(event)) {
        refresh();
    }
}

void FaultOptionTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a unit in from each edge, so a line of width 1 stays inside the widget: 100 by 40 gives
    // a box of 99 by 39 at (0.5, 0.5).
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor border = isChecked() ? m_color() : AppTokens::textSecondary();
    QColor fill = border;
    // The fill is a faint tint of the border colour when checked and fully transparent otherwise,
    // so the background shows through.
    fill.setAlphaF(isChecked() ? 0.16 : 0.0);
    if (!isChecked()) {
        border.setAlphaF(0.35);
    }
    painter.setPen(QPen(border, isChecked() ? 1.6 : 1.0));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 10, 10);
}
