/*
 * Shows employees as cards and in a form, and runs the actions beside the form: termination, AI
 * re-analysis and the mobile account link. fillForm copies a record into the text controllers,
 * buildForm lays fields over those same controllers, and applyForm copies them back into the
 * record that send passes on. The hire day and the linked account are kept as members next to the
 * controllers, so fillForm, applyForm and dropCurrent have to treat both kinds of state alike. The
 * termination, hire day and account coroutines take a MountGuard before they wait and test it
 * before they touch the page again.
 */
#include "screens/personnel/employee_crud_page.h"

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "services/core/session_corporations.h"
#include "services/personnel/employee_authz.h"
#include "util/mount_guard.h"
#include "widgets/ai_reanalysis.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "util/tax_number_validators.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/ai_info_panel.h"
#include "widgets/app_divider.h"
#include "widgets/app_form_field.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/date_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/elided_label.h"
#include "widgets/personnel/device_role_assignment_widget.h"
#include "widgets/personnel/employee_card.h"
#include "widgets/personnel/employee_termination_dialog.h"
#include "widgets/records/record_form_builder.h"
#include "widgets/snack_bars.h"
#include "widgets/text_controller.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Shared by the validators of the first and the last name, the two fields that may not be blank.
const QString kRequired = QStringLiteral("Zorunlu alan");

RecordPageTexts employeePageTexts() {
    const QString quote = QStringLiteral("\"");
    return {
        .title = QStringLiteral("Personel Yönetimi"),
        .newButton = QStringLiteral("Yeni Personel Ekle"),
        .createTitle = QStringLiteral("Yeni Personel"),
        .updateTitle = QStringLiteral("Personel Güncelle"),
        .deleteTitle = QStringLiteral("Personeli Sil"),
        .deleteWarning = QStringLiteral(
            "Bu personeli silmek istediğinize emin misiniz? Bu işlem geri alınamaz."),
        .tutorial =
            {
                {AppIcons::kPersonAdd, QStringLiteral("Yeni Personel"),
                 QStringLiteral("Bu ekranda işletmenizin personel kayıtlarını yönetirsiniz. ") +
                     quote + QStringLiteral("Yeni Personel Ekle") + quote +
                     QStringLiteral(" ile ad, soyad, T.C. kimlik no, PDKS cihaz ID ve işe giriş "
                                    "tarihi girerek yeni personel oluşturabilirsiniz; PDKS ID, "
                                    "personelin devam takip cihazındaki numarasıyla "
                                    "eşleşmelidir."),
                 std::nullopt},
                {AppIcons::kEdit, QStringLiteral("Düzenleme / Silme"),
                 QStringLiteral("Kart üzerindeki düzenle simgesiyle bilgileri "
                                "güncelleyebilir, sil simgesiyle kaydı kaldırabilirsiniz."),
                 std::nullopt},
                {AppIcons::glyph(u"person_remove").value_or(0), QStringLiteral("İşten Çıkış"),
                 quote + QStringLiteral("İşten Çıkış") + quote +
                     QStringLiteral(" seçeneğiyle bir çıkış tarihi belirterek personelin iş "
                                    "akdini sonlandırabilirsiniz."),
                 std::nullopt},
                {AppIcons::kSmartToy, QStringLiteral("AI Bağlamı"),
                 QStringLiteral("AI Bağlamı alanına personelle ilgili notlar girerek yapay "
                                "zekanın devam/performans değerlendirmesinde kullanacağı "
                                "açıklamayı özelleştirebilirsiniz; açıklamayı değiştirdiğinizde "
                                "bir sonraki analiz döngüsünde yeniden değerlendirilir."),
                 std::nullopt},
                {AppIcons::glyph(u"devices").value_or(0), QStringLiteral("Cihaz / Rol Ataması"),
                 QStringLiteral("Güncelleme formunda ayrıca personelin hangi cihaz/rollere "
                                "atandığını gösteren ve düzenlemenizi sağlayan bir bölüm "
                                "bulunur."),
                 std::nullopt},
            },
        // A save returns to the list without a bar, a delete with one; an
        // offline delete of an uncached employee gives nothing back and stays
        // without a word.
        .successMessage = std::nullopt,
        .deleteSuccessMessage = QStringLiteral("İşlem başarılı."),
        .failureMessage = QStringLiteral("Personel kaydedilemedi."),
        .noRecordMessage = std::nullopt,
    };
}

