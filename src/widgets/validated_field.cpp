#include "widgets/validated_field.h"

#include "config/app_colors.h"
#include "config/app_text_style.h"
#include "config/app_tokens.h"
#include "widgets/core/themed_label.h"

ElidedLabel* makeFieldErrorLabel(QWidget* parent) {
    auto* label = new ThemedLabel(
        QString(),
        [] {
            return AppTextStyle{appFont(12), AppTokens::readable(QColor::fromRgba(AppColors::kDanger)),
                                std::nullopt};
        },
        0, parent);
    label->setObjectName(QStringLiteral("fieldError"));
    label->hide();
    return label;
}

bool ValidatedField::showError(const std::optional<QString>& message) {
    m_errorText = message;
    m_errorLabel->setText(message.value_or(QString()));
    m_errorLabel->setVisible(message.has_value());
    errorChanged();
    return !message;
}
