/*
 * Shows one month of daily revenue targets for the selected business and lets a permitted user
 * edit the amounts together. A load runs through prepareList, after which the controller's records
 * hold the month; their subscription calls showRecords, which hands them to the table model and
 * rebuilds the content column. The model lives as long as the page, while the buttons and the
 * table are built anew whenever the records, the month or the edit mode change. Loads can overlap,
 * so m_loadGeneration and m_fillingMonth decide which of them may drop the loader or fill an empty
 * month. Coroutines that go on after a co_await check a MountGuard first, since the page can be
 * destroyed while they wait.
 */
#include "screens/finance/business_target_crud_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/finance/business_target_controller.h"
#include "services/finance/target_authz.h"
#include "util/clock_timer.h"
#include "util/clock_wait.h"
#include "util/date_format.h"
#include "util/layout_sizes.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/ai_info_panel.h"
#include "widgets/animated_desktop_icon.h"
#include "widgets/app_card.h"
#include "widgets/app_danger_button.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_help_button.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/centred_view.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/finance/finance_glyphs.h"
#include "widgets/finance/target_ai_sheet.h"
#include "widgets/finance/target_amount_text.h"
#include "widgets/finance/target_draft_dialog.h"
#include "widgets/finance/target_table.h"
#include "widgets/glyph_button.h"
#include "widgets/glyph_view.h"
#include "widgets/snack_bars.h"
#include "widgets/suitable_width_column.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/transparent_scroll.h"

namespace {

// Shared by the page's title bar and its help button, so both show the same name.
const QString kTargetsTitle = QStringLiteral("İşletme Hedef Yönetimi");

// The texts quote the captions set in rebuildContent (Güncelle, Kaydet, Vazgeç) and describe the
// three glyphs chosen in buildAiCell; change them together, or the help describes controls the
// page does not have.
QList<TutorialStep> targetHelp() {
    const QString quote = QStringLiteral("\"");
    return {
        {FinanceGlyphs::kCalendarMonth, QStringLiteral("Genel Bakış"),
         QStringLiteral("Bu ekranda seçili işletmenin günlük ciro hedeflerini yönetirsiniz. "
                        "Üstteki ay/yıl düğmesiyle görüntülenecek ayı seçebilirsiniz; o ay için "
                        "hedef kaydı yoksa sistem otomatik olarak her gün için sıfır hedefli "
                        "satırlar oluşturur."),
         std::nullopt},
        {AppIcons::kEdit, QStringLiteral("Düzenleme"),
         quote + QStringLiteral("Güncelle") + quote +
             QStringLiteral(" düğmesine basarak tabloyu düzenlenebilir hale getirir, her günün "
                            "hedef tutarını girip ") +
             quote + QStringLiteral("Kaydet") + quote +
             QStringLiteral(" ile toplu olarak kaydedersiniz; ") + quote +
             QStringLiteral("Vazgeç") + quote + QStringLiteral(" değişiklikleri iptal eder."),
         std::nullopt},
        {AppIcons::kSmartToy, QStringLiteral("AI Analizi"),
         QStringLiteral("Düzenleme modunda değilken bir satıra uzun basarak AI analiz panelini "
                        "açabilir, o güne özel bir AI bağlam açıklaması yazıp kaydedebilir ve "
                        "yapay zekanın döndürdüğü yorumu görebilirsiniz."),
         std::nullopt},
        {AppIcons::kCheckCircle, QStringLiteral("AI Durum Simgeleri"),
         QStringLiteral("Satırın AI sütunundaki simge durumu gösterir: onay işareti analiz "
                        "tamamlandı, kum saati analiz bekleniyor, artı ise henüz açıklama "
                        "girilmediği anlamına gelir."),
         std::nullopt},
    };
}

}  // namespace

BusinessTargetCrudPage::BusinessTargetCrudPage(QWidget* parent)
    : BusinessTargetCrudPage(Registry::global().find<BusinessTargetController>(), parent) {}

