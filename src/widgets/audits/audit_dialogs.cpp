/*
 * Holds four audit dialogs: create or edit a heading, copy a heading, create or edit a check item,
 * and record a quick check. The two forms store nothing themselves; they answer with the filled
 * model and leave the write to the caller. The copy and the quick check call their controller,
 * wait for it and close when it succeeds. In each dialog the handlers change a member and then
 * call refresh(), which sets the widgets from the members. The dialogs with an employee box fill
 * it again whenever the employee controller's list changes.
 */
#include "widgets/audits/audit_dialogs.h"

#include <QComboBox>
#include <algorithm>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/audits/audit_controllers.h"
#include "controllers/personnel/employee_controller.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/app_alert_box.h"
#include "widgets/app_choice_chip.h"
#include "widgets/app_form.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/audits/audit_employee_choice.h"
#include "widgets/audits/audit_status.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/text_controller.h"

namespace {

constexpr int kAuditDialogWidth = 480;

// Blank text becomes no value, so an optional field is left out instead of stored as an empty
// string: "  " gives none, " a " gives "a".
std::optional<QString> auditTrimmed(const TextController* text) {
    const QString trimmed = text->text().trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// Installs the column as the layout of the given widget, so that widget must not have a layout
// yet.
QVBoxLayout* auditFormColumn(QWidget* form) {
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(4);
    return column;
}

ElidedLabel* auditBoldLabel(const QString& text) {
    return new ElidedLabel(text, AppTextStyles::labelKey(), 1);
}

QComboBox* auditEmployeeBox(const QString& objectName) {
    auto* box = new QComboBox;
    box->setObjectName(objectName);
    return box;
}

// Callers subscribe to the list before calling this, so a list that arrives at once is not missed.
void auditLoadEmployeesOnce(EmployeeController& employees, QWidget* context) {
    employees.ensureLoaded(context);  // not awaited: the choice fills in when it comes
}

}  // namespace

// --- heading form -----------------------------------------------------------

AuditCategoryFormDialog::AuditCategoryFormDialog(std::optional<AuditCategory> heading,
                                                 AuditCategoryScope scope,
                                                 std::optional<QString> employeeId,
                                                 QWidget* parent)
    : AdminDialog(heading ? QStringLiteral("Başlığı Düzenle")
                          : QStringLiteral("Yeni Denetim Başlığı"),
                  kAuditDialogWidth, false, parent)
    , m_original(std::move(heading))
    , m_scope(scope)
    , m_name(new TextController({}, this))
    , m_description(new TextController({}, this)) {
    // The title was chosen in the base initialiser, before heading was moved into m_original; from
    // here on m_original tells an edit from a new heading.
    setObjectName(QStringLiteral("auditCategoryForm"));
    auto& employees = Registry::global().find<EmployeeController>();
    if (m_original) {
        // An edit takes its scope from the heading and overrides the scope argument, which counts
        // for a new heading alone.
        m_scope = m_original->isEmployeeScoped() ? AuditCategoryScope::Employee
                                                 : AuditCategoryScope::Business;
        m_name->setText(m_original->name.value_or(QString()));
        m_description->setText(m_original->description.value_or(QString()));
        if (m_original->isEmployeeScoped()) {
            // Replaces the argument, so the box is filled for the heading's own employee.
            employeeId = m_original->employeeId;
        }
    }
    m_form = new AppForm;
    m_form->setAttribute(Qt::WA_TranslucentBackground);
    QVBoxLayout* column = auditFormColumn(m_form);
    AppFormFieldOptions nameOptions;
    nameOptions.required = true;
    nameOptions.validator = [](const QString& text) -> std::optional<QString> {
        // Tests the trimmed text, as filledHeading() stores it trimmed; a name of spaces would
        // otherwise pass and be saved empty.
        if (text.trimmed().isEmpty()) {
            return QStringLiteral("Ad zorunludur.");
        }
        return std::nullopt;
    };
    auto* name = new AppFormField(m_name, QStringLiteral("Ad"), nameOptions);
    name->setObjectName(QStringLiteral("auditCategoryName"));
    column->addWidget(name);
    AppFormFieldOptions threeLines;
    threeLines.maxLines = 3;
    column->addWidget(
        new AppFormField(m_description, QStringLiteral("Açıklama (opsiyonel)"), threeLines));
    column->addWidget(auditBoldLabel(QStringLiteral("Kapsam")));
    auto* chips = new QHBoxLayout;
    m_businessChip = new AppChoiceChip(QStringLiteral("İşletme Geneli"));
    m_businessChip->setObjectName(QStringLiteral("auditFormBusinessScope"));
    m_employeeChip = new AppChoiceChip(QStringLiteral("Personel Seç"));
    m_employeeChip->setObjectName(QStringLiteral("auditFormEmployeeScope"));
    // The scope is fixed once a heading exists: both chips and the employee box are off in an
    // edit, and filledHeading() doesn't write the employee then.
    m_businessChip->setEnabled(!isEdit());
    m_employeeChip->setEnabled(!isEdit());
    connect(m_businessChip, &QAbstractButton::clicked, this,
            [this] { setScope(AuditCategoryScope::Business); });
    connect(m_employeeChip, &QAbstractButton::clicked, this,
            [this] { setScope(AuditCategoryScope::Employee); });
    chips->addWidget(m_businessChip);
    chips->addWidget(m_employeeChip);
    chips->addStretch(1);
    column->addLayout(chips);
    // Label and box share one parent, so refresh() can show or hide the pair with a single call.
    m_employeeField = new QWidget;
    auto* employeeColumn = new QVBoxLayout(m_employeeField);
    employeeColumn->setContentsMargins(0, 8, 0, 0);
    employeeColumn->addWidget(auditBoldLabel(QStringLiteral("Personel")));
    m_employee = auditEmployeeBox(QStringLiteral("auditFormEmployee"));
    m_employee->setEnabled(!isEdit());
    // The list may not have arrived yet; the subscription further down fills the box again when it
    // does.
    AuditEmployeeChoice::fill(m_employee, employees, employeeId);
    employeeColumn->addWidget(m_employee);
    column->addWidget(m_employeeField);
    m_scopeError =
        new ElidedLabel(QStringLiteral("Kapsam olarak İşletme Geneli ya da bir personel seçmelisiniz."),
                        AppTextStyles::bodySm(), 2);
    m_scopeError->setObjectName(QStringLiteral("auditFormScopeError"));
    m_scopeError->setColor(QColor::fromRgba(AppColors::kDanger));
    column->addWidget(m_scopeError);
    // Connected after the first fill, because an index change during that fill would run refresh()
    // while m_scopeError and m_save are still unset.
    connect(m_employee, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    employees.employees().subscribe(this, [this, &employees] {
        // The choice is read before the box is filled again and then handed back to fill(), so a
        // reload of the list doesn't drop what the user picked. When nothing is chosen, an edit
        // falls back on the employee stored in the heading and a new heading on none. The explicit
        // refresh() is needed because the validity may have changed without an index change.
        const std::optional<QString> chosen = AuditEmployeeChoice::chosenId(m_employee);
        const std::optional<QString> keep =
            chosen ? chosen : (m_original ? m_original->employeeId : std::nullopt);
        AuditEmployeeChoice::fill(m_employee, employees, keep);
        refresh();
    });
    auditLoadEmployeesOnce(employees, this);
    content()->addWidget(m_form);

    auto* cancel =
        new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt, [this] { dismiss(); });
    cancel->setObjectName(QStringLiteral("formCancel"));
    m_save = new AppPrimaryButton(QStringLiteral("Kaydet"), std::nullopt, [this] { save(); });
    m_save->setObjectName(QStringLiteral("formSave"));
    actions()->addWidget(cancel);
    actions()->addWidget(m_save);
    // Touches the chips, the employee field, the error text and the save button, so it has to
    // follow the creation of them all.
    refresh();
}

void AuditCategoryFormDialog::setScope(AuditCategoryScope scope) {
    m_scope = scope;
    refresh();
}

// The business scope needs nothing more, whatever the hidden box holds. The employee scope needs a
// chosen id: with none, the error shows and "Kaydet" is off; after a pick, the index change runs
// refresh() and reverses both.
bool AuditCategoryFormDialog::scopeValid() const {
    return m_scope == AuditCategoryScope::Business ||
           AuditEmployeeChoice::chosenId(m_employee).has_value();
}

void AuditCategoryFormDialog::refresh() {
    m_businessChip->setChecked(m_scope == AuditCategoryScope::Business);
    m_employeeChip->setChecked(m_scope == AuditCategoryScope::Employee);
    m_employeeField->setVisible(m_scope == AuditCategoryScope::Employee);
    m_scopeError->setVisible(!scopeValid());
    m_save->setEnabled(scopeValid());
}

// Starts from a copy of the original, so fields the form doesn't show, such as the id, go back as
// they came. A new heading starts from an empty one.
AuditCategory AuditCategoryFormDialog::filledHeading() const {
    AuditCategory heading = m_original.value_or(AuditCategory{});
    // Filled in only when missing, so an edit keeps the corporation it was stored with. Without a
    // session the field stays empty.
    if (!heading.corporationId) {
        const auto* session = Registry::global().tryFind<SessionContext>();
        heading.corporationId = session ? session->selectedCorporationId() : std::nullopt;
    }
    heading.name = m_name->text().trimmed();
    heading.description = auditTrimmed(m_description);
    // The employee is set for new headings alone. A new business heading is left without one, even
    // if an employee was picked before the user changed the scope back.
    if (!m_original && m_scope == AuditCategoryScope::Employee) {
        heading.employeeId = AuditEmployeeChoice::chosenId(m_employee);
    }
    return heading;
}

void AuditCategoryFormDialog::save() {
    // The scope is tested first, so the form's own validation, with its field messages, runs only
    // once the scope is right.
    if (!scopeValid() || !m_form->validate()) {
        return;
    }
    // The answer carries the whole heading in a QVariant; "İptal" dismisses without one, which is
    // how the caller tells them apart.
    dismiss(QVariant::fromValue(filledHeading()));
}

// --- copy -----------------------------------------------------------------------

AuditCategoryCopyDialog::AuditCategoryCopyDialog(AuditCategory heading, QWidget* parent)
    : AdminDialog(u'"' + heading.name.value_or(QString()) + u"\" Başlığını Kopyala"_qs,
                  kAuditDialogWidth, false, parent)
    , m_heading(std::move(heading))
    , m_businessChip(new AppChoiceChip(QStringLiteral("İşletme"), true))
    , m_employeeChip(new AppChoiceChip(QStringLiteral("Personel")))
    , m_employeeField(new QWidget)
    , m_employee(auditEmployeeBox(QStringLiteral("auditCopyEmployee"))) {
    // The title reads the heading's name before the heading is moved into m_heading, since the
    // base class is initialised before the members. Keep the title in the base initialiser for
    // that reason.
    setObjectName(QStringLiteral("auditCategoryCopy"));
    auto& employees = Registry::global().find<EmployeeController>();
    auto* body = new QWidget;
    QVBoxLayout* column = auditFormColumn(body);
    column->setSpacing(8);
    column->addWidget(new AppAlertBox(QStringLiteral(
        "Yalnızca kategori ve kontrol maddesi tanımları kopyalanır; geçmiş kontrol kayıtları "
        "kopyalanmaz.")));
    column->addWidget(auditBoldLabel(QStringLiteral("Hedef")));
    auto* chips = new QHBoxLayout;
    m_businessChip->setObjectName(QStringLiteral("auditCopyBusiness"));
    m_employeeChip->setObjectName(QStringLiteral("auditCopyEmployeeTarget"));
    connect(m_businessChip, &QAbstractButton::clicked, this, [this] { setToEmployee(false); });
    connect(m_employeeChip, &QAbstractButton::clicked, this, [this] { setToEmployee(true); });
    chips->addWidget(m_businessChip);
    chips->addWidget(m_employeeChip);
    chips->addStretch(1);
    column->addLayout(chips);
    auto* employeeColumn = new QVBoxLayout(m_employeeField);
    employeeColumn->setContentsMargins(0, 0, 0, 0);
    employeeColumn->addWidget(auditBoldLabel(QStringLiteral("Personel")));
    AuditEmployeeChoice::fill(m_employee, employees, std::nullopt);
    employeeColumn->addWidget(m_employee);
    column->addWidget(m_employeeField);
    // Connected after the first fill, as refresh() uses m_copy, which is made further down.
    connect(m_employee, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    employees.employees().subscribe(this, [this, &employees] {
        // The argument is evaluated before fill() runs, so the present choice is read from the old
        // list and kept in the new one.
        AuditEmployeeChoice::fill(m_employee, employees, AuditEmployeeChoice::chosenId(m_employee));
        refresh();
    });
    auditLoadEmployeesOnce(employees, this);
    content()->addWidget(body);

    auto* cancel =
        new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt, [this] { dismiss(); });
    cancel->setObjectName(QStringLiteral("copyCancel"));
    // The lambda returns the task of submit(), so the button receives the running copy instead of
    // a call that has already returned.
    m_copy = new AppPrimaryButton(QStringLiteral("Kopyala"), std::nullopt,
                                  [this]() -> QCoro::Task<> { return submit(); });
    m_copy->setObjectName(QStringLiteral("copySubmit"));
    actions()->addWidget(cancel);
    actions()->addWidget(m_copy);
    refresh();
}

void AuditCategoryCopyDialog::setToEmployee(bool toEmployee) {
    m_toEmployee = toEmployee;
    refresh();
}

void AuditCategoryCopyDialog::refresh() {
    m_businessChip->setChecked(!m_toEmployee);
    m_employeeChip->setChecked(m_toEmployee);
    m_employeeField->setVisible(m_toEmployee);
    m_copy->setText(m_submitting ? QStringLiteral("Kopyalanıyor...") : QStringLiteral("Kopyala"));
    // Off while a copy runs, which keeps a second click from starting another, and off for an
    // employee target without a chosen employee. A business target is ready at once.
    m_copy->setEnabled(!m_submitting &&
                       !(m_toEmployee && !AuditEmployeeChoice::chosenId(m_employee)));
}

// Sets one of the two targets and leaves the other empty, following m_toEmployee. An employee
// picked earlier is therefore not sent once the target is the business again.
AuditCategoryCopyRequest AuditCategoryCopyDialog::request() const {
    AuditCategoryCopyRequest request{.sourceCategoryId = m_heading.id.value_or(QString())};
    if (m_toEmployee) {
        request.targetEmployeeId = AuditEmployeeChoice::chosenId(m_employee);
    } else {
        // The business is the one selected in the session when the copy is submitted, not when the
        // dialog was opened; without a session the target stays empty.
        const auto* session = Registry::global().tryFind<SessionContext>();
        request.targetBusinessId = session ? session->selectedBusinessId() : std::nullopt;
    }
    return request;
}

QCoro::Task<> AuditCategoryCopyDialog::submit() {
    // Repeats the condition of refresh(), since submit() can be called without the button.
    if (m_toEmployee && !AuditEmployeeChoice::chosenId(m_employee)) {
        co_return;
    }
    MountGuard guard(this);
    // Set before the wait and shown at once, so the button reads "Kopyalanıyor..." and is off for
    // as long as the controller works.
    m_submitting = true;
    refresh();
    auto& headings = Registry::global().find<AuditCategoryController>();
    // A QPointer turns null if the dialog is destroyed, so the controller isn't left with a
    // dangling widget during the wait.
    QPointer<QWidget> context(this);
    // Built before the wait, so later changes in the dialog don't alter what was asked.
    AuditCategoryCopyRequest asked = request();
    const std::optional<AuditCategoryCopyResult> copied =
        co_await headings.copyCategory(context, std::move(asked));
    // The dialog may have been destroyed during the wait; no member may be touched before this
    // test.
    if (!guard) {
        co_return;
    }
    // Reset after a failure as well, so the button comes back and the user can try again with the
    // same choices.
    m_submitting = false;
    refresh();
    // An empty result means that the copy didn't succeed, and the dialog stays open.
    if (copied) {
        dismiss(QVariant(true));
    }
}

QCoro::Task<bool> showAuditCategoryCopySheet(QWidget* context, AuditCategory heading) {
    auto* dialog = new AuditCategoryCopyDialog(std::move(heading));
    // Opens the dialog and suspends until it is answered. submit() answers true after a copy; an
    // answer without a value converts to false, so the caller sees a plain yes or no.
    QCoro::Task<QVariant> shown = DialogHost::open(context, dialog);
    const QVariant result = co_await std::move(shown);
    co_return result.toBool();
}

// --- item form -------------------------------------------------------------------

AuditCheckItemFormDialog::AuditCheckItemFormDialog(std::optional<AuditCheckItem> item,
                                                   std::optional<QString> categoryId,
                                                   QWidget* parent)
    : AdminDialog(item ? QStringLiteral("Kontrol Maddesini Düzenle")
                       : QStringLiteral("Yeni Kontrol Maddesi"),
                  kAuditDialogWidth, false, parent)
    , m_original(std::move(item))
    , m_categoryId(std::move(categoryId))
    , m_interval(m_original ? m_original->repeatIntervalDays.value_or(0) : 0)
    , m_title(new TextController({}, this))
    , m_detail(new TextController({}, this)) {
    // m_interval is read from m_original, because item has been moved from by then. Members are
    // initialised in the order of their declaration, so m_original has to stay declared before
    // m_interval. An item without a repeat starts at 0.
    setObjectName(QStringLiteral("auditCheckItemForm"));
    if (m_original) {
        m_title->setText(m_original->title.value_or(QString()));
        m_detail->setText(m_original->detail.value_or(QString()));
    }
    m_form = new AppForm;
    m_form->setAttribute(Qt::WA_TranslucentBackground);
    QVBoxLayout* column = auditFormColumn(m_form);
    AppFormFieldOptions titleOptions;
    titleOptions.required = true;
    titleOptions.validator = [](const QString& text) -> std::optional<QString> {
        // Same rule as for a heading's name: the title is stored trimmed, so a title of spaces is
        // refused here.
        if (text.trimmed().isEmpty()) {
            return QStringLiteral("Başlık zorunludur.");
        }
        return std::nullopt;
    };
    auto* title = new AppFormField(m_title, QStringLiteral("Başlık"), titleOptions);
    title->setObjectName(QStringLiteral("auditItemTitle"));
    column->addWidget(title);
    AppFormFieldOptions threeLines;
    threeLines.maxLines = 3;
    column->addWidget(
        new AppFormField(m_detail, QStringLiteral("Ek Açıklama (opsiyonel)"), threeLines));
    auto* stepper = new QHBoxLayout;
    // Starts empty, like the count below; refresh() writes both from m_interval.
    m_intervalLabel = new ElidedLabel(QString(), AppTextStyles::bodyMd(), 1);
    m_intervalLabel->setObjectName(QStringLiteral("auditIntervalText"));
    stepper->addWidget(m_intervalLabel, 1);
    const auto iconColour = [] { return AppTokens::textPrimary(); };
    auto* minus = new AppIconAction(AppIcons::kRemove, iconColour, [this] { stepInterval(-1); });
    minus->setObjectName(QStringLiteral("auditIntervalMinus"));
    // Kept as a member because refresh() switches it off at 0.
    m_minus = minus;
    stepper->addWidget(minus);
    m_count = new ElidedLabel(QString(), AppTextStyles::cardTitle(), 1);
    m_count->setObjectName(QStringLiteral("auditIntervalCount"));
    // The figure sits on the middle line of the two icons.
    stepper->addWidget(m_count, 0, Qt::AlignVCenter);
    auto* plus = new AppIconAction(AppIcons::kAdd, iconColour, [this] { stepInterval(1); });
    plus->setObjectName(QStringLiteral("auditIntervalPlus"));
    m_plus = plus;
    stepper->addWidget(plus);
    column->addLayout(stepper);
    column->addWidget(new ElidedLabel(
        QStringLiteral("Tekrar süresini 0 bırakırsanız madde tek seferlik kontrol olarak işlenir."),
        AppTextStyles::caption(), 2));
    content()->addWidget(m_form);

    auto* cancel =
        new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt, [this] { dismiss(); });
    cancel->setObjectName(QStringLiteral("formCancel"));
    auto* saveButton =
        new AppPrimaryButton(QStringLiteral("Kaydet"), std::nullopt, [this] { save(); });
    saveButton->setObjectName(QStringLiteral("formSave"));
    actions()->addWidget(cancel);
    actions()->addWidget(saveButton);
    refresh();
}

