#pragma once

#include "widgets/animations/animation_controller.h"

#include <QColor>
#include <QWidget>

// A warning that breathes: a 32-wide circle in the shade 700 of its colour
// with a white border and a white symbol, glowing in its main shade, growing
// from 0.92 to 1.18 and back (650 ms each way, ease-in-out) while the glow
// goes from 0.35 to 0.85. The message is its tooltip and accessible name.
class PulsingWarningIcon : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHalfCycleMs = 650;
    static constexpr int kCircle = 32;
    static constexpr int kIconSize = 18;
    // Room for the largest scale and the glow.
    static constexpr int kSide = 64;

    struct Palette {
        QColor main;
        QColor shade700;
    };
    static Palette red();
    static Palette orange();

    PulsingWarningIcon(char32_t glyph, Palette palette, const QString& message,
                       QWidget* parent = nullptr);

    char32_t glyph() const { return m_glyph; }
    QString message() const { return toolTip(); }
    const Palette& palette() const { return m_palette; }

    qreal currentScale() const;
    qreal currentGlow() const;
    bool isPulsing() const { return m_pulse.isAnimating(); }

    QSize sizeHint() const override { return QSize(kSide, kSide); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char32_t m_glyph;
    Palette m_palette;
    AnimationController m_pulse;
};