BusinessTargetCrudPage::BusinessTargetCrudPage(BusinessTargetController& controller,
                                               QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_selectedDate(DateTime::now())
    , m_model(new TargetTableModel(this))
    , m_pages(new QStackedWidget)
    , m_loader(new QWidget)
    , m_column(new QWidget)
    , m_longPress(new ClockTimer(this)) {
    // The pages of the stack are told apart by position: m_loader is added first and gets index 0,
    // the scrolled content second and gets index 1. setLoading relies on that order.
    setObjectName(QStringLiteral("businessTargetCrudPage"));
    new QVBoxLayout(m_loader);
    m_loader->layout()->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_loader);

    m_column->setAttribute(Qt::WA_TranslucentBackground);
    m_content = new QVBoxLayout(m_column);
    m_content->setContentsMargins(0, 8, 0, 24);
    m_content->setSpacing(12);
    m_pages->addWidget(makeTransparentScroll(suitableWidthColumn(m_column)));

    auto* scaffold = new AppScreenScaffold(kTargetsTitle, m_pages);
    scaffold->setShowBack(false);
    // Decided once, at construction: the draft action does not come or go when the selected
    // business changes later. The edit button, by contrast, is decided again at each
    // rebuildContent.
    if (canEdit()) {
        auto* draft = new AppIconAction(
            FinanceGlyphs::kAutoAwesome, [] { return AppTokens::accentReadable(); },
            [this] { showMonthDraft(); }, QStringLiteral("Sonraki Ayı Taslak Hazırla"));
        draft->setObjectName(QStringLiteral("targetsDraft"));
        scaffold->addBarAction(draft);
    }
    auto* refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textPrimary(); }, [this] { prepareList(); },
        QStringLiteral("Yenile"));
    refresh->setObjectName(QStringLiteral("targetsRefresh"));
    scaffold->addBarAction(refresh);
    scaffold->addBarAction(new AppHelpButton(kTargetsTitle, targetHelp()));
    scaffold->addBarAction(new ThemeToggleButton);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);

    // Single shot, so one held press opens one sheet. The edit mode is checked again on timeout
    // because it may have been switched on after the press started the timer.
    m_longPress->setSingleShot(true);
    connect(m_longPress, &ClockTimer::timeout, this, [this] {
        if (!m_editing && m_pressedRow >= 0) {
            openAiSheet(m_pressedRow);
        }
    });
    // Subscribed before the first load is started, so that the load's records reach the model and
    // the table.
    m_controller.records.subscribe(this, [this] { showRecords(); });
    setLoading(true);
    // The first load waits for the event loop, so it starts after the constructor has returned;
    // with the page as context it is dropped if the page is destroyed before that. The loader is
    // already up by then.
    QTimer::singleShot(0, this, [this] { prepareList(); });
}

BusinessTargetCrudPage::~BusinessTargetCrudPage() = default;

// Asks for the selected business at each call instead of keeping the answer, so a rebuild or a new
// sheet follows the current selection.
bool BusinessTargetCrudPage::canEdit() const {
    return TargetAuthz::canEdit(Registry::global().find<SessionContext>().selectedBusinessId());
}

void BusinessTargetCrudPage::setLoading(bool loading) {
    m_loading = loading;
    m_pages->setCurrentIndex(loading ? 0 : 1);
}

// Callers may drop the returned task: a QCoro task starts at once and runs on without being
// awaited. The loader is therefore up before the call returns, and the rest follows when the
// controller answers.
QCoro::Task<> BusinessTargetCrudPage::prepareList() {
    MountGuard guard(this);
    const uint64_t generation = ++m_loadGeneration;
    setLoading(true);
    // A copy, because showMonth can change m_selectedDate while this load waits; the load, the
    // fill and the comparison below must all speak of the same month.
    const DateTime month = m_selectedDate;
    QPointer<QWidget> context(this);
    const LoadedFrom from = co_await m_controller.grid(context, month);
    // Only the server can tell that a month is empty: a failed load answers
    // from this device, which may simply not hold the month. One fill at a
    // time, or a reload meanwhile would make the month twice.
    const DateTime first = BusinessTargetController::monthBounds(month).first;
    // An unset m_fillingMonth differs from every date, so the first empty answer for a month
    // starts the fill. A refresh of that month during the fill finds its first day already there
    // and skips this block, although the server may still answer without records.
    if (guard && from == LoadedFrom::Server && m_controller.records.size() == 0 &&
        m_fillingMonth != first) {
        m_fillingMonth = first;
        co_await fillMonth(month);
        if (!guard) {
            co_return;
        }
        m_fillingMonth.reset();
        // Another month may have been picked meanwhile; it shows its own load.
        if (BusinessTargetController::monthBounds(m_selectedDate).first == first) {
            co_await m_controller.grid(context, month);
        }
    }
    // Only the newest load takes the loader away. If load 1 is waiting when a month is picked,
    // that pick starts load 2; load 1 then ends with 1 against 2 and leaves the loader up for load
    // 2.
    if (guard && generation == m_loadGeneration) {
        setLoading(false);
    }
}

