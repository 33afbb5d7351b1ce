// The dashboard's finance panels. Each loads once when made and shows one card
// while it has rows; with none (also after a failure) it takes no space.
#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class ExchangeRateController;
class FinanceReminderController;
class QVBoxLayout;
struct ExchangeRateItem;
struct ReminderItem;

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
    void rebuild();
    QWidget* buildTile(const ExchangeRateItem& item) const;

    ExchangeRateController& m_controller;
    QVBoxLayout* m_column;
};

// The business's accounting and tax reminders, warnings in amber.
class FinanceRemindersPanel : public QWidget {
    Q_OBJECT

public:
    explicit FinanceRemindersPanel(QWidget* parent = nullptr);
    explicit FinanceRemindersPanel(FinanceReminderController& controller,
                                   QWidget* parent = nullptr);

    static QColor severityColor(const ReminderItem& reminder, bool dark);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    FinanceReminderController& m_controller;
    QVBoxLayout* m_column;
};
