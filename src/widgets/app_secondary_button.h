#pragma once

#include "widgets/app_button.h"

// The outlined button of secondary actions ("İptal", "Geri").
class AppSecondaryButton : public AppButton {
    Q_OBJECT

public:
    AppSecondaryButton(const QString& label, std::optional<char32_t> icon = std::nullopt,
                       ButtonAction onPressed = {}, QWidget* parent = nullptr);
};
