/*
 * Draws the visitor statistics of one site over a chosen number of days and reads the drawn
 * widgets back for callers. The constructor builds the frame once and starts open(), which waits
 * for the site list and picks the site itself when the field reports a single one. chooseSite()
 * and choosePeriod() store the choice and call load(); a good answer goes into m_stats, and
 * showStats() replaces the widget tree under m_contentColumn with a fresh one from buildContent().
 * The lookup methods tiles(), cardTitles(), rows() and chart() search that tree, so they depend on
 * the object names and the nesting the helpers here give it.
 */
#include "screens/cms/site_stats_screen.h"

#include "config/app_colors.h"
#include "config/app_text_styles.h"
#include "controllers/cms/site_config_controller.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/turkish_format.h"
#include "widgets/admin/flow_row.h"
#include "widgets/admin/padded_card_options.h"
#include "widgets/app_card.h"
#include "widgets/app_metric_card.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_segmented_control.h"
#include "widgets/chart_legend_entry.h"
#include "widgets/cms/site_choice_field.h"
#include "widgets/cms/site_stats_chart.h"
#include "widgets/elided_label.h"
#include "widgets/linear_progress_bar.h"
#include "widgets/snack_bars.h"
#include "widgets/suitable_width_column.h"
#include "widgets/transparent_scroll.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <algorithm>
#include <QVBoxLayout>

namespace {

constexpr char32_t kStatsViewsIcon = 0xE8F4;
constexpr char32_t kStatsPeopleIcon = 0xE7FB;
constexpr char32_t kStatsOutIcon = 0xE89E;
constexpr char32_t kStatsPagesIcon = 0xE873;

// These object names tie the builders to the lookups: statsCard() and statsRow() set them,
// cardTitles() and rows() find labels by them. A label built without its name is drawn but is
// missing from those results.
const char* const kStatsCardTitle = "siteStatsCardTitle";
const char* const kStatsRowLabel = "siteStatsRowLabel";
const char* const kStatsRowValue = "siteStatsRowValue";

// Heading and body become siblings under one inner widget, and rows() relies on that: it goes from
// the heading to its parent to reach the card's rows. An empty title adds no heading, so such a
// card does not appear in cardTitles().
QWidget* statsCard(const QString& title, QWidget* body) {
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (!title.isEmpty()) {
        auto* heading = new ElidedLabel(title, AppTextStyles::bodyMd().withWeight(600), 1);
        heading->setObjectName(QString::fromLatin1(kStatsCardTitle));
        column->addWidget(heading);
    }
    column->addWidget(body);
    return new AppCard(inner, paddedCardOptions(QMargins(14, 12, 14, 12), QMargins(0, 0, 0, 0)));
}

QWidget* statsRow(const QString& label, const QString& value) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(12);
    auto* left = new ElidedLabel(label, AppTextStyles::bodyMd(), 1);
    left->setObjectName(QString::fromLatin1(kStatsRowLabel));
    auto* right = new ElidedLabel(value, AppTextStyles::bodyMd().withWeight(700), 1);
    right->setObjectName(QString::fromLatin1(kStatsRowValue));
    right->setAlignment(Qt::AlignRight);
    // The label takes the stretch, so spare width goes to it and the value stays at the right
    // edge.
    layout->addWidget(left, 1);
    layout->addWidget(right);
    return row;
}

QWidget* statsRowsCard(const QString& title, const QList<QPair<QString, QString>>& rows) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    for (const auto& [label, value] : rows) {
        column->addWidget(statsRow(label, value));
    }
    return statsCard(title, body);
}

// Keeps the order of the entries, so the ranking on screen is the one the statistics came with.
QList<QPair<QString, QString>> statsCounts(const std::vector<SiteStatsEntry>& entries) {
    QList<QPair<QString, QString>> rows;
    for (const SiteStatsEntry& entry : entries) {
        rows.append({entry.label, TurkishFormat::integer(entry.count)});
    }
    return rows;
}

// The shares are worked out over the whole list at once and matched to the entries by index.
// QStringList::value() gives an empty text for an index past its end, so a shorter list of shares
// leaves blank values instead of reading out of range.
QList<QPair<QString, QString>> statsShares(const std::vector<SiteStatsEntry>& entries) {
    const QStringList shares = SiteStats::shares(entries);
    QList<QPair<QString, QString>> rows;
    for (size_t i = 0; i < entries.size(); ++i) {
        rows.append({entries[i].label, shares.value(qsizetype(i))});
    }
    return rows;
}

}  // namespace

