#pragma once

#include "config/app_text_style.h"
#include "widgets/elided_label.h"

#include <functional>

// A label whose text style is asked for again whenever the theme changes, so
// that its colour follows a switch between dark and light.
class ThemedLabel : public ElidedLabel {
    Q_OBJECT

public:
    using StyleSource = std::function<AppTextStyle()>;

    ThemedLabel(const QString& text, StyleSource style, int maximumLines = 0,
                QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    StyleSource m_style;
};