// Gives nullopt both when no session is registered and when the session has no business selected;
// the rights checks get the same value in either case.
std::optional<QString> employeeBusinessId() {
    const auto* session = Registry::global().tryFind<SessionContext>();
    return session ? session->selectedBusinessId() : std::nullopt;
}

// One check of a re-analysis: the employee as the service has it now.
QCoro::Task<std::optional<Employee>> fetchAnalysed(EmployeeController* controller, QString id) {
    // The id is a by-value parameter, so it lives in the coroutine's frame and does not depend on
    // the lambda that started the check.
    std::optional<Employee> employee = co_await controller->getById(std::move(id));
    co_return employee;
}

}  // namespace

EmployeeCrudPage::EmployeeCrudPage(QWidget* parent)
    : EmployeeCrudPage(Registry::global().find<EmployeeController>(),
                       Registry::global().find<SessionCorporations>(), parent) {}

// The re-analysis callback captures this but is only stored here; it reaches requeueAi when the
// form's analysis asks for it.
EmployeeCrudPage::EmployeeCrudPage(EmployeeController& controller, SessionCorporations& session,
                                   QWidget* parent)
    : RecordCrudPage(controller, employeePageTexts(),
                     RecordPageOptions{.messages = RecordMessageStyle::Messages}, parent)
    , m_controller(controller)
    , m_session(session)
    , m_firstName(formText())
    , m_lastName(formText())
    , m_identityNumber(formText())
    , m_pdksId(formText())
    , m_hireDate(formText())
    , m_aiContext(formText())
    , m_mobileUser(formText())
    , m_formAnalysis([this](QString id) { requeueAi(std::move(id)); }) {
    setObjectName(QStringLiteral("employeeCrudPage"));
}

// The selected business is looked up on each call and nothing is cached, so cards and forms built
// after a change of business follow the new rights, while those already built keep the old ones.
bool EmployeeCrudPage::canEdit() const {
    return EmployeeAuthz::canEdit(employeeBusinessId());
}

bool EmployeeCrudPage::canManage() const {
    return EmployeeAuthz::canManage(employeeBusinessId());
}

bool EmployeeCrudPage::offersCreate() const {
    return canEdit();
}

// A linear search through the session's corporations. The test of id comes first so that a missing
// id matches nothing; a corporation that is not in the list gives nullopt as well.
std::optional<QString> EmployeeCrudPage::corporationName(const std::optional<QString>& id) const {
    for (const Corporation& corporation : m_session.observedCorporations().items()) {
        if (id && corporation.id == id) {
            return corporation.name;
        }
    }
    return std::nullopt;
}

std::optional<QString> EmployeeCrudPage::businessName(const std::optional<QString>& id) const {
    return id ? m_session.businessName(*id) : std::nullopt;
}

// A right the user lacks leaves its actions unset in the struct: editing and re-analysis need
// canEdit, removal and termination need canManage. The two are tested apart, so a user with one
// right gets just its pair. The handlers receive the employee from the card, and a missing id is
// passed on as an empty string.
QWidget* EmployeeCrudPage::buildCard(const Employee& employee) {
    EmployeeCardActions actions;
    if (canEdit()) {
        actions.edit = [this](Employee e) {
            return openRecord(e.id.value_or(QString()), PageMode::Update);
        };
        // The task is dropped, not returned as in the edit action. A QCoro task goes on running
        // without its handle, so the card does not wait for the whole series of checks.
        actions.reanalyze = [this](Employee e) { requeueAi(e.id.value_or(QString())); };
    }
    if (canManage()) {
        actions.remove = [this](Employee e) {
            return openRecord(e.id.value_or(QString()), PageMode::Delete);
        };
        actions.terminate = [this](Employee e) { return terminate(std::move(e)); };
    }
    return new EmployeeCard(employee, corporationName(employee.corporationId),
                            businessName(employee.businessId), actions);
}

