#pragma once

#include "config/app_text_style.h"

#include <QWidget>

class ThemedLabel;

// The heading of the sign-in card: a glowing vertical accent bar, 10 of
// space, and the title in the large headline style, bold, spaced by 2.
class AccentTitle : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBarWidth = 4;
    static constexpr int kBarHeight = 32;
    static constexpr int kGap = 10;
    static constexpr int kGlowRoom = 8;

    explicit AccentTitle(const QString& title, QWidget* parent = nullptr);

    // The large headline style, bold, letter spacing 2: also the registration
    // card's title.
    static AppTextStyle headlineStyle();

    ThemedLabel* label() const { return m_label; }

private:
    ThemedLabel* m_label;
};
