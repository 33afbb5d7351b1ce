/*
 * Keeps the state of the pivot screen: a category, a date range, the fetched records and three
 * shelves of keys for rows, columns and measures. Choosing a category empties the records, puts
 * default keys on the shelves and starts a fetch, while choosing a range only fetches again. The
 * table is not stored; each request for it resolves the shelf keys against the selected category
 * and computes from the current records. A fetch that resumes writes its result only if the
 * controller still exists and no newer fetch has begun.
 */
#include "controllers/reports/pivot_tables_controller.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "util/date_time.h"
#include "widgets/date_range_picker_dialog.h"
#include "widgets/snack_bars.h"

namespace {

// Thirty days, 2,592,000,000,000 microseconds. The LL on the first factor makes the whole product
// 64-bit; in 32-bit int it would overflow at the first 1000, where it reaches 2,592,000,000.
constexpr int64_t kPivotDefaultRangeMicros = 30LL * 24 * 60 * 60 * 1000 * 1000;

// With no accessible category the first of all categories stands in, so the selection always holds
// a definition; fetchData() stops on hasAnyCategory() before loading anything. pivotCategories()
// must not be empty.
PivotCategoryConfig pivotFirstCategory(const std::vector<PivotCategoryConfig>& accessible) {
    return accessible.empty() ? pivotCategories().front() : accessible.front();
}

// Counts back elapsed time and is not aligned to midnight: at 15:00 on 31 July the range starts at
// 15:00 on 1 July, barring a clock change.
PivotDateRange pivotDefaultRange() {
    const DateTime now = DateTime::now();
    return {now.addMicroseconds(-kPivotDefaultRangeMicros), now};
}

QDate pivotDayOf(const DateTime& value) {
    return QDate(value.year(), value.month(), value.day());
}

QStringList pivotWithout(QStringList shelf, const QString& key) {
    shelf.removeAll(key);
    return shelf;
}

}  // namespace

PivotTablesController::PivotTablesController()
    : selectedCategory(pivotFirstCategory(accessiblePivotCategories()))
    , dateRange(pivotDefaultRange())
    , m_categories(accessiblePivotCategories()) {}

// Fills the shelves for the initial category. Nothing is fetched here, so the records stay empty
// until fetchData() is called.
void PivotTablesController::onInit() {
    applyCategoryDefaults(selectedCategory.get());
}

void PivotTablesController::applyCategoryDefaults(const PivotCategoryConfig& category) {
    // Records first: a shelf change recomputes the table, which must not read
    // the previous category's records through this category's fields.
    records.set({});
    recordsCut.set(false);
    resetSelectionToDefaults(category);
}

// Each shelf falls back on its own: the first field for rows, the second for columns, the first
// measure for values. Fields a and b with measure m and no defaults give rows {a}, columns {b},
// values {m}. With a single field the column shelf stays empty, and so does the pivot result. A
// default that is present but empty is used as it is.
void PivotTablesController::resetSelectionToDefaults(const PivotCategoryConfig& category) {
    QStringList rows;
    QStringList columns;
    QStringList values;
    if (category.defaultRows) {
        rows = *category.defaultRows;
    } else if (!category.fields.empty()) {
        rows = {category.fields[0].key};
    }
    if (category.defaultColumns) {
        columns = *category.defaultColumns;
    } else if (category.fields.size() >= 2) {
        columns = {category.fields[1].key};
    }
    if (category.defaultMeasures) {
        values = *category.defaultMeasures;
    } else if (!category.measures.empty()) {
        values = {category.measures[0].key};
    }
    rowShelf.set(std::move(rows));
    columnShelf.set(std::move(columns));
    valueShelf.set(std::move(values));
}

// Touches the shelves alone; the records still fit, as the category stays the same, so no fetch is
// needed.
void PivotTablesController::resetFieldSelection() {
    resetSelectionToDefaults(selectedCategory.get());
}

QCoro::Task<> PivotTablesController::fetchData(QWidget* context) {
    if (!hasAnyCategory()) {
        co_return;
    }
    const std::weak_ptr<int> life = m_life;
    const QPointer<QWidget> shown(context);
    // Only the latest fetch may land: an older one (another category, an
    // earlier range) would put its records under the wrong definitions.
    const uint64_t generation = ++m_generation;
    // A copy, because the selection may change while the fetch is suspended, and the callable
    // being awaited has to stay alive until it finishes.
    const PivotCategoryConfig category = selectedCategory.get();
    isLoading.set(true);
    std::optional<PivotFetched> fetched;
    std::exception_ptr failure;
    try {
        fetched = co_await category.fetch(dateRange.get());
    } catch (...) {
        // Kept until after the check below, so that an outdated fetch reports no error either.
        failure = std::current_exception();
    }
    // The lifetime test must come first, since `m_generation` is a member and cannot be read once
    // the controller is gone. An outdated fetch leaves `isLoading` set for the newer one to clear.
    if (life.expired() || generation != m_generation) {
        co_return;
    }
    if (fetched) {
        recordsCut.set(fetched->cut);
        records.set(std::move(fetched->records));
    } else if (shown) {
        showApiError(shown, failure, QStringLiteral("Pivot verisi alınamadı."));
    }
    isLoading.set(false);
}

QCoro::Task<> PivotTablesController::pickDateRange(QWidget* context) {
    const std::weak_ptr<int> life = m_life;
    const QPointer<QWidget> shown(context);
    const PivotDateRange current = dateRange.get();
    const std::optional<DateRange> picked = co_await DateRangePickerDialog::pick(
        context, DateRange{pivotDayOf(current.start), pivotDayOf(current.end)}, QDate(2020, 1, 1),
        pivotDayOf(DateTime::now()));
    // The dialog may outlast the controller or the page, so both are tested before a member is
    // called; a dialog closed without a choice changes nothing.
    if (!picked || life.expired() || !shown) {
        co_return;
    }
    co_await setDateRange(PivotDateRange::ofPickedDays(picked->start, picked->end), shown);
}

