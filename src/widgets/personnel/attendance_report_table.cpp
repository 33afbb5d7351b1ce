/*
 * Turns a list of daily work reports into a read-only table and paints its status column as chips.
 * The rows handed to the model are its one shared state: the row count, the cell texts and the
 * totals are all worked out from them on request. The totals row is not stored but stands for the
 * index just past the last report. The status travels on a role of its own, which the delegate
 * reads back to build a chip, so that column has no display text.
 */
#include "widgets/personnel/attendance_report_table.h"

#include "config/app_tokens.h"
#include "util/turkish_format.h"
#include "widgets/personnel/attendance_status_chip.h"

#include <QFont>
#include <QPainter>

#include <cstdlib>

namespace {

// Raw tones; data() passes them through AppTokens::readable before a view gets them.
const QColor kReportOnTime(0x69, 0xFF, 0x47);
const QColor kReportLate(0xFF, 0x53, 0x70);
const QString kReportDash = QStringLiteral("—");

QString reportTimeText(const std::optional<DateTime>& value) {
    return value ? value->toQDateTime().toString(QStringLiteral("HH:mm:ss")) : kReportDash;
}

QFont reportBoldFont() {
    QFont font;
    font.setBold(true);
    return font;
}

}  // namespace

// The sign is written apart from the number, since integer division would drop it for less than an
// hour: -30 gives "-0s 30d", and -95 gives "-1s 35d" rather than a minus in both parts.
QString attendanceMinutesText(int64_t minutes) {
    if (minutes == 0) {
        return kReportDash;
    }
    const int64_t magnitude = std::llabs(minutes);
    return (minutes < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 60) +
           QStringLiteral("s ") + QString::number(magnitude % 60) + QStringLiteral("d");
}

AttendanceReportModel::AttendanceReportModel(QObject* parent) : QAbstractTableModel(parent) {}

// The reset brackets the swap because the row count and all the cells may change at once; views
// drop their old indexes and read the model anew.
void AttendanceReportModel::setRows(std::vector<EmployeeDailyWorkReport> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// One more than the reports, for the totals row, so an empty report still has one row. A valid
// parent has no children, as the table is flat.
int AttendanceReportModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size()) + 1;
}

int AttendanceReportModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AttendanceReportModel::headerData(int section, Qt::Orientation orientation,
                                           int role) const {
    // The titles stand in the order of the Column enum; a column added or moved there needs the
    // same change here.
    static const QStringList titles{
        QStringLiteral("Personel"), QStringLiteral("Tarih"),   QStringLiteral("P. Giriş"),
        QStringLiteral("Giriş"),    QStringLiteral("P. Çıkış"), QStringLiteral("Çıkış"),
        QStringLiteral("Gecikme"),  QStringLiteral("Net Çalışma"), QStringLiteral("Durum")};
    if (orientation != Qt::Horizontal || section < 0 || section >= titles.size()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return titles.at(section);
    }
    if (role == Qt::FontRole) {
        return reportBoldFont();
    }
    return {};
}

QVariant AttendanceReportModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const auto row = static_cast<size_t>(index.row());
    // With 3 reports, rows 0 to 2 are reports and row 3 is the totals.
    return row < m_rows.size() ? rowData(m_rows[row], index.column(), role)
                               : totalsData(index.column(), role);
}

QVariant AttendanceReportModel::rowData(const EmployeeDailyWorkReport& row, int column,
                                        int role) const {
    if (role == Qt::DisplayRole) {
        switch (column) {
            case Name:
                return row.employeeName.value_or(kReportDash);
            case Day:
                return row.date ? TurkishFormat::date(*row.date) : kReportDash;
            case PlannedIn:
                return reportTimeText(row.plannedStart);
            case ActualIn:
                return reportTimeText(row.actualStart);
            case PlannedOut:
                return reportTimeText(row.plannedEnd);
            case ActualOut:
                return reportTimeText(row.actualEnd);
            case Late:
                return QString(QString::number(row.lateMinutes) + QStringLiteral(" dk"));
            case Net:
                return attendanceMinutesText(row.netWorkMinutes);
            // Status lands here: its cell carries a code for the delegate instead of text.
            default:
                return {};
        }
    }
    if (role == kStatusCodeRole && column == Status) {
        return row.complianceStatus ? QVariant(*row.complianceStatus) : QVariant();
    }
    if (role == Qt::ForegroundRole) {
        // Lateness counts from one whole minute: 0 shows the arrival in the on-time colour, 1 in
        // the late one. The delay cell itself is coloured only when late.
        if (column == ActualIn) {
            // The theme's readable tone of each, so green stays legible on a light table.
            return AppTokens::readable(row.lateMinutes < 1 ? kReportOnTime : kReportLate);
        }
        if (column == Late && row.lateMinutes >= 1) {
            return AppTokens::readable(kReportLate);
        }
        return {};
    }
    if (role == Qt::FontRole && column == Name) {
        return reportBoldFont();
    }
    return {};
}

QVariant AttendanceReportModel::totalsData(int column, int role) const {
    if (role == Qt::DisplayRole) {
        // Summed afresh on each display request, so no cached total can go stale after setRows. A
        // negative net lowers the sum.
        int64_t late = 0;
        int64_t net = 0;
        for (const EmployeeDailyWorkReport& row : m_rows) {
            late += row.lateMinutes;
            net += row.netWorkMinutes;
        }
        switch (column) {
            case Name:
                return QString(QStringLiteral("TOPLAM (") + QString::number(m_rows.size()) +
                               QStringLiteral(" kayıt)"));
            case Late:
                return QString(QString::number(late) + QStringLiteral(" dk"));
            case Net:
                return attendanceMinutesText(net);
            default:
                return QString();
        }
    }
    if (role == Qt::FontRole) {
        return reportBoldFont();
    }
    // A faint accent wash, 8% opaque, sets the totals apart in all columns.
    if (role == Qt::BackgroundRole) {
        QColor tint = AppTokens::accentReadable();
        tint.setAlphaF(0.08F);
        return tint;
    }
    return {};
}

void AttendanceStatusDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const QVariant code = index.data(AttendanceReportModel::kStatusCodeRole);
    // The last row is the totals row and has no status, so the default painting draws it, tint
    // included.
    if (index.row() + 1 == index.model()->rowCount()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const std::optional<QString> status =
        code.isNull() ? std::nullopt : std::optional<QString>(code.toString());
    // The chip is a temporary widget that is never shown. Polishing comes before sizeHint so that
    // its style counts in the size, and it is resized by hand because no layout does it.
    AttendanceStatusChip chip(status);
    chip.ensurePolished();
    const QSize size = chip.sizeHint();
    chip.resize(size);
    // Eight pixels in from the left and centred in height: in a cell 36 high starting at 0 the
    // centre is 17, so a chip 24 high starts at 5.
    const QPoint at(option.rect.left() + 8, option.rect.center().y() - size.height() / 2);
    painter->save();
    painter->translate(at);
    // DrawChildren alone leaves out the window background, which would otherwise fill the
    // rectangle around the chip.
    chip.render(painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter->restore();
}

// Widens and heightens the text's own size to at least 150 by 36, since the status cell has no
// text that would reserve room for the chip.
QSize AttendanceStatusDelegate::sizeHint(const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    const QSize text = QStyledItemDelegate::sizeHint(option, index);
    return {std::max(text.width(), 150), std::max(text.height(), 36)};
}
