// "Nakit Akışı": the agency's money in and out over the last days as the
// server computes it: three totals, each day's income and expense as bars
// and the running net position as a line. Only for users who may edit.
#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "services/insurance/insurance_report_service.h"
#include "util/decimal.h"
#include "util/json.h"
#include "widgets/insurance/insurance_cashflow_charts.h"

class InsuranceRebuild;

class InsuranceCashflowPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kChartHeight = 240;
    static constexpr int kFirstDays = 30;

    struct Period {
        int days;
        QString label;
    };
    // 7, 30, 90 and 180 days.
    static const QList<Period>& periods();

    // The day rows of an answer, in its order; none without a "days" list.
    static std::vector<InsuranceCashflowDay> rowsOf(const Json& report);
    // A number of the answer; 0 when missing or not a number.
    static Decimal numberOf(const Json& report, const char* key);

    explicit InsuranceCashflowPage(QWidget* parent = nullptr);

    int days() const { return m_days; }
    bool isLoading() const { return m_loading; }
    const Json& report() const { return m_report; }

    // A period chip: sets the days and loads, also for the chosen one.
    void choosePeriod(int days);
    // Loads the report of the current days; the answer of the latest load
    // is the one kept.
    QCoro::Task<> load();

private:
    QWidget* buildContent();
    QWidget* buildChartCard(const QString& title, const char* name,
                            InsuranceCashflowChart::Kind kind,
                            const std::vector<InsuranceCashflowDay>& rows);

    InsuranceReportService m_reports;
    int m_days = kFirstDays;
    bool m_loading = true;
    Json m_report = Json::object();
    uint64_t m_loadGeneration = 0;
    InsuranceRebuild* m_content;
};
