/*
 * Runs the maintenance page as a stack of three views: a loader, a delete confirmation and the job
 * list. The list is not patched in place: a change of the jobs or of the triggering state, and the
 * end of a load, rebuild it from the controller's current items, with the cards added in slices
 * over several turns. Card actions lead back into the screen's coroutines, which check after a
 * wait that the screen still exists and has not been retired. Retiring is one-way and stops later
 * rebuilds.
 */
#include "screens/admin/maintenance_screen.h"

#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "controllers/admin/keycloak_backfill_controller.h"
#include "controllers/admin/maintenance_log_controller.h"
#include "controllers/admin/maintenance_task_controller.h"
#include "util/layout_sizes.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/admin/identity_repair_card.h"
#include "widgets/admin/maintenance_logs_dialog.h"
#include "widgets/admin/maintenance_task_card.h"
#include "widgets/admin/maintenance_task_form_dialog.h"
#include "widgets/animated_desktop_icon.h"
#include "widgets/animations/digital_fade_in.h"
#include "widgets/animations/staggered_list_item.h"
#include "widgets/app_delete_confirm_card.h"
#include "widgets/app_help_button.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_new_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/centred_view.h"
#include "widgets/dialog_host.h"
#include "widgets/gradual_teardown.h"
#include "widgets/staged_build.h"
#include "widgets/suitable_width_column.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/transparent_scroll.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

QList<TutorialStep> maintenanceHelp() {
    return {
        {AppIcons::kBuild, QStringLiteral("Genel Bakış"),
         QStringLiteral("Bu ekranda sunucu bakım görevlerini (veritabanı yedekleme, yeniden "
                        "indeksleme, log temizliği, disk sağlığı vb.) tanımlar ve yönetirsiniz."),
         std::nullopt},
        {AppIcons::kAdd, QStringLiteral("Görev Ekle / Düzenle"),
         QStringLiteral(
             "'Bakım Görevi Ekle' ile görev adı, tipi, opsiyonel cron ifadesi, "
             "aktif/pasif durumu ve JSON formatında konfigürasyon girerek yeni bir görev "
             "oluşturabilir, mevcut bir görevi düzenleyebilirsiniz."),
         std::nullopt},
        {AppIcons::kPlayArrow, QStringLiteral("Tetikleme ve Loglar"),
         QStringLiteral("Her görev kartındaki simgelerle görevi elle tetikleyebilir, geçmiş "
                        "çalıştırma loglarını (durum, süre, çıktı/hata) görüntüleyebilirsiniz."),
         std::nullopt},
        {AppIcons::kDelete, QStringLiteral("Silme ve Yenileme"),
         QStringLiteral("Görevi silebilirsiniz; silme işlemi onay adımı gerektirir ve geri "
                        "alınamaz. Yenile düğmesi görev listesini sunucudan tekrar yükler."),
         std::nullopt},
    };
}

// Takes the job and the context by value, so they live in the coroutine's own frame. The card's
// closure that starts it can disappear in a rebuild while the call is still waiting.
QCoro::Task<> maintenanceTrigger(MaintenanceTaskController* tasks, MaintenanceTask job,
                                 QPointer<QWidget> context) {
    co_await tasks->trigger(std::move(job), std::move(context));
}

}  // namespace