// The widgets must all exist before open() runs, because a QCoro task starts at once and runs
// inside this constructor up to its first real wait.
SiteStatsScreen::SiteStatsScreen(QWidget* parent)
    : QWidget(parent), m_sites(Registry::global().find<SiteConfigController>()) {
    setObjectName(QStringLiteral("siteStatsScreen"));

    auto* column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 8, 16, 24);
    layout->setSpacing(12);

    m_siteField = new SiteChoiceField(m_sites.siteConfigs());
    m_siteField->setObjectName(QStringLiteral("siteStatsSite"));
    connect(m_siteField, &SiteChoiceField::chosen, this, &SiteStatsScreen::chooseSite);
    layout->addWidget(m_siteField);

    // Index 1 is the 30 day segment and has to agree with the initial m_days of 30; otherwise the
    // first load would ask for another period than the one highlighted.
    m_periods = new AppSegmentedControl(
        {QStringLiteral("7 gün"), QStringLiteral("30 gün"), QStringLiteral("90 gün")}, 1);
    m_periods->setObjectName(QStringLiteral("siteStatsPeriod"));
    // The clamp keeps the index inside kPeriods: a control reporting -1 for no selection would
    // give 7 days instead of a read before the array.
    connect(m_periods, &AppSegmentedControl::currentIndexChanged, this,
            [this](int index) { choosePeriod(kPeriods[std::clamp(index, 0, 2)]); });
    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(m_periods);
    periodRow->addStretch(1);
    layout->addLayout(periodRow);

    m_progress = new LinearProgressBar(3);
    m_progress->setObjectName(QStringLiteral("siteStatsProgress"));
    m_progress->hide();
    layout->addWidget(m_progress);

    m_contentColumn = new QVBoxLayout;
    m_contentColumn->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_contentColumn);
    layout->addStretch(1);

    auto* scaffold = new AppScreenScaffold(QStringLiteral("Site İstatistikleri"),
                                           makeTransparentScroll(suitableWidthColumn(column)));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);
    open();
}

// The site field is filled from the same controller whose list is awaited here, so onlySiteId() is
// asked only afterwards. The guard is tested after the wait, before any member is touched, as the
// screen may have been closed meanwhile.
QCoro::Task<> SiteStatsScreen::open() {
    MountGuard guard(this);
    co_await m_sites.grid(this);
    if (!guard) {
        co_return;
    }
    if (const std::optional<QString> only = m_siteField->onlySiteId()) {
        chooseSite(*only);
    }
}

// Serves both the field's signal and calls from code such as open(); select() brings the field in
// line in the second case. There is no test for an unchanged id, so choosing the same site again
// loads its figures anew.
void SiteStatsScreen::chooseSite(const QString& id) {
    m_siteId = id;
    m_siteField->select(id);
    load();
}

// The control is moved only if it does not show this period yet. After a click it already does, so
// the loop changes nothing; choosePeriod(90) from code with index 1 selected finds kPeriods[2] and
// moves it to 2. A number outside kPeriods leaves the control alone but is still loaded.
void SiteStatsScreen::choosePeriod(int days) {
    m_days = days;
    for (int i = 0; i < 3; ++i) {
        if (kPeriods[i] == days && m_periods->currentIndex() != i) {
            // Without the blocker a change signal from the control would come back into
            // choosePeriod() and start a second load for the same choice.
            QSignalBlocker quiet(m_periods);
            m_periods->setCurrentIndex(i);
        }
    }
    load();
}

