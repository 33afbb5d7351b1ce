/*
 * Edits one shift or leave record through a working copy, without touching the record itself.
 * initialValues() seeds the copy and the constructor builds the fields from it. Dropdowns, the
 * leave switch and the time pickers write into the copy at once, while the break and description
 * texts are only read in save(). After the dialog closes, applyTo() can write the values onto a
 * record.
 */
#include "widgets/personnel/work_schedule_entry_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "config/app_text_styles.h"
#include "models/personnel/leave_types.h"
#include "util/date_format.h"
#include "util/mount_guard.h"
#include "widgets/app_button.h"
#include "widgets/app_danger_button.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_form.h"
#include "widgets/app_form_field.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_switch.h"
#include "widgets/date_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/elided_label.h"
#include "widgets/personnel/employee_card.h"
#include "widgets/text_controller.h"
#include "widgets/time_picker_dialog.h"

namespace {

// Microseconds: the product is 28,800,000,000 and exceeds a 32-bit int, so the first factor is
// widened before multiplying.
constexpr int64_t kEntryEightHours = int64_t(8) * 3600 * 1000 * 1000;

}  // namespace

WorkScheduleEntryDialog::Values WorkScheduleEntryDialog::initialValues(
    const std::optional<EmployeeWorkSchedule>& record,
    const std::optional<QString>& selectedEmployeeId, const std::optional<DateTime>& start,
    const std::optional<DateTime>& end) {
    Values values;
    values.employeeId = selectedEmployeeId ? selectedEmployeeId
                                           : (record ? record->employeeId : std::nullopt);
    // The record's start wins over the argument, but for the end below the argument wins over the
    // record. A record from 08:00 to 17:00 opened with an end of 18:00 therefore shows 08:00 to
    // 18:00.
    values.start = record && record->startDateTime ? *record->startDateTime
                                                   : start.value_or(DateTime::now());
    // The fallback builds on values.start, which must be set by now. A start at 16:00 gives an end
    // at midnight.
    values.end = end ? *end
                     : (record && record->endDateTime
                            ? *record->endDateTime
                            : values.start.addMicroseconds(kEntryEightHours));
    values.isLeave = record && record->leave();
    values.leaveType = record ? record->leaveType : std::nullopt;
    values.description = record ? record->description.value_or(QString()) : QString();
    // Tests whether a break is present, not its size: a stored 0 shows "0", and only a missing
    // break becomes "60".
    values.breakText = record && record->plannedBreakMinutes
                           ? QString::number(*record->plannedBreakMinutes)
                           : QStringLiteral("60");
    return values;
}

// Expects trimmed text, as both the validator and save() trim first. "45", "-5" and an empty text
// pass; "4.5" and " 45" do not.
bool WorkScheduleEntryDialog::isBreakText(const QString& text) {
    static const QRegularExpression kWhole(QStringLiteral("^-?\\d+$"));
    return text.isEmpty() || kWhole.match(text).hasMatch();
}

