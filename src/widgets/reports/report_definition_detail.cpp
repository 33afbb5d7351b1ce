/*
 * Shows the open report definition: a head with its title and actions, then an info card or an
 * edit form, and the schedule section below. The controller holds the state; a change of page
 * mode, of the generating flag or of the selection makes rebuildHead throw the head away and build
 * it again. The schedule section and the text controllers live outside the head and outlast these
 * rebuilds. Editing runs from openEdit through the form to save, and generating runs through a
 * dialog, the controller and a file dialog, with a check after each wait that the widget still
 * exists.
 */
#include "widgets/reports/report_definition_detail.h"

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/reports/report_definition_controller.h"
#include "controllers/reports/report_execution_log_controller.h"
#include "controllers/reports/report_schedule_controller.h"
#include "platform/file_dialogs.h"
#include "services/reports/report_authz.h"
#include "services/reports/report_format_icon.h"
#include "util/mount_guard.h"
#include "util/server_file_name.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/app_card.h"
#include "widgets/app_form.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_info_row.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/elided_label.h"
#include "widgets/reports/report_generate_dialog.h"
#include "widgets/reports/report_parts.h"
#include "widgets/reports/report_schedule_section.h"
#include "widgets/snack_bars.h"
#include "widgets/text_controller.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

// A missing title is passed on as an empty string, and the format in lower case, so "PDF" gives
// the ending "pdf".
QString ReportDefinitionDetail::suggestedFileName(const std::optional<QString>& title,
                                                  const QString& format) {
    return ServerFileName::make(title.value_or(QString()), format.toLower(),
                                QStringLiteral("rapor"));
}

