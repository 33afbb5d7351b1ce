/*
 * Keeps two numbers apart: m_value is the target, the tween's value is what the label shows. Each
 * change of the tween calls render(), which formats it. The first show starts the count, and later
 * calls of setValue() only give the tween a new target.
 */
#include "widgets/animations/animated_count_text.h"

#include "config/app_curves.h"
#include "widgets/animations/implicit_tween.h"
#include "widgets/apply_text_style.h"

#include <cmath>

namespace {
constexpr int kCountMs = 520;
}

AnimatedCountText::AnimatedCountText(double value, const AppTextStyle& style, Formatter formatter,
                                     QWidget* parent)
    : QLabel(parent)
    , m_value(value)
    , m_formatter(std::move(formatter))
    , m_tween(new ImplicitTween(0, kCountMs, this)) {
    setTextFormat(Qt::PlainText);
    applyTextStyle(this, style);
    connect(m_tween, &ImplicitTween::valueChanged, this, &AnimatedCountText::render);
    // Gives the label its text for 0 before the tween has sent anything.
    render();
}

QString AnimatedCountText::defaultText(double value) {
    return QString::number(static_cast<qlonglong>(std::llround(value)));
}

double AnimatedCountText::shownValue() const {
    return m_tween->value();
}

void AnimatedCountText::setValue(double value) {
    m_value = value;
    // Before the first show only the target is stored, so the count still begins at 0 once the
    // label appears.
    if (m_started) {
        m_tween->animateTo(value, AppCurves::easeOutQuint());
    }
}

void AnimatedCountText::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    // Hiding the label and showing it again does not repeat the count.
    if (!m_started) {
        m_started = true;
        m_tween->animateTo(m_value, AppCurves::easeOutQuint());
    }
}

QString AnimatedCountText::textOf(double value) const {
    return m_formatter ? m_formatter(value) : defaultText(value);
}

void AnimatedCountText::render() {
    setText(textOf(m_tween->value()));
}
