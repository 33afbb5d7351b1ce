/*
 * Caches a box layout's height and minimum height per width, and uses the cached height as a floor
 * when placing rows. Both height queries go through one small ring of entries, which invalidate()
 * empties.
 */
#include "widgets/kept_height_column.h"

#include <algorithm>

KeptHeightColumn::KeptHeightColumn(QWidget* parent) : QVBoxLayout(parent) {}

const KeptHeightColumn::Kept& KeptHeightColumn::keptFor(int width) const {
    for (const Kept& kept : m_kept) {
        if (kept.width == width) {
            return kept;
        }
    }
    // Both from one pass of the box layout, which measures the two together;
    // its minimum asks this column's height again, kept by then.
    Kept& slot = m_kept[size_t(m_next)];
    // The oldest entry is replaced first: with four slots, a fifth distinct width overwrites the
    // first.
    m_next = (m_next + 1) % kWidths;
    slot = Kept{width, QVBoxLayout::heightForWidth(width), 0};
    slot.minimum = QVBoxLayout::minimumHeightForWidth(width);
    return slot;
}

int KeptHeightColumn::heightForWidth(int width) const {
    if (!hasHeightForWidth()) {
        return -1;
    }
    return keptFor(width).height;
}

int KeptHeightColumn::minimumHeightForWidth(int width) const {
    if (!hasHeightForWidth()) {
        return -1;
    }
    return keptFor(width).minimum;
}

void KeptHeightColumn::setGeometry(const QRect& rect) {
    QRect room = rect;
    const int least = hasHeightForWidth() ? heightForWidth(rect.width()) : minimumSize().height();
    room.setHeight(std::max(rect.height(), least));
    QVBoxLayout::setGeometry(room);
}

void KeptHeightColumn::invalidate() {
    // Emptied entries carry width -1, which no real width matches, so the next query measures
    // again.
    m_kept.fill(Kept{});
    m_next = 0;
    QVBoxLayout::invalidate();
}
