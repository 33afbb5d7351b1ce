#pragma once

#include "config/app_colors.h"

#include <QColor>
#include <QWidget>

class ElidedLabel;

// A warning across the full width: a rounded triangle and the message in
// the alert's colour (orange unless given) on a faint fill of it.
class AppAlertBox : public QWidget {
    Q_OBJECT

public:
    explicit AppAlertBox(const QString& message,
                         const QColor& color = QColor::fromRgba(AppColors::kWarning),
                         QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    ElidedLabel* messageLabel() const { return m_message; }

private:
    QColor m_color;
    ElidedLabel* m_message;
};
