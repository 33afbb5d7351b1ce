/*
 * Puts a time editor into an alert dialog and turns the dialog's result into an optional time. The
 * OK button dismisses with the editor's time; pick recognises that ending by the type of the
 * result.
 */
#include "widgets/time_picker_dialog.h"

#include "widgets/app_primary_button.h"
#include "widgets/dialog_host.h"

#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>

TimePickerDialog::TimePickerDialog(QTime initial, QWidget* parent)
    : AlertDialog(QStringLiteral("Saat Seçin"), new QTimeEdit(initial), parent) {
    setObjectName(QStringLiteral("timePickerDialog"));
    // The editor is created in the call to the base constructor, before m_editor can be set, so it
    // is looked up in the panel afterwards.
    m_editor = panel()->findChild<QTimeEdit*>();
    m_editor->setObjectName(QStringLiteral("timePickerEditor"));
    m_editor->setDisplayFormat(QStringLiteral("HH:mm"));
    m_editor->setWrapping(true);

    QPushButton* cancel = textButton(QStringLiteral("İptal"));
    cancel->setObjectName(QStringLiteral("timePickerCancel"));
    addAction(cancel);
    auto* ok = new AppPrimaryButton(QStringLiteral("Tamam"), std::nullopt,
                                    [this] { dismiss(m_editor->time()); });
    ok->setObjectName(QStringLiteral("timePickerOk"));
    addButton(ok);
}

QCoro::Task<std::optional<QTime>> TimePickerDialog::pick(QWidget* context, QTime initial) {
    const QVariant result = co_await DialogHost::open(context, new TimePickerDialog(initial));
    // The type is tested first because toTime would turn a result of another kind into an invalid
    // QTime instead of none.
    if (result.metaType() != QMetaType::fromType<QTime>()) {
        co_return std::nullopt;
    }
    co_return result.toTime();
}
