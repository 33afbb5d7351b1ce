/*
 * Shows the user's feed subscriptions in a box and the items of the selected one as cards.
 * loadFeeds() fetches the subscriptions, settles which one is selected and goes on to loadItems();
 * adding and deleting a feed both end in loadFeeds() again. Cards hold no data for later use: they
 * emit signals, and the screen answers them with the item it bound to each card. Resharing runs in
 * steps: a check of the source page, a question to the user, the conversion to a draft, and
 * RssDraftScreen. Each flow is a coroutine that tests its MountGuard after waiting, since the
 * screen may be gone by then.
 */
#include "screens/cms/rss_reader_screen.h"

#include "config/app_colors.h"
#include "config/app_text_styles.h"
#include "config/app_text_theme.h"
#include "config/app_tokens.h"
#include "screens/cms/rss_draft_screen.h"
#include "util/date_time.h"
#include "util/json_qt.h"
#include "util/mount_guard.h"
#include "util/turkish_format.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/admin/padded_card_options.h"
#include "widgets/alert_dialog.h"
#include "widgets/app_alert_box.h"
#include "widgets/app_button.h"
#include "widgets/app_card.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_loader.h"
#include "widgets/app_page_route.h"
#include "widgets/app_navigator.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_tag_badge.h"
#include "widgets/core/enclosing_navigator.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/external_url_opener.h"
#include "widgets/orbit_loader.h"
#include "widgets/snack_bars.h"
#include "widgets/suitable_width_column.h"
#include "widgets/surface_box.h"
#include "widgets/transparent_scroll.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr char32_t kRssAddIcon = 0xE145;
constexpr char32_t kRssDeleteIcon = 0xE872;
constexpr char32_t kRssShareIcon = 0xE80D;
constexpr char32_t kRssOpenIcon = 0xE89E;

BoxDecoration rssBusyPanel() {
    return SurfaceBox::outlined(AppTokens::cardBg(), AppTokens::formBorder(), 1.5, 20);
}

// Shows a busy dialog over `context`'s window; closing it is left to the caller.
QPointer<RssBusyDialog> rssShowBusy(QWidget* context, const QString& text) {
    auto* busy = new RssBusyDialog(text);
    if (DialogHost* host = DialogHost::of(context)) {
        host->show(busy);
    }
    return busy;
}

// The pointer is null once the dialog has been destroyed, for instance together with its window;
// then there is nothing left to close.
void rssCloseBusy(const QPointer<RssBusyDialog>& busy) {
    if (busy) {
        busy->dismiss();
    }
}

}  // namespace

// A click beside the panel does not close this dialog, so whoever shows it has to dismiss it on
// every path, failures included. The panel is at most 360 wide and its height is not limited.
RssBusyDialog::RssBusyDialog(const QString& text, QWidget* parent) : OverlayDialog(parent), m_text(text) {
    setObjectName(QStringLiteral("rssBusyDialog"));
    setBarrierDismissible(false);
    setBarrierLabel(text);
    auto* panel = new SurfaceBox(&rssBusyPanel);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(24, 20, 24, 20);
    row->setSpacing(16);
    row->addWidget(new OrbitLoader(28));
    auto* label = new ElidedLabel(text, AppTextTheme::dialogContent(), 0);
    label->setObjectName(QStringLiteral("rssBusyText"));
    row->addWidget(label, 1);
    setMaximumPanelSize(QSize(360, QWIDGETSIZE_MAX));
    setPanel(panel);
}

