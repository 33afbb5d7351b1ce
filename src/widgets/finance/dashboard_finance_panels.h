// The dashboard's finance panels. Each loads once when made and shows one card
// while it has rows; with none (also after a failure) it takes no space. Rows
// that come again unchanged leave the card as it is.
#pragma once

#include <QColor>
#include <QWidget>

#include <optional>
#include <vector>

#include "models/finance/dashboard_finance_items.h"

class ExchangeRateController;
class FinanceReminderController;
class QVBoxLayout;
class StagedBuild;

// The server's latest rates against the lira with their change.
class ExchangeRatesPanel : public QWidget {
    Q_OBJECT

public:
    explicit ExchangeRatesPanel(QWidget* parent = nullptr);
    explicit ExchangeRatesPanel(ExchangeRateController& controller, QWidget* parent = nullptr);

    // "32,0387": four decimals, a decimal comma, no grouping.
    static QString rateText(double rate);
    // "%1,50" for a change of -1.5.
    static QString changeText(double changePercent);
    // Red when the rate rose, green when it fell, the accent when unchanged.
    static QColor changeColor(double changePercent, bool dark);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showRates();
    void rebuild();
    QWidget* buildTile(const ExchangeRateItem& item) const;

    ExchangeRateController& m_controller;
    QVBoxLayout* m_column;
    std::vector<ExchangeRateItem> m_shown;
};

// The business's accounting and tax reminders, warnings in amber. A long
// list comes a slice of rows per turn of the event loop.
class FinanceRemindersPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRowsPerTurn = 4;

    explicit FinanceRemindersPanel(QWidget* parent = nullptr);
    explicit FinanceRemindersPanel(FinanceReminderController& controller,
                                   QWidget* parent = nullptr);

    static QColor severityColor(const ReminderItem& reminder, bool dark);
    // Rows are still being added.
    bool isBuilding() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showReminders();
    void rebuild();

    FinanceReminderController& m_controller;
    QVBoxLayout* m_column;
    StagedBuild* m_rows;
    std::vector<ReminderItem> m_shown;
};
