#pragma once

#include "config/app_text_style.h"

#include <QLabel>

#include <functional>

class ImplicitTween;

// A number that counts up from 0 when shown, over 520 ms on the
// ease-out-quint curve; each frame shows the formatter's text, or the value
// rounded to a whole number.
class AnimatedCountText : public QLabel {
    Q_OBJECT

public:
    using Formatter = std::function<QString(double)>;

    AnimatedCountText(double value, const AppTextStyle& style, Formatter formatter = {},
                      QWidget* parent = nullptr);

    double value() const { return m_value; }
    // Counts from the number shown to `value`.
    void setValue(double value);
    double shownValue() const;
    // The text once counted up to the value.
    QString targetText() const { return textOf(m_value); }

    static QString defaultText(double value);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    QString textOf(double value) const;

    double m_value;
    Formatter m_formatter;
    ImplicitTween* m_tween;
    bool m_started = false;
};
