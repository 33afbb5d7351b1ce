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
    virtual void clearValidation() = 0;
    virtual std::optional<QString> errorText() const = 0;
    // Where the keyboard goes when this is the first input to fix.
    virtual QWidget* focusTarget() = 0;

protected:
    // A shown message goes as soon as the value mends it, not at the next submit.
    void revalidateIfShown() {
        if (errorText()) {
            validate();
        }
    }
};

// The hidden label a field shows its message in: 12 px, in the danger colour's
// readable tone.
ElidedLabel* makeFieldErrorLabel(QWidget* parent = nullptr);
