#include "widgets/app_dropdown_field.h"

#include "config/app_text_styles.h"
#include "widgets/elided_label.h"

#include <QComboBox>
#include <QVBoxLayout>

AppDropdownField::AppDropdownField(const QString& label, Check check, QWidget* parent)
    : QWidget(parent)
    , m_check(std::move(check))
    , m_choices(new QComboBox)
    , m_error(makeFieldErrorLabel()) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(4);
    auto* title = new ElidedLabel(label, AppTextStyles::labelKey(), 1);
    title->setObjectName(QStringLiteral("dropdownLabel"));
    column->addWidget(title);
    m_choices->setObjectName(QStringLiteral("dropdownChoices"));
    column->addWidget(m_choices);
    column->addWidget(m_error);
    connect(m_choices, &QComboBox::currentIndexChanged, this, [this] { revalidateIfShown(); });
}

bool AppDropdownField::validate() {
    showError(m_check ? m_check(m_choices->currentIndex()) : std::nullopt);
    return !m_errorText;
}

void AppDropdownField::clearValidation() {
    showError(std::nullopt);
}

QWidget* AppDropdownField::focusTarget() {
    return m_choices;
}

void AppDropdownField::showError(const std::optional<QString>& message) {
    m_errorText = message;
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value());
}
