#include "widgets/admin/flow_row.h"

#include <QChildEvent>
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
    forgetSpaces();
    widget->show();
    updateGeometry();
    arrange(width(), true);
}

const QList<QSize>& FlowRow::spaces() const {
    if (!m_spacesKnown) {
        m_spaces.clear();
        m_spaces.reserve(m_items.size());
        for (const QWidget* item : m_items) {
            m_spaces.append(flowSpace(item));
        }
        m_spacesKnown = true;
    }
    return m_spaces;
}

void FlowRow::forgetSpaces() {
    m_spacesKnown = false;
}

void FlowRow::setFillsLines(bool fills) {
    m_fillsLines = fills;
    arrange(width(), true);
}

int FlowRow::arrange(int width, bool apply) const {
    int y = 0;
    int lineHeight = 0;
    const QList<QSize>& measured = spaces();
    QList<qsizetype> line;
    int lineWidth = 0;
    const auto place = [&] {
        if (apply && !line.isEmpty()) {
            const int spare = m_fillsLines ? std::max(0, width - lineWidth) : 0;
            int x = 0;
            for (qsizetype i = 0; i < line.size(); ++i) {
                QWidget* item = m_items[line[i]];
                const QSize hint = measured[line[i]];
                // The spare pixels shared out, the last item taking the remainder.
                const int share = int(spare * (i + 1) / line.size() - spare * i / line.size());
                const int itemWidth =
                    std::min({hint.width() + share, item->maximumWidth(), std::max(width, 1)});
                item->setGeometry(x, y, itemWidth, hint.height());
                x += itemWidth + m_spacing;
            }
        }
        line.clear();
        lineWidth = 0;
    };
    for (qsizetype at = 0; at < m_items.size(); ++at) {
        if (m_items[at]->isHidden()) {
            continue;
        }
        const QSize hint = measured[at];
        if (!line.isEmpty() && lineWidth + m_spacing + hint.width() > width) {
            place();
            y += lineHeight + m_lineSpacing;
            lineHeight = 0;
        }
        lineWidth += (line.isEmpty() ? 0 : m_spacing) + hint.width();
        line.append(at);
        lineHeight = std::max(lineHeight, hint.height());
    }
    place();
    return m_items.isEmpty() ? 0 : y + lineHeight;
}

int FlowRow::heightForWidth(int width) const {
    return arrange(width, false);
}

QSize FlowRow::sizeHint() const {
    const QList<QSize>& measured = spaces();
    int width = 0;
    for (qsizetype at = 0; at < m_items.size(); ++at) {
        width += m_items[at]->isHidden() ? 0 : measured[at].width() + m_spacing;
    }
    return QSize(width, arrange(std::max(width, 1), false));
}

QSize FlowRow::minimumSizeHint() const {
    int widest = 0;
    for (const QSize& space : spaces()) {
        widest = std::max(widest, space.width());
    }
    return QSize(widest, arrange(widest, false));
}

bool FlowRow::event(QEvent* event) {
    // An item whose hint changed (a new text, a restyle) asks its parent for a
    // new layout; with no layout of our own that request comes here.
    if (event->type() == QEvent::LayoutRequest) {
        forgetSpaces();
        updateGeometry();
        arrange(width(), true);
        return true;
    }
    // An item deleted (or moved elsewhere) on its own leaves the row, so no
    // measure or placing reaches it afterwards.
    if (event->type() == QEvent::ChildRemoved) {
        const QObject* child = static_cast<QChildEvent*>(event)->child();
        if (m_items.removeIf([child](const QWidget* item) {
                return static_cast<const QObject*>(item) == child;
            }) > 0) {
            forgetSpaces();
            updateGeometry();
            arrange(width(), true);
        }
    }
    // Items tell of a new size only while the row is shown; one measured
    // before may have changed since.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
        forgetSpaces();
    } else if (event->type() == QEvent::Show) {
        forgetSpaces();
        updateGeometry();
        arrange(width(), true);
    }
    return QWidget::event(event);
}

void FlowRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange(width(), true);
}

bool FlowRow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        forgetSpaces();
        updateGeometry();
        arrange(width(), true);
    }
    return QWidget::eventFilter(watched, event);
}
