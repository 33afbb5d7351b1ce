#pragma once

#include <QWidget>

class AppMetricCard;
class QHBoxLayout;

// The three numbers above the status board: the services shown so far,
// those running, and those in trouble (red from one, grey at none).
class StatusSummaryRow : public QWidget {
    Q_OBJECT

public:
    explicit StatusSummaryRow(QWidget* parent = nullptr);

    void setCounts(int total, int up, int troubled);

    AppMetricCard* totalCard() const { return m_total; }
    AppMetricCard* upCard() const { return m_up; }
    AppMetricCard* troubledCard() const { return m_troubled; }
    // The figure shown on a card (the number it counts to).
    static int countOf(const AppMetricCard* card);

private:
    static AppMetricCard* makeCard(const QString& label, int value, const QColor& color,
                                   char32_t icon, int index);

    QHBoxLayout* m_row;
    AppMetricCard* m_total;
    AppMetricCard* m_up;
    AppMetricCard* m_troubled;
    int m_troubledCount = 0;
};