// The repairs controller is looked up only for a global administrator. For others the pointer
// stays null, and buildHead takes that as the sign to leave the repair cards out.
MaintenanceScreen::MaintenanceScreen(QWidget* parent)
    : QWidget(parent)
    , m_tasks(Registry::global().find<MaintenanceTaskController>())
    , m_logs(Registry::global().find<MaintenanceLogController>())
    , m_repairsController(Registry::global().find<SessionContext>().permissions().isGlobalAdmin()
                              ? &Registry::global().find<KeycloakBackfillController>()
                              : nullptr)
    , m_pages(new QStackedWidget)
    , m_cardBuild(new StagedBuild(this)) {
    setObjectName(QStringLiteral("maintenanceScreen"));
    // The pages must be added in the order of the View values, loader 0, delete confirmation 1 and
    // list 2, because view() and setView() cast between the enum and the stack index. Each layout
    // installs itself on its holder and is reached later through layout().
    m_loader = new QWidget;
    new QVBoxLayout(m_loader);
    m_loader->layout()->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_loader);
    m_deleteHolder = new QWidget;
    new QVBoxLayout(m_deleteHolder);
    m_pages->addWidget(m_deleteHolder);

    m_listColumn = new QWidget;
    m_listColumn->setAttribute(Qt::WA_TranslucentBackground);
    m_list = new QVBoxLayout(m_listColumn);
    m_list->setContentsMargins(0, 8, 0, 24);
    m_list->setSpacing(4);
    m_scroll = makeTransparentScroll(centredColumn(m_listColumn));
    m_pages->addWidget(m_scroll);

    auto* scaffold = new AppScreenScaffold(QStringLiteral("Sistem Bakımı"), m_pages);
    m_refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textPrimary(); }, [this] { reload(); },
        QStringLiteral("Yenile"));
    m_refresh->setObjectName(QStringLiteral("maintenanceRefresh"));
    scaffold->addBarAction(m_refresh);
    scaffold->addBarAction(
        new AppHelpButton(QStringLiteral("Sistem Bakımı Yardımı"), maintenanceHelp()));
    scaffold->addBarAction(new ThemeToggleButton);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);

    // Either change rebuilds the whole list, as the triggering state is given to each card when it
    // is built.
    m_tasks.tasks.subscribe(this, [this] { rebuildList(); });
    m_tasks.triggering.subscribe(this, [this] { rebuildList(); });
    setView(View::FirstLoad);
    // The zero timer lets the constructor finish before loading starts. With the screen as its
    // context, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] { firstLoad(); });
    // A long job list goes a few cards a turn once the screen is left.
    new GradualTeardown(this, [this] { return retire(); });
}

QList<QWidget*> MaintenanceScreen::retire() {
    // The flag goes up before the build is cancelled and the cards are collected, so a later
    // notification cannot start a new list. Only cards already built are handed over; the slices
    // still waiting are never made.
    m_retired = true;
    m_cardBuild->cancel();
    const QList<MaintenanceTaskCard*> shown = cards();
    return QList<QWidget*>(shown.cbegin(), shown.cend());
}

MaintenanceScreen::View MaintenanceScreen::view() const {
    return static_cast<View>(m_pages->currentIndex());
}

void MaintenanceScreen::setView(View view) {
    m_pages->setCurrentIndex(int(view));
}

// The result of the list call is not looked at: once it ends, the list view opens with whatever
// items the controller holds, so the loader does not stay up after a failure that returns
// normally.
QCoro::Task<> MaintenanceScreen::firstLoad() {
    if (m_retired) {
        co_return;
    }
    MountGuard guard(this);
    QPointer<QWidget> context(this);
    co_await m_tasks.grid(std::move(context));
    if (guard && !m_retired) {
        rebuildList();
        setView(View::List);
    }
}

// Leaves the current view as it is, unlike firstLoad. It also serves confirmDelete, which has
// already switched back to the list by then.
QCoro::Task<> MaintenanceScreen::reload() {
    if (m_retired) {
        co_return;
    }
    MountGuard guard(this);
    QPointer<QWidget> context(this);
    co_await m_tasks.grid(std::move(context));
    if (guard && !m_retired) {
        rebuildList();  // the entry plays again
    }
}

