/*
 * Shows the recorded results of one check item: a card with the share of each result, then a tile
 * for each entry. The constructor builds the bar, the scroll area and the centred column once;
 * rebuild refills the column whenever the controller's entries or its loading flag change, and
 * reload asks for a new load. The shares, their labels and their colours are matched by their
 * index in historyResults. The column's width is set by hand from the width of the screen.
 */
#include "screens/audits/audit_check_history_screen.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "controllers/audits/audit_controllers.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/turkish_format.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/app_card.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_help_button.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_loader.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_tag_badge.h"
#include "widgets/audits/audit_status.h"
#include "widgets/elided_label.h"
#include "widgets/theme_events.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/transparent_scroll.h"
#include "widgets/tutorial_step.h"

namespace {

// trendTexts, rebuild and colourShares all walk this list and match their parts by index, so the
// order is changed here and nowhere else.
const QStringList& historyResults() {
    static const QStringList order{AuditCheckEntry::kSuccess, AuditCheckEntry::kMissing,
                                   AuditCheckEntry::kFailed};
    return order;
}

QList<TutorialStep> historyHelp() {
    return {
        {AppIcons::glyph(u"history").value_or(0), QStringLiteral("Genel Bakış"),
         QStringLiteral("Bu ekran seçilen tek bir denetim kontrol maddesinin geçmiş kayıtlarını "
                        "kronolojik olarak listeler; raporlama ve hesap verebilirlik için "
                        "kullanılan bir denetim izidir."),
         std::nullopt},
        {AppIcons::glyph(u"insights").value_or(0), QStringLiteral("Özet Kutusu"),
         QStringLiteral("Üstteki özet kutusu, son 10 kontrolün Başarılı/Eksik/Başarısız "
                        "oranlarını gösterir."),
         std::nullopt},
        {AppIcons::glyph(u"list").value_or(0), QStringLiteral("Kayıt Listesi"),
         QStringLiteral("Alttaki listede her kontrolün tarihi, durumu, varsa notu ve kontrolü "
                        "yapan kişi görüntülenir. Bu ekran sadece görüntüleme amaçlıdır; kontrol "
                        "girişleri \"Bugün\" veya kontrol maddesi listesi ekranından yapılır."),
         std::nullopt},
    };
}

// A missing date or person is shown as "—", while a missing or empty note takes no line at all.
QWidget* historyTile(const AuditCheckEntry& entry) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("auditHistoryTile"));
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(makeAuditStatusBadge(entry.status), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new ElidedLabel(
        entry.checkDate ? TurkishFormat::isoText(*entry.checkDate) : QStringLiteral("—"),
        AppTextStyles::cardTitle(), 1));
    if (!entry.note.value_or(QString()).isEmpty()) {
        texts->addWidget(new ElidedLabel(*entry.note, AppTextStyles::bodySm(), 3));
    }
    auto* by = new ElidedLabel(u"Kontrol eden: "_qs + entry.checkedBy.value_or(QStringLiteral("—")),
                               AppTextStyles::caption(), 1);
    by->setObjectName(QStringLiteral("auditCheckedBy"));
    texts->addWidget(by);
    row->addLayout(texts, 1);
    return new AppCard(content);
}

}  // namespace

// Takes the first ten entries as the newest, so the caller must pass them newest first; nothing is
// sorted here. Ten entries with 7 SUCCESS, 2 MISSING and 1 FAILED give "%70", "%20", "%10". An
// entry with another status still counts in the divisor, though in none of the shares.
QStringList AuditCheckHistoryScreen::trendTexts(const std::vector<AuditCheckEntry>& entries) {
    const size_t taken = std::min<size_t>(entries.size(), 10);
    QStringList texts;
    for (const QString& status : historyResults()) {
        size_t count = 0;
        for (size_t i = 0; i < taken; ++i) {
            count += entries[i].status == status ? 1 : 0;
        }
        // Without entries the share is 0 and the division by zero is avoided. Each share is
        // rounded on its own, so the sum can miss 100: one entry of each result gives %33 three
        // times, 99 together. One of eight is 12.5 and becomes %13.
        const double share = taken == 0 ? 0.0 : 100.0 * double(count) / double(taken);
        texts.append(u'%' + QString::number(static_cast<int64_t>(std::round(share))));
    }
    return texts;
}

