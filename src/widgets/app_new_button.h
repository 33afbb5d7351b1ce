#pragma once

#include "widgets/button_action.h"

#include <QWidget>

class AppButton;

// The first entry of a record list: a full-width raised button with a plus
// icon and a large label, 8 clear of everything around it.
class AppNewButton : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMargin = 8;
    static constexpr int kMinHeight = 40;

    explicit AppNewButton(ButtonAction onPressed, const QString& label, QWidget* parent = nullptr);

    AppButton* button() const { return m_button; }

private:
    AppButton* m_button;
};