QCoro::Task<> PivotTablesController::setDateRange(PivotDateRange range, QWidget* context) {
    // Set before the fetch, which reads the range from here; it stays in place even if that fetch
    // fails.
    dateRange.set(range);
    co_await fetchData(context);
}

void PivotTablesController::selectCategory(const QString& key, QWidget* context) {
    // Choosing the current category again keeps the records and the shelves as the user arranged
    // them.
    if (key == selectedCategory.get().key) {
        return;
    }
    const auto found = std::ranges::find(m_categories, key, &PivotCategoryConfig::key);
    if (found == m_categories.end()) {
        return;
    }
    // The records go before the category changes, for the same reason.
    records.set({});
    selectedCategory.set(*found);
    applyCategoryDefaults(*found);
    // Not awaited: the task runs on by itself and shows its own errors. It must start after the
    // new category is set, because it copies the selection on entry.
    fetchData(context);
}

// `index` counts positions before the key is taken out, so it drops by one when the key stood
// earlier. Moving a to 2 in [a, b, c] leaves [b, c], turns the index into 1 and gives [b, a, c],
// just before c as asked. Moving c to 0 needs no shift and gives [c, a, b]. An index outside the
// list is clamped to the nearest end.
QStringList PivotTablesController::reinserted(const QStringList& shelf, const QString& key,
                                              int index) {
    QStringList keys = shelf;
    const qsizetype was = keys.indexOf(key);
    if (was >= 0) {
        keys.removeAt(was);
        if (was < index) {
            --index;
        }
    }
    keys.insert(std::clamp<qsizetype>(index, 0, keys.size()), key);
    return keys;
}

// Keeps a field on one dimension shelf at most, taking it off the other before inserting it, so
// that it is never on both in between. Any shelf name other than "rows" means columns.
void PivotTablesController::placeDimensionField(const QString& key, int atIndex,
                                                const QString& shelf) {
    if (shelf == u"rows") {
        columnShelf.set(pivotWithout(columnShelf.get(), key));
        rowShelf.set(reinserted(rowShelf.get(), key, atIndex));
    } else {
        rowShelf.set(pivotWithout(rowShelf.get(), key));
        columnShelf.set(reinserted(columnShelf.get(), key, atIndex));
    }
}

void PivotTablesController::placeMeasure(const QString& key, int atIndex) {
    valueShelf.set(reinserted(valueShelf.get(), key, atIndex));
}

void PivotTablesController::removeRowField(const QString& key) {
    rowShelf.set(pivotWithout(rowShelf.get(), key));
}

void PivotTablesController::removeColumnField(const QString& key) {
    columnShelf.set(pivotWithout(columnShelf.get(), key));
}

void PivotTablesController::removeMeasure(const QString& key) {
    valueShelf.set(pivotWithout(valueShelf.get(), key));
}

namespace {

// Keeps the shelf's order and skips keys the category does not define, so the result can be
// shorter than the shelf.
std::vector<PivotFieldDef> pivotResolveFields(const PivotCategoryConfig& category,
                                              const QStringList& keys) {
    std::vector<PivotFieldDef> defs;
    for (const QString& key : keys) {
        if (const PivotFieldDef* field = category.field(key)) {
            defs.push_back(*field);
        }
    }
    return defs;
}

}  // namespace

std::vector<PivotFieldDef> PivotTablesController::rowFieldDefs() const {
    return pivotResolveFields(selectedCategory.get(), rowShelf.get());
}

std::vector<PivotFieldDef> PivotTablesController::columnFieldDefs() const {
    return pivotResolveFields(selectedCategory.get(), columnShelf.get());
}

std::vector<PivotMeasureDef> PivotTablesController::measureFieldDefs() const {
    std::vector<PivotMeasureDef> defs;
    for (const QString& key : valueShelf.get()) {
        if (const PivotMeasureDef* measure = selectedCategory.get().measure(key)) {
            defs.push_back(*measure);
        }
    }
    return defs;
}

// Lists what is on neither dimension shelf, in the category's own order; a field taken off a shelf
// thus returns to its usual place.
std::vector<PivotFieldDef> PivotTablesController::availableDimensionFields() const {
    std::vector<PivotFieldDef> free;
    for (const PivotFieldDef& field : selectedCategory.get().fields) {
        if (!rowShelf.get().contains(field.key) && !columnShelf.get().contains(field.key)) {
            free.push_back(field);
        }
    }
    return free;
}

std::vector<PivotMeasureDef> PivotTablesController::availableMeasureFields() const {
    std::vector<PivotMeasureDef> free;
    for (const PivotMeasureDef& measure : selectedCategory.get().measures) {
        if (!valueShelf.get().contains(measure.key)) {
            free.push_back(measure);
        }
    }
    return free;
}

// Needs at least one resolved row, column and measure, and gives an empty result otherwise. It is
// computed anew on each call, so a caller that needs it repeatedly should hold on to the result.
PivotResult PivotTablesController::pivotResult() const {
    const std::vector<PivotFieldDef> rows = rowFieldDefs();
    const std::vector<PivotFieldDef> columns = columnFieldDefs();
    const std::vector<PivotMeasureDef> measures = measureFieldDefs();
    if (rows.empty() || columns.empty() || measures.empty()) {
        return {};
    }
    return computePivot(records.get(), rows, columns, measures);
}