// Members are initialised in the order of their declaration, so m_column exists when m_list is
// made as its layout. The item has been moved from by the time the body runs: the title below
// reads m_item.
AuditCheckHistoryScreen::AuditCheckHistoryScreen(AuditCheckItem item, QWidget* parent)
    : QWidget(parent)
    , m_item(std::move(item))
    , m_entries(Registry::global().find<AuditCheckEntryController>())
    , m_column(new QWidget)
    , m_list(new QVBoxLayout(m_column)) {
    setObjectName(QStringLiteral("auditCheckHistoryScreen"));
    m_column->setObjectName(QStringLiteral("auditHistoryColumn"));
    m_list->setContentsMargins(0, 0, 0, 16);
    m_list->setSpacing(6);
    auto* body = new QWidget;
    auto* centre = new QHBoxLayout(body);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(0);
    // The two stretches share what the fixed column leaves free and so keep it centred: on a body
    // 1000 wide, a column of 700 leaves 150 on each side.
    centre->addStretch(1);
    centre->addWidget(m_column);
    centre->addStretch(1);
    QScrollArea* scroll = makeTransparentScroll(body);

    auto* scaffold = new AppScreenScaffold(
        u'"' + m_item.title.value_or(QString()) + u"\" Geçmişi"_qs, scroll);
    scaffold->setShowBack(true);
    auto* refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textPrimary(); }, [this] { reload(); },
        QStringLiteral("Yenile"));
    refresh->setObjectName(QStringLiteral("auditHistoryRefresh"));
    scaffold->addBarAction(refresh);
    scaffold->addBarAction(new AppHelpButton(QStringLiteral("Kontrol Geçmişi"), historyHelp()));
    scaffold->addBarAction(new ThemeToggleButton);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);

    // Subscribed before the first reload, so that the loader shows as soon as the loading flag
    // changes. There is no timer in between: each change builds the column again at once.
    m_entries.entries.subscribe(this, [this] { rebuild(); });
    m_entries.isHistoryLoading.subscribe(this, [this] { rebuild(); });
    rebuild();
    reload();
}

// The result is not returned but arrives through the two subscriptions, so nothing has to follow
// the wait.
QCoro::Task<> AuditCheckHistoryScreen::reload() {
    auto& entries = m_entries;
    QPointer<QWidget> context(this);
    QString id = m_item.id.value_or(QString());
    co_await entries.loadHistory(context, std::move(id));
}

// Shows the loader even when earlier entries are still held. The list of share labels is emptied
// together with the column that held them; on the two early returns it stays empty, and
// colourShares has nothing to do.
void AuditCheckHistoryScreen::rebuild() {
    clearLayout(m_list);
    m_shares.clear();
    if (m_entries.isHistoryLoading()) {
        m_list->addWidget(new AppLoader);
        return;
    }
    if (m_entries.entries.isEmpty()) {
        m_list->addWidget(new AppEmptyState(QStringLiteral("Bu madde için henüz kontrol kaydı yok."),
                                            AppIcons::glyph(u"history").value_or(AppIcons::kAdd)));
        return;
    }
    auto* summary = new QWidget;
    summary->setObjectName(QStringLiteral("auditTrendSummary"));
    auto* shares = new QHBoxLayout(summary);
    // Holds one text for each entry of historyResults, which keeps the index below in range for
    // both lists.
    const QStringList texts = trendTexts(m_entries.entries.items());
    for (qsizetype i = 0; i < historyResults().size(); ++i) {
        const QString status = historyResults().at(i);
        auto* cell = new QVBoxLayout;
        auto* percent = new ElidedLabel(texts.at(i), AppTextStyles::cardTitle(), 1);
        percent->setObjectName(u"auditTrend_"_qs + status);
        percent->setAlignment(Qt::AlignHCenter);
        // Kept so that a theme switch can recolour the label without building the column again.
        m_shares.append(percent);
        cell->addWidget(percent);
        auto* label = new ElidedLabel(auditStatusInfo(status, isDarkNow()).label,
                                      AppTextStyles::bodySm(), 1);
        label->setAlignment(Qt::AlignHCenter);
        cell->addWidget(label);
        shares->addLayout(cell, 1);
    }
    m_list->addWidget(new AppCard(summary));
    // The labels were made without their result's colour; the method that serves theme switches
    // sets it here too.
    colourShares();
    for (const AuditCheckEntry& entry : m_entries.entries.items()) {
        m_list->addWidget(historyTile(entry));
    }
    m_list->addStretch(1);
    fitColumn();
}

// From a width of 800 the column is 700 wide, below that it fills the screen. The step goes
// downwards: at 799 the column is 799 wide, at 800 it is 700.
void AuditCheckHistoryScreen::fitColumn() {
    const int width = this->width();
    if (width >= kWideFrom) {
        m_column->setFixedWidth(kColumnWidth);
    } else {
        m_column->setFixedWidth(width);
    }
}

// The shares are in their result's colour, whose tone differs by theme.
void AuditCheckHistoryScreen::colourShares() {
    // The labels are held by guarded pointers, which turn null when a label is destroyed, so one
    // that is gone is skipped.
    for (qsizetype i = 0; i < m_shares.size(); ++i) {
        if (ElidedLabel* percent = m_shares.at(i)) {
            percent->setColor(auditStatusInfo(historyResults().at(i), isDarkNow()).color);
        }
    }
}

void AuditCheckHistoryScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (isPaletteChange(event)) {
        colourShares();
    }
}

// Qt has already applied the new size when this event arrives, so fitColumn can read width().
void AuditCheckHistoryScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitColumn();
}
