/*
 * Builds the report library screen: a tab bar over two pages, one a workspace that holds the
 * folder browser and, while a definition is open, its detail page, the other the run log.
 * Controllers found in the registry hold the data. A change of the current folder or the selected
 * definition comes back through a subscription that loads the dependent list, and for a definition
 * showWorkspace() then picks the page. The constructor queues the first loads, and refresh() runs
 * its loads one after another. Once the teardown callback sets m_retired, showWorkspace() changes
 * nothing more.
 */
#include "screens/reports/report_screen.h"

#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "controllers/reports/report_definition_controller.h"
#include "controllers/reports/report_execution_log_controller.h"
#include "controllers/reports/report_folder_controller.h"
#include "controllers/reports/report_schedule_controller.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "widgets/app_help_button.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/gradual_teardown.h"
#include "widgets/reports/report_definition_detail.h"
#include "widgets/reports/report_folder_browser.h"
#include "widgets/reports/report_log_tab.h"
#include "widgets/reports/report_parts.h"
#include "widgets/suitable_width_column.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/transparent_scroll.h"

#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A glyph name that is not found falls back to code point 0, so the step keeps its title and text
// either way.
QList<TutorialStep> reportHelp() {
    return {
        {AppIcons::glyph(u"folder").value_or(0), QStringLiteral("Klasörler"),
         QStringLiteral("Bu ekran, işletmenize ait rapor tanımlarını klasörler halinde "
                        "düzenlemenizi sağlar. \"Klasörler\" sekmesinde alt klasörler "
                        "oluşturabilir, bir klasörün içine rapor tanımı (JRXML şablonu + veri "
                        "kaynağı adresi) ekleyebilirsiniz."),
         std::nullopt},
        {AppIcons::glyph(u"picture_as_pdf").value_or(0), QStringLiteral("Rapor Oluştur"),
         QStringLiteral("Bir rapora dokununca detay ekranı açılır; buradan \"Rapor Oluştur\" ile "
                        "raporu PDF/Excel/Word gibi formatlarda üretip indirebilirsiniz."),
         std::nullopt},
        {AppIcons::kSchedule, QStringLiteral("Zamanlanmış Görevler"),
         QStringLiteral("\"Zamanlanmış Görevler\" bölümünden cron ifadesiyle (örn. her Pazartesi "
                        "saat 08:00) otomatik e-posta gönderimi tanımlayabilirsiniz."),
         std::nullopt},
        {AppIcons::glyph(u"history").value_or(0), QStringLiteral("Loglar"),
         QStringLiteral("\"Loglar\" sekmesi, zamanlanmış görevlerin geçmiş çalıştırmalarını "
                        "(başarılı/başarısız, süre, hata mesajı) salt okunur şekilde listeler."),
         std::nullopt},
        {AppIcons::glyph(u"lock").value_or(0), QStringLiteral("Yetkilendirme"),
         QStringLiteral("Klasörlere ve raporlara erişim, yetkinize göre "
                        "(Görüntüleyici/Editör/Yönetici) kısıtlanabilir."),
         std::nullopt},
    };
}

}  // namespace

