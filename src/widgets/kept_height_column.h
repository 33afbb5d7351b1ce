#pragma once

#include <QVBoxLayout>

#include <array>

// A column whose rows keep their height for the width.
// - It remembers its heights for the last few widths asked until something
//   in it changes. A long list asks each row for its height at several widths
//   per pass (size hint, minimum, the view's width) and a box layout keeps one
//   width only: every row then measured its whole tree again, so each slice
//   added to a list cost a pass over every row built before it.
// - Given less room than its height for the width (a list whose scroll area
//   has not grown it yet), or than its minimum where no row's height follows
//   its width, it lays its rows out at those heights all the same, the last
//   ones past its bottom edge until the room comes: a box layout would
//   squeeze every row, and each would be resized and repainted twice.
class KeptHeightColumn : public QVBoxLayout {
public:
    explicit KeptHeightColumn(QWidget* parent = nullptr);

    int heightForWidth(int width) const override;
    int minimumHeightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

private:
    struct Kept {
        int width = -1;
        int height = 0;
        int minimum = 0;
    };
    const Kept& keptFor(int width) const;

    static constexpr int kWidths = 4;
    mutable std::array<Kept, kWidths> m_kept{};
    mutable int m_next = 0;
};