// Takes the employee by value because the card that supplied it may be rebuilt while the dialog is
// open.
QCoro::Task<> EmployeeCrudPage::terminate(Employee employee) {
    MountGuard guard(this);
    const std::optional<DateTime> day = co_await EmployeeTerminationDialog::ask(this, employee);
    // The guard is tested first, since the page may have been destroyed under the dialog. No day
    // means the user backed out, and without an id there is nothing to send.
    if (!guard || !day || !employee.id) {
        co_return;
    }
    // The card's button is free again once the dialog has closed.
    runTermination(*employee.id, *day);
}

// Runs apart from terminate(), which starts it without waiting. It therefore has to report its own
// errors, as no caller is left to catch them.
QCoro::Task<> EmployeeCrudPage::runTermination(QString id, DateTime day) {
    MountGuard guard(this);
    bool terminated = false;
    try {
        terminated = co_await m_controller.terminateEmployee(std::move(id), day);
    } catch (...) {
        // The error bar needs a living page as its parent, so a failure that arrives after the
        // page has gone is dropped.
        if (guard) {
            showApiError(this, std::current_exception());
        }
        co_return;
    }
    // A false result without an exception ends here in silence, with neither a message nor a
    // reload.
    if (!guard || !terminated) {
        co_return;
    }
    showCustomSnackBar(this, QStringLiteral("Personel çıkış işlemi yapıldı."));
    // The reload fetches the list again, because the card on screen still shows the employee as
    // before the termination.
    co_await reload();
}

// Hands three steps to requeueAndWait: start the analysis, fetch the employee as the service has
// it, and take in the result. An empty id, which is what the card passes for a record without one,
// ends the call before any request.
QCoro::Task<> EmployeeCrudPage::requeueAi(QString id) {
    if (id.isEmpty()) {
        co_return;
    }
    // The two request lambdas hold the controller and their own copy of the id, not the page; only
    // the callback for the result uses this.
    EmployeeController* controller = &m_controller;
    QCoro::Task<> reanalysis = AiReanalysis::requeueAndWait<Employee>(
        this, [controller, id] { return controller->reanalyze(id); },
        [controller, id] { return fetchAnalysed(controller, id); },
        [this](const Employee& analysed) { applyAnalysis(analysed); });
    co_await std::move(reanalysis);
}

// The mode and the open record are read when the analysis arrives, not when it was asked for. The
// user may have opened another record or gone back to the list in the meantime.
void EmployeeCrudPage::applyAnalysis(const Employee& analysed) {
    m_formAnalysis.arrived(m_controller.records, m_controller.pageMode(), current(), analysed);
}