// The values parameter is moved into m_values, which is declared first and so initialised before
// the text controllers that read it. The body must use m_values too, never the parameter.
WorkScheduleEntryDialog::WorkScheduleEntryDialog(bool editing, Values values,
                                                 std::vector<Employee> employees, QWidget* parent)
    : AdminDialog(editing ? QStringLiteral("Planı Düzenle") : QStringLiteral("Yeni Plan Ekle"), 480,
                  false, parent)
    , m_values(std::move(values))
    , m_employees(std::move(employees))
    , m_form(new AppForm)
    , m_startText(new TextController(QString(), this))
    , m_endText(new TextController(QString(), this))
    , m_breakText(new TextController(m_values.breakText, this))
    , m_descriptionText(new TextController(m_values.description, this)) {
    setObjectName(QStringLiteral("workScheduleEntryDialog"));
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    m_employee = new AppDropdownField(QStringLiteral("Personel"), [](int index) {
        return index < 0 ? std::optional<QString>(QStringLiteral("Lütfen personel seçiniz"))
                         : std::nullopt;
    });
    m_employee->setObjectName(QStringLiteral("entryEmployee"));
    QComboBox* people = m_employee->comboBox();
    for (const Employee& employee : m_employees) {
        people->addItem(EmployeeCard::fullName(employee), employee.id.value_or(QString()));
    }
    // findData() returns -1 for an employee who is not in the list, so the field opens without a
    // selection and its validator asks for one.
    people->setCurrentIndex(m_values.employeeId ? people->findData(*m_values.employeeId) : -1);
    // activated fires only when the user chooses, so the preselection above does not write back
    // into the values.
    connect(people, &QComboBox::activated, this, [this, people](int index) {
        m_values.employeeId = people->itemData(index).toString();
    });
    column->addWidget(m_employee);

    m_startField = new DateField(m_startText, QStringLiteral("Başlangıç"), true);
    m_startField->setObjectName(QStringLiteral("entryStart"));
    connect(m_startField, &DateField::pickRequested, this, [this] { pickTime(true); });
    column->addWidget(m_startField);
    m_endField = new DateField(m_endText, QStringLiteral("Bitiş"), true);
    m_endField->setObjectName(QStringLiteral("entryEnd"));
    connect(m_endField, &DateField::pickRequested, this, [this] { pickTime(false); });
    column->addWidget(m_endField);
    showTimes();

    auto* leaveRow = new QWidget;
    auto* leaveLine = new QHBoxLayout(leaveRow);
    leaveLine->setContentsMargins(0, 4, 0, 8);
    leaveLine->addWidget(new ElidedLabel(QStringLiteral("İzin Kaydı mı?"), AppTextStyles::bodyMd(), 1),
                         1);
    m_leave = new AppSwitch(m_values.isLeave);
    m_leave->setObjectName(QStringLiteral("entryLeave"));
    // Switching leave off forgets the type, so switching it on again starts without a selection.
    // The reset must come before the refill, which reads the type to build the list.
    connect(m_leave, &AppSwitch::toggled, this, [this](bool on) {
        m_values.isLeave = on;
        if (!on) {
            m_values.leaveType.reset();
        }
        fillLeaveTypes();
        showLeave();
    });
    leaveLine->addWidget(m_leave);
    column->addWidget(leaveRow);

    m_leaveType = new AppDropdownField(QStringLiteral("İzin Tipi"), [](int index) {
        return index < 0 ? std::optional<QString>(QStringLiteral("İzin tipini seçiniz"))
                         : std::nullopt;
    });
    m_leaveType->setObjectName(QStringLiteral("entryLeaveType"));
    QComboBox* types = m_leaveType->comboBox();
    connect(types, &QComboBox::activated, this, [this, types](int index) {
        m_values.leaveType = types->itemData(index).toString();
    });
    fillLeaveTypes();
    column->addWidget(m_leaveType);

    AppFormFieldOptions breakOptions;
    breakOptions.keyboardType = Qt::ImhFormattedNumbersOnly;
    breakOptions.validator = [](const QString& text) {
        return isBreakText(text.trimmed())
                   ? std::nullopt
                   : std::optional<QString>(QStringLiteral("Geçerli bir sayı giriniz"));
    };
    m_break = new AppFormField(m_breakText, QStringLiteral("Planlanan Mola (dk)"), breakOptions);
    m_break->setObjectName(QStringLiteral("entryBreak"));
    column->addWidget(m_break);

    AppFormFieldOptions descriptionOptions;
    descriptionOptions.maxLines = 2;
    m_description =
        new AppFormField(m_descriptionText, QStringLiteral("Açıklama (opsiyonel)"), descriptionOptions);
    m_description->setObjectName(QStringLiteral("entryDescription"));
    column->addWidget(m_description);
    content()->addWidget(m_form);
    // Needs both the leave type and the break field, so it runs only after they have been created.
    showLeave();

    // For a new plan m_delete stays null, and deleteButton() returns null. The stretch sets "Sil"
    // apart from the other two buttons.
    if (editing) {
        m_delete = new AppDangerButton(QStringLiteral("Sil"), std::nullopt,
                                       [this] { dismiss(int(Delete)); });
        m_delete->setObjectName(QStringLiteral("entryDelete"));
        actions()->addWidget(m_delete);
        actions()->addStretch(1);
    }
    auto* cancel =
        new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt, [this] { dismiss(); });
    cancel->setObjectName(QStringLiteral("entryCancel"));
    actions()->addWidget(cancel);
    m_save = new AppPrimaryButton(QStringLiteral("Kaydet"), std::nullopt, [this] { save(); });
    m_save->setObjectName(QStringLiteral("entrySave"));
    actions()->addWidget(m_save);
}

