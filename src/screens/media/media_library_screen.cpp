/*
 * Shows the files held by a MediaController from the global registry as cards, with search, scope
 * and type filters, and leads to the upload dialog, the content search and the download page. User
 * input calls the controller, and its values call back through subscriptions: files leads to
 * rebuildList, the loading flags to showState, scope and typeFilter to their chip rows.
 * m_shownFiles records what the cards show, so that a further page can be appended instead of
 * building the list again. Reloads and filter changes yield a bool, and a true one restarts
 * m_paging.
 */
#include "screens/media/media_library_screen.h"

#include "screens/media/download_jobs_screen.h"
#include "screens/media/media_search_screen.h"

#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "controllers/media/media_controller.h"
#include "util/layout_sizes.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/admin/flow_row.h"
#include "widgets/admin/pull_to_refresh.h"
#include "widgets/animations/staggered_list_item.h"
#include "widgets/app_button.h"
#include "widgets/app_choice_chip.h"
#include "widgets/app_divider.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_filter_bar.h"
#include "widgets/app_help_button.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_navigator.h"
#include "widgets/app_page_route.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/centred_view.h"
#include "widgets/core/enclosing_navigator.h"
#include "widgets/dialog_host.h"
#include "widgets/external_url_opener.h"
#include "widgets/media/media_file_card.h"
#include "widgets/media/media_visibility_dialog.h"
#include "widgets/media/upload_dialog.h"
#include "widgets/orbit_loader.h"
#include "widgets/screen_loader.h"
#include "widgets/scroll_paging.h"
#include "widgets/snack_bars.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/suitable_width_column.h"
#include "widgets/transparent_scroll.h"
#include "widgets/media/media_glyphs.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr char32_t kFolder = 0xE2C7;
constexpr char32_t kPerson = 0xE7FD;
constexpr char32_t kFindInPage = 0xE880;
// How close to the end of the list a further page is asked for.
constexpr int kLoadMoreDistance = 200;

// The texts name the scopes, the file types and the buttons, so a change to those, for instance in
// kTypeChips, needs a matching edit here.
QList<TutorialStep> libraryHelp() {
    return {
        {kFolder, QStringLiteral("Genel Bakış"),
         QStringLiteral("Bu ekranda yüklediğiniz veya sizinle paylaşılan dosyalar listelenir. "
                        "Liste aşağı kaydırıldıkça yeni dosyalar kendiliğinden yüklenir."),
         std::nullopt},
        {AppIcons::kSearch, QStringLiteral("Arama ve Filtreleme"),
         QStringLiteral("Üstteki arama kutusuyla dosya adına göre arama yapabilir, 'Dosyalarım / "
                        "İşletme / Şirket' sekmeleriyle görünüm kapsamını, alttaki filtre "
                        "çipleriyle dosya tipini (video, ses, fotoğraf, PDF, belge, tablo) "
                        "daraltabilirsiniz."),
         std::nullopt},
        {MediaGlyphs::kUpload, QStringLiteral("Yükleme"),
         QStringLiteral("Sağ alttaki 'Yükle' butonuyla cihazınızdan dosya yükleyebilir, 'URL "
                        "İndir' butonuyla bir bağlantıdan (ör. video) dosya indirip kütüphaneye "
                        "ekleyebilirsiniz."),
         std::nullopt},
        {MediaGlyphs::kMoreVert, QStringLiteral("Dosya İşlemleri"),
         QStringLiteral("Her dosya satırındaki menüden dosyayı indirebilir, görünürlüğünü "
                        "(kimlerin görebileceğini) değiştirebilir veya silebilirsiniz; silme "
                        "işlemi onay ister ve geri alınamaz."),
         std::nullopt},
    };
}

// The first string is the key handed to setFilter and compared with typeFilter, the second is the
// label. The chips appear in this order.
const std::pair<const char16_t*, const char16_t*> kTypeChips[] = {
    {u"", u"Tümü"},       {u"video", u"Video"}, {u"audio", u"Ses"},   {u"image", u"Fotoğraf"},
    {u"pdf", u"PDF"},     {u"doc", u"Belge"},   {u"sheet", u"Tablo"},
};

}  // namespace

