/*
 * Supplies the record page with what is particular to attendance punches: the card, the form, its
 * checks and the error dialogs. The chosen employee, type and time live in members, which the
 * form's widgets change and applyForm() copies into the punch; fillForm() goes the other way.
 * Employees are loaded separately from the punches, so a subscription redraws the rows and refills
 * the form's choice when they change. A deletion uses the same form with its choices disabled.
 */
#include "screens/personnel/attendance_log_screen.h"

#include "config/app_icons.h"
#include "util/date_format.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_form_field.h"
#include "widgets/date_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/personnel/attendance_log_card.h"
#include "widgets/personnel/employee_card.h"
#include "widgets/records/record_form_builder.h"
#include "widgets/text_controller.h"
#include "widgets/time_picker_dialog.h"

#include <QComboBox>

namespace {

const QString kMissingTitle = QStringLiteral("Eksik Bilgi");
const QString kTryLater = QStringLiteral("Bir hata oluştu. Daha sonra tekrar deneyin.");
const QString kNoTimeChosen = QStringLiteral("Tarih seçiniz");

// The order here is the order of the choices in the form's type box.
constexpr const char* kTypeCodes[] = {AttendanceLog::kIn, AttendanceLog::kOut,
                                      AttendanceLog::kBreakStart, AttendanceLog::kBreakEnd};

// A free function because it is called while the base class is being constructed, before this
// screen's members exist.
RecordPageTexts punchPageTexts() {
    const QString quote = QStringLiteral("\"");
    return {
        .title = QStringLiteral("Devam Log Yönetimi"),
        .newButton = QStringLiteral("Yeni Devam Logu"),
        .createTitle = QStringLiteral("Yeni Manuel Devam Logu"),
        .deleteTitle = QStringLiteral("Devam Logu Silme Onayı"),
        .deleteWarning = QStringLiteral("Bu devam logunu silmek istediğinizden emin misiniz?"),
        .tutorial =
            {
                {AppIcons::kHelpOutline, QStringLiteral("Genel Bakış"),
                 QStringLiteral("Bu ekranda personelin giriş/çıkış ve mola hareketlerine ait ham "
                                "devam (PDKS) kayıtlarını görüntüler ve manuel düzeltme "
                                "yaparsınız. Sağ üstteki yenile butonu listeyi sunucudan tekrar "
                                "çeker."),
                 std::nullopt},
                {AppIcons::kAdd, QStringLiteral("Yeni Devam Logu"),
                 quote + QStringLiteral("Yeni Devam Logu") + quote +
                     QStringLiteral(" ile bir personel, log tipi (Giriş, Çıkış, Mola Başlangıç, "
                                    "Mola Bitiş), tarih/saat ve isteğe bağlı bir düzeltme notu "
                                    "girerek elle kayıt ekleyebilirsiniz. Bu genellikle "
                                    "turnike/parmak izi cihazının kaydı alamadığı ya da hatalı "
                                    "okuduğu durumlarda kullanılır."),
                 std::nullopt},
                {AppIcons::kDelete, QStringLiteral("Kayıt Silme"),
                 QStringLiteral("Kart üzerindeki silme butonuyla mevcut bir logu "
                                "kaldırabilirsiniz."),
                 std::nullopt},
            },
        .deleteFailedTitle = QStringLiteral("Silme Başarısız"),
        .recordChangedText = QStringLiteral("Kayıt değiştirildi veya zaten silindi."),
        // A save returns to the list without a bar; no record back is told by
        // the page's own dialogs.
        .successMessage = std::nullopt,
        .failureMessage = QStringLiteral("Kayıt yapılamadı."),
        .noRecordMessage = std::nullopt,
    };
}

}  // namespace

AttendanceLogScreen::AttendanceLogScreen(QWidget* parent)
    : AttendanceLogScreen(Registry::global().find<AttendanceLogController>(), parent) {}

// The controller is kept here under its own type for the employee list and its loading. A punch
// starts as kIn, so the type is set even if nobody touches its box.
AttendanceLogScreen::AttendanceLogScreen(AttendanceLogController& controller, QWidget* parent)
    : RecordCrudPage(controller, punchPageTexts(),
                     RecordPageOptions{.messages = RecordMessageStyle::Messages}, parent)
    , m_controller(controller)
    , m_note(formText())
    , m_timeText(formText())
    , m_logType(QString::fromLatin1(AttendanceLog::kIn)) {
    setObjectName(QStringLiteral("attendanceLogScreen"));
    // Cards built before the employees arrive have none to show, and an open form has an
    // incomplete choice; both are redone when the list changes.
    m_controller.employees.subscribe(this, [this] {
        refreshListRows();
        fillEmployeeChoices();
    });
}

