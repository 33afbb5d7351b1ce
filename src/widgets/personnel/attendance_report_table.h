#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <cstdint>
#include <vector>

#include "models/personnel/attendance_report.h"

// "7s 30d"; 0 gives "—". A negative count keeps its sign before the hours
// and minutes of its absolute value.
QString attendanceMinutesText(int64_t minutes);

// The daily work rows as the report shows them, with a bold totals row last.
class AttendanceReportModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Name, Day, PlannedIn, ActualIn, PlannedOut, ActualOut, Late, Net, Status,
                  ColumnCount };
    // The code of the "Durum" cell, for the chip delegate.
    static constexpr int kStatusCodeRole = Qt::UserRole + 1;

    explicit AttendanceReportModel(QObject* parent = nullptr);

    void setRows(std::vector<EmployeeDailyWorkReport> rows);
    const std::vector<EmployeeDailyWorkReport>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant rowData(const EmployeeDailyWorkReport& row, int column, int role) const;
    QVariant totalsData(int column, int role) const;

    std::vector<EmployeeDailyWorkReport> m_rows;
};

// Draws the "Durum" cell as the status chip.
class AttendanceStatusDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