// Saves the days one after another, each waiting for the one before. A day that fails is skipped
// without a message, so the month can end up with gaps; prepareList loads it again afterwards if
// it is still the selected month.
QCoro::Task<> BusinessTargetCrudPage::fillMonth(DateTime month) {
    MountGuard guard(this);
    const auto& session = Registry::global().find<SessionContext>();
    if (!session.selectedBusinessId()) {
        co_return;  // a target needs its business; the load told the user
    }
    const MonthBounds bounds = BusinessTargetController::monthBounds(month);
    // By calendar day: 24-hour steps give a day twice or lose the last one
    // where the clocks change.
    for (int day = 1; day <= bounds.last.day(); ++day) {
        if (!guard) {
            co_return;
        }
        BusinessTarget target = BusinessTarget::create();
        target.passive = false;
        target.businessId = session.selectedBusinessId();
        target.corporationId = session.selectedCorporationId();
        target.amount = 0.0;
        target.targetDate = DateTime::local(bounds.first.year(), bounds.first.month(), day);
        try {
            co_await m_controller.saveRecord(std::move(target));
        } catch (const std::exception&) {
            // The next day follows; the reload shows what was stored.
        }
    }
}

// The content is rebuilt before the load so that the month button already carries the new month;
// the rows stay those of the old month until the records change, behind the loader that
// prepareList puts up.
QCoro::Task<> BusinessTargetCrudPage::showMonth(DateTime date) {
    m_selectedDate = date;
    rebuildContent();
    co_await prepareList();
}

// The picker's bounds follow the year on show: with a day of 2025 selected they are 1 January 2023
// and 1 January 2027. Picking a month in another year moves the bounds with it. A dismissed picker
// leaves the page as it was.
QCoro::Task<> BusinessTargetCrudPage::pickMonth() {
    MountGuard guard(this);
    const DateTime local = m_selectedDate.toLocal();
    const QDate initial(local.year(), local.month(), local.day());
    const QDate first(local.year() - 2, 1, 1);
    const QDate last(local.year() + 2, 1, 1);
    const std::optional<QDate> picked = co_await DatePickerDialog::pick(this, initial, first, last);
    if (!guard || !picked) {
        co_return;
    }
    co_await showMonth(DateTime::local(picked->year(), picked->month(), picked->day()));
}

// The right is checked again here because the method is public and the button may have been built
// under another selection. Both edit flags are set before the rebuild, since rebuildContent and
// buildTable read m_editing to choose the buttons and to open the amount editors.
void BusinessTargetCrudPage::startEditing() {
    if (!canEdit()) {
        return;
    }
    m_editing = true;
    m_model->setEditing(true);
    rebuildContent();
}

QCoro::Task<> BusinessTargetCrudPage::save() {
    MountGuard guard(this);
    // Checked before anything is sent: one unreadable amount stops the whole month, and the page
    // stays in edit mode with the cells marked.
    if (m_model->markUnreadable()) {
        showSnackBar(this, TargetAmountText::kInvalidMessage, true);
        co_return;
    }
    // A copy held by the coroutine, so the request does not depend on the model's rows staying
    // unchanged while it runs.
    std::vector<BusinessTarget> month = m_model->targets();
    try {
        co_await m_controller.updateAllRecord(month);
    } catch (...) {
        // After a failed request the edit mode is left on and nothing is reloaded, so the typed
        // amounts are still there for another try.
        if (guard) {
            showApiError(this, std::current_exception(),
                         QStringLiteral("Hedefler kaydedilemedi."));
        }
        co_return;
    }
    if (!guard) {
        co_return;
    }
    // Edit mode ends before the reload, so the rebuild that the new records trigger makes a plain
    // table without editors.
    m_editing = false;
    m_model->setEditing(false);
    rebuildContent();
    co_await prepareList();
}

// Typed amounts are not undone one by one: the month is loaded again, and showRecords then puts
// the stored targets into the model in their place.
QCoro::Task<> BusinessTargetCrudPage::cancelEditing() {
    m_editing = false;
    m_model->setEditing(false);
    rebuildContent();
    co_await prepareList();
}

// A failed update is not caught here; the exception goes to whoever awaits the task, and the
// reload is not scheduled.
QCoro::Task<> BusinessTargetCrudPage::saveAiContext(BusinessTarget target) {
    MountGuard guard(this);
    co_await m_controller.updateRecord(std::move(target));
    if (guard) {
        // Reloaded without waiting: the sheet closes first.
        QTimer::singleShot(0, this, [this] { prepareList(); });
    }
}