ReportDefinitionDetail::ReportDefinitionDetail(ReportDefinitionController& definitions,
                                               ReportScheduleController& schedules,
                                               ReportExecutionLogController& logs,
                                               QWidget* parent)
    : QWidget(parent)
    , m_definitions(definitions)
    , m_schedules(schedules)
    , m_logs(logs)
    , m_title(new TextController({}, this))
    , m_description(new TextController({}, this))
    , m_jrxml(new TextController({}, this))
    , m_dataSource(new TextController({}, this))
    , m_locale(new TextController({}, this)) {
    setObjectName(QStringLiteral("reportDefinitionDetail"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 24);
    column->setSpacing(8);
    m_head = new QVBoxLayout;
    m_head->setSpacing(8);
    column->addLayout(m_head);
    m_sectionHolder = new QVBoxLayout;
    column->addLayout(m_sectionHolder);
    column->addStretch(1);
    // Built once, for the definition open at construction, and without one there is no section. It
    // has its own layout, which rebuildHead does not clear, so switching to the form and back
    // leaves it alone.
    if (const auto& open = m_definitions.selectedDefinition()) {
        m_section = new ReportScheduleSection(*open, m_schedules, m_logs);
        m_sectionHolder->addWidget(m_section);
    }
    m_definitions.pageMode.subscribe(this, [this] { rebuildHead(); });
    m_definitions.isGenerating.subscribe(this, [this] { rebuildHead(); });
    m_definitions.selectedDefinition.subscribe(this, [this] { rebuildHead(); });
    rebuildHead();
}

// Builds the head from the controller's current state alone, so it can run at any time and in any
// order of changes. With no definition open the head stays empty.
void ReportDefinitionDetail::rebuildHead() {
    clearLayout(m_head);
    // These point into the head just cleared and are not all made again on each pass. Null tells
    // save() that there is no form.
    m_generate = nullptr;
    m_edit = nullptr;
    m_form = nullptr;
    const std::optional<ReportDefinition>& open = m_definitions.selectedDefinition();
    if (!open) {
        return;
    }
    const bool editing = m_definitions.pageMode() == PageMode::Update;
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_back = new AppIconAction(
        AppIcons::kArrowBack, [] { return AppTokens::textPrimary(); },
        [this] { m_definitions.closeDetail(); }, QStringLiteral("Klasöre Dön"));
    m_back->setObjectName(QStringLiteral("reportDetailBack"));
    row->addWidget(m_back);
    row->addWidget(new ElidedLabel(open->title.value_or(QString()), AppTextStyles::cardTitle(), 1),
                   1, Qt::AlignVCenter);
    if (!editing) {
        // The bar takes the button's place while a report is being made, so a second run cannot be
        // started from here. The range 0 to 0 makes it a busy bar without a percentage.
        if (m_definitions.isGenerating()) {
            auto* spinner = new QProgressBar;
            spinner->setObjectName(QStringLiteral("reportGenerating"));
            spinner->setRange(0, 0);
            spinner->setTextVisible(false);
            spinner->setFixedSize(48, 6);
            row->addWidget(spinner, 0, Qt::AlignVCenter);
        } else {
            // The lambda is not a coroutine itself, it returns the task of openGenerate(). The
            // running work thus does not need the lambda's captures when isGenerating rebuilds the
            // head and this button goes.
            m_generate = new AppSecondaryButton(QStringLiteral("Rapor Oluştur"),
                                                formatIconFor(QStringLiteral("PDF")).glyph,
                                                [this]() -> QCoro::Task<> { return openGenerate(); });
            m_generate->setObjectName(QStringLiteral("reportGenerate"));
            row->addWidget(m_generate);
        }
        // Asked again at each rebuild, for the folder of the definition now open.
        if (ReportAuthz::canEditFolder(open->folderId)) {
            m_edit = new AppIconAction(
                AppIcons::kEdit, [] { return AppTokens::textPrimary(); }, [this] { openEdit(); },
                QStringLiteral("Düzenle"));
            m_edit->setObjectName(QStringLiteral("reportDefinitionEdit"));
            row->addWidget(m_edit);
        }
    }
    m_head->addLayout(row);
    m_head->addWidget(editing ? buildEditForm() : buildInfoCard(*open));
}

QWidget* ReportDefinitionDetail::buildInfoCard(const ReportDefinition& definition) {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("reportDefinitionInfo"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new AppInfoRow(QStringLiteral("Açıklama"), definition.description));
    column->addWidget(new AppInfoRow(QStringLiteral("Veri Kaynağı URL"), definition.dataSourceUrl));
    column->addWidget(new AppInfoRow(QStringLiteral("Varsayılan Dil"), definition.defaultLocale));
    // Missing and empty content are treated alike: neither the caption nor the viewer is added.
    if (definition.jrxmlContent && !definition.jrxmlContent->isEmpty()) {
        column->addWidget(new ElidedLabel(QStringLiteral("JRXML"), AppTextStyles::labelKey(), 1));
        auto* jrxml = new QPlainTextEdit(*definition.jrxmlContent);
        jrxml->setObjectName(QStringLiteral("reportJrxmlView"));
        jrxml->setReadOnly(true);
        jrxml->setFont(reportMonoFont(11));
        // Long lines scroll sideways instead of wrapping, which keeps the source's own line
        // structure readable.
        jrxml->setLineWrapMode(QPlainTextEdit::NoWrap);
        jrxml->setMaximumHeight(220);
        column->addWidget(jrxml);
    }
    return new AppCard(body);
}

// The form is new each time, but its fields are tied to the text controllers owned by this widget,
// the same ones openEdit fills and save reads.
QWidget* ReportDefinitionDetail::buildEditForm() {
    m_form = new AppForm;
    m_form->setObjectName(QStringLiteral("reportDefinitionEditForm"));
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    ReportDefinitionTexts{m_title, m_description, m_jrxml, m_dataSource, m_locale}.addFields(
        column);
    // Cancelling only switches the mode, which brings back the info card. What was typed needs no
    // undoing, because openEdit fills the texts afresh.
    column->addLayout(reportFormButtons([this] { m_definitions.pageMode.set(PageMode::List); },
                                        QStringLiteral("Güncelle"),
                                        [this]() -> QCoro::Task<> { return this->save(); }));
    return new AppCard(m_form);
}

void ReportDefinitionDetail::openEdit() {
    const std::optional<ReportDefinition>& open = m_definitions.selectedDefinition();
    if (!open) {
        return;
    }
    // The texts are filled before the mode changes, since the change is what gets the form built.
    // Missing values become empty, except the locale, which starts at "tr".
    m_title->setText(open->title.value_or(QString()));
    m_description->setText(open->description.value_or(QString()));
    m_jrxml->setText(open->jrxmlContent.value_or(QString()));
    m_dataSource->setText(open->dataSourceUrl.value_or(QString()));
    m_locale->setText(open->defaultLocale.value_or(QStringLiteral("tr")));
    m_definitions.pageMode.set(PageMode::Update);
}

// Does nothing without a form, with invalid input or with no open definition. The form is tested
// for null before validate() is called on it.
QCoro::Task<> ReportDefinitionDetail::save() {
    if (!m_form || !m_form->validate() || !m_definitions.selectedDefinition()) {
        co_return;
    }
    // Works on a copy, so values the form does not cover are carried over and the controller's
    // record stays as it was until updateRecord.
    ReportDefinition definition = *m_definitions.selectedDefinition();
    ReportDefinitionTexts{m_title, m_description, m_jrxml, m_dataSource, m_locale}.applyTo(
        definition);
    // Turns null if this widget is destroyed during the update. No member is used after the wait,
    // so no further check follows.
    QPointer<QWidget> context(this);
    co_await m_definitions.updateRecord(context, std::move(definition));
}

// Asks for format and filter, has the report made, asks for a path and writes the file. An empty
// answer at any step ends the run without a message from here.
QCoro::Task<> ReportDefinitionDetail::openGenerate() {
    if (!m_definitions.selectedDefinition()) {
        co_return;
    }
    MountGuard guard(this);
    // Copied because the selection may change during the waits; the report and its file name then
    // still belong to the same definition.
    const ReportDefinition definition = *m_definitions.selectedDefinition();
    const std::optional<ReportGenerateChoice> choice =
        co_await ReportGenerateDialog::ask(this, definition.jrxmlContent);
    // The guard is tested after each wait, before `this` or a member is touched again, since the
    // widget may have been closed meanwhile.
    if (!choice || !guard) {
        co_return;
    }
    QPointer<QWidget> context(this);
    const std::optional<DownloadedFile> report = co_await m_definitions.generateReport(
        context, definition, choice->format, choice->filterJson);
    if (!report || !guard) {
        co_return;
    }
    FileDialogOptions options;
    options.title = QStringLiteral("Raporu Kaydet");
    options.suggestedName = suggestedFileName(definition.title, choice->format);
    const std::optional<QString> path = co_await FileDialogs::current().saveFile(options);
    if (!path || !guard) {
        co_return;
    }
    // A failed write is the one failure reported here, with the path that was tried.
    if (!report->saveAs(*path)) {
        showCustomSnackBar(this, u"Rapor kaydedilemedi: "_qs + *path, true);
        co_return;
    }
    showCustomSnackBar(this, u"Rapor kaydedildi: "_qs + *path);
}
