#pragma once

#include "widgets/animations/animation_controller.h"

#include <QEasingCurve>
#include <QList>
#include <QWidget>

// Pages side by side, one in view at a time: swiped with the mouse (a drag
// past a fifth of the width turns the page) or turned by
// `animateToPage`. Pages outside the view are hidden, so a page is first
// shown when it first comes into view. It is as high as its tallest page.
class SwipePageView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTurnMs = 280;

    explicit SwipePageView(QWidget* parent = nullptr);

    // Takes ownership.
    void addPage(QWidget* page);
    int count() const { return int(m_pages.size()); }
    QWidget* page(int index) const { return m_pages.value(index); }
    int currentPage() const { return m_current; }
    // The fractional page in view (1.5: halfway between the second and third).
    double position() const { return m_position; }

    void animateToPage(int index, int durationMs = kTurnMs);
    void jumpToPage(int index);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    // The page that is (or is becoming) the current one.
    void pageChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setPosition(double position);
    void setCurrent(int index);
    void layoutPages();

    QList<QWidget*> m_pages;
    int m_current = 0;
    double m_position = 0;
    double m_from = 0;
    double m_to = 0;
    AnimationController m_turn;
    QEasingCurve m_curve;
    bool m_dragging = false;
    QPointF m_pressAt;
    double m_pressPosition = 0;
};
