/*
 * Shows the check items of one heading as a column of cards and passes additions, edits and
 * deletions on to the item controller. The controller's items and loading flag are the source of
 * the list: a change in either starts the rebuild timer, and the rebuild then clears the column
 * and fills it from scratch. Dialogs and deletions don't touch the cards themselves; they go
 * through the controller. A pending delete is view state kept here, and while it is set a
 * confirmation takes the place of the list.
 */
#include "screens/audits/audit_check_item_list_screen.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/audits/audit_controllers.h"
#include "screens/audits/audit_check_history_screen.h"
#include "services/audits/audit_authz.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/audits/audit_rebuild_timer.h"
#include "widgets/app_card.h"
#include "widgets/app_delete_confirm_card.h"
#include "widgets/app_help_button.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_loader.h"
#include "widgets/app_navigator.h"
#include "widgets/app_new_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/audits/audit_dialogs.h"
#include "widgets/core/enclosing_navigator.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/oskendale_page_route.h"
#include "widgets/suitable_width_column.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/transparent_scroll.h"
#include "widgets/tutorial_step.h"

namespace {

// Null when no session is registered or the session has no business selected; rebuild() passes the
// value to both permission checks as it is.
std::optional<QString> itemListBusinessId() {
    const auto* session = Registry::global().tryFind<SessionContext>();
    return session ? session->selectedBusinessId() : std::nullopt;
}

// The last step describes the card tap and the menu wired up in buildCard(), so a change there
// needs one here. A glyph name without an icon falls back to code 0.
QList<TutorialStep> itemListHelp() {
    return {
        {AppIcons::glyph(u"checklist").value_or(0), QStringLiteral("Genel Bakış"),
         QStringLiteral("Bu ekranda seçtiğiniz denetim başlığına ait kontrol maddelerini "
                        "(checklist satırlarını) yönetirsiniz. Sağ üstteki yenile butonu listeyi "
                        "sunucudan tekrar çeker."),
         std::nullopt},
        {AppIcons::kAdd, QStringLiteral("Yeni Kontrol Maddesi"),
         QStringLiteral("\"Yeni Kontrol Maddesi\" ile bir başlık, isteğe bağlı ek açıklama ve "
                        "tekrar sıklığı (kaç günde bir kontrol edileceği; 0 bırakılırsa tek "
                        "seferlik olur) girerek madde ekleyebilirsiniz."),
         QColor::fromRgba(AppColors::kSuccess)},
        {AppIcons::glyph(u"touch_app").value_or(0), QStringLiteral("Hızlı Kontrol Girişi"),
         QStringLiteral("Bir maddeye dokunmak hızlı bir günlük kontrol girişi (durum + not) açar; "
                        "sağdaki menüden ise geçmiş kayıtları görüntüleyebilir, maddeyi "
                        "düzenleyebilir veya silebilirsiniz."),
         QColor::fromRgba(AppColors::kAccentCyan)},
    };
}

}  // namespace

AuditCheckItemListScreen::AuditCheckItemListScreen(AuditCategory heading, QWidget* parent)
    : QWidget(parent)
    , m_heading(std::move(heading))
    , m_items(Registry::global().find<AuditCheckItemController>())
    , m_list(new QVBoxLayout) {
    setObjectName(QStringLiteral("auditCheckItemListScreen"));
    // Has to exist before the subscriptions below, because scheduleRebuild() uses it without a
    // null check.
    m_rebuildTimer = makeAuditRebuildTimer(this, [this] { rebuild(); });
    auto* listHost = new QWidget;
    // The layout was created without a parent; the host takes ownership of it here.
    listHost->setLayout(m_list);
    m_list->setContentsMargins(0, 0, 0, 16);
    m_list->setSpacing(4);
    QScrollArea* scroll = makeTransparentScroll(suitableWidthColumn(listHost));
    const QString name = m_heading.name.value_or(QString());
    auto* scaffold = new AppScreenScaffold(
        name.isEmpty() ? QStringLiteral("Kontrol Maddeleri") : name, scroll);
    scaffold->setShowBack(true);
    auto* refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textPrimary(); }, [this] { reload(); },
        QStringLiteral("Yenile"));
    refresh->setObjectName(QStringLiteral("auditItemsRefresh"));
    scaffold->addBarAction(refresh);
    scaffold->addBarAction(new AppHelpButton(QStringLiteral("Kontrol Maddeleri"), itemListHelp()));
    scaffold->addBarAction(new ThemeToggleButton);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);

    m_items.items.subscribe(this, [this] { scheduleRebuild(); });
    m_items.isLoading.subscribe(this, [this] { scheduleRebuild(); });
    // The first draw is made directly from what the controller holds now, without the timer.
    // reload() then runs up to its first suspension and goes on by itself, as its task is not
    // kept.
    rebuild();
    reload();
}