void WorkScheduleEntryDialog::fillLeaveTypes() {
    QComboBox* types = m_leaveType->comboBox();
    // Clearing and refilling moves the combo box's current index; with its signals blocked, no
    // listener sees the states in between.
    const QSignalBlocker quiet(types);
    types->clear();
    QStringList codes = offeredLeaveTypes();
    const QString own = m_values.leaveType.value_or(QString());
    // A code the dialog does not offer stays choosable, so an unchanged save keeps it.
    if (!own.trimmed().isEmpty() && !codes.contains(own)) {
        codes << own;
    }
    for (const QString& code : codes) {
        types->addItem(leaveTypeLabel(code), code);
    }
    // Restores the choice from the values, since clear() dropped it. Without a type the index is
    // -1, which the validator rejects.
    types->setCurrentIndex(m_values.leaveType ? types->findData(*m_values.leaveType) : -1);
}

// Shows either the leave type or the break, never both. A hidden break keeps its text, so it
// returns when the leave switch goes off again.
void WorkScheduleEntryDialog::showLeave() {
    m_leaveType->setVisible(m_values.isLeave);
    m_break->setVisible(!m_values.isLeave);
    relayout();
}

// These texts are for display only: save() does not read them back, and m_values keeps the exact
// times.
void WorkScheduleEntryDialog::showTimes() {
    m_startText->setText(dateFormatDetailed().format(m_values.start.toLocal()));
    m_endText->setText(dateFormatDetailed().format(m_values.end.toLocal()));
}

// The dialog may be destroyed while a picker is open, so the guard is checked after each wait,
// before any member is touched. Nothing is stored until both pickers have answered, so a chosen
// day without a time changes nothing.
QCoro::Task<> WorkScheduleEntryDialog::pickTime(bool start) {
    MountGuard guard(this);
    const DateTime value = (start ? m_values.start : m_values.end).toLocal();
    const QDate initial(value.year(), value.month(), value.day());
    const QDate first(2010, 1, 1);
    const QDate last(2100, 1, 1);
    const std::optional<QDate> day = co_await DatePickerDialog::pick(this, initial, first, last);
    if (!guard || !day) {
        co_return;
    }
    const QTime shown(value.hour(), value.minute());
    const std::optional<QTime> time = co_await TimePickerDialog::pick(this, shown);
    if (!guard || !time) {
        co_return;
    }
    // Only day, hour and minute are passed on, so the seconds of the former value are not carried
    // over.
    const DateTime picked =
        DateTime::local(day->year(), day->month(), day->day(), time->hour(), time->minute());
    (start ? m_values.start : m_values.end) = picked;
    showTimes();
}

void WorkScheduleEntryDialog::save() {
    // The texts are copied before the dialog closes because values() is what the caller can read
    // afterwards. If validation fails, the dialog stays open and the next save copies them again.
    m_values.breakText = m_breakText->text().trimmed();
    m_values.description = m_descriptionText->text();
    if (!m_form->validate()) {
        return;
    }
    dismiss(int(Save));
}

// Overwrites only the fields set here and leaves the rest of the record as it was. A leave clears
// the break and a shift clears the leave type, so the two are never stored together.
void WorkScheduleEntryDialog::applyTo(const Values& values, EmployeeWorkSchedule& record) {
    record.employeeId = values.employeeId;
    record.startDateTime = values.start;
    record.endDateTime = values.end;
    record.isLeave = values.isLeave;
    record.leaveType = values.isLeave ? values.leaveType : std::nullopt;
    // toLongLong() yields 0 for text it cannot parse, so the text should have passed
    // isBreakText(). "45" stores 45, and an empty text stores no break instead of 0.
    record.plannedBreakMinutes = values.isLeave || values.breakText.isEmpty()
                                     ? std::nullopt
                                     : std::optional<int64_t>(values.breakText.toLongLong());
    // An empty description is stored as an empty string, not as a missing value.
    record.description = values.description;
}
