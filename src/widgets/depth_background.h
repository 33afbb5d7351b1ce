#pragma once

#include "widgets/animations/animation_controller.h"
#include "widgets/depth_painter.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

// The animated page background: the page gradient, two colour blobs that
// drift over a 28-second cycle (with a floor grid in dark mode), an edge
// vignette, and the content on top. The picture changes kPhaseSteps times a
// cycle and is kept until it changes, so content redrawn above it costs a copy. It is
// drawn at 16 bits per channel and dithered down, since the faint gradients
// would otherwise show rings; what does not move is painted once per size.
// It follows the mode when the palette changes.
class DepthBackground : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCycleMs = 28000;

    explicit DepthBackground(QWidget* child = nullptr, QWidget* parent = nullptr);

    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }

    double phase() const { return m_phase; }
    bool isDark() const { return m_dark; }
    // Holds the picture at a phase (for still pictures).
    void showPhase(double phase);
    bool isRunning() const { return m_controller.isAnimating(); }
    // The picture shown now, for views above it that show it blurred.
    QPixmap picture();
    // Changes whenever the picture does.
    qint64 pictureKey();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void onValue(double value);
    void refreshMode();
    QImage render();
    // The picture for the current state, shared with the background before.
    QPixmap sharedPicture();
    // The layers that do not move, made again for a new size or mode.
    void prepareLayers(const QSize& full, const QSize& small, qreal dpr);

    QPointer<QWidget> m_child;
    AnimationController m_controller;
    double m_phase = 0;
    bool m_dark = true;
    QPixmap m_picture;  // for m_phase and m_dark at the current size
    // The still layers: page gradient and vignette (small, 16 bits per
    // channel) and the grid (full size); for m_layersKey.
    QImage m_gradientLayer;
    QImage m_vignetteLayer;
    QImage m_gridLayer;
    QString m_layersKey;
};
