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
// It follows the mode when the palette changes. A step's picture is painted on
// a worker and shown once made; the one before stays until then.
class DepthBackground : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCycleMs = 28000;

    // The layers that do not move, made again for a new size or mode: page
    // gradient and vignette (small, 16 bits per channel) and the grid (full
    // size).
    struct Layers {
        QString key;
        QImage gradient;
        QImage vignette;
        QImage grid;
    };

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
    // What the picture is made for now: size, pixel ratio, mode and phase.
    QString stateKey() const;
    // Shows the picture for the current state, shared with the background
    // before or made here.
    void takeSharedPicture();
    // Has the current state's picture made on a worker, then shown.
    void stepAside();
    void showPicture(const QPixmap& picture, const QString& key);

    QPointer<QWidget> m_child;
    AnimationController m_controller;
    double m_phase = 0;
    bool m_dark = true;
    QPixmap m_picture;
    QString m_shownKey;  // the state m_picture was made for
    Layers m_layers;
    bool m_stepping = false;  // a picture is being made on a worker
};