QDate AttendanceLogScreen::firstPunchDay() {
    return QDate(2020, 1, 1);
}

QDate AttendanceLogScreen::lastPunchDay() {
    // The leading int64_t makes the whole product 64-bit: a day is 86,400,000,000 microseconds,
    // beyond the range of a 32-bit int.
    constexpr int64_t kDayMicros = int64_t(24) * 3600 * 1000 * 1000;
    // Worked out at each call, so the limit moves with the clock: on 10 March at 15:00 it is 11
    // March.
    return DateField::dayOf(DateTime::now().addMicroseconds(kDayMicros));
}

// Returns a copy of the first match, or nothing for a missing or unknown id. As a missing id has
// already returned, an employee without an id cannot match.
std::optional<Employee> AttendanceLogScreen::employeeOf(const std::optional<QString>& id) const {
    if (!id) {
        return std::nullopt;
    }
    for (const Employee& employee : m_controller.employees.items()) {
        if (employee.id == id) {
            return employee;
        }
    }
    return std::nullopt;
}

QWidget* AttendanceLogScreen::buildCard(const AttendanceLog& punch) {
    // The card's action only opens the punch in Delete mode, where the form asks for confirmation;
    // nothing is deleted from here.
    return new AttendanceLogCard(punch, employeeOf(punch.employeeId), [this](AttendanceLog p) {
        return openRecord(p.id.value_or(QString()), PageMode::Delete);
    });
}

QCoro::Task<> AttendanceLogScreen::loadListExtras() {
    co_await m_controller.loadEmployees();
}

void AttendanceLogScreen::fillEmployeeChoices() {
    // The QPointer turns null when the form's field is destroyed, so employees arriving while no
    // form is open end here.
    if (!m_employeeField) {
        return;
    }
    QComboBox* choices = m_employeeField->comboBox();
    // Clearing, adding and selecting change the current index; the blocker keeps listeners from
    // reacting to a half-filled box.
    const QSignalBlocker quiet(choices);
    choices->clear();
    // Stays -1, which Qt shows as no selection, when nobody is chosen or the chosen one is not in
    // the list. m_employeeId itself is not changed.
    int chosen = -1;
    for (const Employee& employee : m_controller.employees.items()) {
        if (m_employeeId && employee.id == m_employeeId) {
            // Taken before addItem(), so the count is the row about to be added: for the third
            // employee it is 2.
            chosen = choices->count();
        }
        choices->addItem(EmployeeCard::fullName(employee), employee.id.value_or(QString()));
    }
    choices->setCurrentIndex(chosen);
}

// The text is for display only; m_chosenTime is what applyForm() saves.
void AttendanceLogScreen::showChosenTime() {
    m_timeText->setText(m_chosenTime ? dateFormatDetailed().format(*m_chosenTime) : kNoTimeChosen);
}

void AttendanceLogScreen::buildForm(RecordFormBuilder& form) {
    const bool deleting = form.isDeleting();

    // The validator looks at the index, so the -1 left by fillEmployeeChoices() is what brings up
    // the message.
    m_employeeField = new AppDropdownField(QStringLiteral("Personel"), [](int index) {
        return index < 0 ? std::optional<QString>(QStringLiteral("Personel seçiniz"))
                         : std::nullopt;
    });
    m_employeeField->setObjectName(QStringLiteral("employeeChoice"));
    m_employeeField->comboBox()->setEnabled(!deleting);
    fillEmployeeChoices();
    QComboBox* employees = m_employeeField->comboBox();
    // activated comes from the user's choice and not from setCurrentIndex(), so refilling the box
    // cannot overwrite m_employeeId.
    connect(employees, &QComboBox::activated, this,
            [this, employees](int index) { m_employeeId = employees->itemData(index).toString(); });
    form.add(m_employeeField);

    auto* typeField = new AppDropdownField(QStringLiteral("Log Tipi"));
    typeField->setObjectName(QStringLiteral("typeChoice"));
    QComboBox* types = typeField->comboBox();
    // The label is shown and the code is stored as the item's data, so m_logType holds a code
    // whatever the label says.
    for (const char* code : kTypeCodes) {
        types->addItem(AttendanceLogCard::typeLabel(QString::fromLatin1(code)),
                       QString::fromLatin1(code));
    }
    // A code outside kTypeCodes is not found and gives -1: the box shows no selection while
    // m_logType keeps the record's code.
    types->setCurrentIndex(types->findData(m_logType));
    types->setEnabled(!deleting);
    connect(types, &QComboBox::activated, this,
            [this, types](int index) { m_logType = types->itemData(index).toString(); });
    form.add(typeField);

    showChosenTime();
    auto* time =
        new DateField(m_timeText, QStringLiteral("Tarih / Saat"), form.mode() == PageMode::Create);
    time->setObjectName(QStringLiteral("punchDateTime"));
    connect(time, &DateField::pickRequested, this, [this] { pickDateTime(); });
    form.add(time);

    AppFormField* note = form.text(m_note, QStringLiteral("Düzeltme Notu (opsiyonel)"), {}, 2);
    note->setObjectName(QStringLiteral("correctionNoteField"));
}

