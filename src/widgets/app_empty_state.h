#pragma once

#include <QWidget>

class ElidedLabel;

// The placeholder of an empty list, centred: the icon in a softly glowing
// circle above the message. It rises and grows into place when first shown.
class AppEmptyState : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCircle = 108;
    static constexpr int kIconSize = 52;

    AppEmptyState(const QString& message, char32_t icon, QWidget* parent = nullptr);

    ElidedLabel* messageLabel() const { return m_message; }

private:
    ElidedLabel* m_message;
};