QWidget* MaintenanceScreen::buildHead() {
    auto* head = new QWidget;
    auto* column = new QVBoxLayout(head);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Sets m_repairs anew on each rebuild. Without a repairs controller it keeps the null that
    // rebuildList gave it.
    if (m_repairsController) {
        m_repairs = new QWidget;
        auto* repairs = new QVBoxLayout(m_repairs);
        repairs->setContentsMargins(0, 0, 0, 0);
        repairs->addWidget(
            new IdentityRepairCard(IdentityRepairCard::Kind::BusinessGroups, *m_repairsController));
        repairs->addWidget(new IdentityRepairCard(IdentityRepairCard::Kind::CorporationRoles,
                                                  *m_repairsController));
        column->addWidget(m_repairs);
    }
    auto* add = new AppNewButton([this]() -> QCoro::Task<> { return openForm(std::nullopt); },
                                 QStringLiteral("Bakım Görevi Ekle"));
    add->setObjectName(QStringLiteral("maintenanceAdd"));
    column->addWidget(add);
    DigitalFadeIn::attach(head, 340);
    return head;
}

void MaintenanceScreen::rebuildList() {
    if (m_retired) {
        return;
    }
    // The pending slices belong to the old layout content, so they are cancelled before it is
    // cleared; otherwise old cards could land among the new ones. The repairs pointer is dropped
    // first too, since its widget goes with the head.
    m_cardBuild->cancel();
    m_repairs = nullptr;
    clearLayout(m_list);
    m_list->addWidget(buildHead());
    // The stretch has to be in place before the cards are queued, because rows are inserted above
    // the last item. It also keeps a short list at the top.
    m_list->addStretch(1);
    // The cards come a slice a turn, each slice above the closing stretch.
    const bool triggering = m_tasks.triggering.get();
    // A shared copy of the jobs, kept alive by the build callback. Later slices thus use the same
    // indexes and count even if the controller's list changes meanwhile. With 14 jobs and 6 cards
    // per turn, the slices are 6, 6 and 2.
    auto jobs = std::make_shared<std::vector<MaintenanceTask>>(m_tasks.tasks.items());
    m_cardBuild->addRowsAboveLast(
        m_list, int(jobs->size()), kCardsPerTurn, [this, jobs, triggering](int index) {
            const MaintenanceTask& job = (*jobs)[size_t(index)];
            MaintenanceTaskCardActions actions;
            // Each action copies the job, because it can be called long after the build has let go
            // of the shared list.
            actions.onTrigger = [this, job]() -> QCoro::Task<> {
                return maintenanceTrigger(&m_tasks, job, QPointer<QWidget>(this));
            };
            actions.onLogs = [this, job] { showLogs(job); };
            actions.onEdit = [this, job]() -> QCoro::Task<> { return openForm(job); };
            actions.onDelete = [this, job] { askDelete(job); };
            auto* card = new MaintenanceTaskCard(job, triggering, std::move(actions));
            StaggeredListItem::apply(card, index);
            return card;
        });
}

// Walks the layout, so the cards come in display order. The head fails the cast, and the stretch
// has no widget and casts to null. While a build is under way the result holds only the cards made
// so far.
QList<MaintenanceTaskCard*> MaintenanceScreen::cards() const {
    QList<MaintenanceTaskCard*> shown;
    for (int i = 0; i < m_list->count(); ++i) {
        if (auto* card = qobject_cast<MaintenanceTaskCard*>(m_list->itemAt(i)->widget())) {
            shown.append(card);
        }
    }
    return shown;
}

QCoro::Task<> MaintenanceScreen::openForm(std::optional<MaintenanceTask> job) {
    MountGuard guard(this);
    // Whether this is an edit is settled by the argument, not by the record that the dialog
    // returns.
    const bool edit = job.has_value();
    const QVariant answer = co_await DialogHost::open(this, new MaintenanceTaskFormDialog(job));
    // A dialog closed without a record gives an answer that does not convert to a job, and nothing
    // is saved.
    if (!guard || m_retired || !answer.canConvert<MaintenanceTask>()) {
        co_return;
    }
    MaintenanceTask filled = answer.value<MaintenanceTask>();
    QPointer<QWidget> context(this);
    // Neither branch rebuilds the list itself; that happens when the controller's jobs change,
    // through the subscription.
    if (edit) {
        co_await m_tasks.updateRecord(std::move(filled), std::move(context));
    } else {
        co_await m_tasks.saveRecord(std::move(filled), std::move(context));
    }
}

