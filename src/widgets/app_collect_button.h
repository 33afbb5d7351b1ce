#pragma once

#include "widgets/app_button.h"

// The teal button that fetches data from elsewhere; its label is always
// "Veri Çek".
class AppCollectButton : public AppButton {
    Q_OBJECT

public:
    explicit AppCollectButton(std::optional<char32_t> icon, ButtonAction onPressed = {},
                              QWidget* parent = nullptr);

    static QString label();
};