QCoro::Task<> AttendanceLogScreen::pickDateTime() {
    // Only a new punch may have its time changed; a request from the field in another mode does
    // nothing.
    if (m_controller.pageMode() != PageMode::Create) {
        co_return;
    }
    MountGuard guard(this);
    // Both pickers open on this one moment, the earlier choice or else the present.
    const DateTime start = m_chosenTime.value_or(DateTime::now());
    const std::optional<QDate> day = co_await DatePickerDialog::pick(
        this, DateField::dayOf(start), firstPunchDay(), lastPunchDay());
    if (!guard || !day) {
        co_return;
    }
    // The picker needs local hours because its answer is put together again with DateTime::local()
    // below.
    const DateTime local = start.toLocal();
    const std::optional<QTime> time =
        co_await TimePickerDialog::pick(this, QTime(local.hour(), local.minute()));
    if (!guard || !time) {
        co_return;
    }
    // Written only after both pickers have answered, so cancelling the second discards the new day
    // too. Seconds are not carried over: 14:35:20 confirmed unchanged becomes 14:35.
    m_chosenTime =
        DateTime::local(day->year(), day->month(), day->day(), time->hour(), time->minute());
    showChosenTime();
}

void AttendanceLogScreen::startCreate() {
    RecordCrudPage::startCreate();
    // Set after the base has begun the new record, so this is the time that stands when the form
    // is ready.
    m_chosenTime = DateTime::now();
    showChosenTime();
}

void AttendanceLogScreen::fillForm(const AttendanceLog& punch) {
    // An employee missing from the loaded list counts as no choice, in line with the empty
    // selection of the box.
    m_employeeId = employeeOf(punch.employeeId) ? punch.employeeId : std::nullopt;
    m_chosenTime = punch.attendanceDateTime;
    m_logType = punch.logType.value_or(QString::fromLatin1(AttendanceLog::kIn));
    m_note->setText(punch.correctionNote.value_or(QString()));
    showChosenTime();
}

void AttendanceLogScreen::applyForm(AttendanceLog& punch) {
    punch.employeeId = m_employeeId;
    punch.attendanceDateTime = m_chosenTime;
    punch.logType = m_logType;
    const QString note = m_note->text().trimmed();
    // A blank note is saved as absent instead of as an empty text; "  geç geldi " is saved as "geç
    // geldi".
    punch.correctionNote = note.isEmpty() ? std::nullopt : std::optional<QString>(note);
}

// Clears the members the base does not know, so that one punch's employee, time and type do not
// carry over into the next form.
void AttendanceLogScreen::dropCurrent() {
    RecordCrudPage::dropCurrent();
    m_employeeId.reset();
    m_chosenTime.reset();
    m_logType = QString::fromLatin1(AttendanceLog::kIn);
}

// The mode makes no difference. The checks stop at the first gap, so one dialog appears at a time;
// the type needs none because it has a default.
QCoro::Task<bool> AttendanceLogScreen::readyToSubmit(PageMode) {
    if (!m_employeeId) {
        showErrorDialog(kMissingTitle, QStringLiteral("Lütfen personel seçiniz."));
        co_return false;
    }
    if (!m_chosenTime) {
        showErrorDialog(kMissingTitle, QStringLiteral("Lütfen tarih ve saat seçiniz."));
        co_return false;
    }
    co_return true;
}

// Adds a dialog to the base's sending when no record comes back. The dialog is not awaited, so the
// caller gets the result at once, and it gets it even if the page has closed.
QCoro::Task<std::optional<AttendanceLog>> AttendanceLogScreen::send(PageMode mode,
                                                                    AttendanceLog punch) {
    MountGuard guard(this);
    std::optional<AttendanceLog> result = co_await RecordCrudPage::send(mode, std::move(punch));
    if (!result && guard) {
        showErrorDialog(mode == PageMode::Delete ? QStringLiteral("Silme Başarısız")
                                                 : QStringLiteral("Kayıt Başarısız"),
                        kTryLater);
    }
    co_return result;
}
