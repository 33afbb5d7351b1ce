/*
 * Finds the inputs by searching the widget tree on each call, so there is no list to keep in step
 * when inputs come, go or hide.
 */
#include "widgets/app_form.h"

#include "widgets/validated_field.h"

AppForm::AppForm(QWidget* parent) : QWidget(parent) {}

QList<ValidatedField*> AppForm::fields() const {
    QList<ValidatedField*> result;
    for (QWidget* child : findChildren<QWidget*>()) {
        // Visibility is relative to the form, so inputs count even before the form is shown.
        if (auto* field = dynamic_cast<ValidatedField*>(child); field && child->isVisibleTo(this)) {
            result.append(field);
        }
    }
    return result;
}

bool AppForm::validate() {
    ValidatedField* firstFailed = nullptr;
    for (ValidatedField* field : fields()) {
        // The field is validated first in the condition; swapped, checking would stop after the
        // first failure.
        if (!field->validate() && !firstFailed) {
            firstFailed = field;
        }
    }
    if (firstFailed) {
        if (QWidget* target = firstFailed->focusTarget()) {
            target->setFocus(Qt::OtherFocusReason);
        }
    }
    return firstFailed == nullptr;
}

void AppForm::clearValidation() {
    for (ValidatedField* field : fields()) {
        field->clearValidation();
    }
}
