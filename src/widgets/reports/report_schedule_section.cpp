/*
 * Shows the schedules of one report definition as a list of tiles, or in their place the form that
 * creates or edits one. The schedule controller's list, loading flag and page mode drive the
 * section: a change to any of the three rebuilds its whole body. What the user enters lives in
 * members of the section, not in the form's widgets, so it outlasts a rebuild. Opening the form
 * fills those members first and switches the page mode last; saving reads them back into a
 * schedule for the controller. A tile fetches its own recent runs when unfolded and drops answers
 * that come too late.
 */
#include "widgets/reports/report_schedule_section.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/reports/report_execution_log_controller.h"
#include "controllers/reports/report_schedule_controller.h"
#include "services/reports/report_authz.h"
#include "services/reports/report_format_icon.h"
#include "util/date_format.h"
#include "util/mount_guard.h"
#include "util/turkish_format.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/admin/focus_hint.h"
#include "widgets/animations/staggered_list_item.h"
#include "widgets/app_card.h"
#include "widgets/app_divider.h"
#include "widgets/app_form.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_section_header.h"
#include "widgets/app_switch.h"
#include "widgets/app_tag_badge.h"
#include "widgets/core/glyph_icon.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/elided_label.h"
#include "widgets/reports/report_parts.h"
#include "widgets/text_controller.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// The format's colour passed through readable() for graphics. The combo box icons in buildForm()
// take the raw colour instead.
QColor reportScheduleFormatColor(const QString& format) {
    return AppTokens::readable(formatIconFor(format).color, AppTokens::kGraphicContrast);
}

AppTextStyle reportMutedStyle() {
    return AppTextStyle::toned(AppTextStyles::caption().font, AppTextTone::Secondary);
}

// Builds one run line. Its object name is what runRows() looks for, so the two must change
// together.
QWidget* reportRunRow(const ReportExecutionLog& run) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("reportRunRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(8, 2, 8, 2);
    line->setSpacing(8);
    // Only the exact text "SUCCESS" gets the green check; a run with another status, such as one
    // still going on, gets the red error glyph.
    const bool ok = run.status == QStringLiteral("SUCCESS");
    line->addWidget(new ThemedGlyph(ok ? AppIcons::kCheckCircle : AppIcons::glyph(u"error").value_or(0), 16, [ok] {
        return AppTokens::readable(QColor(ok ? AppColors::kSuccess : AppColors::kDanger), AppTokens::kGraphicContrast);
    }));
    // A run without an execution time shows when its record was created; with neither, the label
    // stays but is empty.
    const std::optional<DateTime> time = run.executionTime ? run.executionTime : run.createTime;
    line->addWidget(new ElidedLabel(time ? dateFormatDetailed().format(*time) : QString(),
                                    AppTextStyles::bodySm(), 1),
                    1);
    // Tests for presence, not for a value above zero: a run of 0 ms shows "0 ms", one without a
    // duration shows nothing.
    if (run.durationMs) {
        line->addWidget(
            new ElidedLabel(QString::number(*run.durationMs) + u" ms", reportMutedStyle(), 1));
    }
    return row;
}

}  // namespace

