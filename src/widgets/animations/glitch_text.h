#pragma once

#include "config/app_text_style.h"
#include "widgets/animations/animation_controller.h"

#include <QLabel>

class QRandomGenerator;

// A title that scrambles once, then settles: every 50 ms for six ticks each
// character but spaces is kept or, with even odds, replaced by a random one
// of "A-Z0-9#@!%"; the seventh tick shows the real text. The text given at
// creation is the one scrambled; a view whose text changes is made anew.
class GlitchText : public QLabel {
    Q_OBJECT

public:
    static constexpr int kTickMs = 50;
    static constexpr int kScrambledTicks = 6;

    GlitchText(const QString& text, const AppTextStyle& style, QWidget* parent = nullptr);

    QString realText() const { return m_text; }
    int ticks() const { return m_ticks; }
    bool isSettled() const { return m_ticks > kScrambledTicks; }

    // A scrambled copy of `text`.
    static QString scrambled(const QString& text, QRandomGenerator& random);
    static const QString& glyphs();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onProgress(double t);
    void settle();

    QString m_text;
    AnimationController m_clock;
    int m_ticks = 0;
    bool m_started = false;
};
