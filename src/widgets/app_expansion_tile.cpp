/*
 * Keeps two states: m_expanded is the side the tile is heading for, and m_open is the tween's
 * present value between 0 and 1. A click on the header or a key calls setExpanded(), which starts
 * the tween; each new value then runs applyOpenness(), which places the content, sets the tile's
 * height and repaints. Painting takes its colours and the arrow's angle from the same value, so
 * all parts move together.
 */
#include "widgets/app_expansion_tile.h"

#include "config/app_colors.h"
#include "config/app_curves.h"
#include "config/app_icons.h"
#include "config/app_text_style.h"
#include "config/app_tokens.h"
#include "widgets/animations/implicit_tween.h"
#include "widgets/icon_glyph_painter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kTileIcon = 24;
constexpr int kTilePadH = 16;

}  // namespace

AppExpansionTile::AppExpansionTile(const QString& title, QWidget* content,
                                   std::optional<char32_t> leading, bool expanded, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_content(content)
    , m_leading(leading)
    , m_expanded(expanded)
    , m_open(new ImplicitTween(expanded ? 1.0 : 0.0, kAnimationMs, this)) {
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt send the hover events that event() turns into repaints.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (m_content) {
        // The tile becomes the content's owner. Changing the parent also hides a widget, so it
        // stays out of sight until applyOpenness() shows it.
        m_content->setParent(this);
    }
    connect(m_open, &ImplicitTween::valueChanged, this, &AppExpansionTile::applyOpenness);
    // Sets the first height and visibility at once: a tile made expanded starts at 1.0 and does
    // not animate open.
    applyOpenness();
}

double AppExpansionTile::openness() const {
    return m_open->value();
}

void AppExpansionTile::setExpanded(bool expanded) {
    // Asking for the present state sends no signal, so a listener may call back with the same
    // value without starting a loop.
    if (expanded == m_expanded) {
        return;
    }
    // The state flips at once and the signal does not wait for the animation's end; openness()
    // tells how far the tile really is.
    m_expanded = expanded;
    m_open->animateTo(expanded ? 1.0 : 0.0, AppCurves::easeInOut());
    Q_EMIT expansionChanged(expanded);
}

int AppExpansionTile::contentHeight() const {
    if (!m_content) {
        return 0;
    }
    // Content whose height depends on its width, such as wrapped text, is measured at the tile's
    // present width.
    if (m_content->hasHeightForWidth()) {
        return m_content->heightForWidth(width());
    }
    // A plain widget without a layout has a hint of -1, so the largest value counts: a hint of -1
    // with a minimum height of 120 gives 120, and with no minimum the result is 0.
    return std::max({m_content->sizeHint().height(), m_content->minimumSizeHint().height(),
                     m_content->minimumHeight(), 0});
}

QSize AppExpansionTile::sizeHint() const {
    // Content 101 high at 0.5 gives 50.5, rounded to 51, so the tile is 48 + 51 = 99 high.
    const int open = int(std::round(contentHeight() * m_open->value()));
    return QSize(240, kHeaderHeight + open);
}

void AppExpansionTile::applyOpenness() {
    if (m_content) {
        // The content has its full height from the start and the tile's own edge cuts it off, so
        // it is uncovered rather than squeezed while opening.
        m_content->setGeometry(0, kHeaderHeight, width(), contentHeight());
        // Fully closed, the content is hidden and not just cut off, which also keeps its controls
        // from taking the keyboard focus.
        m_content->setVisible(m_open->value() > 0);
    }
    setFixedHeight(sizeHint().height());
    update();
}

void AppExpansionTile::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_content) {
        m_content->setGeometry(0, kHeaderHeight, width(), contentHeight());
    }
}

bool AppExpansionTile::event(QEvent* event) {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        update();
    }
    return QWidget::event(event);
}

void AppExpansionTile::mousePressEvent(QMouseEvent* event) {
    // Presses that the content leaves unhandled arrive here too; only the header's rows, 0 to 47,
    // may toggle the tile.
    if (event->button() == Qt::LeftButton && event->position().y() < kHeaderHeight) {
        setExpanded(!m_expanded);
    }
}

void AppExpansionTile::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        setExpanded(!m_expanded);
        return;
    }
    // Other keys go to the base class, which passes them on to the parent widget.
    QWidget::keyPressEvent(event);
}

void AppExpansionTile::setLeadingHighlighted(bool highlighted) {
    if (m_leadingHighlighted != highlighted) {
        m_leadingHighlighted = highlighted;
        update();
    }
}

void AppExpansionTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = m_open->value();
    const QColor accent = AppTokens::accentReadable();
    // The colours do not blend: they switch halfway, in either direction.
    const QColor iconColor = t >= 0.5 ? accent : AppTokens::textSecondary();
    const QColor titleColor = t >= 0.5 ? accent : AppTokens::textPrimary();
    const QRectF header(0, 0, width(), kHeaderHeight);
    // underMouse() is true over the open content as well, so the cursor must also lie in the
    // header for the tint.
    if (underMouse() && QRectF(header).contains(mapFromGlobal(QCursor::pos()))) {
        painter.fillRect(header, AppColors::withOpacity(AppTokens::textPrimary(), 0.04));
    }
    qreal x = kTilePadH;
    if (m_leading) {
        IconGlyphPainter::paint(
            painter, QRectF(x, header.center().y() - kTileIcon / 2.0, kTileIcon, kTileIcon),
            *m_leading, m_leadingHighlighted ? accent : iconColor);
        x += kTileIcon + 16;
    }
    painter.setFont(appFont(14, 500));
    painter.setPen(titleColor);
    // Leaves 8 free before the arrow. In a tile 300 wide with a leading icon, x is 56 and the
    // width 196, so the title ends at 252 and the arrow starts at 260.
    const QRectF titleBox(x, 0, width() - x - kTilePadH - kTileIcon - 8, kHeaderHeight);
    painter.drawText(
        titleBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        painter.fontMetrics().elidedText(m_title, Qt::ElideRight, int(titleBox.width())));
    // The arrow turns half a turn as the tile opens.
    const QRectF arrow(width() - kTilePadH - kTileIcon, header.center().y() - kTileIcon / 2.0,
                       kTileIcon, kTileIcon);
    painter.save();
    // Moving the origin to the arrow's centre and back makes it turn in place; otherwise it would
    // swing around the tile's top-left corner.
    painter.translate(arrow.center());
    painter.rotate(180 * t);
    painter.translate(-arrow.center());
    IconGlyphPainter::paint(painter, arrow, AppIcons::kExpandMore, iconColor);
    painter.restore();
}