// Rows appear in the order of the calls here. The three modes share the fields up to the hire
// date; the AI panel, the mobile account and the device roles depend on the mode, the rights and
// the record. The PDKS ID has no validator: applyForm stores text that is not a number as no ID.
void EmployeeCrudPage::buildForm(RecordFormBuilder& form) {
    const PageMode mode = form.mode();
    form.text(m_firstName, QStringLiteral("Ad"), notBlank(kRequired));
    form.text(m_lastName, QStringLiteral("Soyad"), notBlank(kRequired));
    form.text(m_identityNumber, QStringLiteral("T.C. Kimlik No"),
              [](const QString& text) { return tcknValidator(text); });
    AppFormField* pdks = form.text(m_pdksId, QStringLiteral("PDKS Cihaz ID (Sayısal)"));
    // The hint only asks on-screen keyboards for digits; a hardware keyboard can still enter
    // letters, which is why applyForm checks the conversion.
    if (QLineEdit* line = pdks->lineEdit()) {
        line->setInputMethodHints(Qt::ImhDigitsOnly);
    }
    // The field displays m_hireDate, but the value that gets saved is m_hireDay. The last argument
    // turns false on the delete form, where the date is only shown.
    auto* hireDate =
        new DateField(m_hireDate, QStringLiteral("İşe Giriş Tarihi"), !form.isDeleting());
    hireDate->setObjectName(QStringLiteral("hireDate"));
    connect(hireDate, &DateField::pickRequested, this, [this] { pickHireDay(); });
    form.add(hireDate);

    const Employee shown = current().value_or(Employee());
    // Creating forces the id to nullopt whatever record is current, so the sections below that
    // need a stored employee cannot open for a new one.
    const std::optional<QString> id = mode == PageMode::Create ? std::nullopt : shown.id;
    const AiInfoPanelOptions ai = m_formAnalysis.options(mode, shown);
    AiInfoPanel* panel = nullptr;
    // Creating and updating always get the panel, as it holds the context field. The delete form
    // gets it only if there is a comment or a description to show.
    if (!form.isDeleting() || AiInfoPanel::isPresent(ai.aiComment) ||
        AiInfoPanel::isPresent(ai.aiDescription)) {
        panel = form.aiPanel(m_aiContext, ai);
    }
    // Set even when null, so that m_formAnalysis does not go on pointing at the panel of an
    // earlier form.
    m_formAnalysis.setPanel(panel);

    // Cleared before the section is perhaps built again. In a form without the section it stays
    // null, and showMobileAccount() then does nothing.
    m_mobileAccount = nullptr;
    // Both sections send requests for a stored employee, so they need the update mode and an id.
    // The account section asks for canManage on top; the device roles are shown without that
    // check.
    if (mode == PageMode::Update && id) {
        if (canManage()) {
            form.add(new AppDivider);
            form.add(buildMobileAccount(*id));
        }
        // The employee's terminal roles.
        auto* deviceRoles = new QWidget;
        deviceRoles->setObjectName(QStringLiteral("deviceRoleSlot"));
        new QVBoxLayout(deviceRoles);
        deviceRoles->layout()->setContentsMargins(0, 0, 0, 0);
        form.add(new AppDivider);
        deviceRoles->layout()->addWidget(new DeviceRoleAssignmentWidget(*id));
        form.add(deviceRoles);
    }
}

// Splits the section into a fixed heading and an inner layout. Linking and unlinking refill the
// inner layout alone, so the rest of the form, with whatever has been typed into it, stays
// untouched.
QWidget* EmployeeCrudPage::buildMobileAccount(const QString&) {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("mobileAccountSection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new ElidedLabel(QStringLiteral("Mobil Hesap (QR ile Giriş/Çıkış)"),
                                      AppTextStyles::sectionHeading(), 1));
    auto* body = new QVBoxLayout;
    body->setSpacing(8);
    column->addLayout(body);
    // Must be set before showMobileAccount(), which fills whatever layout this pointer names.
    m_mobileAccount = body;
    showMobileAccount();
    return section;
}