// A heading without an id asks for an empty one. No member is read after the wait, so the
// coroutine itself doesn't need the screen to outlive the load; the QPointer turns null if the
// screen goes first.
QCoro::Task<> AuditCheckItemListScreen::reload() {
    auto& items = m_items;
    QPointer<QWidget> context(this);
    QString id = m_heading.id.value_or(QString());
    co_await items.loadForCategory(context, std::move(id));
}

// Starting a running QTimer restarts it, so changes in quick succession, such as the loading flag
// and then the items, end in one rebuild.
void AuditCheckItemListScreen::scheduleRebuild() {
    m_rebuildTimer->start();
}

// Picks one of three views in order of priority: the delete confirmation, the loader, then the
// cards. A refresh begun while the question is open therefore leaves the question in place, and
// the loader can appear only after it is answered.
void AuditCheckItemListScreen::rebuild() {
    clearLayout(m_list);
    if (m_pendingDelete) {
        auto* confirm = new AppDeleteConfirmCard(
            QStringLiteral("Kontrol Maddesi Silme Onayı"),
            u'"' + m_pendingDelete->title.value_or(QString()) +
                u"\" maddesini silmek istediğinizden emin misiniz?"_qs,
            [this] {
                // The rebuild is left to the timer because it clears the layout holding this card,
                // whose callback is still running.
                m_pendingDelete.reset();
                scheduleRebuild();
            },
            [this]() -> QCoro::Task<> { return confirmDelete(); });
        confirm->setObjectName(QStringLiteral("auditItemDeleteConfirm"));
        // Equal stretches above and below centre the card vertically.
        m_list->addStretch(1);
        m_list->addWidget(confirm, 0, Qt::AlignHCenter);
        m_list->addStretch(1);
        return;
    }
    if (m_items.isLoading()) {
        m_list->addWidget(new AppLoader);
        return;
    }
    // Rights are read at each rebuild and copied into the cards, so a change in them shows from
    // the next rebuild on.
    const bool canEdit = AuditAuthz::canEdit(itemListBusinessId());
    const bool canDelete = AuditAuthz::canDelete(itemListBusinessId());
    if (canEdit) {
        auto* add = new AppNewButton([this] { showItemFormDialog(std::nullopt); },
                                     QStringLiteral("Yeni Kontrol Maddesi"));
        add->setObjectName(QStringLiteral("auditNewItem"));
        m_list->addWidget(add);
    }
    for (const AuditCheckItem& item : m_items.items.items()) {
        m_list->addWidget(buildCard(item, canEdit, canDelete));
    }
    // Takes up the spare height, so that a short list stays at the top.
    m_list->addStretch(1);
}