MediaLibraryScreen::MediaLibraryScreen(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::global().find<MediaController>())
    , m_session(Registry::global().find<SessionContext>()) {
    setObjectName(QStringLiteral("mediaLibraryScreen"));

    // showState and view() cast between View and the page index, so the loader, the empty state
    // and the list must be added in the order of View.
    m_pages = new QStackedWidget;
    m_pages->addWidget(new ScreenLoader(this));

    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("mediaEmptyState"));
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(new AppEmptyState(QStringLiteral("Henüz dosya yok"), kFolder));
    auto* hint = new QLabel(
        QStringLiteral("Dosya yüklemek veya URL'den indirmek için + Yükle'ye dokunun"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    emptyColumn->addWidget(hint);
    auto* emptyUpload = new AppButton(AppButton::Variant::Primary, QStringLiteral("Dosya Yükle"),
                                      MediaGlyphs::kUpload, [this] { openUpload(); });
    emptyUpload->setObjectName(QStringLiteral("mediaEmptyUpload"));
    emptyColumn->addWidget(emptyUpload, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    m_pages->addWidget(empty);

    m_listColumn = new QWidget;
    m_listColumn->setAttribute(Qt::WA_TranslucentBackground);
    m_list = new QVBoxLayout(m_listColumn);
    // Room at the bottom for the floating buttons.
    m_list->setContentsMargins(0, 4, 0, 120);
    m_list->setSpacing(4);
    m_scroll = makeTransparentScroll(centredColumn(m_listColumn));
    m_scroll->setObjectName(QStringLiteral("mediaList"));
    m_pages->addWidget(m_scroll);
    // Further pages come on scrolling, and by themselves while the rows do not
    // fill the view: a narrowed page may leave nothing to scroll.
    m_paging = new ScrollPaging(m_scroll, kLoadMoreDistance, [this] {
        return m_controller.load(QPointer<QWidget>(this), false);
    });
    connect(PullToRefresh::attach(m_scroll, [this] { return m_controller.isLoading.get(); }),
            &PullToRefresh::refreshRequested, this, [this] { reload(); });

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 0, 16, 0);
    column->setSpacing(0);
    column->addWidget(buildFilters());
    column->addWidget(new AppDivider(8));
    column->addWidget(m_pages, 1);

    auto* scaffold = new AppScreenScaffold(QStringLiteral("Dosya Kütüphanesi"), body);
    auto* search = new AppIconAction(
        kFindInPage, [] { return AppTokens::textPrimary(); }, [this] { openSearch(); },
        QStringLiteral("İçerikte Ara (OCR)"));
    search->setObjectName(QStringLiteral("mediaContentSearch"));
    scaffold->addBarAction(search);
    m_refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textPrimary(); }, [this] { reload(); },
        QStringLiteral("Yenile"));
    m_refresh->setObjectName(QStringLiteral("mediaRefresh"));
    scaffold->addBarAction(m_refresh);
    scaffold->addBarAction(
        new AppHelpButton(QStringLiteral("Dosya Kütüphanesi Yardımı"), libraryHelp()));
    scaffold->addBarAction(new ThemeToggleButton);

    auto* floating = new QWidget;
    floating->setObjectName(QStringLiteral("mediaFloatingButtons"));
    auto* buttons = new QVBoxLayout(floating);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(12);
    m_downloads = new AppButton(AppButton::Variant::Secondary, QStringLiteral("URL İndir"),
                                MediaGlyphs::kDownload, [this] { openDownloads(); });
    m_downloads->setObjectName(QStringLiteral("mediaOpenDownloads"));
    m_upload = new AppButton(AppButton::Variant::Primary, QStringLiteral("Yükle"),
                             AppIcons::kAdd, [this] { openUpload(); });
    m_upload->setObjectName(QStringLiteral("mediaOpenUpload"));
    buttons->addWidget(m_downloads, 0, Qt::AlignRight);
    buttons->addWidget(m_upload, 0, Qt::AlignRight);
    floating->adjustSize();
    scaffold->setFloatingActionButton(floating);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);

    auto* refreshKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 reloads only while the focus is on this screen or inside it, so it does not fire for
    // other parts of the window.
    refreshKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refreshKey, &QShortcut::activated, this, [this] { reload(); });

    // Passing false lets rebuildList keep the present cards when the change only adds files at the
    // end.
    m_controller.files.subscribe(this, [this] { rebuildList(false); });
    // m_more is made by rebuildList, so it is still null if a notice comes before the first build.
    m_controller.hasMore.subscribe(this, [this] {
        if (m_more) {
            m_more->setVisible(m_controller.hasMore.get());
        }
    });
    // Both flags lead to the same function, because which page is shown depends on the two
    // together and on whether there are files.
    m_controller.isLoading.subscribe(this, [this] { showState(); });
    m_controller.isLoadingMore.subscribe(this, [this] { showState(); });
    m_controller.scope.subscribe(this, [this] { rebuildScopeChips(); });
    m_controller.typeFilter.subscribe(this, [this] { rebuildTypeChips(); });
    // Builds from what the controller already holds, and creates the m_more row that later updates
    // rely on.
    rebuildList(true);
    // The zero timer puts the load off until the event loop runs, so it starts after the
    // constructor has returned.
    QTimer::singleShot(0, this, [this] { reload(); });
}