// Redraws the section from m_linkedAccount: a text and an unlink button when an account is linked,
// otherwise a user name field and a link button. Callers change m_linkedAccount first and then
// call this. The pointer is a QPointer, so it reads null once the form that owned the layout has
// been destroyed.
void EmployeeCrudPage::showMobileAccount() {
    if (!m_mobileAccount) {
        return;
    }
    clearLayout(m_mobileAccount.data());
    if (m_linkedAccount) {
        auto* text = new ElidedLabel(
            QStringLiteral("Bu personel bir mobil kullanıcı hesabına bağlı. Personel, yetkilinin "
                           "ekranındaki QR kodunu kendi hesabıyla okutarak giriş/çıkış "
                           "yapabilir."),
            AppTextStyles::bodyMd(), 0);
        text->setObjectName(QStringLiteral("mobileAccountText"));
        m_mobileAccount->addWidget(text);
        auto* unlink = new AppSecondaryButton(QStringLiteral("Bağlantıyı Kaldır"),
                                              AppIcons::glyph(u"link_off"),
                                              [this] { return unlinkMobileAccount(); });
        unlink->setObjectName(QStringLiteral("unlinkAccountButton"));
        m_mobileAccount->addWidget(unlink, 0, Qt::AlignLeft);
        return;
    }
    auto* text = new ElidedLabel(
        QStringLiteral("Personelin uygulamada kullandığı kullanıcı adını yazarak hesabını bu "
                       "personele bağlayın. Hesap, bu kuruma ait ve etkin olmalıdır."),
        AppTextStyles::bodyMd(), 0);
    text->setObjectName(QStringLiteral("mobileAccountText"));
    m_mobileAccount->addWidget(text);
    auto* rowWidget = new QWidget;
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* user = new AppFormField(m_mobileUser, QStringLiteral("Mobil kullanıcı adı"));
    user->setObjectName(QStringLiteral("mobileUserField"));
    row->addWidget(user, 1);
    auto* link = new AppPrimaryButton(QStringLiteral("Bağla"), AppIcons::glyph(u"link"),
                                      [this] { return linkMobileAccount(); });
    link->setObjectName(QStringLiteral("linkAccountButton"));
    row->addWidget(link, 0, Qt::AlignTop);
    if (QLineEdit* line = user->lineEdit()) {
        // Enter does the same as the button. The task is dropped here, while the button's handler
        // returns its task to the button.
        connect(line, &QLineEdit::returnPressed, this, [this] { linkMobileAccount(); });
    }
    m_mobileAccount->addWidget(rowWidget);
}

// Links at once, without waiting for the form to be saved. The record's id and the trimmed name
// are copied before the request; with either missing, for example a name of blanks only, nothing
// is sent.
QCoro::Task<> EmployeeCrudPage::linkMobileAccount() {
    const std::optional<QString> id = current() ? current()->id : std::nullopt;
    const QString username = m_mobileUser->text().trimmed();
    if (!id || username.isEmpty()) {
        co_return;
    }
    MountGuard guard(this);
    Json linked;
    try {
        linked = co_await m_controller.linkKeycloakUser(*id, username);
    } catch (...) {
        if (guard) {
            showApiError(this, std::current_exception(), QStringLiteral("Hesap bağlanamadı."));
        }
        co_return;
    }
    if (!guard) {
        co_return;
    }
    // Reads a string from the answer without throwing: an answer that is no object, a missing key
    // and a value of another type all give nullopt.
    const auto text = [&linked](const char* key) {
        return linked.is_object() && linked.contains(key) && linked[key].is_string()
                   ? std::optional<QString>(QString::fromStdString(linked[key].get<std::string>()))
                   : std::nullopt;
    };
    // applyForm writes this member into the record, so a later save of the open form carries the
    // new link and not the one the record was loaded with.
    m_linkedAccount = text("keycloakUserId");
    m_mobileUser->clear();
    showMobileAccount();
    showSnackBar(this, text("username").value_or(QString()) +
                           QStringLiteral(" hesabı bu personele bağlandı."));
}

QCoro::Task<> EmployeeCrudPage::unlinkMobileAccount() {
    const std::optional<QString> id = current() ? current()->id : std::nullopt;
    if (!id) {
        co_return;
    }
    MountGuard guard(this);
    try {
        co_await m_controller.unlinkKeycloakUser(*id);
    } catch (...) {
        if (guard) {
            showApiError(this, std::current_exception(), QStringLiteral("Bağlantı kaldırılamadı."));
        }
        co_return;
    }
    if (!guard) {
        co_return;
    }
    // Reset only after the service has agreed. On a failure the member and the section keep
    // showing the account as linked.
    m_linkedAccount.reset();
    showMobileAccount();
    showSnackBar(this, QStringLiteral("Mobil hesap bağlantısı kaldırıldı."));
}

