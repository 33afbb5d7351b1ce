#pragma once

#include "widgets/validated_field.h"

#include <QWidget>

#include <functional>
#include <optional>

class ElidedLabel;
class QComboBox;

// A labelled drop-down of a form: the label above, the choices, and the
// message of a failed check under it when the form is submitted. The check
// is given the chosen entry's index (-1 for none).
class AppDropdownField : public QWidget, public ValidatedField {
    Q_OBJECT

public:
    using Check = std::function<std::optional<QString>(int index)>;

    explicit AppDropdownField(const QString& label, Check check = {}, QWidget* parent = nullptr);

    QComboBox* comboBox() const { return m_choices; }
    ElidedLabel* errorLabel() const { return m_error; }

    bool validate() override;
    void clearValidation() override;
    std::optional<QString> errorText() const override { return m_errorText; }
    QWidget* focusTarget() override;

private:
    void showError(const std::optional<QString>& message);

    Check m_check;
    QComboBox* m_choices;
    ElidedLabel* m_error;
    std::optional<QString> m_errorText;
};