// Lays the tile out once from its copy of the schedule; nothing here updates it later, as a
// changed list makes the section build new tiles. The section must outlive the tile, since the
// button handlers hold a reference to it.
ReportScheduleTile::ReportScheduleTile(const ReportSchedule& schedule, bool mayManage,
                                       ReportScheduleSection& section,
                                       ReportExecutionLogController& logs, QWidget* parent)
    : QWidget(parent), m_schedule(schedule), m_logs(logs), m_runs(new QWidget) {
    setObjectName(QStringLiteral("reportScheduleTile"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // A schedule that doesn't say whether it is active counts as active, the same default
    // openEdit() uses.
    const bool active = schedule.active.value_or(true);
    m_passive = !active;
    row->addWidget(new ThemedGlyph(AppIcons::kSchedule, 22, [active] {
                       return active ? AppTokens::readable(QColor(AppColors::kSuccess),
                                                           AppTokens::kGraphicContrast)
                                     : AppTokens::textDisabled();
                   }),
                   0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* cronLine = new QHBoxLayout;
    cronLine->setSpacing(6);
    auto* cron = new ElidedLabel(
        TurkishFormat::scheduleBesideCron(schedule.cronExpression.value_or(QString())),
        AppTextStyles::labelValue(), 1);
    cron->setObjectName(QStringLiteral("reportScheduleCron"));
    cronLine->addWidget(cron, 1);
    // Without a target format both the glyph and its text are left out, whereas openEdit() would
    // offer "PDF" for the same schedule.
    if (schedule.targetFormat) {
        const QString format = *schedule.targetFormat;
        cronLine->addWidget(new ThemedGlyph(formatIconFor(format).glyph, 16,
                                            [format] { return reportScheduleFormatColor(format); }));
        cronLine->addWidget(new ElidedLabel(format, AppTextStyles::caption(), 1));
    }
    texts->addLayout(cronLine);
    if (schedule.nextFireTime) {
        texts->addWidget(new ElidedLabel(
            u"Sıradaki çalışma: "_qs + dateFormatDetailed().format(*schedule.nextFireTime),
            reportMutedStyle(), 1));
    }
    if (schedule.emailRecipients) {
        texts->addWidget(new ElidedLabel(*schedule.emailRecipients, reportMutedStyle(), 1));
    }
    if (!active) {
        auto* passive = new AppTagBadge(QStringLiteral("Pasif"), QColor(AppColors::kDanger));
        texts->addWidget(passive, 0, Qt::AlignLeft);
    }
    row->addLayout(texts, 1);
    m_logsButton = new AppIconAction(
        AppIcons::glyph(u"history").value_or(0), [] { return AppTokens::textSecondary(); },
        [this] { toggleLogs(); }, QStringLiteral("Son Çalıştırmalar"));
    m_logsButton->setObjectName(QStringLiteral("reportScheduleLogs"));
    row->addWidget(m_logsButton, 0, Qt::AlignTop);
    // Without the right to manage, m_edit and m_delete stay null, so callers of editButton() and
    // deleteButton() must expect that.
    if (mayManage) {
        // The handler holds its own copy of the schedule, so it does not depend on the
        // constructor's argument, which is a reference into the controller's list.
        m_edit = new AppIconAction(
            AppIcons::kEdit, [] { return AppTokens::textSecondary(); },
            [&section, schedule] { section.openEdit(schedule); }, QStringLiteral("Düzenle"));
        m_edit->setObjectName(QStringLiteral("reportScheduleEdit"));
        row->addWidget(m_edit, 0, Qt::AlignTop);
        m_delete = new AppIconAction(
            AppIcons::kDelete,
            [] { return AppTokens::readable(QColor(AppColors::kDanger), AppTokens::kGraphicContrast); },
            [&section, schedule] { section.remove(schedule); }, QStringLiteral("Sil"));
        m_delete->setObjectName(QStringLiteral("reportScheduleDelete"));
        row->addWidget(m_delete, 0, Qt::AlignTop);
    }
    column->addLayout(row);
    m_runList = new QVBoxLayout(m_runs);
    m_runList->setContentsMargins(28, 4, 0, 0);
    m_runList->setSpacing(0);
    // Hidden explicitly, so that showing the tile does not show the empty run area along with it.
    m_runs->hide();
    column->addWidget(m_runs);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new AppCard(body));
}

// Each call starts from an empty list, whichever way it goes, so folding throws the rows away and
// the next unfolding fetches them again.
void ReportScheduleTile::toggleLogs() {
    ++m_generation;  // an answer of an earlier unfolding is dropped
    m_unfolded = !m_unfolded;
    // Stays false until showRuns() has filled the list, which lets runsLoaded() tell a fetch under
    // way from an empty result.
    m_loaded = false;
    clearLayout(m_runList);
    m_logsButton->setGlyph(m_unfolded ? AppIcons::kExpandLess : AppIcons::glyph(u"history").value_or(0));
    m_runs->setVisible(m_unfolded);
    if (!m_unfolded) {
        return;
    }
    auto* spinner = new QProgressBar;
    // A range of 0 to 0 turns the bar into a busy indicator without a percentage. showRuns()
    // clears it away with the rest of the list.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumHeight(4);
    m_runList->addWidget(spinner);
    fetchRuns(m_generation);
}

// Carries the generation it was started with across the wait. Example: unfolding, folding and
// unfolding again starts fetches 1 and 3 while m_generation ends at 3, so the answer to fetch 1 is
// ignored even though the tile is unfolded.
QCoro::Task<> ReportScheduleTile::fetchRuns(int generation) {
    MountGuard guard(this);
    std::vector<ReportExecutionLog> runs;
    try {
        runs = co_await m_logs.fetchBySchedule(m_schedule.id.value_or(QString()));
    } catch (...) {
        runs.clear();  // shown as no runs
    }
    // The guard has to come first: the tile may have been destroyed during the wait, and the other
    // two conditions read its members.
    if (guard && generation == m_generation && m_unfolded) {
        showRuns(runs);
    }
}

// Replaces the spinner with the rows or with a single hint. A failed fetch arrives here as an
// empty list, so it also counts as loaded.
void ReportScheduleTile::showRuns(const std::vector<ReportExecutionLog>& runs) {
    clearLayout(m_runList);
    m_loaded = true;
    if (runs.empty()) {
        auto* none = new ElidedLabel(QStringLiteral("Bu görev için henüz çalıştırma kaydı yok."),
                                     reportMutedStyle(), 2);
        none->setObjectName(QStringLiteral("reportRunsNone"));
        m_runList->addWidget(none);
        return;
    }
    for (const ReportExecutionLog& run : runs) {
        m_runList->addWidget(reportRunRow(run));
    }
}

// The list can also hold the spinner or the "no runs" hint; going by the object name leaves both
// out, so the result is empty while loading.
QList<QWidget*> ReportScheduleTile::runRows() const {
    QList<QWidget*> rows;
    for (int i = 0; i < m_runList->count(); ++i) {
        QWidget* row = m_runList->itemAt(i)->widget();
        if (row && row->objectName() == u"reportRunRow") {
            rows.append(row);
        }
    }
    return rows;
}

// The text controllers are children of the section and are made once; every form built later is
// attached to these same three.
ReportScheduleSection::ReportScheduleSection(ReportDefinition definition,
                                             ReportScheduleController& schedules,
                                             ReportExecutionLogController& logs, QWidget* parent)
    : QWidget(parent)
    , m_definition(std::move(definition))
    , m_schedules(schedules)
    , m_logs(logs)
    , m_cron(new TextController({}, this))
    , m_recipients(new TextController({}, this))
    , m_filter(new TextController({}, this)) {
    setObjectName(QStringLiteral("reportScheduleSection"));
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(4);
    m_schedules.schedules.subscribe(this, [this] { rebuild(); });
    m_schedules.isLoading.subscribe(this, [this] { rebuild(); });
    m_schedules.pageMode.subscribe(this, [this] { rebuild(); });
    rebuild();
}

// Builds the body anew from the controller's state, in a fixed order of precedence: form, loader,
// empty hint, tiles. Widgets taken from the section before this call must not be used after it.
void ReportScheduleSection::rebuild() {
    clearLayout(m_body);
    // These point into the body just cleared. They are reset before the early returns below, since
    // showsLoader() and showsForm() answer by whether the pointer is null.
    m_new = nullptr;
    m_loader = nullptr;
    m_form = nullptr;
    m_format = nullptr;
    m_active = nullptr;
    m_cronField = nullptr;
    // Asked again on every rebuild, and decides both the "new" button and the edit and delete
    // buttons of the tiles.
    const bool mayManage = ReportAuthz::canAccessFolder(m_definition.folderId);
    auto* heading = new QHBoxLayout;
    heading->addWidget(new AppSectionHeader(QStringLiteral("Zamanlanmış Görevler")), 1);
    const PageMode mode = m_schedules.pageMode();
    if (mode == PageMode::List && mayManage) {
        m_new = new AppPrimaryButton(QStringLiteral("Yeni Görev"), AppIcons::kSchedule,
                                     [this] { openCreate(); });
        m_new->setObjectName(QStringLiteral("reportScheduleNew"));
        heading->addWidget(m_new, 0, Qt::AlignVCenter);
    }
    m_body->addLayout(heading);
    // The form comes before the loading check, so a list that starts loading while someone is
    // typing does not replace the form with a loader.
    if (mode != PageMode::List) {
        m_body->addWidget(buildForm());
        return;
    }
    if (m_schedules.isLoading()) {
        m_loader = reportLoader();
        m_body->addWidget(m_loader);
        return;
    }
    if (m_schedules.schedules.isEmpty()) {
        m_body->addWidget(
            reportEmptyHint(QStringLiteral("Bu rapor için henüz zamanlayıcı oluşturulmamış.")));
        return;
    }
    int index = 0;
    for (const ReportSchedule& schedule : m_schedules.schedules.items()) {
        auto* tile = new ReportScheduleTile(schedule, mayManage, *this, m_logs);
        // The index gives each tile its place in the staggered entrance: 0 for the first, 1 for
        // the second and so on.
        StaggeredListItem::apply(tile, index++);
        m_body->addWidget(tile);
    }
}

// Makes a form from the section's members and connects its widgets back to them. It sets m_form,
// m_cronField, m_format and m_active, which are valid until the next rebuild.
QWidget* ReportScheduleSection::buildForm() {
    m_form = new AppForm;
    m_form->setObjectName(QStringLiteral("reportScheduleForm"));
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const bool editing = m_schedules.pageMode() == PageMode::Update;
    column->addWidget(new ElidedLabel(editing ? QStringLiteral("Görevi Düzenle")
                                              : QStringLiteral("Yeni Zamanlanmış Görev"),
                                      AppTextStyles::cardTitle(), 1));
    column->addWidget(new AppDivider(12));

    AppFormFieldOptions required;
    required.required = true;
    m_cronField = new AppFormField(m_cron, QStringLiteral("Cron İfadesi *"), required);
    m_cronField->setObjectName(QStringLiteral("reportCronField"));
    FocusHint::attach(m_cronField->lineEdit(), QStringLiteral("0 0 8 * * MON"));
    column->addWidget(m_cronField);

    column->addWidget(
        new ElidedLabel(QStringLiteral("Çıktı Formatı"), AppTextStyles::labelKey(), 1));
    m_format = new QComboBox;
    m_format->setObjectName(QStringLiteral("reportScheduleFormat"));
    QStringList formats{QStringLiteral("PDF"), QStringLiteral("XLSX"), QStringLiteral("DOCX")};
    // With a stored "CSV", for instance, the choices become PDF, XLSX, DOCX and CSV. Without this,
    // the box could not select the stored format.
    if (!formats.contains(m_chosenFormat)) {
        formats.append(m_chosenFormat);  // a stored format of another kind stays as it is
    }
    for (const QString& format : formats) {
        // The raw colour: an item's icon is not redrawn on a theme switch.
        m_format->addItem(glyphIcon(formatIconFor(format).glyph, 18, formatIconFor(format).color),
                          format);
    }
    m_format->setCurrentText(m_chosenFormat);
    // Connected only after the box is filled and set. The first item added to an empty combo box
    // becomes current and signals it, which would overwrite m_chosenFormat with "PDF" before the
    // stored format was selected.
    connect(m_format, &QComboBox::currentTextChanged, this, [this](const QString& format) {
        m_chosenFormat = format.isEmpty() ? QStringLiteral("PDF") : format;
    });
    column->addWidget(m_format);
    column->addSpacing(10);

    auto* recipients = new AppFormField(
        m_recipients, QStringLiteral("E-posta Alıcıları (virgülle ayrılmış)"));
    FocusHint::attach(recipients->lineEdit(),
                      QStringLiteral("muhasebe@ornek.com, yonetim@ornek.com"));
    column->addWidget(recipients);

    AppFormFieldOptions threeLines;
    threeLines.maxLines = 3;
    auto* filter = new AppFormField(m_filter, QStringLiteral("Filtre JSON (opsiyonel)"), threeLines);
    filter->textEdit()->setFont(reportMonoFont(11));
    FocusHint::attach(filter->textEdit(), QStringLiteral("{\"year\": 2025}"));
    column->addWidget(filter);

    auto* activeRow = new QHBoxLayout;
    // Starts from the remembered choice and reports each change back to it, so a rebuild of the
    // open form keeps the switch as the user left it.
    m_active = new AppSwitch(m_chosenActive);
    m_active->setObjectName(QStringLiteral("reportScheduleActive"));
    connect(m_active, &QAbstractButton::toggled, this, [this](bool on) { m_chosenActive = on; });
    activeRow->addWidget(m_active, 0, Qt::AlignVCenter);
    activeRow->addWidget(new ElidedLabel(QStringLiteral("Aktif"), AppTextStyles::bodyMd(), 1), 1);
    column->addLayout(activeRow);

    // Cancelling only changes the page mode. The entered values stay in the members until
    // openCreate() or openEdit() overwrites them.
    column->addLayout(reportFormButtons(
        [this] { m_schedules.pageMode.set(PageMode::List); },
        editing ? QStringLiteral("Güncelle") : QStringLiteral("Kaydet"),
        [this]() -> QCoro::Task<> { return this->save(); }));
    AppCardOptions padded;
    padded.margin = QMargins(0, 4, 0, 4);
    return new AppCard(m_form, padded);
}

// Resets every input to its default: no texts, "PDF", active. Dropping m_editing matters most, as
// otherwise filledSchedule() would start from the schedule edited last and keep its id.
void ReportScheduleSection::openCreate() {
    m_editing.reset();
    m_cron->clear();
    m_recipients->clear();
    m_filter->clear();
    m_chosenFormat = QStringLiteral("PDF");
    m_chosenActive = true;
    // The mode does not change here, so the form is rebuilt directly; the format box and the
    // switch read their members only when they are built.
    if (m_schedules.pageMode() == PageMode::Create) {
        rebuild();
    }
    // Comes last, because the form built on the mode change reads the members set above.
    m_schedules.pageMode.set(PageMode::Create);
}

// Takes all it needs from `schedule` before anything is rebuilt and does not touch the reference
// afterwards, when the tile it came from may be gone.
void ReportScheduleSection::openEdit(const ReportSchedule& schedule) {
    m_editing = schedule;
    m_cron->setText(schedule.cronExpression.value_or(QString()));
    m_recipients->setText(schedule.emailRecipients.value_or(QString()));
    m_filter->setText(schedule.filterJson.value_or(QString()));
    m_chosenFormat = schedule.targetFormat.value_or(QStringLiteral("PDF"));
    m_chosenActive = schedule.active.value_or(true);
    if (m_schedules.pageMode() == PageMode::Update) {
        rebuild();
    }
    m_schedules.pageMode.set(PageMode::Update);
}

// Starts from the schedule being edited, so fields the form doesn't show, its id among them, keep
// their values; for a new one it starts from an empty schedule.
ReportSchedule ReportScheduleSection::filledSchedule() const {
    ReportSchedule schedule = m_editing.value_or(ReportSchedule{});
    schedule.reportDefinitionId = m_definition.id;
    schedule.cronExpression = m_cron->text().trimmed();
    schedule.targetFormat = m_chosenFormat;
    // Blank recipients or a blank filter are stored as none, not as an empty text. The cron above
    // is only trimmed, as its field is required.
    schedule.emailRecipients = reportTextOrNone(m_recipients);
    schedule.filterJson = reportTextOrNone(m_filter);
    schedule.active = m_chosenActive;
    return schedule;
}

// Stops without a message of its own when no form is open or a field fails validation.
QCoro::Task<> ReportScheduleSection::save() {
    if (!m_form || !m_form->validate()) {
        co_return;
    }
    MountGuard guard(this);
    // Taken before the wait, so what is sent is the form as it was when the button was pressed.
    ReportSchedule schedule = filledSchedule();
    QPointer<QWidget> context(this);
    // The page mode, not the presence of m_editing, decides between updating and creating.
    if (m_schedules.pageMode() == PageMode::Update) {
        co_await m_schedules.updateRecord(context, std::move(schedule));
    } else {
        co_await m_schedules.saveRecord(context, std::move(schedule));
    }
}

// Takes the schedule by value: the coroutine keeps its copy while the question is open, even if a
// rebuild removes the tile whose button started it.
QCoro::Task<> ReportScheduleSection::remove(ReportSchedule schedule) {
    MountGuard guard(this);
    const bool yes = co_await reportConfirmDelete(
        this, QStringLiteral("Zamanlayıcıyı Sil"),
        QStringLiteral("Bu zamanlanmış görevi silmek istediğinize emin misiniz?"));
    // The section may be destroyed while the question is open, so the guard is checked before
    // m_schedules is used.
    if (!yes || !guard) {
        co_return;
    }
    QPointer<QWidget> context(this);
    co_await m_schedules.deleteRecord(context, schedule.id.value_or(QString()));
}

// Reads the tiles from the layout, in the order shown, instead of keeping a list that each rebuild
// would have to renew.
QList<ReportScheduleTile*> ReportScheduleSection::tiles() const {
    QList<ReportScheduleTile*> shown;
    for (int i = 0; i < m_body->count(); ++i) {
        // The heading is a layout, so its item has no widget; the cast gives null for that as well
        // as for the form, the loader and the hint.
        if (auto* tile = qobject_cast<ReportScheduleTile*>(m_body->itemAt(i)->widget())) {
            shown.append(tile);
        }
    }
    return shown;
}
