#pragma once

#include <QStringList>
#include <QWidget>

// A row of joined segments of which exactly one is chosen (a view mode, a
// period): chosen by click or with the arrow keys, the chosen one tinted in
// the accent.
class AppSegmentedControl : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 36;
    static constexpr int kPaddingH = 14;

    explicit AppSegmentedControl(const QStringList& segments, int current = 0,
                                 QWidget* parent = nullptr);

    QStringList segments() const { return m_segments; }
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    // The segment under a point, or -1.
    int segmentAt(const QPoint& point) const;
    QRectF segmentRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void currentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<qreal> segmentWidths() const;

    QStringList m_segments;
    int m_current;
    int m_hovered = -1;
};