QWidget* MediaLibraryScreen::buildFilters() {
    auto* filters = new QWidget;
    auto* column = new QVBoxLayout(filters);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("mediaSearchField"));
    m_search->setPlaceholderText(QStringLiteral("Dosyalarda ara..."));
    m_search->setClearButtonEnabled(true);
    // A narrowing that still applies stays visible after reopening.
    m_search->setText(m_controller.query.get());
    // Connected after the text was put back, so that restoring an earlier query does not start a
    // search.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        pageOnAfter(m_controller.search(text, QPointer<QWidget>(this)));
    });
    column->addWidget(new AppFilterBar(m_search, QMargins(0, 8, 0, 4)));
    // The two rows start out empty and only hold the place: the rebuild functions swap a row that
    // is already in the layout and find this column through its parent. Both rows must therefore
    // be added before the rebuild calls below.
    m_scopeRow = new FlowRow(8);
    m_scopeRow->setObjectName(QStringLiteral("mediaScopeChips"));
    column->addWidget(m_scopeRow);
    m_typeRow = new FlowRow(8);
    m_typeRow->setObjectName(QStringLiteral("mediaTypeChips"));
    column->addWidget(m_typeRow);
    rebuildScopeChips();
    rebuildTypeChips();
    return filters;
}

void MediaLibraryScreen::rebuildScopeChips() {
    // FlowRow only grows: a fresh row takes the old one's place.
    auto* fresh = new FlowRow(8);
    fresh->setObjectName(QStringLiteral("mediaScopeChips"));
    // The list holds pointers to chips of the old row, which is about to be deleted.
    m_scopeChips.clear();
    struct Scope {
        MediaScope scope;
        const char16_t* label;
        bool shown;
    };
    // The business and corporation chips appear only when the session has one selected. This is
    // looked up on each rebuild, so with neither selected the row has a single chip.
    const Scope scopes[] = {
        {MediaScope::My, u"Dosyalarım", true},
        {MediaScope::Business, u"İşletme", m_session.selectedBusinessId().has_value()},
        {MediaScope::Corporation, u"Şirket", m_session.selectedCorporationId().has_value()},
    };
    for (const Scope& scope : scopes) {
        if (!scope.shown) {
            continue;
        }
        auto* chip = new AppChoiceChip(QString::fromUtf16(scope.label),
                                       m_controller.scope.get() == scope.scope);
        chip->setObjectName(u"mediaScope_"_qs + QString::fromUtf16(scope.label));
        // A copy for the click callback, which runs long after the local scopes array is gone.
        const MediaScope chosen = scope.scope;
        connect(chip, &QAbstractButton::clicked, this, [this, chip, chosen] {
            chip->setChecked(true);  // the chosen chip stays highlighted
            pageOnAfter(m_controller.setScope(chosen, QPointer<QWidget>(this)));
        });
        fresh->addWidget(chip);
        m_scopeChips.append(chip);
    }
    auto* column = static_cast<QVBoxLayout*>(m_scopeRow->parentWidget()->layout());
    // replaceWidget hands back the layout item of the old row, and the caller has to delete it.
    // The widget itself is not deleted with it.
    delete column->replaceWidget(m_scopeRow, fresh);
    // Deleted later and not at once, because the rebuild may have been set off by a click on a
    // chip in this very row, whose signal is then still being delivered.
    m_scopeRow->deleteLater();
    m_scopeRow = fresh;
}

// Works like rebuildScopeChips, with a fixed set of chips that does not depend on the session.
void MediaLibraryScreen::rebuildTypeChips() {
    auto* fresh = new FlowRow(8);
    fresh->setObjectName(QStringLiteral("mediaTypeChips"));
    m_typeChips.clear();
    for (const auto& [key, label] : kTypeChips) {
        const QString group = QString::fromUtf16(key);
        auto* chip = new AppChoiceChip(QString::fromUtf16(label),
                                       m_controller.typeFilter.get() == group);
        chip->setObjectName(u"mediaType_"_qs + (group.isEmpty() ? u"all"_qs : group));
        connect(chip, &QAbstractButton::clicked, this, [this, chip, group] {
            // A checkable button toggles when clicked, so a second click on the chosen chip would
            // clear its highlight. This comes before the controller call, which may replace the
            // row and with it the chip.
            chip->setChecked(true);
            pageOnAfter(m_controller.setFilter(group, QPointer<QWidget>(this)));
        });
        fresh->addWidget(chip);
        m_typeChips.append(chip);
    }
    auto* column = static_cast<QVBoxLayout*>(m_typeRow->parentWidget()->layout());
    delete column->replaceWidget(m_typeRow, fresh);
    m_typeRow->deleteLater();
    m_typeRow = fresh;
}

