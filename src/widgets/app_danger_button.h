#pragma once

#include "widgets/app_button.h"

// The red raised button of destructive actions.
class AppDangerButton : public AppButton {
    Q_OBJECT

public:
    AppDangerButton(const QString& label, std::optional<char32_t> icon = std::nullopt,
                    ButtonAction onPressed = {}, QWidget* parent = nullptr);
};
