#pragma once

class QWidget;
class RevealIn;

// A row of a long list. The first ten rows (index 0 to 9) cascade in, 45 ms
// apart, and carry their index; later rows are shown at once, and cards
// inside them do not animate either, so long lists never wait for their
// later rows.
class StaggeredListItem {
public:
    static constexpr int kAnimatedRows = 10;

    // Prepares `row` for position `index`; its entry, or none from 10 on.
    static RevealIn* apply(QWidget* row, int index);
};
