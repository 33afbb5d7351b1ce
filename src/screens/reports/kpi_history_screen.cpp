/*
 * Shows one business's daily key figures as a chart, a list of cards and a few status widgets. The
 * constructor, the period control, the refresh button and the pull gesture all end in load(),
 * which fetches rows for m_days and hands them to showRows(). Requests may overlap, so m_loads
 * gives each a ticket and only the newest may replace m_rows or report an error. refreshFaces()
 * derives what is visible from m_rows and m_loads alone, so it has to run after either changes.
 * runNow() stands apart: it starts jobs on the server and leaves the rows as they are.
 */
#include "screens/reports/kpi_history_screen.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "util/json_qt.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "util/turkish_format.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/admin/pull_to_refresh.h"
#include "widgets/app_card.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_segmented_control.h"
#include "widgets/elided_label.h"
#include "widgets/linear_progress_bar.h"
#include "widgets/reports/kpi_history_chart.h"
#include "widgets/snack_bars.h"
#include "widgets/suitable_width_column.h"
#include "widgets/transparent_scroll.h"

namespace {

constexpr char32_t kKpiRunIcon = 0xE037;  // play_arrow

// The 10-pixel square of a legend key, in a colour asked for at each paint
// (the accent changes with the theme).
class KpiLegendSquare : public QWidget {
public:
    explicit KpiLegendSquare(std::function<QColor()> colour) : m_colour(std::move(colour)) {
        setFixedSize(10, 10);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), m_colour());
    }

private:
    std::function<QColor()> m_colour;
};

// The key is returned without a parent; the layout it is added to gives it one, and with that an
// owner.
QWidget* kpiLegendKey(const QString& caption, std::function<QColor()> colour) {
    auto* key = new QWidget;
    auto* row = new QHBoxLayout(key);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new KpiLegendSquare(std::move(colour)));
    row->addWidget(new ElidedLabel(caption, AppTextStyles::bodySm(), 1));
    return key;
}

// Tells a field that was sent from one that is missing or null. A sent 0 counts as present, so a
// count of zero faults still gets its place on the card.
bool kpiHas(const Json& row, const char* key) {
    const auto found = row.find(key);
    return found != row.end() && !found->is_null();
}

// Reads the figure through KpiHistoryChart::amount(), so that a card and the chart interpret the
// same field by one rule.
QString kpiAmountText(const Json& row, const char* key) {
    return TurkishFormat::moneyOrDash(KpiHistoryChart::amount(row, key), 2);
}

}  // namespace

