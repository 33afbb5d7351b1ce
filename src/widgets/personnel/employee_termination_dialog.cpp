/*
 * Builds the termination dialog, lets its day be changed, and hands the result back through a
 * QVariant. The content widget is made before the base class is constructed; the constructor then
 * looks the date field up inside the panel and keeps its text controller. pickDay() writes each
 * pick to both m_chosen and the field's text, and the two must stay in step, because confirming
 * sends m_chosen and does not read the text. ask() opens the dialog and turns its answer into an
 * optional date.
 */
#include "widgets/personnel/employee_termination_dialog.h"

#include "config/app_text_styles.h"
#include "util/mount_guard.h"
#include "widgets/app_danger_button.h"
#include "widgets/app_form_field.h"
#include "widgets/date_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/text_controller.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

QWidget* terminationContent(const Employee& employee) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const QString name =
        employee.firstName.value_or(QString()) + u' ' + employee.lastName.value_or(QString());
    auto* message =
        new ElidedLabel(name + QStringLiteral(" isimli personelin iş akdi sonlandırılacaktır."),
                        AppTextStyles::bodyMd(), 0);
    message->setObjectName(QStringLiteral("terminationText"));
    column->addWidget(message);
    auto* field =
        new DateField(new TextController(QString(), content), QStringLiteral("Çıkış Tarihi"), true);
    field->setObjectName(QStringLiteral("terminationDate"));
    column->addWidget(field);
    return content;
}

}  // namespace

EmployeeTerminationDialog::EmployeeTerminationDialog(const Employee& employee, QWidget* parent)
    : AlertDialog(QStringLiteral("İşten Çıkış İşlemi"), terminationContent(employee), parent)
    , m_chosen(DateTime::now())
    , m_firstDay(firstDay(employee))
    , m_field(panel()->findChild<DateField*>()) {
    setObjectName(QStringLiteral("terminationDialog"));
    m_text = m_field->field()->controller();
    // The returned task is dropped on purpose of the signal's void slot: a QCoro coroutine starts
    // at once and runs on without its task object.
    connect(m_field, &DateField::pickRequested, this, [this] { pickDay(); });
    // Shows the day only; m_chosen keeps its time of day, so confirming without a pick sends the
    // moment the dialog was built, not midnight.
    m_text->setText(DateField::dayText(DateField::dayOf(m_chosen)));
    QPushButton* cancel = textButton(QStringLiteral("İptal"));
    cancel->setObjectName(QStringLiteral("terminationCancel"));
    addAction(cancel);
    auto* confirm = new AppDangerButton(QStringLiteral("Onayla ve Çıkış Yap"), std::nullopt,
                                        [this] { dismiss(QVariant::fromValue(m_chosen)); });
    confirm->setObjectName(QStringLiteral("terminationConfirm"));
    addButton(confirm);
}

QDate EmployeeTerminationDialog::firstDay(const Employee& employee) {
    return employee.employmentDate ? DateField::dayOf(*employee.employmentDate) : QDate(2000, 1, 1);
}

QDate EmployeeTerminationDialog::lastDay() {
    // Calendar days: a year ahead is the same day of the month, whatever the
    // clock changes in between.
    return DateField::dayOf(DateTime::now()).addDays(365);
}

QCoro::Task<> EmployeeTerminationDialog::pickDay() {
    MountGuard guard(this);
    const std::optional<QDate> picked = co_await DatePickerDialog::pick(
        this, DateField::dayOf(DateTime::now()), m_firstDay, lastDay());
    // The dialog may be gone once the picker answers, so the guard is tested before any member is
    // touched. A picker closed without a day leaves the earlier choice as it was.
    if (!guard || !picked) {
        co_return;
    }
    m_chosen = DateField::midnightOf(*picked);
    m_text->setText(DateField::dayText(*picked));
}

QCoro::Task<std::optional<DateTime>> EmployeeTerminationDialog::ask(QWidget* context,
                                                                    Employee employee) {
    const QVariant result =
        co_await DialogHost::open(context, new EmployeeTerminationDialog(employee));
    // Only the confirm button dismisses with a DateTime. Any other way out yields a QVariant of
    // another type, or an invalid one, and counts as cancelled.
    if (result.metaType() != QMetaType::fromType<DateTime>()) {
        co_return std::nullopt;
    }
    co_return result.value<DateTime>();
}