// Delivers the trimmed address as the dialog's result. Cancelling dismisses without a value, which
// addFeed() reads as an empty text, so cancelling and adding a blank address end the same way.
RssAddFeedDialog::RssAddFeedDialog(QWidget* parent)
    : AdminDialog(QStringLiteral("RSS / Atom Ekle"), 440, false, parent) {
    setObjectName(QStringLiteral("rssAddFeedDialog"));
    AppFormFieldOptions options;
    options.keyboardType = Qt::ImhUrlCharactersOnly;
    options.hint = QStringLiteral("https://ornek.example/feed");
    m_field = new AppFormField(nullptr, QStringLiteral("Feed ya da site adresi"), options);
    m_field->setObjectName(QStringLiteral("rssFeedAddress"));
    content()->addWidget(m_field);
    m_cancel = new AppButton(AppButton::Variant::Secondary, QStringLiteral("Vazgeç"), std::nullopt,
                             [this] { dismiss(); });
    // The field is read at the moment of the press, so the result is what the user sees then.
    m_add = new AppButton(AppButton::Variant::Primary, QStringLiteral("Ekle"), std::nullopt,
                          [this] { dismiss(m_field->text().trimmed()); });
    actions()->addWidget(m_cancel);
    actions()->addWidget(m_add);
    if (QWidget* editor = m_field->editor()) {
        editor->setFocus();
    }
}

// Reads everything it needs from the item here and keeps no copy. The date, summary and chip
// labels are created only when the item has something for them, so their pointers must be tested
// before use.
RssItemCard::RssItemCard(const Json& item, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rssItemCard"));
    const QString link = JsonQt::shownText(item, "link");
    const auto title = item.find("title");
    // The link stands in for a title that is missing or null. reshare() names the page by the same
    // rule, so the question shows the name the user saw on the card.
    const bool untitled = title == item.end() || title->is_null();

    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_title = new ElidedLabel(untitled ? link : JsonQt::shownText(item, "title"),
                              AppTextStyles::cardTitle(), 3);
    m_title->setObjectName(QStringLiteral("rssItemTitle"));
    column->addWidget(m_title);
    // The item is const here, so [] cannot add a missing key; contains has to be asked first.
    if (item.contains("publishedAt") && !item["publishedAt"].is_null()) {
        m_date = new ElidedLabel(localTime(JsonQt::shownText(item, "publishedAt")),
                                 AppTextStyles::caption(), 1);
        m_date->setObjectName(QStringLiteral("rssItemDate"));
        column->addWidget(m_date);
    }
    const QString summary = JsonQt::shownText(item, "summary");
    if (!summary.isEmpty()) {
        m_summary = new ElidedLabel(summary, AppTextStyles::bodyMd(), 6);
        m_summary->setObjectName(QStringLiteral("rssItemSummary"));
        column->addWidget(m_summary);
    }
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    m_reshare = new AppButton(AppButton::Variant::Primary, QStringLiteral("Sitende yeniden paylaş"), kRssShareIcon,
                              [this] { Q_EMIT reshareRequested(); });
    m_reshare->setObjectName(QStringLiteral("rssReshare"));
    m_open = new AppButton(AppButton::Variant::Secondary, QStringLiteral("Kaynağı aç"), kRssOpenIcon,
                           [this] { Q_EMIT openRequested(); });
    m_open->setObjectName(QStringLiteral("rssOpenSource"));
    // Without a link there is nothing to check or open.
    m_reshare->setEnabled(!link.isEmpty());
    m_open->setEnabled(!link.isEmpty());
    actions->addWidget(m_reshare);
    actions->addWidget(m_open);
    // The type is checked first because reading a value as bool throws when it holds something
    // else. A missing "shared" falls back to false, and a null or a text there also leaves the
    // chip out instead of failing the whole card.
    if (item.value("shared", Json(false)).is_boolean() && item.value("shared", false)) {
        m_chip = new AppTagBadge(QStringLiteral("Taslak oluşturuldu"), QColor::fromRgba(AppColors::kTeal));
        m_chip->setObjectName(QStringLiteral("rssSharedChip"));
        actions->addWidget(m_chip, 0, Qt::AlignVCenter);
    }
    actions->addStretch(1);
    column->addLayout(actions);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppCard(inner, paddedCardOptions(QMargins(16, 14, 16, 14), QMargins(0, 0, 0, 0))));
}