KpiHistoryScreen::KpiHistoryScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("kpiHistoryScreen"));

    auto* column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 8, 16, 24);
    layout->setSpacing(12);

    auto* topRow = new QHBoxLayout;
    topRow->setSpacing(12);
    // The labels stand in the order of kPeriods, because the index picks the period. Index 1 is 30
    // days and has to agree with the starting value of m_days.
    m_periods = new AppSegmentedControl(
        {QStringLiteral("7 gün"), QStringLiteral("30 gün"), QStringLiteral("90 gün")}, 1);
    m_periods->setObjectName(QStringLiteral("kpiPeriod"));
    // The clamp keeps the array access in range: an index of -1 would give 7 days, an index of 5
    // would give 90.
    connect(m_periods, &AppSegmentedControl::currentIndexChanged, this,
            [this](int index) { choosePeriod(kPeriods[std::clamp(index, 0, 2)]); });
    topRow->addWidget(m_periods);
    topRow->addStretch(1);
    // The right is read once, while the screen is built. Without a session, or for other users,
    // m_run stays null, so callers of runButton() must expect that.
    const auto* session = Registry::global().tryFind<SessionContext>();
    if (session && session->permissions().isGlobalAdmin()) {
        m_run = new AppSecondaryButton(QStringLiteral("İçgörüleri Şimdi Çalıştır"), kKpiRunIcon,
                                       [this]() -> QCoro::Task<> { return runNow(); });
        m_run->setObjectName(QStringLiteral("kpiRunNow"));
        topRow->addWidget(m_run);
    }
    layout->addLayout(topRow);

    m_progress = new LinearProgressBar(3);
    m_progress->setObjectName(QStringLiteral("kpiProgress"));
    m_progress->hide();
    layout->addWidget(m_progress);

    // Legend and chart share one parent so that refreshFaces() can hide both with a single call.
    m_chartBlock = new QWidget;
    auto* chartColumn = new QVBoxLayout(m_chartBlock);
    chartColumn->setContentsMargins(0, 0, 0, 0);
    chartColumn->setSpacing(8);
    auto* legend = new QHBoxLayout;
    legend->setSpacing(16);
    legend->addWidget(kpiLegendKey(QStringLiteral("Gelir"),
                                   [] { return QColor::fromRgba(AppColors::kSuccess); }));
    legend->addWidget(
        kpiLegendKey(QStringLiteral("Gider"), [] { return QColor::fromRgba(AppColors::kDanger); }));
    legend->addWidget(
        kpiLegendKey(QStringLiteral("Net"), [] { return AppTokens::accentReadable(); }));
    legend->addStretch(1);
    chartColumn->addLayout(legend);
    m_chart = new KpiHistoryChart;
    chartColumn->addWidget(m_chart);
    layout->addWidget(m_chartBlock);

    // This layout holds nothing but day cards: showRows() empties it as a whole, and cardTexts()
    // walks it from top to bottom.
    m_cards = new QVBoxLayout;
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(0);
    layout->addLayout(m_cards);

    m_empty = new AppEmptyState(QStringLiteral("Kayıt bulunamadı."), AppIcons::kInbox);
    m_empty->setObjectName(QStringLiteral("kpiEmpty"));
    layout->addWidget(m_empty);
    layout->addStretch(1);

    QScrollArea* scroll = makeTransparentScroll(suitableWidthColumn(column));
    // The task returned by load() is dropped here and at the other callers. A QCoro task starts at
    // once and runs on without its handle, so load() has to deal with its own errors.
    connect(PullToRefresh::attach(scroll, [this] { return isLoading(); }),
            &PullToRefresh::refreshRequested, this, [this] { load(); });

    auto* scaffold = new AppScreenScaffold(QStringLiteral("KPI Geçmişi"), scroll);
    auto* refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textPrimary(); }, [this] { load(); },
        QStringLiteral("Yenile"));
    refresh->setObjectName(QStringLiteral("kpiRefresh"));
    scaffold->addBarAction(refresh);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);

    // Needed although load() does the same: with no business selected load() returns before it
    // touches the widgets, and the chart block and the empty message would both stay visible.
    refreshFaces();
    load();
}

// Attendance issues fall back to "0", while faults and requests are left out when absent. A row
// with null attendanceIssues, activeFaults 1 and no activeRequests ends in "Devam sorunu: 0  •
// Aktif arıza: 1".
QString KpiHistoryScreen::cardText(const Json& row) {
    const QString bullet = QStringLiteral("  •  ");
    QString text = TurkishFormat::isoText(JsonQt::shownText(row, "date")) + bullet +
                   QStringLiteral("Gelir ") + kpiAmountText(row, "income") + bullet +
                   QStringLiteral("Gider ") + kpiAmountText(row, "expense") + bullet +
                   QStringLiteral("Net ") + kpiAmountText(row, "net") + QLatin1Char('\n') +
                   QStringLiteral("Devam sorunu: ") +
                   (kpiHas(row, "attendanceIssues") ? JsonQt::shownText(row, "attendanceIssues")
                                                    : QStringLiteral("0"));
    if (kpiHas(row, "activeFaults")) {
        text += bullet + QStringLiteral("Aktif arıza: ") + JsonQt::shownText(row, "activeFaults");
    }
    if (kpiHas(row, "activeRequests")) {
        text += bullet + QStringLiteral("Aktif talep: ") + JsonQt::shownText(row, "activeRequests");
    }
    return text;
}

