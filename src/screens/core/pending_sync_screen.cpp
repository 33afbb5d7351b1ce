/*
 * Shows the queued commands of the open journals as numbered rows and lets the user send or
 * discard them. Changes in a journal, in the pending count or in the palette lead to one queued
 * rebuild, which renews the watches, reads the commands again and shows either the empty state or
 * the list. The actions are coroutines that outlast a rebuild and may outlast the screen, so they
 * hold their own copy of the row's reference and check a QPointer before touching the screen
 * again.
 */
#include "screens/core/pending_sync_screen.h"

#include "widgets/transparent_scroll.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "models/core/local_command.h"
#include "screens/core/pending_command_text.h"
#include "services/core/global_sync_service.h"
#include "services/core/session_corporations.h"
#include "util/boxes/quorv_registry.h"
#include "util/date_format.h"
#include "util/layout_sizes.h"
#include "util/registry.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_help_button.h"
#include "widgets/app_metric_card.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_section_header.h"
#include "widgets/app_success_button.h"
#include "widgets/core/confirm_remove_dialog.h"
#include "widgets/core/pending_command_tile.h"
#include "widgets/dialog_host.h"
#include "widgets/snack_bars.h"
#include "widgets/theme_events.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/window_size_watcher.h"

#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr char32_t kPendingListGlyph = 0xE241;  // format_list_bulleted

// The second step promises first-in-first-out order and names the three badges, so its text has to
// change together with collect() and PendingCommandText::actionMeta().
QList<TutorialStep> pendingTutorial() {
    return {
        {AppIcons::kCloudUpload, QStringLiteral("Genel Bakış"),
         QStringLiteral("Bu ekran, internet bağlantısı olmadan yapılan işlemlerin bağlantı geri "
                        "geldiğinde sunucuya gönderilmeyi bekleyen kuyruğunu gösterir. Üstteki "
                        "sayaç toplam bekleyen kayıt sayısını gösterir."),
         std::nullopt},
        {kPendingListGlyph, QStringLiteral("Gönderim Sırası"),
         QStringLiteral("Liste, kayıtların sunucuya gönderileceği sıraya göre (ilk giren ilk "
                        "gönderilir) sıralanmıştır. Her satırda kaydın türü, kısa bir özeti, "
                        "zaman damgası ve işlem tipini (Yeni Kayıt/Güncelleme/Silme) gösteren "
                        "renkli bir etiket bulunur."),
         std::nullopt},
        {AppIcons::kDelete, QStringLiteral("Kaydı Kaldırma"),
         QStringLiteral("Sürekli reddedilen ya da artık geçerli olmayan bir kaydı, gönderilmeden "
                        "kuyruktan kaldırmak için satırdaki çöp kutusu simgesini "
                        "kullanabilirsiniz. Bu işlem yalnızca bekleyen kaydı kuyruktan kaldırır, "
                        "sunucuya herhangi bir istek göndermez."),
         QColor::fromRgba(AppColors::kAmber)},
    };
}

// Supply routes are told by their businesses' names, as the session knows them.
std::optional<QString> pendingBusinessName(const QString& id) {
    // Without a session in the registry no name is found, and the summary then says "Bilinmeyen
    // İşletme" for that business.
    const auto* session = Registry::global().tryFind<SessionCorporations>();
    return session ? session->businessName(id) : std::nullopt;
}

// Uses the same label and summary as the row, so the user can match the question to it, as in
// "Personel — Ali Kaya".
QString pendingDiscardMessage(const LocalCommand& command) {
    return u'"' + PendingCommandText::entityLabel(command.entityType()) + QStringLiteral(" — ") +
           PendingCommandText::summaryFor(command, pendingBusinessName) + u'"' +
           QStringLiteral(
               " kaydı gönderilmeden kuyruktan kaldırılacak. Bu işlem geri alınamaz. "
               "Emin misiniz?");
}

}  // namespace

