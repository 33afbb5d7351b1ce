// "Raporlar": the agency's profit and loss for a period as the server
// computes it: three totals, income and expense by category as two rings,
// the category table and its CSV file. Only for users who may edit.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <utility>

#include "services/insurance/insurance_report_service.h"
#include "util/json.h"

class AppIconAction;
class InsuranceRebuild;

class InsuranceReportPage : public QWidget {
    Q_OBJECT

public:
    enum class QuickRange { ThisMonth, LastMonth, Year };
    using Range = std::pair<QDate, QDate>;

    static Range quickRange(QuickRange choice, QDate today);
    // A picked start moves the end up to it, a picked end the start down.
    static Range pickedRange(Range current, bool isStart, QDate picked);
    // The ring colour of the category at `index`.
    static QColor paletteColor(int index);
    // The category's text: a text as it is, another value as its JSON text,
    // empty for none (the page shows "-").
    static QString categoryText(const Json& category);
    // The categories' CSV: "Kategori;Tür;Tutar", then one line each.
    static QByteArray csvOf(const Json& report);
    static QString csvFileName(const Range& range);

    explicit InsuranceReportPage(QWidget* parent = nullptr);

    Range range() const { return {m_from, m_to}; }
    bool isLoading() const { return m_loading; }
    const Json& report() const { return m_report; }
    // The report's categories of that type, in the server's order.
    QList<Json> categories(const QString& type) const;

    void setRange(QDate from, QDate to);
    void chooseQuick(QuickRange choice);
    // Asks for the start or end date, then loads.
    QCoro::Task<> pick(bool isStart);
    // Loads the current period; the answer of the latest load is the one kept.
    QCoro::Task<> load();
    QCoro::Task<> exportCsv();

private:
    QWidget* buildContent();
    QWidget* buildFilters();
    QWidget* buildRingCard(const QString& title, const QString& type, const char* name);
    QWidget* buildTable();

    InsuranceReportService m_reports;
    QDate m_from;
    QDate m_to;
    bool m_loading = true;
    Json m_report = Json::object();
    uint64_t m_loadGeneration = 0;
    AppIconAction* m_download;
    InsuranceRebuild* m_content;
};
