#pragma once

#include "widgets/animations/animation_controller.h"

#include <QColor>
#include <QEasingCurve>
#include <QMargins>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

// How a dialog appears: over `durationMs` the barrier and the panel fade in
// on one curve while the panel grows from `fromScale` on another; closing
// plays it backwards.
struct DialogTransition {
    int durationMs = 150;
    qreal fromScale = 1.0;
    QEasingCurve fadeCurve{QEasingCurve::Linear};
    QEasingCurve scaleCurve{QEasingCurve::Linear};
};

// A modal dialog drawn inside its window: a layer over the whole window
// that dims it with the barrier colour and holds the dialog's panel in the
// middle, clear of the window's edges by the insets. The layer takes every
// click; one outside the panel, like the Escape key, closes the dialog when
// the barrier is dismissible. The panel always fits in the window, however
// wide its content would like it. The Tab key stays inside the dialog. Closing
// gives the dialog's result once (`dismissed`); a dialog destroyed before it
// was closed gives none and emits only `destroyed`. Shown through `DialogHost`.
class OverlayDialog : public QWidget {
    Q_OBJECT

public:
    static constexpr QRgb kDefaultBarrier = 0x8A000000;

    explicit OverlayDialog(QWidget* parent = nullptr);
    ~OverlayDialog() override;

    // Takes ownership of `panel`.
    void setPanel(QWidget* panel);
    QWidget* panel() const { return m_panel; }

    void setInsets(const QMargins& insets);
    QMargins insets() const { return m_insets; }
    void setMaximumPanelSize(const QSize& size);
    // The width the panel takes for a window of `windowWidth` (still no wider
    // than the maximum and the window less the insets allow); without a rule
    // the panel takes the width it asks for.
    void setPanelWidthRule(std::function<int(int windowWidth)> rule);

    void setBarrierColor(const QColor& color);
    QColor barrierColor() const { return m_barrierColor; }
    void setBarrierDismissible(bool dismissible) { m_dismissible = dismissible; }
    bool isBarrierDismissible() const { return m_dismissible; }
    // What assistive technology reads for the barrier.
    void setBarrierLabel(const QString& label);

    void setTransition(const DialogTransition& transition);
    const DialogTransition& transition() const { return m_transition; }
    // 0 hidden, 1 fully shown.
    double transitionValue() const { return m_controller.value(); }

    // Closes the dialog with `result`; later calls do nothing.
    void dismiss(const QVariant& result = {});
    bool isDismissed() const { return m_dismissed; }

    // Where the panel sits in a layer of this size.
    QRect panelGeometry(const QSize& layer) const;
    // Lays the panel out again after its content changed size.
    void relayout();

Q_SIGNALS:
    void dismissed(const QVariant& result);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyTransition();
    void finishClosing();

    QPointer<QWidget> m_panel;
    QMargins m_insets{40, 24, 40, 24};
    QSize m_maximumPanel{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    std::function<int(int)> m_panelWidthRule;
    QColor m_barrierColor = QColor::fromRgba(kDefaultBarrier);
    bool m_dismissible = true;
    bool m_dismissed = false;
    bool m_entered = false;
    DialogTransition m_transition;
    AnimationController m_controller;
};
