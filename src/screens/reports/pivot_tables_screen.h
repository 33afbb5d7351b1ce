#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "util/date_time.h"
#include "util/pivot/pivot_engine.h"

class AppSegmentedControl;
class PivotFieldChooserSection;
class PivotTablesController;
class QLabel;
class QStackedWidget;
class QTableView;

// One cell of the pivot grid.
struct PivotCell {
    QString text;
    std::optional<QColor> background;
    bool bold = false;
    bool small = false;
    bool accent = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// The grid of a pivot result: with several measures a band of column keys
// spanning their measures, the heading row, a row per row key and the total
// row. Rebuilt whole for every new result.
class PivotGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Span {
        int row;
        int column;
        int columns;
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setResult(const PivotResult& result);
    const PivotCell& cellAt(int row, int column) const;
    // The cells that span several columns (the band), in order.
    const std::vector<Span>& spans() const { return m_spans; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<std::vector<PivotCell>> m_rows;
    std::vector<Span> m_spans;
    int m_columns = 0;
};

// "Pivot Tablolar": cross tables over one pivot category for a range of
// days, with the field chooser, the grid and the workbook export. The screen
// owns its controller and makes it findable in the registry while open.
class PivotTablesScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int kKeyColumnWidth = 200;
    static constexpr int kValueColumnWidth = 120;
    // Fixed, not measured: a height taken from the header's style metrics
    // came out differently while a theme switch was re-styling the table.
    static constexpr int kRowHeight = 38;

    explicit PivotTablesScreen(QWidget* parent = nullptr);
    ~PivotTablesScreen() override;

    PivotTablesController& controller() const { return *m_controller; }
    QTableView* table() const { return m_table; }
    PivotGridModel* gridModel() const { return m_model; }
    PivotFieldChooserSection* chooser() const { return m_chooser; }

    // Writes the table on display to a file the user chooses.
    QCoro::Task<> exportWorkbook();

    // Integral values without decimals, others with two; no thousands separator.
    static QString formatValue(const PivotNumber& value);
    // The line over the table when a source held more records than a fetch reads.
    static QString cutNoticeText();
    // "pivot-<key>-<start day>_<end day>.xlsx", lower case.
    static QString exportFileName(const QString& categoryKey, const DateTime& start,
                                  const DateTime& end);

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildLocked();
    QWidget* buildBody();
    void showRange();
    void showChooser();
    void showTable(bool keepHeight = false);

    std::unique_ptr<PivotTablesController> m_controller;
    bool m_registered = false;
    AppSegmentedControl* m_segments = nullptr;
    QLabel* m_rangeLabel = nullptr;
    PivotFieldChooserSection* m_chooser = nullptr;
    QStackedWidget* m_tableStates = nullptr;
    QWidget* m_loader = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_cutNotice = nullptr;
    QTableView* m_table = nullptr;
    PivotGridModel* m_model = nullptr;
};
