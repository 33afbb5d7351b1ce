/*
 * Shows the cash flow report of a chosen period as chips, three total cards and two charts. A chip
 * goes through choosePeriod() to load(), which requests the report for m_days, stores the answer
 * in m_report and has m_content rebuilt; buildContent() then draws whatever m_days, m_loading and
 * m_report hold at that moment. Each load takes a new m_loadGeneration, so that of several
 * overlapping requests the newest alone may change the page. The edit right is checked both before
 * the request and before drawing.
 */
#include "screens/insurance/insurance_cashflow_page.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "models/insurance/insurance_money.h"
#include "models/insurance/insurance_values.h"
#include "screens/insurance/insurance_report_parts.h"
#include "services/insurance/insurance_authz.h"
#include "util/json_error.h"
#include "util/session_context.h"
#include "widgets/admin/flow_row.h"
#include "widgets/app_card.h"
#include "widgets/app_choice_chip.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_loader.h"
#include "widgets/app_metric_card.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/elided_label.h"
#include "widgets/insurance/insurance_rebuild.h"
#include "widgets/insurance/insurance_views.h"
#include "widgets/snack_bars.h"
#include "widgets/suitable_width_column.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/transparent_scroll.h"

namespace {

// Accepts JSON numbers only: 12.5 is read as 12.5, while the string "12.5", null or a missing key
// gives 0.
double cashflowReal(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : 0.0;
}

}  // namespace

// The days of a period serve as the request's argument, as the test for the selected chip and as
// part of its object name, so they must differ between entries. kFirstDays must be one of them, or
// no chip is marked at first.
const QList<InsuranceCashflowPage::Period>& InsuranceCashflowPage::periods() {
    static const QList<Period> all{{7, QStringLiteral("7 Gün")},
                                   {30, QStringLiteral("30 Gün")},
                                   {90, QStringLiteral("90 Gün")},
                                   {180, QStringLiteral("6 Ay")}};
    return all;
}

// An item that is not an object still adds a default row, so the rows match the "days" list in
// count and order.
std::vector<InsuranceCashflowDay> InsuranceCashflowPage::rowsOf(const Json& report) {
    std::vector<InsuranceCashflowDay> rows;
    const auto list = report.find("days");
    if (list == report.end() || !list->is_array()) {
        return rows;
    }
    for (const Json& item : *list) {
        InsuranceCashflowDay row;
        if (item.is_object()) {
            if (const auto date = item.find("date"); date != item.end()) {
                try {
                    row.date = parseInsuranceDate(*date);
                } catch (const JsonError&) {
                    // An unreadable date costs the row its date alone; its figures are still read
                    // below and the rest of the list goes on.
                    row.date.reset();
                }
            }
            row.income = cashflowReal(item, "income");
            row.expense = cashflowReal(item, "expense");
            row.cumulative = cashflowReal(item, "cumulative");
        }
        rows.push_back(row);
    }
    return rows;
}

Decimal InsuranceCashflowPage::numberOf(const Json& report, const char* key) {
    return insuranceReportNumber(report, key);
}

// m_content must exist before load(), which rebuilds it before its first suspension.
InsuranceCashflowPage::InsuranceCashflowPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("insuranceCashflowPage"));
    m_content = new InsuranceRebuild([this] { return buildContent(); });
    auto* scaffold = new AppScreenScaffold(QStringLiteral("Nakit Akışı"),
                                           makeTransparentScroll(suitableWidthColumn(m_content)));
    scaffold->addBarAction(new ThemeToggleButton);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);
    load();
}

// m_days changes before load(), since the rebuild marks the chip and the request picks its period
// from it.
void InsuranceCashflowPage::choosePeriod(int days) {
    m_days = days;
    load();
}