PendingSyncScreen::PendingSyncScreen(QWidget* parent)
    : PendingSyncScreen(Registry::global().find<GlobalSyncService>(), parent) {}

// The service is kept by reference and has to outlive the screen. The stack must exist before the
// closing rebuild(), which is called directly so that the first list is in place when the
// constructor returns.
PendingSyncScreen::PendingSyncScreen(GlobalSyncService& sync, QWidget* parent)
    : QWidget(parent), m_sync(sync) {
    setObjectName(QStringLiteral("pendingSyncScreen"));
    auto* body = new QWidget;
    m_stack = new QStackedLayout(body);
    m_scaffold = new AppScreenScaffold(QStringLiteral("Bekleyen Kayıtlar"), body);
    auto* help = new AppHelpButton(QStringLiteral("Bekleyen Kayıtlar Yardımı"), pendingTutorial());
    help->setObjectName(QStringLiteral("pendingHelp"));
    m_scaffold->addBarAction(help);
    m_scaffold->addBarAction(new ThemeToggleButton);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scaffold);
    // The replay and other screens change the journals; a new count may
    // also mean journals were opened or closed.
    m_sync.pendingCount.subscribe(this, [this] { scheduleRebuild(); });
    rebuild();
}

PendingSyncScreen::~PendingSyncScreen() = default;

std::vector<QueuedCommandRef> PendingSyncScreen::collect(const GlobalSyncService& sync) {
    std::vector<QueuedCommandRef> refs = sync.queuedCommands();
    // Commands timed 10:05, 10:01 and 10:05 come out as 10:01 and then the two of 10:05 in the
    // order the service gave them.
    std::stable_sort(refs.begin(), refs.end(),
                     [](const QueuedCommandRef& a, const QueuedCommandRef& b) {
                         return a.command->timestamp() < b.command->timestamp();
                     });
    return refs;
}

// When the last command goes, rebuild() switches to the empty state without clearing the old rows,
// so m_listed is asked too; otherwise tiles of commands no longer queued would be returned.
QList<PendingCommandTile*> PendingSyncScreen::tiles() const {
    return m_rows && !m_listed.empty() ? m_rows->findChildren<PendingCommandTile*>()
                                       : QList<PendingCommandTile*>();
}

void PendingSyncScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A badge of an unknown action is drawn in the muted colour of the
    // theme its row was made in.
    if (isPaletteChange(event)) {
        scheduleRebuild();
    }
}

// Gathers a burst of changes into one rebuild on a later turn of the event loop. The delay matters
// as well: a rebuild deletes tiles and may replace the watches, which must not happen inside a
// callback that one of them is still running. The timer is bound to the screen and does not fire
// once that is gone.
void PendingSyncScreen::scheduleRebuild() {
    if (m_rebuildQueued) {
        return;
    }
    m_rebuildQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so that a change reported while it runs queues another one.
        m_rebuildQueued = false;
        rebuild();
    });
}

// Runs at each rebuild but replaces the watches only when the list of open journals differs, for
// instance after journals were opened or closed.
void PendingSyncScreen::watchJournals() {
    const QStringList names = m_sync.openJournalBoxNames();
    if (names == m_watchedNames) {
        return;
    }
    m_watches.clear();
    m_watchedNames = names;
    auto* boxes = Registry::global().tryFind<QuorvRegistry>();
    // Without the box registry there are no boxes to watch; the list then still follows the
    // pending count.
    if (!boxes) {
        return;
    }
    // The callbacks hold a guarded pointer instead of the bare screen, so an event that arrives
    // after its end does nothing.
    QPointer<PendingSyncScreen> self(this);
    for (const QString& name : names) {
        m_watches.push_back(boxes->store()
                                .box<LocalCommand>(name.toStdString())
                                .watch([self](const quorv::BoxEvent&) {
                                    if (self) {
                                        self->scheduleRebuild();
                                    }
                                }));
    }
}