QCoro::Task<> BusinessTargetCrudPage::showMonthDraft() {
    MountGuard guard(this);
    auto* dialog = new TargetDraftDialog;
    const QVariant applied = co_await DialogHost::open(this, dialog);
    // A dialog closed without a result gives an invalid QVariant, which toBool reads as false, so
    // only an applied draft goes on to the reload.
    if (!guard || !applied.toBool()) {
        co_return;
    }
    co_await waitOnClock(kReloadAfterDraft);
    // The page can go away during the two-second wait as well, so the guard is asked a second
    // time. The reload is for the month selected by then.
    if (guard) {
        co_await prepareList();
    }
}

// Row numbers reach this from a timer, a context menu and the status buttons, and may be -1 or
// left over from a longer month. The range check must stay ahead of the indexing below.
TargetAiSheet* BusinessTargetCrudPage::openAiSheet(int row) {
    if (row < 0 || row >= m_model->rowCount()) {
        return nullptr;
    }
    DialogHost* host = DialogHost::of(this);
    if (!host) {
        return nullptr;
    }
    auto* sheet = new TargetAiSheet(
        m_model->targets()[size_t(row)], canEdit(),
        [this](BusinessTarget target) -> QCoro::Task<> { return saveAiContext(std::move(target)); });
    host->show(sheet);
    return sheet;
}

// The model is filled first because rebuildContent reads its row count to choose between the table
// and the empty state.
void BusinessTargetCrudPage::showRecords() {
    m_model->setTargets(m_controller.records.items());
    rebuildContent();
}

// Builds one of two faces. While editing there are only the cancel and save buttons above the
// rows; otherwise the month button, the edit button if permitted, and the long-press hint. Without
// the month button no other month can be picked over unsaved amounts.
void BusinessTargetCrudPage::rebuildContent() {
    clearLayout(m_content);
    // The old table was in the layout just cleared. The pointer stays null when the month has no
    // rows, and eventFilter tests it before use.
    m_table = nullptr;
    const bool editable = canEdit();
    if (!m_editing) {
        auto* month = new AppPrimaryButton(monthYearFormat().format(m_selectedDate),
                                           FinanceGlyphs::kCalendarMonth,
                                           [this]() -> QCoro::Task<> { return pickMonth(); });
        month->setObjectName(QStringLiteral("targetsMonthButton"));
        m_content->addWidget(month, 0, Qt::AlignLeft);
    }
    if (m_editing) {
        auto* actions = new QHBoxLayout;
        actions->setSpacing(12);
        auto* cancel = new AppDangerButton(QStringLiteral("Vazgeç"), std::nullopt,
                                           [this]() -> QCoro::Task<> { return cancelEditing(); });
        cancel->setObjectName(QStringLiteral("targetsCancel"));
        // The new local hides the method of the same name, even inside its own initialiser, hence
        // the explicit this in the lambda.
        auto* save = new AppPrimaryButton(QStringLiteral("Kaydet"), std::nullopt,
                                          [this]() -> QCoro::Task<> { return this->save(); });
        save->setObjectName(QStringLiteral("targetsSave"));
        actions->addWidget(cancel, 1);
        actions->addWidget(save, 1);
        m_content->addLayout(actions);
    } else if (editable) {
        auto* edit = new AppPrimaryButton(QStringLiteral("Güncelle"), AppIcons::kEdit,
                                          [this] { startEditing(); });
        edit->setObjectName(QStringLiteral("targetsEdit"));
        m_content->addWidget(edit);
    }
    if (!m_editing) {
        auto* hint = new QHBoxLayout;
        hint->setSpacing(6);
        auto* touch = new GlyphView(FinanceGlyphs::kTouchApp, 16, AppTokens::textSecondary());
        touch->setColorSource([] { return AppTokens::textSecondary(); });
        hint->addWidget(touch);
        hint->addWidget(
            new ElidedLabel(QStringLiteral("Bir satıra uzun basarak AI analizini açabilirsiniz."),
                            AppTextStyles::caption(), 2),
            1);
        m_content->addLayout(hint);
    }
    if (m_model->rowCount() == 0) {
        auto* empty = new AppEmptyState(QStringLiteral("Veri bulunamadı"), AppIcons::kInbox);
        empty->setObjectName(QStringLiteral("targetsEmpty"));
        m_content->addWidget(empty);
    } else {
        m_content->addWidget(new AppCard(buildTable()));
    }
    m_content->addStretch(1);
}

