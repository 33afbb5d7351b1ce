#pragma once

#include "widgets/animations/animation_controller.h"

#include <QColor>
#include <QWidget>

#include <optional>

// A thin progress bar on the progress track: filled to a share of 0..1, or,
// without one, running (a segment sweeps across while the bar is shown).
class LinearProgressBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSweepMs = 1800;

    explicit LinearProgressBar(int height, QWidget* parent = nullptr);

    // None makes the bar run; a share is clamped to 0..1.
    void setValue(std::optional<double> value);
    std::optional<double> value() const { return m_value; }
    bool isRunning() const { return !m_value.has_value(); }

    // Without a colour of its own the bar takes the theme's accent when painted.
    void setColor(const QColor& color);
    QColor color() const;

    QSize sizeHint() const override { return QSize(120, height()); }
    QSize minimumSizeHint() const override { return QSize(8, height()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The sweep runs only while the bar runs and is shown.
    void syncSweep();

    std::optional<double> m_value;
    std::optional<QColor> m_color;
    AnimationController m_sweep;
};