QString RssItemCard::title() const {
    return m_title->text();
}

// An item without a date has no label and gives an empty string; so does one whose date could not
// be parsed.
QString RssItemCard::dateLine() const {
    return m_date ? m_date->text() : QString();
}

QString RssItemCard::summary() const {
    return m_summary ? m_summary->text() : QString();
}

// Converts to the machine's time zone before formatting: 09:00Z is shown as 12:00 at UTC+3. Text
// that is not a valid ISO 8601 time gives an empty string.
QString RssItemCard::localTime(const QString& iso) {
    const std::optional<DateTime> time = DateTime::parseIso8601(iso);
    if (!time) {
        return {};
    }
    return TurkishFormat::dateTime(time->toLocal());
}

RssReaderScreen::RssReaderScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rssReaderScreen"));
    auto* column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 8, 16, 24);
    layout->setSpacing(12);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    m_feedField = new AppDropdownField(QStringLiteral("Abonelik"));
    m_feedField->setObjectName(QStringLiteral("rssFeed"));
    // activated is sent for the user's picks, also when the current feed is picked again, which
    // makes that a way to reload its items.
    connect(m_feedField->comboBox(), &QComboBox::activated, this, [this](int index) {
        chooseFeed(m_feedField->comboBox()->itemData(index).toString());
    });
    top->addWidget(m_feedField, 1);
    m_add = new AppIconAction(kRssAddIcon, [] { return AppTokens::accentReadable(); }, [this] { addFeed(); },
                              QStringLiteral("Feed ekle"));
    m_add->setObjectName(QStringLiteral("rssAddFeed"));
    m_delete = new AppIconAction(kRssDeleteIcon, [] { return QColor::fromRgba(AppColors::kDanger); },
                                 [this] { deleteFeed(); }, QStringLiteral("Aboneliği sil"));
    m_delete->setObjectName(QStringLiteral("rssDeleteFeed"));
    top->addWidget(m_add, 0, Qt::AlignBottom);
    top->addWidget(m_delete, 0, Qt::AlignBottom);
    layout->addLayout(top);

    m_empty = new AppAlertBox(
        QStringLiteral("Henüz abonelik yok. + ile bir RSS/Atom adresi (ya da site adresi) ekleyin."));
    m_empty->setObjectName(QStringLiteral("rssNoFeeds"));
    m_empty->hide();
    layout->addWidget(m_empty);

    m_loader = new AppLoader;
    m_loader->setObjectName(QStringLiteral("rssItemsLoading"));
    m_loader->setFixedHeight(96);
    m_loader->hide();
    layout->addWidget(m_loader);

    m_itemColumn = new QVBoxLayout;
    m_itemColumn->setSpacing(10);
    layout->addLayout(m_itemColumn);
    layout->addStretch(1);

    auto* scaffold = new AppScreenScaffold(QStringLiteral("RSS Okuyucu"),
                                           makeTransparentScroll(suitableWidthColumn(column)));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);
    // loadFeeds() runs up to its first wait right here and sets m_loadingFeeds. showFeeds() comes
    // after it so that the empty hint stays hidden while the subscriptions are still on their way;
    // in the other order it would appear at once. Both need the widgets made above.
    loadFeeds();
    showFeeds();
}

// Reads the cards back from the layout, so they come in the order in which showItems() added them;
// entries without a card are passed over.
QList<RssItemCard*> RssReaderScreen::itemCards() const {
    QList<RssItemCard*> cards;
    for (int i = 0; i < m_itemColumn->count(); ++i) {
        if (auto* card = qobject_cast<RssItemCard*>(m_itemColumn->itemAt(i)->widget())) {
            cards.append(card);
        }
    }
    return cards;
}

