// "Yenileme Listesi": the policies whose term ends in one month, with those
// carried over from earlier months, their renewal marks and a CSV export.
// Only the latest request's answer shows: a month or chip left while its
// answer was under way never puts its rows under the one chosen since.
#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QDate>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

#include "controllers/core/list_loads.h"
#include "models/insurance/insurance_records.h"
#include "util/decimal.h"

class AppIconAction;
class InsuranceReportService;
class ElidedLabel;
class QVBoxLayout;
class StagedBuild;

class InsuranceRenewalReportPage : public QWidget {
    Q_OBJECT

public:
    enum class StatusFilter { All, Pending, Done, NotDone };

    // The rows built per turn of the event loop (the first ones with the summary).
    static constexpr int kRowsPerTurn = 8;

    static inline const QString kCsvHeader =
        QStringLiteral("Vade;Poliçe No;Müşteri;Telefon;Sigorta Şirketi;Tür;Prim;Yenileme;Devreden");

    explicit InsuranceRenewalReportPage(QWidget* parent = nullptr);
    ~InsuranceRenewalReportPage() override;

    // The month `delta` months from `month` (its first day).
    static QDate shiftedMonth(QDate month, int delta);
    // The last day of `month`'s month.
    static QDate lastDay(QDate month);
    // "Mart 2026".
    static QString monthLabel(QDate month);
    // "yenileme-listesi-2026-03.csv".
    static QString csvFileName(QDate month);
    static bool matches(const InsuranceDueRow& row, StatusFilter filter);
    // The file of the listed rows: byte order mark, header, one line a row.
    static QByteArray csv(const std::vector<InsuranceDueRow>& rows);

    QDate month() const { return m_month; }
    bool carryOver() const { return m_carryOver; }
    StatusFilter filter() const { return m_filter; }
    bool isLoading() const { return m_loading; }
    // Requests still out, the latest or ones already overtaken.
    bool hasLoadsUnderWay() const { return m_loads.isRunning(); }
    const std::vector<InsuranceDueRow>& rows() const { return m_rows; }
    std::vector<InsuranceDueRow> listed() const;
    AppIconAction* downloadButton() const { return m_download; }

    QCoro::Task<> load();
    void shift(int delta);
    void showCurrentMonth();
    void setCarryOver(bool on);
    void setFilter(StatusFilter filter);
    QCoro::Task<> renew(QString policyId, QString status);
    QCoro::Task<> exportCsv();

private:
    void rebuild();
    QWidget* buildBody();
    QWidget* buildSummary() const;
    QWidget* buildRow(const InsuranceDueRow& row);

    std::shared_ptr<InsuranceReportService> m_reports;
    QDate m_month;
    bool m_carryOver = true;
    StatusFilter m_filter = StatusFilter::All;
    bool m_loading = true;
    std::vector<InsuranceDueRow> m_rows;
    ListLoads m_loads;

    AppIconAction* m_download = nullptr;
    ElidedLabel* m_monthLabel = nullptr;
    QWidget* m_carryChip = nullptr;
    QWidget* m_statusChips = nullptr;
    QVBoxLayout* m_bodyColumn = nullptr;
    QWidget* m_body = nullptr;
    StagedBuild* m_rowBuild = nullptr;
};
