#pragma once

#include "widgets/app_button.h"

// The orange raised button of actions that need care.
class AppWarningButton : public AppButton {
    Q_OBJECT

public:
    AppWarningButton(const QString& label, std::optional<char32_t> icon = std::nullopt,
                     ButtonAction onPressed = {}, QWidget* parent = nullptr);
};