// Returns at once while no site is chosen, so a period picked first is only remembered in m_days
// and used by the first load. Loads may overlap: with tickets 1 and 2 under way m_loads is 2; when
// answer 1 comes the count drops to 1, the bar stays, and the answer is dropped because 1 is not
// m_latest. Answer 2 brings the count to 0, hides the bar and is shown.
QCoro::Task<> SiteStatsScreen::load() {
    if (!m_siteId) {
        co_return;
    }
    MountGuard guard(this);
    const uint64_t ticket = ++m_latest;
    ++m_loads;
    m_progress->show();
    // Copied before the wait, since m_siteId and m_days can change while the request is running.
    const QString site = *m_siteId;
    const int days = m_days;
    std::optional<SiteStats> answer;
    // The exception is kept instead of being handled in the catch block, so success and failure
    // pass through the same guard, counter and ticket checks. A failure of an outdated request
    // therefore shows no message.
    std::exception_ptr failure;
    try {
        answer = co_await m_service.stats(site, days);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard) {
        co_return;
    }
    // Counted down before the ticket is compared: an outdated request has ended too, and skipping
    // it here would leave the progress bar visible for good.
    --m_loads;
    m_progress->setVisible(m_loads > 0);
    // Only the latest request speaks: an answer for a site or period left
    // meanwhile would put figures under the wrong choice.
    if (ticket != m_latest) {
        co_return;
    }
    if (answer) {
        m_stats = std::move(answer);
        showStats();
    } else {
        showApiError(this, failure, QStringLiteral("İstatistikler alınamadı."));
    }
}