// Makes a fresh view on the shared model. The model must be set before the header's resize modes,
// because those address columns that exist only once the model is there.
QWidget* BusinessTargetCrudPage::buildTable() {
    auto* table = new QTableView;
    m_table = table;
    table->setObjectName(QStringLiteral("targetsTable"));
    table->setModel(m_model);
    // The view does not take ownership of a delegate set for a column; making the table its parent
    // lets it go with the table.
    table->setItemDelegateForColumn(TargetTableModel::AmountColumn,
                                    new TargetAmountDelegate(table));
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Clicks and keys never open an editor. In edit mode the loop below opens a persistent one in
    // each amount cell, which these triggers do not prevent, so all days can be typed into at
    // once.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setFrameShape(QFrame::NoFrame);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(TargetTableModel::DateColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(TargetTableModel::AmountColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(TargetTableModel::AiColumn, QHeaderView::ResizeToContents);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        table->setIndexWidget(m_model->index(row, TargetTableModel::AiColumn), buildAiCell(row));
        if (m_editing) {
            table->openPersistentEditor(m_model->index(row, TargetTableModel::AmountColumn));
        }
    }
    // Row heights must be settled before they are added up. With a header of 30 and 31 rows of 30,
    // the table is fixed at 30 + 2 + 930 = 962 pixels.
    table->resizeRowsToContents();
    // The page scrolls; the table shows every day of the month.
    int tall = header->height() + 2;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        tall += table->rowHeight(row);
    }
    table->setFixedHeight(tall);
    // For a scroll area Qt gives this position in viewport coordinates, which is what indexAt
    // expects. A menu asked for away from any row falls back to the current row; with no current
    // row that is -1, which openAiSheet turns down.
    connect(table, &QTableView::customContextMenuRequested, this, [this, table](const QPoint& at) {
        const QModelIndex pointed = table->indexAt(at);
        const int row = pointed.isValid() ? pointed.row() : table->currentIndex().row();
        if (!m_editing) {
            openAiSheet(row);
        }
    });
    // Mouse events of an item view arrive at its viewport, not at the view, so the long press has
    // to be watched there.
    table->viewport()->installEventFilter(this);
    return table;
}

// The first match wins: a processed target shows the check mark whether or not it has a
// description, one with only a description shows the hourglass, and the rest show the plus without
// a tooltip. An unset aiProcessed counts as not processed.
QWidget* BusinessTargetCrudPage::buildAiCell(int row) {
    const BusinessTarget& target = m_model->targets()[size_t(row)];
    char32_t glyph = FinanceGlyphs::kAddCircleOutline;
    std::function<QColor()> colour = [] { return AppTokens::textDisabled(); };
    QString tip;
    if (target.aiProcessed.value_or(false)) {
        glyph = AppIcons::kCheckCircle;
        colour = [] { return AppTokens::readable(QColor::fromRgba(AppColors::kSuccess)); };
        tip = AiInfoPanel::isPresent(target.aiComment) ? *target.aiComment
                                                       : QStringLiteral("AI yorumu mevcut");
    } else if (AiInfoPanel::isPresent(target.aiDescription)) {
        glyph = FinanceGlyphs::kHourglassEmpty;
        colour = [] { return AppTokens::readable(QColor::fromRgba(AppColors::kAmber)); };
        tip = QStringLiteral("AI analizi bekleniyor");
    }
    auto* cell = new GlyphButton(glyph, 20, colour());
    // The colour is given as a function too, so the cell can ask for it again instead of keeping
    // the value it was built with.
    cell->setColorSource(colour);
    cell->setObjectName(QStringLiteral("targetAiStatus"));
    cell->setToolTip(tip);
    // The captured row stays right because the cells are built again with the table each time the
    // model gets new targets.
    connect(cell, &GlyphButton::clicked, this, [this, row] { openAiSheet(row); });
    return cell;
}

// A press on a row outside edit mode starts the timer; releasing the button or leaving the
// viewport before kLongPress has passed stops it, which makes it an ordinary click. The event is
// passed on to the base class, so row selection works as usual.
bool BusinessTargetCrudPage::eventFilter(QObject* watched, QEvent* event) {
    if (m_table && watched == m_table->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            m_pressedRow = m_table->indexAt(press->position().toPoint()).row();
            if (m_pressedRow >= 0 && !m_editing) {
                m_longPress->start(kLongPress);
            }
        } else if (event->type() == QEvent::MouseButtonRelease ||
                   event->type() == QEvent::Leave) {
            m_longPress->stop();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The loader is replaced only when its whole-pixel size changes, so small resizes do not restart
// its animation. A responsive size of 120 gives 120 / 1.18 = 101.69, cut to 101. A size of 0 is
// ignored and the previous icon stays.
void BusinessTargetCrudPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int iconSize = int(getResponsiveLoaderSize(QSizeF(size())) / 1.18);
    if (iconSize != m_loaderSize && iconSize > 0) {
        m_loaderSize = iconSize;
        clearLayout(m_loader->layout());
        m_loader->layout()->addWidget(new CentredView(new AnimatedDesktopIcon(iconSize)));
    }
}
