// computePivot over generated ledger entries with the finance category's own
// fields and measures: types by month, and type and category by month and day.

#include <benchmark/benchmark.h>

#include <QStringList>

#include <cstdlib>
#include <random>

#include "config/pivot_categories.h"
#include "models/finance/business_revenue_tracking.h"

namespace {

// Looks the category up by its key and returns a reference into the shared configuration. A
// missing category ends the program, since there would be nothing to measure.
const PivotCategoryConfig& financeCategory() {
    for (const PivotCategoryConfig& category : pivotCategories()) {
        if (category.key == QStringLiteral("finans")) {
            return category;
        }
    }
    std::abort();
}

// Entries over two years, a third of them expenses in one of 40 categories,
// amounts with cents.
std::vector<PivotRecord> ledgerEntries(size_t count) {
    // The fixed seed gives the same entries on each start, so timings of different builds compare
    // the same work.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> day(0, 729);
    // Whole cents, divided by 100 below: amounts run from 1.00 to 50000.00.
    std::uniform_int_distribution<int> cents(100, 5'000'000);
    std::uniform_int_distribution<int> kind(0, 2);
    std::uniform_int_distribution<int> category(0, 39);
    // Category names live in shared lookup state, not in the records. Inserting the same 40 keys
    // again for the next benchmark replaces them and adds none.
    QHash<QString, QString>& names = pivotLookupState().expenseCategoryNames;
    for (int i = 0; i < 40; ++i) {
        names.insert(QStringLiteral("k%1").arg(i), QStringLiteral("Kategori %1").arg(i));
    }
    std::vector<PivotRecord> records;
    records.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        BusinessRevenueTracking entry;
        // One of the three equally likely values 0, 1 and 2 makes an expense.
        const bool expense = kind(random) == 0;
        entry.type = expense ? QStringLiteral("Gider") : QStringLiteral("Gelir");
        entry.amount = cents(random) / 100.0;
        // The day runs from 1 to 730 counted from January 2023, so this relies on days past the
        // 31st carrying over into later months.
        entry.date = DateTime::local(2023, 1, 1 + day(random), 12);
        if (expense) {
            entry.expenseCategoryId = QStringLiteral("k%1").arg(category(random));
        }
        records.emplace_back(std::move(entry));
    }
    return records;
}

// Turns field keys into definitions, in the given order. A key must exist in the category, because
// the lookup result is dereferenced unchecked.
std::vector<PivotFieldDef> fields(const QStringList& keys) {
    std::vector<PivotFieldDef> chosen;
    for (const QString& key : keys) {
        chosen.push_back(*financeCategory().field(key));
    }
    return chosen;
}

void pivotLedger(benchmark::State& state, const QStringList& rows, const QStringList& columns) {
    // Records and fields are made before the timed loop, so only the pivot itself is measured.
    const std::vector<PivotRecord> records = ledgerEntries(static_cast<size_t>(state.range(0)));
    const std::vector<PivotFieldDef> rowFields = fields(rows);
    const std::vector<PivotFieldDef> columnFields = fields(columns);
    const std::vector<PivotMeasureDef>& measures = financeCategory().measures;
    size_t cells = 0;
    for (auto _ : state) {
        const PivotResult result = computePivot(records, rowFields, columnFields, measures);
        // The size of the full grid, row keys times column keys: 2 types over 24 months would be
        // 48. It is the same in each iteration, so the last one is reported.
        cells = static_cast<size_t>(result.rowKeys.size() * result.columnKeys.size());
        // Keeps the compiler from discarding a result nobody reads.
        benchmark::DoNotOptimize(result.grandTotals);
    }
    state.counters["cells"] = static_cast<double>(cells);
    // Counts input records, which makes the rates at 10000 and 100000 entries comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TypeByMonth(benchmark::State& state) {
    pivotLedger(state, {QStringLiteral("type")}, {QStringLiteral("month")});
}

void BM_TypeAndCategoryByMonth(benchmark::State& state) {
    pivotLedger(state, {QStringLiteral("type"), QStringLiteral("category")},
                {QStringLiteral("month")});
}

BENCHMARK(BM_TypeByMonth)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeAndCategoryByMonth)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
