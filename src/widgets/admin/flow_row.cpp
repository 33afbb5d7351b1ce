#include "widgets/admin/flow_row.h"

#include <QEvent>

#include <algorithm>

namespace {

// What an item takes in the row: its hint, never below its least size (a
// fixed-width item keeps its width); a hidden one takes nothing.
QSize flowSpace(const QWidget* item) {
    return item->isHidden() ? QSize() : item->sizeHint().expandedTo(item->minimumSize());
}

}  // namespace

FlowRow::FlowRow(int spacing, QWidget* parent) : FlowRow(spacing, spacing, parent) {}

FlowRow::FlowRow(int spacing, int lineSpacing, QWidget* parent)
    : QWidget(parent), m_spacing(spacing), m_lineSpacing(lineSpacing) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FlowRow::addWidget(QWidget* widget) {
    widget->setParent(this);
    widget->installEventFilter(this);
    m_items.append(widget);
    widget->show();
    updateGeometry();
    arrange(width(), true);
}

int FlowRow::arrange(int width, bool apply) const {
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (QWidget* item : m_items) {
        if (item->isHidden()) {
            continue;
        }
        const QSize hint = flowSpace(item);
        if (x > 0 && x + hint.width() > width) {
            x = 0;
            y += lineHeight + m_lineSpacing;
            lineHeight = 0;
        }
        if (apply) {
            item->setGeometry(x, y, std::min(hint.width(), std::max(width, 1)), hint.height());
        }
        x += hint.width() + m_spacing;
        lineHeight = std::max(lineHeight, hint.height());
    }
    return m_items.isEmpty() ? 0 : y + lineHeight;
}

int FlowRow::heightForWidth(int width) const {
    return arrange(width, false);
}

QSize FlowRow::sizeHint() const {
    int width = 0;
    for (QWidget* item : m_items) {
        width += item->isHidden() ? 0 : flowSpace(item).width() + m_spacing;
    }
    return QSize(width, arrange(std::max(width, 1), false));
}

QSize FlowRow::minimumSizeHint() const {
    int widest = 0;
    for (QWidget* item : m_items) {
        widest = std::max(widest, flowSpace(item).width());
    }
    return QSize(widest, arrange(widest, false));
}

bool FlowRow::event(QEvent* event) {
    // An item whose hint changed (a new text, a restyle) asks its parent for a
    // new layout; with no layout of our own that request comes here.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        arrange(width(), true);
        return true;
    }
    return QWidget::event(event);
}

void FlowRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange(width(), true);
}

bool FlowRow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        updateGeometry();
        arrange(width(), true);
    }
    return QWidget::eventFilter(watched, event);
}