ReportScreen::ReportScreen(QWidget* parent)
    : QWidget(parent)
    , m_folders(Registry::global().find<ReportFolderController>())
    , m_definitions(Registry::global().find<ReportDefinitionController>())
    , m_schedules(Registry::global().find<ReportScheduleController>())
    , m_logs(Registry::global().find<ReportExecutionLogController>())
    , m_tabs(new QTabBar)
    , m_workspace(new QStackedWidget) {
    setObjectName(QStringLiteral("reportScreen"));
    m_tabs->setObjectName(QStringLiteral("reportTabs"));
    // Tab order must match the order in which the pages are added below, because the tab index is
    // used directly as the page index: 0 is the workspace, 1 the log.
    m_tabs->addTab(QStringLiteral("Klasörler"));
    m_tabs->addTab(QStringLiteral("Loglar"));
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setExpanding(false);

    // The browser is added first and is not removed later, so it keeps index 0 of the workspace;
    // showWorkspace() counts on that.
    m_browser = new ReportFolderBrowser(m_folders, m_definitions);
    m_workspace->addWidget(m_browser);
    m_logTab = new ReportLogTab(m_logs);
    auto* pages = new QStackedWidget;
    pages->addWidget(m_workspace);
    pages->addWidget(m_logTab);
    // Connected after both sides are filled: each already stands at index 0, so they agree without
    // a first signal.
    connect(m_tabs, &QTabBar::currentChanged, pages, &QStackedWidget::setCurrentIndex);

    auto* scaffold = new AppScreenScaffold(QStringLiteral("Raporlar"), pages);
    // The task refresh() returns is dropped here. A QCoro task starts at once and runs on without
    // an owner, which is why refresh() has to watch for the end of the screen itself.
    m_refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textPrimary(); }, [this] { refresh(); },
        QStringLiteral("Yenile"));
    m_refresh->setObjectName(QStringLiteral("reportRefresh"));
    scaffold->addBarAction(m_refresh);
    scaffold->addBarAction(new AppHelpButton(QStringLiteral("Raporlar"), reportHelp()));
    scaffold->addBarAction(new ThemeToggleButton);
    scaffold->setBottom(m_tabs);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);

    // Each change of the shown folder or of the open definition loads what
    // belongs to it.
    m_folders.currentFolder.subscribe(this, [this] {
        const std::optional<ReportFolder>& folder = m_folders.currentFolder();
        m_definitions.loadForFolder(this, folder ? folder->id : std::nullopt);
    });
    m_definitions.selectedDefinition.subscribe(this, [this] {
        // Closing a definition comes through here too: the schedules are then loaded with no id
        // and showWorkspace() returns to the browser.
        const std::optional<ReportDefinition>& open = m_definitions.selectedDefinition();
        m_schedules.loadForDefinition(this, open ? open->id : std::nullopt);
        showWorkspace();
    });
    // The controllers outlive the screen, so a definition may already be selected when it opens;
    // the page is picked once without waiting for a change.
    showWorkspace();
    // Hundreds of cards on a large business: once the screen is left they go
    // a few slices a turn, after the browser and the runs stop building.
    new GradualTeardown(this, [this] {
        // Set before the children retire, so a selection that changes during the teardown builds
        // no new detail page.
        m_retired = true;
        m_tabs->blockSignals(true);
        return m_browser->retire() + m_logTab->retire();
    });
    // Queued so that the loads start from the event loop, after the constructor has returned; with
    // the screen as context, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_folders.loadAll(this);
        m_logs.loadRecent(this);
    });
}

void ReportScreen::showWorkspace() {
    if (m_retired) {
        return;
    }
    const std::optional<ReportDefinition>& open = m_definitions.selectedDefinition();
    const std::optional<QString> id = open ? open->id : std::nullopt;
    // A detail page belongs to one id. Going from definition A to B drops the page and builds
    // another below, while a new notice for A keeps the page and its widgets.
    if (m_detail && (!open || id != m_detailId)) {
        m_workspace->removeWidget(m_detailPage);
        m_detailPage->hide();
        // Deleted from the event loop, since the change of selection may have been started by a
        // widget inside this page.
        m_detailPage->deleteLater();
        m_detailPage = nullptr;
        m_detail = nullptr;
    }
    if (open && !m_detail) {
        m_detail = new ReportDefinitionDetail(m_definitions, m_schedules, m_logs);
        m_detailId = id;
        m_detailPage = makeTransparentScroll(centredColumn(m_detail));
        m_workspace->addWidget(m_detailPage);
    }
    // The former page was removed before a new one was added, so a detail page can only be at
    // index 1.
    m_workspace->setCurrentIndex(m_detail ? 1 : 0);
}

QCoro::Task<> ReportScreen::refresh() {
    // The screen can be destroyed during any wait below, so the guard is asked before members are
    // used again.
    MountGuard guard(this);
    QPointer<QWidget> context(this);
    co_await m_folders.loadAll(context);
    if (!guard) {
        co_return;
    }
    if (const std::optional<ReportDefinition>& open = m_definitions.selectedDefinition()) {
        // Copied into the coroutine's frame, because the selection may change while the load is
        // waiting.
        const std::optional<QString> id = open->id;
        co_await m_schedules.loadForDefinition(context, id);
    } else {
        const std::optional<ReportFolder>& folder = m_folders.currentFolder();
        const std::optional<QString> id = folder ? folder->id : std::nullopt;
        co_await m_definitions.loadForFolder(context, id);
    }
    if (!guard) {
        co_return;
    }
    // No member is used after this wait, so no further check of the guard is needed.
    co_await m_logs.loadRecent(context);
}
