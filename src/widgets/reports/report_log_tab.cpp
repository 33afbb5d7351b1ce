/*
 * Shows recent report runs as cards and keeps them in step with the log controller. The tab
 * subscribes to the controller's list and loading flag; a change in either runs rebuild(), which
 * clears the list and shows a loader, an empty hint or the cards. Cards are built in slices
 * through StagedBuild, so a long list is spread over several turns. The refresh and delete buttons
 * only call the controller, and what they change comes back through the subscriptions. The
 * controller is held by reference and must outlive the tab and its cards. After retire() the list
 * stays frozen.
 */
#include "widgets/reports/report_log_tab.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/reports/report_execution_log_controller.h"
#include "models/core/run_status.h"
#include "services/reports/report_authz.h"
#include "util/date_format.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/animations/staggered_list_item.h"
#include "widgets/app_card.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_tag_badge.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/core/themed_label.h"
#include "widgets/elided_label.h"
#include "widgets/reports/report_parts.h"
#include "widgets/staged_build.h"
#include "widgets/suitable_width_column.h"
#include "widgets/transparent_scroll.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

// The same two-way choice colours the icon and the chip: whatever is not a success is shown as
// danger.
QColor reportRunColor(bool succeeded) {
    return QColor(succeeded ? AppColors::kSuccess : AppColors::kDanger);
}

// A free coroutine that takes its arguments by value, so nothing it needs lives in the card or in
// the button's lambda. A rebuild can remove the card while the deletion is still running. The
// controller is a plain pointer and has to stay alive throughout.
QCoro::Task<> reportDeleteRun(ReportExecutionLogController* logs, QPointer<QWidget> context,
                              QString id) {
    co_await logs->deleteRecord(context, std::move(id));
}

}  // namespace

// An exact, case-sensitive match. A missing status or any other text counts as not succeeded,
// which affects the icon, the colours and whether an error line can appear.
bool ReportLogCard::succeeded(const ReportExecutionLog& log) {
    return log.status == QStringLiteral("SUCCESS");
}