QCoro::Task<> EmployeeCrudPage::pickHireDay() {
    MountGuard guard(this);
    const QDate today = DateField::dayOf(DateTime::now());
    // Opens on the chosen day, or on today when there is none. The span ends 365 days after today,
    // so a start date in the near future can be entered.
    const std::optional<QDate> picked = co_await DatePickerDialog::pick(
        this, m_hireDay.value_or(today), QDate(2000, 1, 1), today.addDays(365));
    if (!guard || !picked) {
        co_return;
    }
    // The day and its text change together; changing one alone would show a date other than the
    // one saved.
    m_hireDay = *picked;
    m_hireDate->setText(DateField::dayText(*picked));
}

// Overwrites every controller, with empty text for missing values, so that nothing of the record
// shown before remains. The user name typed for linking is cleared too, or it could be linked to
// the wrong employee.
void EmployeeCrudPage::fillForm(const Employee& employee) {
    m_firstName->setText(employee.firstName.value_or(QString()));
    m_lastName->setText(employee.lastName.value_or(QString()));
    m_identityNumber->setText(employee.identityNumber.value_or(QString()));
    m_aiContext->setText(employee.aiDescription.value_or(QString()));
    // A missing ID becomes empty text, while an ID of 0 is shown as 0; applyForm turns both back
    // into what they were.
    m_pdksId->setText(employee.pdksId ? QString::number(*employee.pdksId) : QString());
    // Only the calendar day is kept. Since applyForm writes midnight of that day, a time of day in
    // the stored date does not survive a save.
    m_hireDay = employee.employmentDate
                    ? std::optional<QDate>(DateField::dayOf(*employee.employmentDate))
                    : std::nullopt;
    m_hireDate->setText(m_hireDay ? DateField::dayText(*m_hireDay) : QString());
    m_linkedAccount = employee.keycloakUserId;
    m_formAnalysis.reset();
    m_mobileUser->clear();
}

void EmployeeCrudPage::applyForm(Employee& employee) {
    employee.firstName = m_firstName->text();
    employee.lastName = m_lastName->text();
    employee.identityNumber = m_identityNumber->text();
    bool whole = false;
    // The conversion takes the whole text or fails: 1042 is stored as 1042, while 12a, empty text
    // and a number too large for 64 bits all store no ID.
    const qlonglong pdks = m_pdksId->text().toLongLong(&whole);
    employee.pdksId = whole ? std::optional<int64_t>(pdks) : std::nullopt;
    employee.employmentDate =
        m_hireDay ? std::optional<DateTime>(DateField::midnightOf(*m_hireDay)) : std::nullopt;
    // The corporation and the business come from the session and replace those in the record, on
    // updates as well as on new records. Without a session both become null.
    const auto* session = Registry::global().tryFind<SessionContext>();
    employee.corporationId = session ? session->selectedCorporationId() : std::nullopt;
    employee.businessId = session ? session->selectedBusinessId() : std::nullopt;
    employee.keycloakUserId = m_linkedAccount;
    // Runs before the context is written, so for aiDescription and aiProcessed the assignments
    // below have the last word.
    m_formAnalysis.applyTo(employee);
    // A context of blanks only is stored as null, not as an empty string.
    const QString context = m_aiContext->text().trimmed();
    employee.aiDescription = context.isEmpty() ? std::nullopt : std::optional<QString>(context);
    if (employee.aiDescription) {
        // A new context asks the server's analysis to take the employee up again.
        employee.aiProcessed = false;
    }
}

// The base class knows nothing of these three members. Left alone, the old hire day and account
// link would reach the next record through applyForm wherever fillForm had not replaced them.
void EmployeeCrudPage::dropCurrent() {
    RecordCrudPage::dropCurrent();
    m_hireDay.reset();
    m_linkedAccount.reset();
    m_formAnalysis.reset();
}

// A new employee goes straight to the controller's saveRecord; the other modes keep the base
// class's handling.
QCoro::Task<std::optional<Employee>> EmployeeCrudPage::send(PageMode mode, Employee employee) {
    if (mode == PageMode::Create) {
        std::optional<Employee> saved = co_await m_controller.saveRecord(std::move(employee));
        co_return saved;
    }
    std::optional<Employee> result = co_await RecordCrudPage::send(mode, std::move(employee));
    co_return result;
}