// Fetches the subscriptions and keeps the selection if it is still listed, otherwise falls back to
// the first feed, or to none when the list is empty. On failure the earlier list and the shown
// items stay, and the empty hint is not turned on, since a failed request does not mean there are
// no subscriptions.
QCoro::Task<> RssReaderScreen::loadFeeds() {
    MountGuard guard(this);
    m_loadingFeeds = true;
    std::optional<std::vector<Json>> answer;
    std::exception_ptr failure;
    try {
        answer = co_await m_service.feeds();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard) {
        co_return;
    }
    m_loadingFeeds = false;
    if (!answer) {
        showApiError(this, failure, QStringLiteral("Abonelikler alınamadı."));
        co_return;
    }
    m_feeds = std::move(*answer);
    // With feeds A, B and C and B selected, a new list of A and C selects A, while a list that
    // still has B keeps it. The id is taken through shownText here, in m_selected and in the box,
    // so all three compare as the same text.
    const bool stillListed =
        m_selected && std::any_of(m_feeds.begin(), m_feeds.end(), [&](const Json& feed) {
            return JsonQt::shownText(feed, "id") == *m_selected;
        });
    if (!stillListed) {
        m_selected.reset();
        if (!m_feeds.empty()) {
            m_selected = JsonQt::shownText(m_feeds.front(), "id");
        }
    }
    // Called after the selection is settled, because it marks the selected feed in the box and
    // enables the delete button by it.
    showFeeds();
    if (m_selected) {
        co_await loadItems();
    } else {
        // Nothing chosen: an answer still under way belongs to a feed gone.
        ++m_latestItems;
        // The outdated request returns early on its ticket and does not reset this flag, so it has
        // to be done here or the loader would keep showing.
        m_loadingItems = false;
        m_items.clear();
        showItems();
    }
}

// Starts the load without waiting for it. Quick changes of feed may leave several requests
// running; the ticket in loadItems() sorts them out.
void RssReaderScreen::chooseFeed(const QString& id) {
    m_selected = id;
    showFeeds();
    loadItems();
}

QCoro::Task<> RssReaderScreen::loadItems() {
    if (!m_selected) {
        co_return;
    }
    MountGuard guard(this);
    // Each call takes a new number. If feed A is asked for with 4 and feed B then with 5, A's late
    // answer finds 4 against 5 and is dropped, its error message too.
    const uint64_t ticket = ++m_latestItems;
    // Copied because m_selected may change during the wait.
    const QString feed = *m_selected;
    m_loadingItems = true;
    // The old cards go before the request starts, so the items of one feed do not stand under the
    // name of another while loading.
    m_items.clear();
    showItems();
    std::optional<std::vector<Json>> answer;
    std::exception_ptr failure;
    try {
        answer = co_await m_service.items(feed);
    } catch (...) {
        failure = std::current_exception();
    }
    // Only the latest request speaks: items of a feed left meanwhile are dropped.
    if (!guard || ticket != m_latestItems) {
        co_return;
    }
    // Reached only by the newest request; a dropped one leaves the flag alone, as the loader then
    // belongs to its successor.
    m_loadingItems = false;
    if (answer) {
        m_items = std::move(*answer);
    } else {
        showApiError(this, failure, QStringLiteral("Feed okunamadı."));
    }
    showItems();
}

// Refills the box from m_feeds, naming a feed by its address when it has no title. findData gives
// -1 for an unknown id, which clears the box's selection. It does not load items; callers do that
// themselves.
void RssReaderScreen::showFeeds() {
    QComboBox* box = m_feedField->comboBox();
    {
        // Clearing and refilling moves the current index, which listeners of the box should not
        // take for a choice. The inner braces end the blocking as soon as the box is complete.
        QSignalBlocker blocker(box);
        box->clear();
        for (const Json& feed : m_feeds) {
            const QString title = JsonQt::shownText(feed, "title");
            box->addItem(title.isEmpty() ? JsonQt::shownText(feed, "url") : title,
                         JsonQt::shownText(feed, "id"));
        }
        box->setCurrentIndex(m_selected ? box->findData(*m_selected) : -1);
    }
    m_delete->setEnabled(m_selected.has_value());
    m_empty->setVisible(m_feeds.empty() && !m_loadingFeeds);
}

