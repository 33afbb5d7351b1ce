/*
 * Draws one maintenance job as a card from a copy of the job and a set of button actions. The
 * constructor stacks the header, the optional description, the schedule rows and the buttons, and
 * the card observes nothing afterwards. A changed job or triggering state therefore needs a new
 * card. Missing values are replaced by placeholders on the way to the labels, and the stored job
 * stays as it was given.
 */
#include "widgets/admin/maintenance_task_card.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "util/date_format.h"
#include "util/turkish_format.h"
#include "widgets/admin/flow_row.h"
#include "widgets/app_card.h"
#include "widgets/app_danger_button.h"
#include "widgets/app_divider.h"
#include "widgets/app_info_row.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_tag_badge.h"
#include "widgets/elided_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// Static because the log tiles format their start times with it too.
QString MaintenanceTaskCard::shownTime(const std::optional<DateTime>& time) {
    return time ? dateFormatDetailed().format(*time) : QStringLiteral("—");
}

// m_job is set before the body runs, which buildHeader() relies on, since it reads the member and
// not the parameter.
MaintenanceTaskCard::MaintenanceTaskCard(const MaintenanceTask& job, bool triggering,
                                         MaintenanceTaskCardActions actions, QWidget* parent)
    : QWidget(parent), m_job(job) {
    setObjectName(QStringLiteral("maintenanceTaskCard"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(buildHeader());
    // A missing or empty description adds no label at all, so no blank row is left in the column.
    if (job.description && !job.description->isEmpty()) {
        auto* description = new ElidedLabel(*job.description, AppTextStyles::bodySm(), 3);
        description->setObjectName(QStringLiteral("taskDescription"));
        column->addWidget(description);
    }
    column->addWidget(new AppDivider(12));
    // Folds a missing expression into an empty one, so both show "—" and only real text reaches
    // the schedule formatter.
    const QString cron = job.cronExpression.value_or(QString());
    column->addWidget(new AppInfoRow(
        QStringLiteral("Cron İfadesi"),
        cron.isEmpty() ? QStringLiteral("—") : TurkishFormat::scheduleBesideCron(cron)));
    column->addWidget(
        new AppInfoRow(QStringLiteral("Sıradaki Çalışma"), shownTime(job.nextFireTime)));
    column->addWidget(new AppInfoRow(QStringLiteral("Son Çalışma"), shownTime(job.lastFireTime)));
    column->addSpacing(6);
    // The actions are handed over here and must not be used below this line.
    column->addWidget(buildButtons(triggering, std::move(actions)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppCard(content));
}

QWidget* MaintenanceTaskCard::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const QString name = m_job.name.value_or(QString());
    auto* title =
        new ElidedLabel(name.isEmpty() ? QStringLiteral("—") : name, AppTextStyles::cardTitle(), 2);
    title->setObjectName(QStringLiteral("taskName"));
    // The title takes the spare width, which pushes both tags to the right; they are aligned to
    // the top so they stay there when the title is taller.
    row->addWidget(title, 1);
    const QString type = m_job.taskType.value_or(QString());
    auto* typeTag = new AppTagBadge(type.isEmpty() ? QStringLiteral("?") : type,
                                    QColor::fromRgba(AppColors::kAccentViolet));
    typeTag->setObjectName(QStringLiteral("taskType"));
    row->addWidget(typeTag, 0, Qt::AlignTop);
    // A job that does not say whether it is enabled is shown as passive.
    const bool active = m_job.enabled.value_or(false);
    auto* state =
        active
            ? new AppTagBadge(QStringLiteral("AKTİF"), QColor::fromRgba(AppColors::kSuccess))
            : new AppTagBadge(QStringLiteral("PASİF"), [] { return AppTokens::textSecondary(); });
    state->setObjectName(QStringLiteral("taskState"));
    row->addWidget(state, 0, Qt::AlignTop);
    return header;
}

// While `triggering` is set, the given trigger action is dropped and the button gets an empty one,
// which disables it. The other three buttons keep their actions, so logs, editing and deleting
// stay available. Each action is moved out of the struct once.
QWidget* MaintenanceTaskCard::buildButtons(bool triggering, MaintenanceTaskCardActions actions) {
    auto* buttons = new FlowRow(8);
    m_trigger = new AppPrimaryButton(
        triggering ? QStringLiteral("Tetikleniyor...") : QStringLiteral("Şimdi Çalıştır"),
        AppIcons::kPlayArrow, triggering ? ButtonAction() : std::move(actions.onTrigger));
    m_trigger->setObjectName(QStringLiteral("taskTrigger"));
    m_logs = new AppSecondaryButton(QStringLiteral("Loglar"), AppIcons::kListAlt,
                                    std::move(actions.onLogs));
    m_logs->setObjectName(QStringLiteral("taskLogs"));
    m_edit = new AppSecondaryButton(QStringLiteral("Düzenle"), 0xE3C9, std::move(actions.onEdit));
    m_edit->setObjectName(QStringLiteral("taskEdit"));
    m_delete =
        new AppDangerButton(QStringLiteral("Sil"), AppIcons::kDelete, std::move(actions.onDelete));
    m_delete->setObjectName(QStringLiteral("taskDelete"));
    // The objects are of different button classes, but the members are all AppButton pointers,
    // which lets them share one braced list. Its order is the order on screen.
    for (AppButton* button : {m_trigger, m_logs, m_edit, m_delete}) {
        buttons->addWidget(button);
    }
    return buttons;
}
