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
    // `field` is the widget that checks itself; its message label is made in it.
    explicit ValidatedField(QWidget* field);

    // Shows a check's message under the field (none hides it), makes room for
    // it and answers whether there was none.
    bool showError(const std::optional<QString>& message);
    // The height the shown message takes under the box, with its gap; 0 when
    // none is shown.
    int errorRoom() const;
    // Puts the shown message under the box whose lower edge is at `boxBottom`,
    // indented as the field's text.
    void placeErrorUnder(int boxBottom) const;
    // Lays out the field's children, the message among them.
    virtual void placeChildren() = 0;
    // After the field made room for a changed message: for looks that follow it.
    virtual void errorChanged() {}

    // A shown message goes as soon as the value mends it, not at the next submit.
    void revalidateIfShown() {
        if (m_errorText) {
            validate();
        }
    }

private:
    // The message's width: the field's, less the text's indent on both sides.
    int errorWidth() const;

    QWidget* m_field;
    ElidedLabel* m_errorLabel;
    std::optional<QString> m_errorText;
};
