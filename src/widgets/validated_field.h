#pragma once

#include <QString>

#include <optional>

class ElidedLabel;
class QWidget;

// A form input that checks itself when the form is submitted: it shows the
// message of a failed check under itself until the next check.
class ValidatedField {
public:
    virtual ~ValidatedField() = default;

    // Runs the check, shows its message (or clears the one shown) and
    // answers whether the input is acceptable.
    virtual bool validate() = 0;
    void clearValidation() { showError(std::nullopt); }
    std::optional<QString> errorText() const { return m_errorText; }
    ElidedLabel* errorLabel() const { return m_errorLabel; }
    // Where the keyboard goes when this is the first input to fix.
    virtual QWidget* focusTarget() = 0;

protected:
    // `errorLabel` is the field's own, from `makeFieldErrorLabel`.
    explicit ValidatedField(ElidedLabel* errorLabel) : m_errorLabel(errorLabel) {}

    // Shows a check's message under the field (none hides it) and answers
    // whether there was none.
    bool showError(const std::optional<QString>& message);
    // After the shown message changed: a field that places its label itself makes room.
    virtual void errorChanged() {}

    // A shown message goes as soon as the value mends it, not at the next submit.
    void revalidateIfShown() {
        if (m_errorText) {
            validate();
        }
    }

private:
    ElidedLabel* m_errorLabel;
    std::optional<QString> m_errorText;
};

// The hidden label a field shows its message in: 12 px, in the danger colour's
// readable tone.
ElidedLabel* makeFieldErrorLabel(QWidget* parent = nullptr);
