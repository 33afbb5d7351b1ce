/*
 * Shows exchange rates and reminders in two panels that follow the same path. Each subscribes to
 * its controller's list, builds from what the list already holds and then starts a load. A list
 * change is compared with m_shown, the copy of what is on screen, and only a difference rebuilds
 * the card. A palette change rebuilds without comparing, because colours are fixed when the
 * widgets are made. The rates are built in one go, while reminder rows arrive in slices that read
 * m_shown later, so the pending slices must be cancelled before that copy is replaced.
 */
#include "widgets/finance/dashboard_finance_panels.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "config/app_colors.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "controllers/finance/dashboard_finance_controllers.h"
#include "util/registry.h"
#include "util/turkish_format.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/admin/flow_row.h"
#include "widgets/animations/digital_fade_in.h"
#include "widgets/app_alert_box.h"
#include "widgets/app_card.h"
#include "widgets/app_divider.h"
#include "widgets/elided_label.h"
#include "widgets/finance/finance_glyphs.h"
#include "widgets/glyph_view.h"
#include "widgets/staged_build.h"
#include "widgets/theme_events.h"

namespace {

constexpr int kFadeInMs = 340;

// Installs the column as the panel's own layout. Without margins, a panel whose column is empty
// asks for no space.
QVBoxLayout* panelColumn(QWidget* panel) {
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// A colour for text on the theme's surfaces; the dark theme keeps it as given.
QColor financeText(QRgb colour, bool dark) {
    return AppTokens::readable(QColor::fromRgba(colour), dark);
}

// With both ends given, lists of different length compare unequal instead of being read past the
// end. Order counts, so the same rates in another order rebuild the card. The numbers are compared
// exactly, so even a difference beyond the four decimals shown counts as a change.
bool sameRates(const std::vector<ExchangeRateItem>& a, const std::vector<ExchangeRateItem>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.currencyCode == y.currencyCode && x.rate == y.rate &&
               x.changePercent == y.changePercent;
    });
}

// As with the rates, length and order count: a reminder that only moves up the list still causes a
// rebuild.
bool sameReminders(const std::vector<ReminderItem>& a, const std::vector<ReminderItem>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.type == y.type && x.severity == y.severity && x.message == y.message;
    });
}

// The fade belongs to the new card, so it plays on each rebuild that has rows, a theme switch
// included.
void addFadingCard(QVBoxLayout* column, QWidget* content) {
    auto* card = new AppCard(content);
    DigitalFadeIn::attach(card, kFadeInMs);
    column->addWidget(card);
}

}  // namespace

// The panel keeps the controller by reference, so the controller must outlive it.
ExchangeRatesPanel::ExchangeRatesPanel(QWidget* parent)
    : ExchangeRatesPanel(Registry::global().find<ExchangeRateController>(), parent) {}

ExchangeRatesPanel::ExchangeRatesPanel(ExchangeRateController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_column(panelColumn(this)) {
    // Subscribed before the load starts, so a result that arrives at once is not missed. The
    // rebuild in between shows rows the controller already has and fills m_shown for the first
    // comparison.
    m_controller.rates.subscribe(this, [this] { showRates(); });
    rebuild();
    m_controller.load();
}

void ExchangeRatesPanel::showRates() {
    if (!sameRates(m_shown, m_controller.rates.items())) {
        rebuild();
    }
}

QString ExchangeRatesPanel::rateText(double rate) {
    return TurkishFormat::numberUpToOrPlain(rate, 4, 4);
}

QString ExchangeRatesPanel::changeText(double changePercent) {
    // The sign is dropped here; the arrow and the colour beside the text carry the direction.
    return u'%' + TurkishFormat::numberUpToOrPlain(std::fabs(changePercent), 2, 2);
}

QColor ExchangeRatesPanel::changeColor(double changePercent, bool dark) {
    if (changePercent > 0) {
        return financeText(AppColors::kDanger, dark);
    }
    if (changePercent < 0) {
        return financeText(AppColors::kSuccess, dark);
    }
    // Reached by exactly 0 and also by a NaN, which is neither above nor below 0; buildTile's
    // glyph choice falls through to the level rule in the same way.
    return AppTokens::accentReadable(dark);
}

void ExchangeRatesPanel::rebuild() {
    // Copied before the early return, so an emptied list is remembered too and the next rows are
    // seen as new.
    m_shown = m_controller.rates.items();
    clearLayout(m_column);
    if (m_controller.rates.isEmpty()) {
        return;
    }
    auto* tiles = new FlowRow(32, 12);
    tiles->setObjectName(QStringLiteral("exchangeRateTiles"));
    for (const ExchangeRateItem& item : m_controller.rates.items()) {
        tiles->addWidget(buildTile(item));
    }
    addFadingCard(m_column, tiles);
}

QWidget* ExchangeRatesPanel::buildTile(const ExchangeRateItem& item) const {
    auto* tile = new QWidget;
    tile->setObjectName(QStringLiteral("exchangeRateTile"));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* code = new ElidedLabel(item.currencyCode + u"/TRY", AppTextStyles::cardTitle(), 1);
    code->setObjectName(QStringLiteral("exchangeRateCode"));
    row->addWidget(code);
    auto* rate = new ElidedLabel(rateText(item.rate), AppTextStyles::bodyMd(), 1);
    rate->setObjectName(QStringLiteral("exchangeRateValue"));
    row->addWidget(rate);
    // No change value is not the same as no change: without one the tile ends after the rate,
    // while a 0 gets the level rule and "%0,00".
    if (item.changePercent) {
        const double change = *item.changePercent;
        // The icon and the percentage get a plain colour value, not a function of the theme, which
        // is why a palette change has to rebuild the tiles.
        const QColor colour = changeColor(change, isDarkNow());
        const char32_t glyph = change > 0   ? FinanceGlyphs::kArrowUpward
                               : change < 0 ? FinanceGlyphs::kArrowDownward
                                            : FinanceGlyphs::kHorizontalRule;
        auto* icon = new GlyphView(glyph, 22, colour);
        icon->setObjectName(QStringLiteral("exchangeRateTrend"));
        row->addWidget(icon);
        auto* percent = new ElidedLabel(changeText(change), AppTextStyles::bodyMd(), 1);
        percent->setObjectName(QStringLiteral("exchangeRateChange"));
        percent->setColor(colour);
        row->addWidget(percent);
    }
    return tile;
}

void ExchangeRatesPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (isPaletteChange(event)) {
        rebuild();  // the change colours follow the theme
    }
}

