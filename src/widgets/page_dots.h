#pragma once

#include "widgets/animations/animation_controller.h"

#include <QColor>
#include <QList>
#include <QWidget>

// The page indicator under paged content: one dot per page, the current one
// stretched wide in the page's colour, the others small in the border
// colour; width and colour change over 200 ms.
class PageDots : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDotHeight = 7;
    static constexpr int kDotWidth = 7;
    static constexpr int kCurrentWidth = 22;
    static constexpr int kGap = 3;
    static constexpr int kAnimationMs = 200;

    explicit PageDots(int count, QWidget* parent = nullptr);

    int count() const { return int(m_weights.size()); }
    int current() const { return m_current; }
    void setCurrent(int index, const QColor& color);
    // The width a dot has now.
    qreal dotWidth(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal weight(int index) const;

    QList<double> m_weights;  // 1 for the current page, 0 for the others
    QList<double> m_from;
    int m_current = 0;
    QColor m_color;
    AnimationController m_change;
};