// Copies the log into m_log, so log() stays valid after the list it came from is replaced.
// Optional parts are created only when there is data for them, and their pointers otherwise stay
// null, so callers must test errorLabel() and deleteButton().
ReportLogCard::ReportLogCard(const ReportExecutionLog& log, ReportExecutionLogController& logs,
                             QWidget* parent)
    : QWidget(parent), m_log(log) {
    setObjectName(QStringLiteral("reportLogCard"));
    // A card keeps its height: a list growing under it never squeezes it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const bool ok = succeeded(log);
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The colour is given as a function and captures only the flag, so it can be worked out again
    // without the card.
    m_icon = new ThemedGlyph(ok ? AppIcons::kCheckCircleOutline : AppIcons::glyph(u"error").value_or(0), 20,
                             [ok] { return AppTokens::readable(reportRunColor(ok),
                                                               AppTokens::kGraphicContrast); });
    row->addWidget(m_icon, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    // The execution time is preferred and the creation time stands in for it; with neither, the
    // label is blank but still takes the stretch that keeps the chip at the right.
    const std::optional<DateTime> time = log.executionTime ? log.executionTime : log.createTime;
    m_time = new ElidedLabel(time ? dateFormatDetailed().format(*time) : QString(),
                             AppTextStyles::labelValue(), 1);
    head->addWidget(m_time, 1);
    m_chip =
        new AppTagBadge(log.status ? runStatusLabel(log.status) : QString(), reportRunColor(ok));
    m_chip->setObjectName(QStringLiteral("reportLogStatus"));
    head->addWidget(m_chip, 0, Qt::AlignVCenter);
    column->addLayout(head);
    if (log.durationMs) {
        AppTextStyle muted =
            AppTextStyle::toned(AppTextStyles::caption().font, AppTextTone::Secondary);
        muted = muted.withPixelSize(12);
        column->addWidget(new ElidedLabel(QString::number(*log.durationMs) + u" ms", muted, 1));
    }
    // Both conditions are needed: a message on a successful run is not displayed, and a failed run
    // without a message gets no empty line.
    if (!ok && log.errorMessage) {
        m_error = new ThemedLabel(
            *log.errorMessage,
            [] {
                return AppTextStyles::caption()
                    .withColor(AppTokens::readable(QColor(AppColors::kDanger)))
                    .withPixelSize(12);
            },
            2);
        m_error->setObjectName(QStringLiteral("reportLogError"));
        column->addWidget(m_error);
    }
    row->addLayout(column, 1);

    // The role is read once, while the card is built; a later change of role shows only on cards
    // built after it.
    if (ReportAuthz::isGlobalAdmin()) {
        const QString id = log.id.value_or(QString());
        m_delete = new AppIconAction(
            AppIcons::kDelete,
            [] { return AppTokens::readable(QColor(AppColors::kDanger), AppTokens::kGraphicContrast); },
            [this, &logs, id] { reportDeleteRun(&logs, QPointer<QWidget>(this->window()), id); },
            QStringLiteral("Sil"));
        m_delete->setObjectName(QStringLiteral("reportLogDelete"));
        row->addWidget(m_delete, 0, Qt::AlignVCenter);
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new AppCard(body));
}

QString ReportLogCard::timeText() const {
    return m_time->text();
}

// Builds the fixed frame first and subscribes last, since rebuild() needs m_list and m_cardBuild.
// The closing call fills the tab with whatever the controller holds already.
ReportLogTab::ReportLogTab(ReportExecutionLogController& logs, QWidget* parent)
    : QWidget(parent), m_logs(logs), m_cardBuild(new StagedBuild(this)) {
    setObjectName(QStringLiteral("reportLogTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(8, 12, 8, 24);
    // The column grows with its cards before they are laid out.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(8, 0, 8, 0);
    heading->addWidget(
        new ElidedLabel(QStringLiteral("Son Çalıştırmalar"), AppTextStyles::sectionHeading(), 1),
        1, Qt::AlignVCenter);
    auto* refresh = new AppSecondaryButton(QStringLiteral("Yenile"), AppIcons::kRefresh,
                                           [this] { m_logs.loadRecent(this); });
    refresh->setObjectName(QStringLiteral("reportLogRefresh"));
    heading->addWidget(refresh);
    layout->addLayout(heading);
    m_list = new QVBoxLayout;
    m_list->setSpacing(2);
    // m_list is nested in the column's layout before any card arrives; addReportCardSlice() relies
    // on that to find the parent widget for its slices.
    layout->addLayout(m_list);
    layout->addStretch(1);
    outer->addWidget(makeTransparentScroll(centredColumn(column)));
    m_logs.logs.subscribe(this, [this] { rebuild(); });
    m_logs.isLoading.subscribe(this, [this] { rebuild(); });
    rebuild();
}

// The flag makes later controller updates return at once from rebuild(), and cancelling stops
// slices still pending, so the returned widgets are no longer cleared or added to from here. They
// remain in m_list until the caller moves them. The result is empty if the loader or the hint is
// showing.
QList<QWidget*> ReportLogTab::retire() {
    m_retired = true;
    m_cardBuild->cancel();
    return reportCardSlices(m_list);
}

void ReportLogTab::rebuild() {
    if (m_retired) {
        return;
    }
    // Cards of the list shown before never join this one.
    m_cardBuild->cancel();
    clearLayout(m_list);
    // The loader left with the cleared layout, so the pointer is reset; showsLoader() reads it.
    m_loader = nullptr;
    // Loading is tested before emptiness, so a first load shows the loader and not the "no
    // records" hint.
    if (m_logs.isLoading()) {
        m_loader = reportLoader();
        m_list->addWidget(m_loader);
        return;
    }
    if (m_logs.logs.isEmpty()) {
        m_list->addWidget(reportEmptyHint(QStringLiteral("Henüz log kaydı bulunmuyor.")));
        return;
    }
    // The cards come a slice a turn; the list changes only with a rebuild,
    // which drops the slices left.
    auto logs = std::make_shared<std::vector<ReportExecutionLog>>(m_logs.logs.items());
    // The range is half open: 20 logs at 8 a turn come as 0 to 8, 8 to 16 and 16 to 20.
    m_cardBuild->addSlices(int(logs->size()), kCardsPerTurn, [this, logs](int begin, int end) {
        QList<QWidget*> slice;
        for (int index = begin; index < end; ++index) {
            auto* card = new ReportLogCard((*logs)[size_t(index)], m_logs);
            // Uses the position in the whole list, not within the slice, so the stagger carries on
            // from one slice to the next.
            StaggeredListItem::apply(card, index);
            slice.append(card);
        }
        addReportCardSlice(m_list, slice);
    });
}

// Returns only the cards built so far; while slices are pending the result is shorter than the
// controller's list.
QList<ReportLogCard*> ReportLogTab::cards() const {
    QList<ReportLogCard*> shown;
    for (QWidget* widget : reportSliceCards(m_list)) {
        if (auto* card = qobject_cast<ReportLogCard*>(widget)) {
            shown.append(card);
        }
    }
    return shown;
}
