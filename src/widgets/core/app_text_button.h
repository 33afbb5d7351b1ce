#pragma once

#include <QPushButton>

#include <functional>

// The theme's text button: the label in the readable accent, no frame, a
// faint tint under the mouse, the click sound on a press.
class AppTextButton : public QPushButton {
    Q_OBJECT

public:
    AppTextButton(const QString& label, std::function<void()> onPressed, QWidget* parent = nullptr);
};
