/*
 * Shows a form generated from the field list of one rich result type and closes with the edited
 * data as JSON text. The initial JSON is read into m_data, which build() uses to fill one widget
 * per field, noting each input in m_bound. Choices write to m_data as they change, while typed
 * text waits there until save() validates the form and collects it. show() runs the dialog and
 * turns its answer into an optional string.
 */
#include "widgets/cms/rich_result_config_dialog.h"

#include "config/app_text_styles.h"
#include "widgets/app_divider.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_form_field.h"
#include "widgets/app_primary_button.h"
#include "widgets/core/app_text_button.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/transparent_scroll.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using rich_result::Field;

RichResultConfigDialog::RichResultConfigDialog(const QString& typeKey, const QString& initialJson,
                                               QWidget* parent)
    : AdminDialog(rich_result::typeLabel(typeKey) + QStringLiteral(" Detaylarını Yapılandır"),
                  kWidth, false, parent)
    , m_data(rich_result::readInitial(initialJson)) {
    setObjectName(QStringLiteral("richResultConfigDialog"));
    const QList<Field> fields = rich_result::fieldsOf(typeKey);
    // Has to come before the widgets are built, because build() takes their starting texts and
    // choices from m_data.
    rich_result::prepare(m_data, fields);

    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 8, 8, 0);
    column->setSpacing(4);
    // With no fields the dialog shows just this note; saving still works, since there is nothing
    // to validate, and returns the data.
    if (fields.isEmpty()) {
        column->addWidget(new ElidedLabel(QStringLiteral("Bu tip için ek yapılandırma gerekmiyor."),
                                          AppTextStyles::bodyMd(), 0, form));
    }
    for (const Field& field : fields)
        column->addWidget(build(field));
    column->addStretch();
    QScrollArea* scroll = makeTransparentScroll(form);
    // The form's own height is used up to 520: a form of 300 gets 300, one of 900 gets 520 and
    // scrolls.
    scroll->setMinimumHeight(std::min(form->sizeHint().height(), 520));
    content()->addWidget(scroll, 1);

    auto* cancel = new AppTextButton(QStringLiteral("İptal"), [this] { dismiss(); });
    cancel->setObjectName(QStringLiteral("richResultCancel"));
    actions()->addWidget(cancel);
    auto* saveButton = new AppPrimaryButton(QStringLiteral("Kaydet"), std::nullopt, [this] { save(); });
    saveButton->setObjectName(QStringLiteral("richResultSave"));
    actions()->addWidget(saveButton);
}

// Dividers, notes and headings are returned without an entry in m_bound, so validation and saving
// pass them by. Kinds without a case of their own become text inputs.
QWidget* RichResultConfigDialog::build(const Field& field) {
    switch (field.kind) {
    case Field::Kind::Divider: return new AppDivider;
    case Field::Kind::Note: return new ElidedLabel(field.label, AppTextStyles::bodyMd(), 0);
    case Field::Kind::Heading:
        return new ElidedLabel(field.label, AppTextStyles::bodyMd().withWeight(700), 1);
    case Field::Kind::Choice: {
        // The message is copied into the validator, which outlives the field reference; index -1
        // means nothing is chosen.
        auto* dropdown = new AppDropdownField(field.label, [message = field.message](int index) {
            return index < 0 ? std::optional(message) : std::nullopt;
        });
        QComboBox* box = dropdown->comboBox();
        for (const auto& [key, label] : *field.choices)
            box->addItem(label, key);
        // A stored key that is not among the choices is not found, giving -1. That clears the
        // first item the box selected by itself, and save() then refuses until the user picks one.
        box->setCurrentIndex(box->findData(rich_result::initialChoice(m_data, field)));
        // The data follows the choice at once.
        connect(box, &QComboBox::currentIndexChanged, this, [this, field, box](int index) {
            if (index >= 0)
                rich_result::save(m_data, field, box->itemData(index).toString());
        });
        m_bound.append({field, nullptr, dropdown});
        return dropdown;
    }
    default: {
        AppFormFieldOptions options;
        options.hint = field.hint;
        auto* input = new AppFormField(nullptr, field.label, options);
        input->setText(rich_result::textOf(m_data, field));
        m_bound.append({field, input, nullptr});
        return input;
    }
    }
}

// Follows the order of the form. The cast gives both branches of the conditional a common type.
QList<QWidget*> RichResultConfigDialog::inputs() const {
    QList<QWidget*> out;
    for (const Bound& bound : m_bound)
        out.append(bound.text ? static_cast<QWidget*>(bound.text) : bound.choice);
    return out;
}

// Only for entries with a dropdown. Returns the key stored with the item, not the label shown.
QString RichResultConfigDialog::choiceKey(const Bound& bound) const {
    return bound.choice->comboBox()->currentData().toString();
}

void RichResultConfigDialog::save() {
    bool valid = true;
    for (const Bound& bound : m_bound) {
        // validate() stands before valid so that it runs for each dropdown even after one has
        // failed; the other way round, the first failure would skip the rest.
        if (bound.choice)
            valid = bound.choice->validate() && valid;
    }
    if (!valid)
        return;
    // Text reaches m_data only here. Choices are written again, which also covers a preselected
    // one the user never changed.
    for (const Bound& bound : m_bound)
        rich_result::save(m_data, bound.field, bound.text ? bound.text->text() : choiceKey(bound));
    // Runs after the fields are written, since an object may have become empty through this very
    // edit.
    rich_result::dropEmptyOptionalObjects(m_data);
    dismiss(QString::fromStdString(m_data.dump()));
}

QCoro::Task<std::optional<QString>> RichResultConfigDialog::show(QWidget* context, QString typeKey,
                                                                 QString initialJson) {
    auto* dialog = new RichResultConfigDialog(typeKey, initialJson);
    const QVariant answer = co_await DialogHost::open(context, dialog);
    // Only save() closes with a string, so any other answer means the dialog was left without
    // saving.
    if (answer.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return answer.toString();
}