// Serves both a tap and a call from code. After a tap the control already stands on the right
// index and only the load follows; choosePeriod(7) from code also moves the control to index 0. A
// number outside kPeriods is still loaded, with the control left where it was.
void KpiHistoryScreen::choosePeriod(int days) {
    m_days = days;
    for (int i = 0; i < 3; ++i) {
        if (kPeriods[i] == days && m_periods->currentIndex() != i) {
            // A currentIndexChanged sent from here would lead back into choosePeriod() and start a
            // second load.
            QSignalBlocker quiet(m_periods);
            m_periods->setCurrentIndex(i);
        }
    }
    load();
}

QCoro::Task<> KpiHistoryScreen::load() {
    const std::optional<QString> businessId = sessionBusinessId();
    if (!businessId) {
        co_return;
    }
    // The screen can be destroyed while the answer is awaited. After the await, no member may be
    // touched until the guard has been checked.
    MountGuard guard(this);
    // Has to come before refreshFaces(), which asks m_loads whether the progress bar should show.
    const uint64_t ticket = m_loads.begin();
    refreshFaces();
    const QString business = *businessId;
    const int days = m_days;
    std::optional<std::vector<Json>> answer;
    std::exception_ptr failure;
    try {
        answer = co_await m_service.kpiHistory(business, days);
    } catch (...) {
        // Kept for later, so that success and failure alike pass the guard and m_loads.end()
        // before anything is shown.
        failure = std::current_exception();
    }
    if (!guard) {
        co_return;
    }
    // Ends overtaken requests too, since each of them called begin().
    m_loads.end();
    // Only the latest request speaks: an answer for a period left meanwhile
    // would put its days under the period chosen since.
    if (m_loads.isLatest(ticket)) {
        if (answer) {
            m_rows = std::move(*answer);
            showRows();
        } else {
            showApiError(this, failure, QStringLiteral("KPI geçmişi alınamadı."));
        }
    }
    // Runs for overtaken requests as well. If a 90-day answer comes before an older 7-day one, the
    // older request may be the one whose end() finally makes isLoading() false.
    refreshFaces();
}

// Takes no ticket and starts no load: the jobs run in the background on the server, so new figures
// appear only with a later load().
QCoro::Task<> KpiHistoryScreen::runNow() {
    const std::optional<QString> businessId = sessionBusinessId();
    if (!businessId) {
        co_return;
    }
    MountGuard guard(this);
    const QString business = *businessId;
    std::exception_ptr failure;
    try {
        co_await m_service.runNow(business);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard) {
        co_return;
    }
    if (failure) {
        showApiError(this, failure, QStringLiteral("Çalıştırılamadı."));
    } else {
        showCustomSnackBar(this, QStringLiteral("İçgörü işleri arka planda başlatıldı"));
    }
}

void KpiHistoryScreen::showRows() {
    m_chart->setRows(m_rows);
    clearLayout(m_cards);
    // Walks backwards to put the last row on top: rows for 1, 2 and 3 March become cards for 3, 2
    // and 1 March. The chart gets them in their stored order.
    for (auto row = m_rows.rbegin(); row != m_rows.rend(); ++row) {
        auto* text = new ElidedLabel(cardText(*row), AppTextStyles::bodyMd(), 0);
        text->setObjectName(QStringLiteral("kpiDayText"));
        auto* card = new AppCard(text);
        card->setObjectName(QStringLiteral("kpiDayCard"));
        m_cards->addWidget(card);
    }
}

// While the first load runs, the bar and the still empty chart block show; a reload keeps the old
// chart under the bar. The empty message appears only once nothing runs and there are no rows.
void KpiHistoryScreen::refreshFaces() {
    const bool showing = !m_rows.empty() || isLoading();
    m_progress->setVisible(isLoading());
    m_chartBlock->setVisible(showing);
    m_empty->setVisible(!showing);
}

QStringList KpiHistoryScreen::cardTexts() const {
    QStringList texts;
    for (int i = 0; i < m_cards->count(); ++i) {
        QWidget* card = m_cards->itemAt(i)->widget();
        // Finds the label by the object name given in showRows(), so the two names must stay
        // equal.
        if (auto* label =
                card ? card->findChild<ElidedLabel*>(QStringLiteral("kpiDayText")) : nullptr) {
            texts.append(label->text());
        }
    }
    return texts;
}
