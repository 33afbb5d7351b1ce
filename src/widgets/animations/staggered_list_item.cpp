/*
 * Indexes 0 to 9 get a stagger mark and a delayed entry; any other, negative ones included,
 * becomes a reveal boundary and returns null.
 */
#include "widgets/animations/staggered_list_item.h"

#include "widgets/animations/reveal_boundary.h"
#include "widgets/animations/reveal_in.h"
#include "widgets/animations/stagger_index.h"

RevealIn* StaggeredListItem::apply(QWidget* row, int index) {
    if (index >= 0 && index < kAnimatedRows) {
        StaggerIndex::set(row, index);
        return RevealIn::staggered(row, index);
    }
    RevealBoundary::mark(row);
    return nullptr;
}
