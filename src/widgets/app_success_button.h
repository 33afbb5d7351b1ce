#pragma once

#include "widgets/app_button.h"

// The green raised button of confirming actions.
class AppSuccessButton : public AppButton {
    Q_OBJECT

public:
    AppSuccessButton(const QString& label, std::optional<char32_t> icon = std::nullopt,
                     ButtonAction onPressed = {}, QWidget* parent = nullptr);
};
