#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <optional>

#include "models/finance/business_target.h"
#include "util/date_time.h"

class AppPrimaryButton;
class BusinessTargetController;
class ClockTimer;
class QStackedWidget;
class QTableView;
class QVBoxLayout;
class TargetAiSheet;
class TargetTableModel;

// The daily revenue targets of the selected business, a month at a time: the
// month's table, edited together and saved in one request, with a sheet per
// day for the AI analysis. A month the server answers without targets is
// filled with one target of 0 per calendar day.
class BusinessTargetCrudPage : public QWidget {
    Q_OBJECT

public:
    explicit BusinessTargetCrudPage(QWidget* parent = nullptr);
    explicit BusinessTargetCrudPage(BusinessTargetController& controller,
                                    QWidget* parent = nullptr);
    ~BusinessTargetCrudPage() override;

    static constexpr std::chrono::milliseconds kLongPress{500};
    static constexpr std::chrono::milliseconds kReloadAfterDraft{2000};

    bool isLoading() const { return m_loading; }
    bool isEditing() const { return m_editing; }
    bool canEdit() const;
    DateTime selectedDate() const { return m_selectedDate; }
    TargetTableModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }

    // Loads the month (and fills it when the server holds no target of it).
    QCoro::Task<> prepareList();
    // Shows the month that holds `date`.
    QCoro::Task<> showMonth(DateTime date);
    QCoro::Task<> pickMonth();
    void startEditing();
    // Sends every target of the month; a typed amount that does not read
    // is marked and nothing is sent.
    QCoro::Task<> save();
    QCoro::Task<> cancelEditing();
    // The month draft; a draft applied reloads the month a little later.
    QCoro::Task<> showMonthDraft();
    // The row's AI sheet; none without a host to show it in.
    TargetAiSheet* openAiSheet(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> fillMonth(DateTime month);
    QCoro::Task<> saveAiContext(BusinessTarget target);
    void showRecords();
    void rebuildContent();
    QWidget* buildTable();
    QWidget* buildAiCell(int row);
    void setLoading(bool loading);

    BusinessTargetController& m_controller;
    DateTime m_selectedDate;
    bool m_loading = false;
    bool m_editing = false;
    // The first day of the month being filled, while a fill runs.
    std::optional<DateTime> m_fillingMonth;
    uint64_t m_loadGeneration = 0;
    int m_pressedRow = -1;

    TargetTableModel* m_model;
    QStackedWidget* m_pages;
    QWidget* m_loader;
    int m_loaderSize = 0;
    QWidget* m_column;
    QVBoxLayout* m_content;
    QTableView* m_table = nullptr;
    ClockTimer* m_longPress;
};