MediaLibraryScreen::View MediaLibraryScreen::view() const {
    return static_cast<View>(m_pages->currentIndex());
}

// A first-page load puts the loader over cards that are already there, while a further page does
// so only when there are none. With 40 files, isLoading gives Loading and isLoadingMore alone
// gives List; with no files both give Loading.
void MediaLibraryScreen::showState() {
    // An empty list whose next page is on its way is not empty yet.
    if (m_controller.isLoading.get() ||
        (m_controller.isLoadingMore.get() && m_controller.files.isEmpty())) {
        m_pages->setCurrentIndex(int(View::Loading));
    } else {
        m_pages->setCurrentIndex(int(m_controller.files.isEmpty() ? View::Empty : View::List));
    }
}

void MediaLibraryScreen::rebuildList(bool anew) {
    const std::vector<MediaFile>& files = m_controller.files.items();
    // A further page only adds its cards below the ones shown; any other
    // change builds the list again.
    const bool grows = !anew && m_more && m_shownFiles.size() <= files.size() &&
                       std::equal(m_shownFiles.begin(), m_shownFiles.end(), files.begin());
    // Clearing m_shownFiles makes the loop below start at 0, and m_more is reset because its row
    // left with the rest of the layout, so a new one is made at the end.
    if (!grows) {
        clearLayout(m_list);
        m_shownFiles.clear();
        m_more = nullptr;
    }
    // Counts the passes that build anew or add cards. A notice with an unchanged list leaves the
    // number alone, and reload relies on that.
    if (!grows || files.size() > m_shownFiles.size()) {
        ++m_listBuilds;
    }
    // Starts behind the cards already shown. With 20 shown and 40 files that begin with the same
    // 20, only indexes 20 to 39 get cards; if one of the first 20 differs, the list was cleared
    // above and all 40 are built.
    for (size_t i = m_shownFiles.size(); i < files.size(); ++i) {
        const MediaFile& file = files[i];
        MediaFileCardActions actions;
        // The callbacks hold their own copy of the file, so they do not depend on the controller's
        // list, which can change while the card is shown.
        actions.onDownload = [this, file] { download(file); };
        actions.onChangeVisibility = [this, file] { changeVisibility(file); };
        actions.onDelete = [this, file] { confirmDelete(file); };
        auto* card = new MediaFileCard(file, std::move(actions));
        StaggeredListItem::apply(card, int(i));
        // When growing, a card goes in just before the m_more row: with 20 cards that row is at
        // index 20, the new card takes 20 and the row moves to 21. After a clear there is no such
        // row yet and cards are appended.
        m_list->insertWidget(m_more ? m_list->indexOf(m_more) : m_list->count(), card);
    }
    // Must follow the loop, which takes its starting index from the old size.
    m_shownFiles = files;
    if (!m_more) {
        m_more = new CentredView(new OrbitLoader(24));
        m_more->setObjectName(QStringLiteral("mediaMoreRow"));
        m_list->addWidget(m_more);
        // The stretch comes last and keeps a short list at the top. Growing leaves it in place, as
        // cards go in before m_more.
        m_list->addStretch(1);
    }
    // Also set here, since a newly made row has not seen the latest hasMore notice.
    m_more->setVisible(m_controller.hasMore.get());
    showState();
}

QList<MediaFileCard*> MediaLibraryScreen::cards() const {
    QList<MediaFileCard*> shown;
    for (int i = 0; i < m_list->count(); ++i) {
        // The m_more row and the stretch are not cards; the cast gives null for them.
        if (auto* card = qobject_cast<MediaFileCard*>(m_list->itemAt(i)->widget())) {
            shown.append(card);
        }
    }
    return shown;
}

// Takes the task by value, so that it lives in this coroutine's frame until it has finished. The
// controller call was already made by the caller as the argument. A false result leaves m_paging
// as it is.
QCoro::Task<> MediaLibraryScreen::pageOnAfter(QCoro::Task<bool> refreshing) {
    MountGuard guard(this);
    const bool taken = co_await std::move(refreshing);
    if (guard && taken) {
        m_paging->restart();
    }
}