// The old tree is detached and hidden at once but destroyed later by the event loop. m_content is
// cleared straight away, so the lookup methods cannot find widgets that are about to go.
void SiteStatsScreen::showStats() {
    if (m_content) {
        m_contentColumn->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    if (!m_stats) {
        return;
    }
    m_content = buildContent(*m_stats);
    m_contentColumn->addWidget(m_content);
}

QWidget* SiteStatsScreen::buildContent(const SiteStats& stats) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("siteStatsContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // With no visits the content is a single untitled card holding the note; cardTitles(), tiles()
    // and rows() then return empty lists and chart() returns null.
    if (stats.isEmpty()) {
        auto* note = new ElidedLabel(
            QStringLiteral("Bu aralıkta kayıtlı ziyaret yok. Siteye izleme betiği, CMS'te "
                           "\"cms.stats.collector-url\" ayarlanıp site yeniden üretilince eklenir; "
                           "botlar sayılmaz."),
            AppTextStyles::bodyMd(), 0);
        note->setObjectName(QStringLiteral("siteStatsEmptyNote"));
        column->addWidget(statsCard(QString(), note));
        return content;
    }

    auto* tiles = new FlowRow(12, 12);
    tiles->setObjectName(QStringLiteral("siteStatsTiles"));
    // The titles are plain UTF-8 literals, which is why they go through fromUtf8() below. The last
    // value is already text and is shown as it is, without integer formatting.
    const struct {
        const char* title;
        QString value;
        QRgb color;
        char32_t icon;
    } tileRows[] = {
        {"Sayfa görüntüleme", TurkishFormat::integer(stats.pageviews), AppColors::kAccentCyan,
         kStatsViewsIcon},
        {"Ziyaretçi (günlük tekil)", TurkishFormat::integer(stats.visitors), AppColors::kTeal,
         kStatsPeopleIcon},
        {"Dışa tıklama", TurkishFormat::integer(stats.outboundClicks), AppColors::kAccentViolet,
         kStatsOutIcon},
        {"Ziyaretçi başına sayfa", stats.pagesPerVisitor, AppColors::kAmber, kStatsPagesIcon},
    };
    int index = 0;
    for (const auto& tile : tileRows) {
        AppMetricCardOptions options;
        options.width = kTileWidth;
        options.index = index++;
        tiles->addWidget(new AppMetricCard(QString::fromUtf8(tile.title), tile.value,
                                           QColor::fromRgba(tile.color), tile.icon, options));
    }
    column->addWidget(tiles);

    auto* chartBody = new QWidget;
    auto* chartColumn = new QVBoxLayout(chartBody);
    chartColumn->setContentsMargins(0, 0, 0, 0);
    chartColumn->setSpacing(6);
    auto* legend = new QHBoxLayout;
    legend->setSpacing(16);
    legend->addWidget(chartLegendEntry(QStringLiteral("Sayfa görüntüleme"),
                                       QColor::fromRgba(AppColors::kAccentCyan)));
    legend->addWidget(
        chartLegendEntry(QStringLiteral("Ziyaretçi"), QColor::fromRgba(AppColors::kTeal)));
    legend->addStretch(1);
    chartColumn->addLayout(legend);
    auto* chart = new SiteStatsChart;
    chart->setDays(stats.daily);
    chartColumn->addWidget(chart);
    column->addWidget(statsCard(QStringLiteral("Günlük ziyaret"), chartBody));

    if (!stats.topPages.empty()) {
        column->addWidget(statsRowsCard(QStringLiteral("En çok okunan sayfalar"), statsCounts(stats.topPages)));
    }
    // Direct visits have their own count and are put ahead of the referrers, so this card has at
    // least one row and needs no emptiness test, unless its neighbours.
    QList<QPair<QString, QString>> sources{
        {QStringLiteral("Doğrudan / site içi"), TurkishFormat::integer(stats.direct)}};
    sources.append(statsCounts(stats.referrers));
    column->addWidget(statsRowsCard(QStringLiteral("Nereden geliyorlar"), sources));
    if (!stats.outbound.empty()) {
        column->addWidget(statsRowsCard(QStringLiteral("Dışa giden tıklamalar"), statsCounts(stats.outbound)));
    }
    // Tested by the sum and not by the list being empty: entries that are all zero have no
    // meaningful shares, so the card is left out.
    if (SiteStats::total(stats.devices) != 0) {
        // Works on a copy, because the statistics are const here and m_stats should keep the
        // device keys as received; only the drawn labels are replaced.
        std::vector<SiteStatsEntry> devices = stats.devices;
        for (SiteStatsEntry& device : devices) {
            device.label = SiteStats::deviceLabel(device.label);
        }
        column->addWidget(statsRowsCard(QStringLiteral("Cihaz"), statsShares(devices)));
    }
    if (SiteStats::total(stats.browsers) != 0) {
        column->addWidget(statsRowsCard(QStringLiteral("Tarayıcı"), statsShares(stats.browsers)));
    }
    auto* closing = new ElidedLabel(
        QStringLiteral("Botlar hariçtir. Çerez ve IP saklanmaz; ziyaretçi kimliği her gün değişir, bu "
                       "yüzden ziyaretçi sayısı günlük tekil ziyaretçilerin toplamıdır."),
        AppTextStyles::caption(), 0);
    closing->setObjectName(QStringLiteral("siteStatsClosingNote"));
    column->addWidget(closing);
    return content;
}

// Reads the tiles from the widgets and not from m_stats, so the result is what is on screen. A
// tile without its title label still counts, with an empty title.
QList<QPair<QString, QString>> SiteStatsScreen::tiles() const {
    QList<QPair<QString, QString>> shown;
    if (!m_content) {
        return shown;
    }
    for (AppMetricCard* tile : m_content->findChildren<AppMetricCard*>()) {
        auto* title = tile->findChild<ElidedLabel*>(QStringLiteral("metricLabel"));
        shown.append({title ? title->text() : QString(), tile->shownValue()});
    }
    return shown;
}

QStringList SiteStatsScreen::cardTitles() const {
    QStringList titles;
    if (!m_content) {
        return titles;
    }
    for (ElidedLabel* label : m_content->findChildren<ElidedLabel*>(QString::fromLatin1(kStatsCardTitle))) {
        titles.append(label->text());
    }
    return titles;
}

// Cards sharing a title would have their rows joined in one list. An unknown title, or a card
// without rows such as the chart's, gives an empty list.
QList<QPair<QString, QString>> SiteStatsScreen::rows(const QString& title) const {
    QList<QPair<QString, QString>> shown;
    if (!m_content) {
        return shown;
    }
    for (ElidedLabel* heading : m_content->findChildren<ElidedLabel*>(QString::fromLatin1(kStatsCardTitle))) {
        if (heading->text() != title) {
            continue;
        }
        // The parent is the inner widget from statsCard(), not the AppCard around it; the search
        // below it is recursive and so reaches the rows inside the body.
        QWidget* card = heading->parentWidget();
        const QList<ElidedLabel*> labels = card->findChildren<ElidedLabel*>(QString::fromLatin1(kStatsRowLabel));
        const QList<ElidedLabel*> values = card->findChildren<ElidedLabel*>(QString::fromLatin1(kStatsRowValue));
        // Each row adds one label and one value, so equal positions belong together; the double
        // bound keeps the index valid if the lists ever differ in length.
        for (qsizetype i = 0; i < labels.size() && i < values.size(); ++i) {
            shown.append({labels[i]->text(), values[i]->text()});
        }
    }
    return shown;
}

SiteStatsChart* SiteStatsScreen::chart() const {
    return m_content ? m_content->findChild<SiteStatsChart*>() : nullptr;
}
