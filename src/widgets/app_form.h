#pragma once

#include <QList>
#include <QWidget>

class ValidatedField;

// The container of a form's inputs. Submitting checks every input inside it
// (those not hidden), shows each failed input's message and puts the
// keyboard on the first of them; the form is valid when none failed. Inputs
// join by being placed inside it.
class AppForm : public QWidget {
    Q_OBJECT

public:
    explicit AppForm(QWidget* parent = nullptr);

    bool validate();
    void clearValidation();
    // The inputs that take part, in their order in the form.
    QList<ValidatedField*> fields() const;
};