void MaintenanceScreen::askDelete(const MaintenanceTask& job) {
    // Copies the job first, since showDeleteCard reads the name from m_deleting. The copy also
    // stays valid if a rebuild removes the card that asked.
    m_deleting = job;
    showDeleteCard();
    setView(View::DeleteConfirmation);
}

void MaintenanceScreen::showDeleteCard() {
    // Removes the card and stretch of an earlier question, so the holder shows one card with the
    // current job's name.
    clearLayout(m_deleteHolder->layout());
    const QString name = m_deleting ? m_deleting->name.value_or(QString()) : QString();
    auto* card = new AppDeleteConfirmCard(
        QStringLiteral("Bakım Görevi Silme Onayı"),
        u'"' + name + u"\" görevini silmek istediğinizden emin misiniz? Bu işlem geri alınamaz.",
        [this] { cancelDelete(); }, [this]() -> QCoro::Task<> { return confirmDelete(); },
        int(getSuitableWidth(width())));
    card->setObjectName(QStringLiteral("maintenanceDeleteCard"));
    DigitalFadeIn::attach(card, 340);
    auto* column = static_cast<QVBoxLayout*>(m_deleteHolder->layout());
    column->addWidget(card, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void MaintenanceScreen::cancelDelete() {
    m_deleting.reset();
    setView(View::List);
}

QCoro::Task<> MaintenanceScreen::confirmDelete() {
    MountGuard guard(this);
    // Without a pending job there is nothing to delete, for example after cancelDelete has reset
    // it.
    if (!m_deleting) {
        co_return;
    }
    // The id is copied before the wait, because cancelDelete can empty m_deleting while the call
    // is running.
    const QString id = m_deleting->id.value_or(QString());
    QPointer<QWidget> context(this);
    const bool deleted = co_await m_tasks.deleteRecord(id, std::move(context));
    if (!guard || m_retired) {
        co_return;
    }
    // The question is closed whether or not the deletion worked; only a success loads the list
    // again.
    m_deleting.reset();
    setView(View::List);
    if (deleted) {
        co_await reload();
    }
}

MaintenanceLogsDialog* MaintenanceScreen::showLogs(const MaintenanceTask& job) {
    const QString id = job.id.value_or(QString());
    // Loading is started before the dialog is made and is not waited for here. The dialog is given
    // the same log controller.
    m_logs.loadByTask(id, QPointer<QWidget>(this));
    auto* dialog = new MaintenanceLogsDialog(id, job.name.value_or(QString()), m_logs);
    if (DialogHost* host = DialogHost::of(this)) {
        host->show(dialog);
    } else {
        // No host has taken the dialog and it was created without a parent, so it is deleted here.
        // Callers must expect null.
        delete dialog;
        return nullptr;
    }
    return dialog;
}

void MaintenanceScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Caps the column at the width suited to the screen; the scroll area around it keeps the full
    // width.
    m_listColumn->setMaximumWidth(int(getSuitableWidth(width())));
    // The loader's size follows the screen's (the icon is 1.18 times as high as wide).
    const int iconSize = int(getResponsiveLoaderSize(QSizeF(size())) / 1.18);
    // A new icon is made only when the whole-number size changes, so small resize steps do not
    // replace the running one. A loader size of 120 gives 120 / 1.18, cut to 101. A size of zero
    // is skipped, which leaves the previous icon in place.
    if (iconSize != m_loaderSize && iconSize > 0) {
        m_loaderSize = iconSize;
        clearLayout(m_loader->layout());
        // Centred without asking for room: the window stays free to shrink.
        m_loader->layout()->addWidget(new CentredView(new AnimatedDesktopIcon(iconSize)));
    }
}
