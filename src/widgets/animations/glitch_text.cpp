/*
 * Runs one 350 ms clock, seven ticks of 50 ms, and rewrites the label from it. The first show
 * starts the clock; onProgress turns its progress into a tick number, and ticks one to six
 * scramble the stored real text afresh. The seventh tick, the clock's completion or an early hide
 * leads to settle, which puts the real text back.
 */
#include "widgets/animations/glitch_text.h"

#include "widgets/apply_text_style.h"

#include <QRandomGenerator>

#include <cmath>

namespace {

// One generator for every instance, seeded once from the system.
QRandomGenerator& sharedRandom() {
    static QRandomGenerator random(QRandomGenerator::system()->generate());
    return random;
}

}  // namespace

const QString& GlitchText::glyphs() {
    static const QString set = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789#@!%");
    return set;
}

QString GlitchText::scrambled(const QString& text, QRandomGenerator& random) {
    const QString& set = glyphs();
    QString result = text;
    for (QChar& c : result) {
        if (c == QLatin1Char(' ')) {
            continue;
        }
        if (random.bounded(2) == 1) {
            c = set.at(random.bounded(int(set.size())));
        }
    }
    return result;
}

GlitchText::GlitchText(const QString& text, const AppTextStyle& style, QWidget* parent)
    : QLabel(text, parent), m_text(text), m_clock(kTickMs * (kScrambledTicks + 1)) {
    setTextFormat(Qt::PlainText);
    applyTextStyle(this, style);
    connect(&m_clock, &AnimationController::valueChanged, this, &GlitchText::onProgress);
    connect(&m_clock, &AnimationController::completed, this, &GlitchText::settle);
}

void GlitchText::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    if (!m_started) {
        m_started = true;
        m_clock.forward();
    }
}

void GlitchText::hideEvent(QHideEvent* event) {
    QLabel::hideEvent(event);
    // m_started stays true, so a title hidden midway shows its real text the next time and does
    // not scramble again.
    if (m_started && !isSettled()) {
        m_clock.stop();
        settle();
    }
}

void GlitchText::onProgress(double t) {
    // The tiny addend keeps a product that rounds to just under a whole number, such as
    // 2.9999999999 for tick 3, from being floored to the tick before.
    const int due = int(std::floor(t * (kScrambledTicks + 1) + 1e-9));
    if (due <= m_ticks) {
        return;
    }
    m_ticks = due;
    if (m_ticks > kScrambledTicks) {
        settle();
    } else if (isVisible()) {
        setText(scrambled(m_text, sharedRandom()));
    }
}

void GlitchText::settle() {
    // A count of 7 makes isSettled true and lets onProgress drop later progress, since its due
    // tick is at most 7.
    m_ticks = kScrambledTicks + 1;
    setText(m_text);
}