// Rebuilds all cards from m_items; with loading under way and the items cleared, the loader stands
// alone.
void RssReaderScreen::showItems() {
    clearLayout(m_itemColumn);
    m_loader->setVisible(m_loadingItems);
    for (const Json& item : m_items) {
        auto* card = new RssItemCard(item);
        // The lambda holds its own copy of the item, so the card keeps working on the right one
        // whatever happens to m_items later.
        connect(card, &RssItemCard::reshareRequested, this, [this, item] { reshare(item); });
        connect(card, &RssItemCard::openRequested, this, [this, item] { openSource(item); });
        m_itemColumn->addWidget(card);
    }
}

void RssReaderScreen::openSource(const Json& item) {
    const QString link = JsonQt::shownText(item, "link");
    if (!link.isEmpty()) {
        // Web links only: never a local file, a script or our own callback scheme.
        ExternalUrlOpener::openWebLink(QUrl(link));
    }
}

QCoro::Task<> RssReaderScreen::addFeed() {
    MountGuard guard(this);
    const QVariant entered = co_await DialogHost::open(this, new RssAddFeedDialog);
    if (!guard) {
        co_return;
    }
    // A cancelled dialog gives an empty QVariant, whose text is empty, so this one test covers
    // cancelling and blank input.
    const QString url = entered.toString().trimmed();
    if (url.isEmpty()) {
        co_return;
    }
    std::optional<Json> added;
    std::exception_ptr failure;
    try {
        added = co_await m_service.addFeed(url);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard) {
        co_return;
    }
    if (!added) {
        showApiError(this, failure, QStringLiteral("Feed eklenemedi."));
        co_return;
    }
    const QString id = JsonQt::shownText(*added, "id");
    if (!id.isEmpty()) {
        // Set before the list is reloaded: loadFeeds() then finds the new feed in the answer and
        // keeps it selected. If the answer has no id, the earlier selection stays.
        m_selected = id;
    }
    co_await loadFeeds();
}