QCoro::Task<> MediaLibraryScreen::reload() {
    MountGuard guard(this);
    // The task starts running right here, before it is awaited. The count is read after that, so a
    // build set off by the start of the load is not mistaken for one made by the answer.
    QCoro::Task<bool> loading = m_controller.load(QPointer<QWidget>(this));
    const uint64_t buildsBefore = m_listBuilds;
    const bool taken = co_await std::move(loading);
    if (guard) {
        // The entrance plays again, unless the answer built cards already.
        if (m_listBuilds == buildsBefore) {
            rebuildList(true);
        }
        if (taken) {
            m_paging->restart();
        }
    }
}

// The file is taken by value, as in the two functions below, because the card and its callback may
// be gone before the wait ends.
QCoro::Task<> MediaLibraryScreen::download(MediaFile file) {
    MountGuard guard(this);
    const std::optional<QString> address =
        co_await m_controller.getDownloadUrl(file.id.value_or(QString()), QPointer<QWidget>(this));
    // Without an address it ends here with no message of its own; the snack bar below is for an
    // address that could not be opened.
    if (!guard || !address) {
        co_return;
    }
    // Only web addresses leave for the browser, whatever the server sent.
    if (!ExternalUrlOpener::openWebLink(QUrl(*address))) {
        showCustomSnackBar(this, QStringLiteral("Link açılamadı."), true);
    }
}

QCoro::Task<> MediaLibraryScreen::changeVisibility(MediaFile file) {
    MountGuard guard(this);
    const QVariant chosen = co_await DialogHost::open(
        this, new MediaVisibilityDialog(file.visibility.value_or(QString())));
    // An invalid result cannot be converted to a string, so a dialog closed without a value ends
    // here, as does an empty choice. The file is then left as it was.
    if (!guard || !chosen.canConvert<QString>() || chosen.toString().isEmpty()) {
        co_return;
    }
    co_await m_controller.changeVisibility(std::move(file), chosen.toString(),
                                           QPointer<QWidget>(this));
}

QCoro::Task<> MediaLibraryScreen::confirmDelete(MediaFile file) {
    MountGuard guard(this);
    const QString name = file.originalName.value_or(QString());
    auto* dialog = new ConfirmDialog(
        QStringLiteral("Dosyayı Sil"),
        u'"' + name + u"\" dosyasını silmek istediğinize emin misiniz? Bu işlem geri alınamaz.",
        QStringLiteral("İptal"), QStringLiteral("Sil"), 420, nullptr, AppButton::Variant::Danger);
    dialog->setObjectName(QStringLiteral("mediaDeleteDialog"));
    const bool confirmed = co_await ConfirmDialog::ask(this, dialog);
    // The question is asked before the controller is called, so declining, or closing the page
    // meanwhile, deletes nothing.
    if (!guard || !confirmed) {
        co_return;
    }
    // The cards are not touched here; they follow the controller's files through the subscription.
    co_await m_controller.deleteFile(std::move(file), QPointer<QWidget>(this));
}

// Without a dialog host nothing opens. The dialog gets the same controller as this screen, so both
// work on one list.
void MediaLibraryScreen::openUpload() {
    // Uploaded files are put into the list by the controller; closing reloads nothing.
    if (DialogHost* host = DialogHost::of(this)) {
        host->show(new UploadDialog(m_controller));
    }
}

// The result of the search page is not awaited, unlike in openDownloads, as nothing here depends
// on it.
void MediaLibraryScreen::openSearch() {
    if (AppNavigator* navigator = enclosingNavigator(this)) {
        navigator->pushRoute(new AppPageRoute(new MediaSearchScreen));
    }
}

QCoro::Task<> MediaLibraryScreen::openDownloads() {
    AppNavigator* navigator = enclosingNavigator(this);
    if (!navigator) {
        co_return;
    }
    // Set up before the push, since this screen may be gone by the time the download page closes.
    MountGuard guard(this);
    const QVariant finished = co_await navigator->push(new AppPageRoute(new DownloadJobsScreen));
    // The download page closes with a bool telling whether a finished download was seen. The type
    // is tested first, so a page closed without a result, or with a value of another type, causes
    // no reload.
    if (guard && finished.typeId() == QMetaType::Bool && finished.toBool()) {
        co_await reload();
    }
}

void MediaLibraryScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The limit is worked out from the width of the whole screen on each resize. It is a maximum,
    // so the column can still be narrower, and centredColumn places it in the scroll area.
    m_listColumn->setMaximumWidth(int(getSuitableWidth(width())));
}