void AuditCheckItemFormDialog::stepInterval(int64_t by) {
    // Stops at 0: a step of -1 from 3 gives 2, and from 0 it gives max(0, -1) = 0. The limit holds
    // for direct calls too, not just for the disabled minus button.
    m_interval = std::max<int64_t>(0, m_interval + by);
    refresh();
}

// At 0 the text is "Tek seferlik kontrol", the count "0" and the minus button off; at 1 the text
// comes from intervalText(1) and the button is on again.
void AuditCheckItemFormDialog::refresh() {
    m_intervalLabel->setText(m_interval < 1 ? QStringLiteral("Tek seferlik kontrol")
                                            : AuditCheckItem::intervalText(m_interval));
    m_count->setText(QString::number(m_interval));
    m_minus->setEnabled(m_interval >= 1);
}

AuditCheckItem AuditCheckItemFormDialog::filledItem() const {
    // An edit keeps the category and the other fields of its original, and m_categoryId is used
    // for a new item alone.
    AuditCheckItem item = m_original.value_or(AuditCheckItem{.categoryId = m_categoryId});
    item.title = m_title->text().trimmed();
    item.detail = auditTrimmed(m_detail);
    // A one-time check is stored as no interval, not as 0. The constructor reads a missing
    // interval as 0, so an item opened and saved unchanged keeps its meaning; 7 is stored as 7.
    item.repeatIntervalDays = m_interval >= 1 ? std::optional<int64_t>(m_interval) : std::nullopt;
    return item;
}

