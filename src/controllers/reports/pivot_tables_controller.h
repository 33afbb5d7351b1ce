#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

#include "config/pivot_categories.h"
#include "util/observable.h"
#include "util/pivot/pivot_engine.h"

class QWidget;

// The state of the pivot tables screen: the categories the user may open,
// the chosen one, the range, the three shelves of keys and the records of
// the last fetch. Made by the screen and living as long as it does.
class PivotTablesController {
public:
    enum class Shelf { Rows, Columns, Values };

    // Reads the accessible categories once; the range is the last 30 days.
    PivotTablesController();

    // Puts the chosen category's defaults on the shelves, without records.
    void onInit();

    const std::vector<PivotCategoryConfig>& categories() const { return m_categories; }
    bool hasAnyCategory() const { return !m_categories.empty(); }

    Rx<PivotCategoryConfig> selectedCategory;
    Rx<PivotDateRange> dateRange;
    Rx<QStringList> rowShelf;
    Rx<QStringList> columnShelf;
    Rx<QStringList> valueShelf;
    // Of the chosen category, from its last successful fetch.
    Rx<std::vector<PivotRecord>> records;
    // Whether a source of that fetch held more records than a fetch reads.
    Rx<bool> recordsCut{false};
    // Set while a fetch reads its sources, every page of them.
    Rx<bool> isLoading{false};

    // The chosen category's records for the range; a failure (a source's
    // refusal too) is shown over `context` while it lives and keeps the
    // records. Results of a fetch that a later one has overtaken are dropped.
    QCoro::Task<> fetchData(QWidget* context);
    // The range picker from 1 January 2020 to today; a confirmed range (its
    // last day to the end) replaces the range and is fetched.
    QCoro::Task<> pickDateRange(QWidget* context);
    // Another accessible category: its defaults, no records, a fetch.
    void selectCategory(const QString& key, QWidget* context);
    // Sets the range and fetches it.
    QCoro::Task<> setDateRange(PivotDateRange range, QWidget* context);

    // `shelf` "rows" is the row shelf, anything else the column shelf; the key
    // leaves the other one.
    void placeDimensionField(const QString& key, int atIndex, const QString& shelf);
    void placeMeasure(const QString& key, int atIndex);
    void removeRowField(const QString& key);
    void removeColumnField(const QString& key);
    void removeMeasure(const QString& key);
    // The chosen category's defaults; records and range stay, nothing is fetched.
    void resetFieldSelection();

    std::vector<PivotFieldDef> rowFieldDefs() const;
    std::vector<PivotFieldDef> columnFieldDefs() const;
    std::vector<PivotMeasureDef> measureFieldDefs() const;
    std::vector<PivotFieldDef> availableDimensionFields() const;
    std::vector<PivotMeasureDef> availableMeasureFields() const;
    // Empty unless every shelf resolves to at least one definition.
    PivotResult pivotResult() const;

    // The key inserted at `index` (clamped), counting from where it stood.
    static QStringList reinserted(const QStringList& shelf, const QString& key, int index);

private:
    void applyCategoryDefaults(const PivotCategoryConfig& category);
    void resetSelectionToDefaults(const PivotCategoryConfig& category);

    std::vector<PivotCategoryConfig> m_categories;
    uint64_t m_generation = 0;
    // Expires with the controller, for the fetches that outlive it.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};
