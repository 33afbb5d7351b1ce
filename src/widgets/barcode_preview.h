#pragma once

#include <QImage>
#include <QWidget>

// The scanner's camera picture, filling the widget and cropped to cover it,
// with the centred aiming frame over it; black while there is no picture.
class BarcodePreview : public QWidget {
    Q_OBJECT

public:
    static constexpr int kAimWidth = 250;
    static constexpr int kAimHeight = 150;

    explicit BarcodePreview(QWidget* parent = nullptr);

    void setFrame(const QImage& frame);
    const QImage& frame() const { return m_frame; }
    QRect aimingFrame() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_frame;
};