void AuditCheckItemFormDialog::save() {
    // validate() shows the message at the field, and the form stays open with what was typed.
    if (!m_form->validate()) {
        return;
    }
    dismiss(QVariant::fromValue(filledItem()));
}

// --- quick check-in ------------------------------------------------------------

AuditQuickCheckInDialog::AuditQuickCheckInDialog(AuditCheckItem item, QPointer<QWidget> context,
                                                 QWidget* parent)
    : AdminDialog(item.title.value_or(QStringLiteral("Günlük Kontrol")), kAuditDialogWidth,
                  false, parent)
    , m_item(std::move(item))
    , m_context(std::move(context))
    , m_selector(new AuditStatusSelector(std::nullopt,
                                         [this](const QString& status) {
                                             m_status = status;
                                             refresh();
                                         }))
    , m_note(new TextController({}, this)) {
    // The title is read from item in the base initialiser, before item is moved into m_item. The
    // selector's callback stores the status and runs refresh(), which uses m_save, so it must not
    // fire before the button below has been made.
    setObjectName(QStringLiteral("auditQuickCheckIn"));
    auto* body = new QWidget;
    QVBoxLayout* column = auditFormColumn(body);
    column->setSpacing(8);
    // An item without detail, or with an empty one, gets no label, so no gap is left above the
    // selector.
    const QString detail = m_item.detail.value_or(QString());
    if (!detail.isEmpty()) {
        column->addWidget(new ElidedLabel(detail, AppTextStyles::bodySm(), 3));
    }
    column->addWidget(m_selector);
    AppFormFieldOptions twoLines;
    twoLines.maxLines = 2;
    column->addWidget(new AppFormField(m_note, QStringLiteral("Not (opsiyonel)"), twoLines));
    content()->addWidget(body);

    auto* cancel =
        new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt, [this] { dismiss(); });
    cancel->setObjectName(QStringLiteral("checkInCancel"));
    m_save = new AppPrimaryButton(QStringLiteral("Kaydet"), std::nullopt,
                                  [this]() -> QCoro::Task<> { return submit(); });
    m_save->setObjectName(QStringLiteral("checkInSave"));
    actions()->addWidget(cancel);
    actions()->addWidget(m_save);
    // The submitting state belongs to the controller, not to this dialog, so an entry sent from
    // elsewhere through the same controller also switches the button off here until it is done.
    Registry::global().find<AuditCheckEntryController>().isSubmitting.subscribe(
        this, [this] { refresh(); });
    refresh();
}

