/*
 * Draws one row of a menu and turns a click or a key press into the action's trigger. The action
 * holds the label, glyph and colour, and the row reads them back through its entry pointer
 * whenever it measures or paints itself. Hover, focus and palette changes merely ask for a
 * repaint, as the look is worked out anew each time.
 */
#include "widgets/menu_entry.h"

#include "config/app_colors.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/icon_glyph_painter.h"
#include "widgets/theme_events.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Keeps plain pointers to its entry and menu and owns neither. The entry owns the row as its
// default widget.
class MenuEntryRow : public QWidget {
public:
    MenuEntryRow(MenuEntry* entry, QMenu* menu) : m_entry(entry), m_menu(menu) {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        setMouseTracking(true);
        setFont(AppTextStyles::bodyMd().font);
    }

    QSize sizeHint() const override {
        const int text = fontMetrics().horizontalAdvance(m_entry->text());
        // The trailing padding is doubled, which leaves spare room after the label. A text 100 px
        // wide gives 12 + 20 + 12 + 100 + 24 = 168 px.
        return QSize(kPadding + MenuEntry::kGlyphSize + kGap + text + kPadding * 2, 36);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool lit = underMouse() || hasFocus();
        if (lit) {
            QPainterPath tile;
            tile.addRoundedRect(QRectF(rect()), 6, 6);
            painter.fillPath(tile, AppColors::withOpacity(AppTokens::accentReadable(), 0.1));
        }
        // A colour of the entry's own wins even while the row is lit; then only the tile behind it
        // shows the highlight.
        const QColor color = m_entry->color().value_or(
            lit ? AppTokens::accentReadable() : AppTokens::textPrimary());
        // In a row 36 px high the glyph starts at (36 - 20) / 2 = 8 px.
        const int glyphTop = (height() - MenuEntry::kGlyphSize) / 2;
        IconGlyphPainter::paint(
            painter, QRectF(kPadding, glyphTop, MenuEntry::kGlyphSize, MenuEntry::kGlyphSize),
            m_entry->glyph(), color);
        painter.setPen(color);
        const int textLeft = kPadding + MenuEntry::kGlyphSize + kGap;
        painter.drawText(QRect(textLeft, 0, width() - textLeft - kPadding, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, m_entry->text());
    }

    bool event(QEvent* event) override {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
            update();
        }
        return QWidget::event(event);
    }

    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        update();
    }

    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        update();
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        // A press that is dragged off the row and released outside it chooses nothing. The base
        // class is not called, so the release stays accepted and does not travel on to the menu.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            choose();
        }
    }

    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            choose();
            return;
        default:
            // The base class ignores other keys, which lets them reach the menu.
            QWidget::keyPressEvent(event);
        }
    }

    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (isPaletteChange(event)) {
            update();
        }
    }

private:
    static constexpr int kPadding = 12;
    static constexpr int kGap = 12;

    void choose() {
        // The menu closes first, so that what the entry starts (a dialog, a
        // message) is not covered by it.
        m_menu->close();
        m_entry->trigger();
    }

    MenuEntry* m_entry;
    QMenu* m_menu;
};

}  // namespace

MenuEntry::MenuEntry(char32_t glyph, const QString& label, std::optional<QColor> color,
                     QMenu* menu)
    : QWidgetAction(menu), m_glyph(glyph), m_color(std::move(color)) {
    setText(label);
    // The action takes ownership of the row here, so nothing else needs to delete it.
    setDefaultWidget(new MenuEntryRow(this, menu));
}
