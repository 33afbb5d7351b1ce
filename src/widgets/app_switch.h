#pragma once

#include <QAbstractButton>
#include <QColor>

class ImplicitTween;

// An on/off switch: the thumb slides across its track over 150 ms. On, the
// thumb takes the accent (readable accent unless set) on a track of the
// accent at 35 %; off, a muted thumb on the border colour, outlined.
class AppSwitch : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kTrackWidth = 44;
    static constexpr int kTrackHeight = 24;
    static constexpr int kSlideMs = 150;

    explicit AppSwitch(bool on = false, QWidget* parent = nullptr);

    void setThumbColor(const QColor& color);
    void setTrackOutlineColor(const QColor& color);
    // 0 off, 1 on (in between while sliding).
    double position() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void follow();

    QColor m_thumb;
    QColor m_outline;
    ImplicitTween* m_slide;
};