// The commands are read into m_listed before anything is shown, because fillList() and the
// "Hepsini Gönder" button work from it. The empty state and the list frame are each made when
// first needed and then kept; later rebuilds only switch between them.
void PendingSyncScreen::rebuild() {
    watchJournals();
    m_listed = collect(m_sync);
    if (m_listed.empty()) {
        if (!m_empty) {
            m_empty = new AppEmptyState(
                QStringLiteral("Bekleyen kayıt yok. Tüm veriler sunucuyla senkronize edilmiş."),
                AppIcons::kCloudDone);
            m_empty->setObjectName(QStringLiteral("pendingEmpty"));
            m_stack->addWidget(m_empty);
        }
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    if (!m_list) {
        buildListFrame();
    }
    fillList();
    m_stack->setCurrentWidget(m_list);
}

void PendingSyncScreen::buildListFrame() {
    auto* page = new QWidget;
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(0, 8, 0, 24);
    auto* column = new QWidget;
    m_listColumn = new QVBoxLayout(column);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(8);
    pageLayout->addWidget(column, 0, Qt::AlignHCenter | Qt::AlignTop);
    // The column has a fixed width derived from the window's, so it stays centred and needs no
    // horizontal scrolling.
    WindowSizeWatcher::attach(column, [column](QSize window) {
        column->setFixedWidth(int(getSuitableWidth(window.width())));
    });

    // The size is read when the button is pressed, not when it is made, since the button stays
    // while the list changes under it.
    auto* button = new AppSuccessButton(QStringLiteral("Hepsini Gönder"), AppIcons::kCloudUpload,
                                        [this] { return sendAll(int(m_listed.size())); });
    button->setObjectName(QStringLiteral("pendingSendAll"));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(AppPrimaryButton::kFullWidthMinHeight);
    m_sendAll = button;
    m_listColumn->addWidget(m_sendAll);
    m_listColumn->addWidget(new AppSectionHeader(QStringLiteral("GÖNDERİM SIRASI")));
    // This stretch has to remain the last item: fillList() finds the place of the rows by counting
    // back from it.
    m_listColumn->addStretch(1);
    // The list lies over the page's moving background.
    m_list = makeTransparentScroll(page);
    m_list->setObjectName(QStringLiteral("pendingList"));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stack->addWidget(m_list);
}

void PendingSyncScreen::fillList() {
    // Both are null on the first run, which delete accepts. Deleting at once, not later, also
    // takes them out of the layout, leaving button, header and stretch. With the new count put in
    // at 0 the column has four items, so the rows go in at 3, just before the stretch.
    delete m_count;
    delete m_rows;
    auto* count =
        new AppMetricCard(QStringLiteral("Bekleyen Kayıt"), QString::number(m_listed.size()),
                          QColor::fromRgba(AppColors::kAmber), AppIcons::kCloudUpload);
    count->setObjectName(QStringLiteral("pendingCount"));
    m_count = count;
    m_listColumn->insertWidget(0, m_count);

    m_rows = new QWidget;
    auto* rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    int position = 1;
    for (const QueuedCommandRef& ref : m_listed) {
        rows->addWidget(buildTile(ref, position++));
    }
    // After the section header, before the closing stretch.
    m_listColumn->insertWidget(m_listColumn->count() - 1, m_rows);
}

QWidget* PendingSyncScreen::buildTile(const QueuedCommandRef& ref, int position) {
    const LocalCommand& command = *ref.command;
    const PendingCommandText::ActionMeta meta = PendingCommandText::actionMeta(command.action());
    PendingCommandTile::Content content{position,
                                        PendingCommandText::entityLabel(command.entityType()),
                                        PendingCommandText::summaryFor(command, pendingBusinessName),
                                        dateFormatDetailed().format(command.timestamp()),
                                        meta.badge,
                                        meta.color};
    // Left empty while this row's send is under way. A rebuild in the meantime makes a new tile,
    // and without this check its button could start the same send twice.
    ButtonAction send;
    if (!m_sending.contains({ref.boxName, ref.key})) {
        // Both actions copy the reference, because m_listed is replaced at the next rebuild while
        // an action may still be waiting.
        send = ButtonAction([this, ref] { return sendOne(ref); });
    }
    return new PendingCommandTile(std::move(content), std::move(send),
                                  [this, ref] { confirmDiscard(ref); });
}

QCoro::Task<> PendingSyncScreen::sendOne(QueuedCommandRef ref) {
    QPointer<PendingSyncScreen> self(this);
    GlobalSyncService& sync = m_sync;
    // Copied out before the reference is moved into the call below; it is needed afterwards to
    // take the mark off again.
    const QPair<QString, qint64> row{ref.boxName, ref.key};
    m_sending.insert(row);
    try {
        // Two bad ends are told apart: false is reported as a refusal that took the record off the
        // queue, an exception as an error in sending.
        const bool delivered = co_await sync.sendCommand(std::move(ref));
        if (!self) {
            co_return;
        }
        // The mark goes before the rebuild is queued, so a record that is still listed gets its
        // "Gönder" back.
        self->m_sending.remove(row);
        self->scheduleRebuild();
        if (delivered) {
            showSnackBar(self, QStringLiteral("Kayıt gönderildi."));
        } else {
            showSnackBar(self, QStringLiteral("Kayıt reddedildi ve kuyruktan kaldırıldı."), true);
        }
    } catch (...) {
        if (self) {
            self->m_sending.remove(row);
            self->scheduleRebuild();
            showApiError(self, std::current_exception(),
                         QStringLiteral("Kayıt gönderilirken bir hata oluştu."));
        }
    }
}

// The total is the number of rows listed when the button was pressed; it only decides which
// message closes the run.
QCoro::Task<> PendingSyncScreen::sendAll(int total) {
    QPointer<PendingSyncScreen> self(this);
    GlobalSyncService& sync = m_sync;
    try {
        // Counted afresh: writes journaled since the last count are listed too.
        sync.updatePendingCount();
        const int noted = sync.pendingCount();
        co_await sync.synchronize();
        if (!self) {
            co_return;
        }
        // With 5 listed and 5 noted, 0 left gives 5 and "all sent", 2 left gives 3 and the partial
        // message, and 5 left gives 0 and the connection hint.
        const int sent = noted - sync.pendingCount();
        if (sent >= total) {
            showSnackBar(self, QStringLiteral("Tüm kayıtlar gönderildi."));
        } else if (sent < 1) {
            showSnackBar(self, QStringLiteral("Kayıtlar gönderilemedi. Bağlantınızı kontrol edin."),
                         true);
        } else {
            showSnackBar(self, QString::number(sent) +
                                   QStringLiteral(" kayıt gönderildi, kalan kayıtlar için "
                                                  "bağlantıyı kontrol edin."));
        }
    } catch (...) {
        if (self) {
            showApiError(self, std::current_exception(),
                         QStringLiteral("Kayıtlar gönderilirken bir hata oluştu."));
        }
    }
}

QCoro::Task<> PendingSyncScreen::confirmDiscard(QueuedCommandRef ref) {
    QPointer<PendingSyncScreen> self(this);
    // Fetched while the screen surely exists: after the dialog the discard goes ahead on a yes
    // even if the screen is gone, and only the message is skipped.
    GlobalSyncService& sync = m_sync;
    auto* dialog = new ConfirmRemoveDialog(QStringLiteral("Kaydı Kaldır"),
                                           pendingDiscardMessage(*ref.command));
    const QVariant answer = co_await DialogHost::open(this, dialog);
    // An answer that is not a yes leaves the queue as it is.
    if (!ConfirmRemoveDialog::isYes(answer)) {
        co_return;
    }
    sync.discardCommand(ref);
    if (self) {
        showSnackBar(self, QStringLiteral("Kayıt kuyruktan kaldırıldı."));
    }
}