void AuditQuickCheckInDialog::refresh() {
    const bool submitting = Registry::global().find<AuditCheckEntryController>().isSubmitting();
    // Needs a chosen status and no entry on its way. The dialog opens without a status, so
    // "Kaydet" is off until the user chooses one.
    m_save->setEnabled(m_status.has_value() && !submitting);
}

QCoro::Task<> AuditQuickCheckInDialog::submit() {
    // Both optionals are dereferenced below, so neither may be empty past this point.
    if (!m_status || !m_item.id) {
        co_return;
    }
    MountGuard guard(this);
    auto& entries = Registry::global().find<AuditCheckEntryController>();
    // The entry is sent with the widget given by the opener, not with the dialog itself. It is
    // copied, like the values after it, so the call doesn't depend on the dialog's members during
    // the wait.
    QPointer<QWidget> context = m_context;
    QString itemId = *m_item.id;
    // Passed on as typed, without the trimming that the two forms do.
    QString note = m_note->text();
    QString status = *m_status;
    // A named empty value, as the quick check names no employee for the entry.
    std::optional<QString> noEmployee;
    const bool recorded = co_await entries.submitEntry(context, std::move(itemId), std::move(note),
                                                      std::move(status), std::move(noEmployee));
    // A failed entry leaves the dialog open with status and note in place for another try. The
    // guard is tested as well, since the dialog may have been closed and destroyed before the
    // answer came.
    if (recorded && guard) {
        dismiss();
    }
}