QCoro::Task<> InsuranceCashflowPage::load() {
    // Taken before the permission check, so that a request still running is outdated even when
    // this call returns early.
    const uint64_t generation = ++m_loadGeneration;
    if (!InsuranceAuthz::canEdit(sessionBusinessId())) {
        m_loading = false;
        m_content->rebuild();
        co_return;
    }
    m_loading = true;
    m_content->rebuild();
    // The page may be destroyed while the answer is awaited; this pointer then turns null and is
    // tested before any member is read.
    QPointer<InsuranceCashflowPage> shown(this);
    try {
        Json answer = co_await m_reports.cashflow(m_days);
        // A load started later owns the page: an earlier answer that comes
        // after it would put another period's figures under its chip.
        if (!shown || generation != m_loadGeneration) {
            co_return;
        }
        m_report = std::move(answer);
    } catch (...) {
        // A failure of an outdated load stays silent and leaves m_loading alone, as the newer load
        // is still responsible for it.
        if (!shown || generation != m_loadGeneration) {
            co_return;
        }
        showApiError(this, std::current_exception(), QStringLiteral("Nakit akışı yüklenemedi."));
    }
    m_loading = false;
    m_content->rebuild();
}

QWidget* InsuranceCashflowPage::buildContent() {
    if (!InsuranceAuthz::canEdit(sessionBusinessId())) {
        // Without the edit right the builder passed here makes no widget, and no chip, total or
        // chart is created.
        return insuranceFinanceGate([]() -> QWidget* { return nullptr; });
    }
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 16);
    column->setSpacing(12);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (const Period& period : periods()) {
        auto* chip = new AppChoiceChip(period.label, period.days == m_days);
        chip->setObjectName(u"insuranceCashflowChip_%1"_qs.arg(period.days));
        // The click handler keeps its own copy of the number instead of the loop's reference.
        const int days = period.days;
        connect(chip, &AppChoiceChip::clicked, this, [this, days] { choosePeriod(days); });
        chips->addWidget(chip);
    }
    chips->addStretch();
    column->addLayout(chips);

    // The chips are already in place above the loader, so another period can be picked during a
    // load; the generation check in load() sorts out the answers.
    if (m_loading) {
        auto* loader = new AppLoader;
        loader->setMinimumHeight(320);
        column->addWidget(loader);
        return content;
    }

    auto* totals = new FlowRow(12, 12);
    totals->addWidget(insuranceTotalCard(QStringLiteral("Toplam Giriş"),
                                    numberOf(m_report, "totalIncome"), AppColors::kSuccess,
                                    u"trending_up", "insuranceCashflowIncome"));
    totals->addWidget(insuranceTotalCard(QStringLiteral("Toplam Çıkış"),
                                    numberOf(m_report, "totalExpense"), AppColors::kDanger,
                                    u"trending_down", "insuranceCashflowExpense"));
    // Net is the report's own figure, not income minus expense worked out here. Zero counts as
    // positive: 0 is shown in the success colour, -250 in the danger colour.
    const Decimal net = numberOf(m_report, "net");
    totals->addWidget(insuranceTotalCard(QStringLiteral("Net Pozisyon"), net,
                                    net >= Decimal() ? AppColors::kSuccess : AppColors::kDanger,
                                    u"account_balance", "insuranceCashflowNet"));
    column->addWidget(totals);

    const std::vector<InsuranceCashflowDay> rows = rowsOf(m_report);
    column->addWidget(buildChartCard(QStringLiteral("Giriş vs Çıkış"), "insuranceCashflowBarCard",
                                     InsuranceCashflowChart::Kind::Bars, rows));
    column->addWidget(buildChartCard(QStringLiteral("Kümülatif Net Nakit Pozisyonu"),
                                     "insuranceCashflowLineCard",
                                     InsuranceCashflowChart::Kind::Line, rows));
    column->addStretch();
    return content;
}

QWidget* InsuranceCashflowPage::buildChartCard(const QString& title, const char* name,
                                               InsuranceCashflowChart::Kind kind,
                                               const std::vector<InsuranceCashflowDay>& rows) {
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new ElidedLabel(title, AppTextStyles::bodyMd().withWeight(600), 1));
    QWidget* area = nullptr;
    if (rows.empty()) {
        area = new AppEmptyState(QStringLiteral("Kayıt bulunamadı."), AppIcons::kInbox);
    } else {
        area = new InsuranceCashflowChart(kind, rows);
    }
    // The chart and the empty state get the same height, so a card keeps its size whether or not
    // there are rows.
    area->setFixedHeight(kChartHeight);
    column->addWidget(area);
    auto* card = new AppCard(inner, insuranceFlushCard());
    card->setObjectName(QString::fromUtf8(name));
    return card;
}
