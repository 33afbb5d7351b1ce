/*
 * Edits a maintenance job, or fills in a new one when none is given, and hands the result back
 * through the dialog. Text controllers are loaded from the job first, then buildForm() creates the
 * fields on top of them. On saving, the form is validated and filledJob() gathers the values into
 * a job that becomes the dialog's result. Nothing is stored or sent from here.
 */
#include "widgets/admin/maintenance_task_form_dialog.h"
#include "widgets/transparent_scroll.h"

#include "config/app_text_styles.h"
#include "models/admin/maintenance_task_types.h"
#include "widgets/admin/focus_hint.h"
#include "widgets/app_form.h"
#include "widgets/app_form_field.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_switch.h"
#include "widgets/elided_label.h"
#include "widgets/text_controller.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Turns blank input into "no value": "   " gives nothing, while " 0 0 3 * * * " gives "0 0 3 * *
// *", with the inner spaces kept.
std::optional<QString> maintenanceFormText(const TextController* text) {
    const QString trimmed = text->text().trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// Returns the message to show, or nothing when the name is acceptable. Spaces alone do not count
// as a name, in line with the trimming in filledJob().
std::optional<QString> maintenanceNameCheck(const QString& text) {
    if (text.trimmed().isEmpty()) {
        return QStringLiteral("Görev adı zorunludur.");
    }
    return std::nullopt;
}

}  // namespace

// The title can still test `job`, because the base class is initialised before m_original takes
// the value by move.
MaintenanceTaskFormDialog::MaintenanceTaskFormDialog(std::optional<MaintenanceTask> job,
                                                     QWidget* parent)
    : AdminDialog(job ? QStringLiteral("Görevi Düzenle") : QStringLiteral("Yeni Bakım Görevi"),
                  kWidth, false, parent)
    , m_original(std::move(job))
    , m_name(new TextController({}, this))
    , m_description(new TextController({}, this))
    , m_cron(new TextController({}, this))
    , m_config(new TextController({}, this)) {
    setObjectName(QStringLiteral("maintenanceTaskForm"));
    // For a new job this is a default one, so the same code fills the fields in both cases.
    const MaintenanceTask shown = m_original.value_or(MaintenanceTask{});
    m_name->setText(shown.name.value_or(QString()));
    m_description->setText(shown.description.value_or(QString()));
    m_cron->setText(shown.cronExpression.value_or(QString()));
    m_config->setText(shown.configJson.value_or(QString()));

    QScrollArea* scroll = makeTransparentScroll(buildForm(shown));
    scroll->setMinimumHeight(360);
    content()->addWidget(scroll);

    auto* cancel =
        new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt, [this] { dismiss(); });
    cancel->setObjectName(QStringLiteral("formCancel"));
    auto* save =
        new AppPrimaryButton(QStringLiteral("Kaydet"), std::nullopt, [this] { this->save(); });
    save->setObjectName(QStringLiteral("formSave"));
    actions()->addWidget(cancel);
    actions()->addWidget(save);
}

// Also sets m_form, m_nameField, m_type, m_active and m_configField, so it must run before save(),
// filledJob() or configHint().
QWidget* MaintenanceTaskFormDialog::buildForm(const MaintenanceTask& job) {
    m_form = new AppForm;
    m_form->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 8, 8, 0);
    column->setSpacing(4);

    AppFormFieldOptions nameOptions;
    nameOptions.required = true;
    nameOptions.validator = &maintenanceNameCheck;
    m_nameField = new AppFormField(m_name, QStringLiteral("Görev Adı"), nameOptions);
    m_nameField->setObjectName(QStringLiteral("taskNameField"));
    column->addWidget(m_nameField);

    AppFormFieldOptions twoLines;
    twoLines.maxLines = 2;
    column->addWidget(
        new AppFormField(m_description, QStringLiteral("Açıklama (opsiyonel)"), twoLines));

    column->addWidget(new ElidedLabel(QStringLiteral("Görev Tipi"), AppTextStyles::labelKey(), 1));
    m_type = new QComboBox;
    m_type->setObjectName(QStringLiteral("taskTypeBox"));
    m_type->addItems(MaintenanceTaskTypes::all());
    const QString type = job.taskType.value_or(MaintenanceTaskTypes::defaultType());
    // Without the added entry, setCurrentText() would find no match in this non-editable box and
    // leave the first type selected, and saving would then silently change the job's type.
    if (m_type->findText(type) < 0) {
        m_type->addItem(type);  // a kind this client does not know stays as it is
    }
    m_type->setCurrentText(type);
    column->addWidget(m_type);
    column->addSpacing(12);

    auto* cron = new AppFormField(m_cron, QStringLiteral("Cron İfadesi (opsiyonel)"));
    cron->setObjectName(QStringLiteral("taskCronField"));
    FocusHint::attach(cron->lineEdit(), QStringLiteral("0 0 3 * * *"));
    column->addWidget(cron);

    auto* activeRow = new QHBoxLayout;
    // With no value given the switch starts on, so a new job is active unless the user turns it
    // off.
    m_active = new AppSwitch(job.enabled.value_or(true));
    m_active->setObjectName(QStringLiteral("taskActiveSwitch"));
    activeRow->addWidget(m_active, 0, Qt::AlignVCenter);
    activeRow->addWidget(new ElidedLabel(QStringLiteral("Aktif"), AppTextStyles::bodyMd(), 1), 1,
                         Qt::AlignVCenter);
    column->addLayout(activeRow);
    column->addSpacing(12);

    AppFormFieldOptions threeLines;
    threeLines.maxLines = 3;
    m_configField =
        new AppFormField(m_config, QStringLiteral("Konfigürasyon (JSON, opsiyonel)"), threeLines);
    m_configField->setObjectName(QStringLiteral("taskConfigField"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(12);
    m_configField->textEdit()->setFont(mono);
    column->addWidget(m_configField);
    // The template depends on the selected type, so the hint is attached again at each change. It
    // touches only the hint, not text already typed.
    const auto showHint = [this] {
        FocusHint::attach(m_configField->textEdit(),
                          MaintenanceTaskTypes::configTemplate(m_type->currentText()));
    };
    connect(m_type, &QComboBox::currentTextChanged, this, showHint);
    // The connection is made after the type was selected above, so that selection did not trigger
    // it and the first hint has to be set by hand.
    showHint();
    column->addStretch(1);
    return m_form;
}

// Reads back the hint now attached to the configuration field, or an empty string if there is
// none.
QString MaintenanceTaskFormDialog::configHint() const {
    const FocusHint* hint = FocusHint::of(m_configField->textEdit());
    return hint ? hint->hint() : QString();
}

// Starts from the original job, so values the form does not offer, such as the next and last run
// times, are carried over unchanged. An optional text the user has cleared becomes "no value"
// rather than an empty string. The name is stored directly, since save() calls this only after
// validation has ruled out a blank one.
MaintenanceTask MaintenanceTaskFormDialog::filledJob() const {
    MaintenanceTask job = m_original.value_or(MaintenanceTask{});
    job.name = m_name->text().trimmed();
    job.description = maintenanceFormText(m_description);
    job.cronExpression = maintenanceFormText(m_cron);
    job.configJson = maintenanceFormText(m_config);
    job.taskType = m_type->currentText();
    job.enabled = m_active->isChecked();
    return job;
}

// A failed validation leaves the dialog open with the input intact. Otherwise the job travels in a
// QVariant, and the receiver must take it out as a MaintenanceTask.
void MaintenanceTaskFormDialog::save() {
    if (!m_form->validate()) {
        return;
    }
    dismiss(QVariant::fromValue(filledJob()));
}