// The callbacks capture the item by value, so a card keeps working on the item it shows even after
// the controller's list has been replaced.
QWidget* AuditCheckItemListScreen::buildCard(const AuditCheckItem& item, bool canEdit,
                                             bool canDelete) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(new ElidedLabel(item.title.value_or(QString()), AppTextStyles::cardTitle(), 1));
    // A missing and an empty detail are treated alike; past this test the optional holds a value
    // and can be dereferenced.
    if (!item.detail.value_or(QString()).isEmpty()) {
        texts->addWidget(new ElidedLabel(*item.detail, AppTextStyles::bodySm(), 2));
    }
    auto* caption = new ElidedLabel(item.intervalText(), AppTextStyles::caption(), 1);
    caption->setObjectName(QStringLiteral("auditItemInterval"));
    texts->addWidget(caption);
    row->addLayout(texts, 1);
    auto* more = new AppIconAction(
        AppIcons::glyph(u"more_vert").value_or(AppIcons::kEdit),
        [] { return AppTokens::textPrimary(); }, {}, QStringLiteral("Menü"));
    more->setObjectName(QStringLiteral("auditItemMenu"));
    // Set after construction because the callback needs the button's own pointer to place the menu
    // at its lower left corner. History is offered without a permission check here, while edit and
    // delete depend on the rights passed in.
    more->setOnPressed([this, item, canEdit, canDelete, more] {
        QMenu menu(more);
        menu.addAction(QStringLiteral("Geçmiş"), this, [this, item] { openHistory(item); });
        if (canEdit) {
            menu.addAction(QStringLiteral("Düzenle"), this,
                           [this, item] { showItemFormDialog(item); });
        }
        if (canDelete) {
            menu.addAction(QStringLiteral("Sil"), this, [this, item] { askDelete(item); });
        }
        menu.exec(more->mapToGlobal(QPoint(0, more->height())));
    });
    row->addWidget(more);
    auto* card = new AppCard(content, [this, item] { showQuickCheckInDialog(item); });
    card->setObjectName(QStringLiteral("auditItemCard"));
    return card;
}

// Does nothing when the screen sits in no navigator.
void AuditCheckItemListScreen::openHistory(const AuditCheckItem& item) {
    if (AppNavigator* navigator = enclosingNavigator(this)) {
        navigator->pushRoute(new OskendalePageRoute(new AuditCheckHistoryScreen(item)));
    }
}

// Only marks the item; the deletion waits for confirmDelete(). Asking for a second item replaces
// the first.
void AuditCheckItemListScreen::askDelete(const AuditCheckItem& item) {
    m_pendingDelete = item;
    scheduleRebuild();
}

QCoro::Task<> AuditCheckItemListScreen::confirmDelete() {
    if (!m_pendingDelete || !m_pendingDelete->id) {
        co_return;
    }
    // The id is copied out first, since the reset destroys the item that holds it. Resetting
    // before the wait also makes a second confirmation find nothing pending and return, so one
    // question sends one delete.
    QString id = *m_pendingDelete->id;
    m_pendingDelete.reset();
    scheduleRebuild();
    auto& items = m_items;
    QPointer<QWidget> context(this);
    co_await items.deleteRecord(context, std::move(id));
}

// Without an item the dialog adds one under this heading; with an item it edits that one.
QCoro::Task<> AuditCheckItemListScreen::showItemFormDialog(std::optional<AuditCheckItem> item) {
    MountGuard guard(this);
    auto* dialog = new AuditCheckItemFormDialog(std::move(item), m_heading.id);
    // Read before the wait, as the dialog is not touched once it has been shown.
    const bool editing = dialog->isEdit();
    QWidget* over = this;
    QCoro::Task<QVariant> shown = DialogHost::open(over, dialog);
    const QVariant result = co_await std::move(shown);
    // The screen may have been destroyed while the dialog was open, so the guard is tested before
    // any member is used. A result that holds no item, such as an empty QVariant, ends here and
    // nothing is stored.
    if (!guard || !result.canConvert<AuditCheckItem>()) {
        co_return;
    }
    auto& items = m_items;
    QPointer<QWidget> context(this);
    AuditCheckItem filled = result.value<AuditCheckItem>();
    if (editing) {
        co_await items.updateRecord(context, std::move(filled));
    } else {
        co_await items.saveRecord(context, std::move(filled));
    }
}

// An item without an id opens no dialog. The dialog's result is not used, and no reload follows
// here.
QCoro::Task<> AuditCheckItemListScreen::showQuickCheckInDialog(AuditCheckItem item) {
    if (!item.id) {
        co_return;
    }
    auto* dialog = new AuditQuickCheckInDialog(std::move(item), QPointer<QWidget>(this));
    QWidget* over = this;
    QCoro::Task<QVariant> shown = DialogHost::open(over, dialog);
    co_await std::move(shown);
}