QCoro::Task<> RssReaderScreen::deleteFeed() {
    if (!m_selected) {
        co_return;
    }
    MountGuard guard(this);
    // Remembers which feed the question is about; the same id is used after the two waits,
    // whatever is selected by then.
    const QString id = *m_selected;
    const bool yes = co_await ConfirmDialog::ask(
        this, new ConfirmDialog(QStringLiteral("Aboneliği sil"), QStringLiteral("Bu feed aboneliği silinsin mi?"),
                                QStringLiteral("Vazgeç"), QStringLiteral("Sil"), 420, nullptr,
                                AppButton::Variant::Danger));
    if (!guard || !yes) {
        co_return;
    }
    // The call yields no value to look at, so a null failure is what stands for success.
    std::exception_ptr failure;
    try {
        co_await m_service.deleteFeed(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard) {
        co_return;
    }
    if (failure) {
        showApiError(this, failure, QStringLiteral("Abonelik silinemedi."));
        co_return;
    }
    // With nothing selected, loadFeeds() falls back to the first remaining feed and loads its
    // items.
    m_selected.reset();
    co_await loadFeeds();
}

// Takes the item by value because the coroutine outlives the click: the card and its lambda may be
// deleted by a reload while this is waiting. m_resharing stays set through the check, the question
// and the conversion, so a second press on any card does nothing until the flow ends, and every
// exit on a living screen has to clear it.
QCoro::Task<> RssReaderScreen::reshare(Json item) {
    const QString link = JsonQt::shownText(item, "link");
    if (link.isEmpty() || m_resharing) {
        co_return;
    }
    MountGuard guard(this);
    m_resharing = true;
    QPointer<RssBusyDialog> busy = rssShowBusy(this, QStringLiteral("Bot koruması test ediliyor…"));
    std::optional<Json> check;
    std::exception_ptr failure;
    try {
        check = co_await m_service.check(link);
    } catch (...) {
        failure = std::current_exception();
    }
    // Closed before the guard is tested. The dialog lies over the window, not inside this screen,
    // so it could outlive the screen, and a click beside it would not remove it.
    rssCloseBusy(busy);
    if (!guard) {
        co_return;
    }
    if (!check) {
        m_resharing = false;
        showApiError(this, failure, QStringLiteral("Test yapılamadı."));
        co_return;
    }
    // Anything but "OK" stops the flow, an answer without a kind included. The message is put
    // together from the server's reason, or a general sentence if there is none, then the detected
    // protection if it is named, then the closing sentence.
    if (JsonQt::shownText(*check, "kind") != u"OK") {
        QString reason = JsonQt::shownText(*check, "reason");
        if (reason.isEmpty()) {
            reason = QStringLiteral("Kaynak otomatik okumaya izin vermiyor.");
        }
        const QString vendor = JsonQt::shownText(*check, "vendor");
        if (!vendor.isEmpty()) {
            reason += QStringLiteral("\n\nTespit edilen koruma: ") + vendor;
        }
        reason += QStringLiteral("\n\nKorumalı sayfalar için atlatma denenmez.");
        auto* dialog = AlertDialog::message(QStringLiteral("Yeniden paylaşılamaz"), reason);
        dialog->setObjectName(QStringLiteral("rssBlockedDialog"));
        // Released before the dialog opens, since the flow is over at this point and only the
        // message remains to be read.
        m_resharing = false;
        co_await DialogHost::open(this, dialog);
        co_return;
    }
    const QString title = item.contains("title") && !item["title"].is_null()
                              ? JsonQt::shownText(item, "title")
                              : link;
    const QString question =
        u'"' + title +
        QStringLiteral("\" sayfasının içeriği işlenip sitenizde YAYINLANMAMIŞ (taslak) yeni bir yazı olarak "
                       "kaydedilecek. Kaynak bağlantısı yazının sonuna eklenir.\n\nKaynağın kullanım/telif "
                       "koşullarına uymak sizin sorumluluğunuzdadır.");
    auto* confirm = new ConfirmDialog(QStringLiteral("Bot koruması bulunmadı"), question, QStringLiteral("Vazgeç"),
                                      QStringLiteral("Devam et"), 460);
    confirm->setObjectName(QStringLiteral("rssReshareConfirm"));
    const bool yes = co_await ConfirmDialog::ask(this, confirm);
    if (!guard) {
        co_return;
    }
    if (!yes) {
        m_resharing = false;
        co_return;
    }
    // The same variable is used for a second dialog; the first was closed above. Likewise failure
    // is still null here, because a failed check has already returned.
    busy = rssShowBusy(this, QStringLiteral("İçerik işleniyor…"));
    std::optional<Json> draft;
    try {
        draft = co_await m_service.draft(link);
    } catch (...) {
        failure = std::current_exception();
    }
    rssCloseBusy(busy);
    if (!guard) {
        co_return;
    }
    // The draft is ready or has failed, so the next reshare is allowed before the draft screen
    // opens; that screen guards its own saving.
    m_resharing = false;
    if (!draft) {
        showApiError(this, failure, QStringLiteral("İçerik işlenemedi."));
        co_return;
    }
    AppNavigator* navigator = enclosingNavigator(this);
    if (!navigator) {
        co_return;
    }
    // Waits until the draft screen is closed again, which may take long, hence the guard test that
    // follows.
    const QVariant saved = co_await navigator->push(new AppPageRoute(new RssDraftScreen(link, *draft)));
    // Only a real bool counts, as toBool would also turn other values, such as a non-empty text,
    // into true. After a save the items are fetched again so that the card can show the server's
    // shared mark.
    if (guard && saved.typeId() == QMetaType::Bool && saved.toBool()) {
        co_await loadItems();
    }
}
