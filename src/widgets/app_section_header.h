#pragma once

#include <QWidget>

class ElidedLabel;

// The heading between parts of a screen: a glowing accent bar, the title in
// capitals, and a line fading out to the right; title and line share the
// width. It slides in from the right when first shown.
class AppSectionHeader : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPadding = 16;
    static constexpr int kBarWidth = 3;
    static constexpr int kBarHeight = 22;
    static constexpr int kBarGap = 10;
    static constexpr int kLineGap = 16;

    explicit AppSectionHeader(const QString& title, QWidget* parent = nullptr);

    ElidedLabel* titleLabel() const { return m_title; }
    // Where the bar and the line are drawn.
    QRectF barRect() const;
    QRectF lineRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ElidedLabel* m_title;
};
