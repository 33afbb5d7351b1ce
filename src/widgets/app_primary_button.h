#pragma once

#include "widgets/app_button.h"

// The raised button of a screen's main action. Full width, it stretches
// across the space it is given and is at least 40 high.
class AppPrimaryButton : public AppButton {
    Q_OBJECT

public:
    static constexpr int kFullWidthMinHeight = 40;

    AppPrimaryButton(const QString& label, std::optional<char32_t> icon = std::nullopt,
                     ButtonAction onPressed = {}, bool fullWidth = false,
                     QWidget* parent = nullptr);

    bool isFullWidth() const { return m_fullWidth; }

private:
    bool m_fullWidth;
};