FinanceRemindersPanel::FinanceRemindersPanel(QWidget* parent)
    : FinanceRemindersPanel(Registry::global().find<FinanceReminderController>(), parent) {}

// The staged builder is made in the initialiser list because the rebuild below already uses it.
FinanceRemindersPanel::FinanceRemindersPanel(FinanceReminderController& controller,
                                             QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_column(panelColumn(this))
    , m_rows(new StagedBuild(this)) {
    m_controller.reminders.subscribe(this, [this] { showReminders(); });
    rebuild();
    m_controller.load();
}

bool FinanceRemindersPanel::isBuilding() const {
    return m_rows->isRunning();
}

void FinanceRemindersPanel::showReminders() {
    if (!sameReminders(m_shown, m_controller.reminders.items())) {
        rebuild();
    }
}

QColor FinanceRemindersPanel::severityColor(const ReminderItem& reminder, bool dark) {
    return reminder.isWarning() ? financeText(AppColors::kAmber, dark)
                                : AppTokens::accentReadable(dark);
}

void FinanceRemindersPanel::rebuild() {
    // Rows of what was shown before never join the new list.
    m_rows->cancel();
    // A waiting slice holds the old column and indexes into m_shown, so both may change only after
    // the cancel above.
    m_shown = m_controller.reminders.items();
    clearLayout(m_column);
    if (m_shown.empty()) {
        return;
    }
    const bool dark = isDarkNow();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(
        new GlyphView(FinanceGlyphs::kNotificationsActive, 20, AppTokens::accentReadable(dark)));
    header->addWidget(new ElidedLabel(QStringLiteral("Muhasebe & Vergi Hatırlatmaları"),
                                      AppTextStyles::cardTitle(), 1),
                      1);
    column->addLayout(header);
    column->addWidget(new AppDivider);
    // Slices read the member itself instead of a copy. This holds because m_shown changes only in
    // this method, after the cancel.
    const std::vector<ReminderItem>* rows = &m_shown;
    // The end is exclusive: with 4 rows a turn, ten reminders make the ranges 0 to 4, 4 to 8 and 8
    // to 10.
    m_rows->addSlices(int(rows->size()), kRowsPerTurn, [column, rows, dark](int begin, int end) {
        // A slice joins the shown card as one widget: each widget shown on
        // its own would lay out the whole page again.
        auto* slice = new QWidget;
        QVBoxLayout* sliceColumn = panelColumn(slice);
        // Matches the outer column's spacing, so the gap between two slices equals the gap between
        // rows and no seam shows.
        sliceColumn->setSpacing(8);
        for (int i = begin; i < end; ++i) {
            const ReminderItem& reminder = (*rows)[size_t(i)];
            auto* alert = new AppAlertBox(reminder.message, severityColor(reminder, dark));
            alert->setObjectName(QStringLiteral("financeReminder"));
            sliceColumn->addWidget(alert);
        }
        // At the width it will have: rows laid out at a passing width would
        // wrap their texts once more.
        if (QWidget* card = column->parentWidget(); card->isVisible()) {
            // Here the card is the content widget that holds the column. Before it is visible its
            // width is not settled, so the slice is then left as it is.
            slice->resize(card->width(), slice->height());
        }
        // Added only once its rows are in, so the visible page gets a finished slice.
        column->addWidget(slice);
    });
    // The card goes up with its header without waiting for all the rows; later slices join the
    // column inside it.
    addFadingCard(m_column, content);
}

void FinanceRemindersPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (isPaletteChange(event)) {
        // Also cancels slices that captured the old theme's dark flag, so one list never mixes
        // colours of two themes.
        rebuild();
    }
}
