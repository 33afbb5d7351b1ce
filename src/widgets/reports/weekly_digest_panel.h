// The dashboard's weekly comparison ("Haftalık Karşılaştırma") of the selected
// business: a loader while loading, the comparison card once a digest is
// held, else a failure row with "Tekrar Dene". Loads when made. Server texts
// (commentary, suggestions) are shown as plain text.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>

class QVBoxLayout;
class WeeklyDigestController;
struct CountComparison;
struct WeeklyDigestResponse;

class WeeklyDigestPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLoaderHeight = 100;

    explicit WeeklyDigestPanel(QWidget* parent = nullptr);
    explicit WeeklyDigestPanel(WeeklyDigestController& controller, QWidget* parent = nullptr);

    // "4 Mar - 10 Mar"; empty unless both days are known.
    static QString weekText(const WeeklyDigestResponse& digest);
    // The revenue's tag: one decimal, green from 0 up, red below (the fixed
    // colours; the tag makes them readable on the theme).
    static QString revenueTagText(double percentChange);
    static QColor revenueTagColor(double percentChange);
    // A count's tag: a whole number; a rise (0 included) is red, a fall green.
    static QString countTagText(int64_t percentChange);
    static QColor countTagColor(int64_t percentChange);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    QWidget* buildLoader() const;
    QWidget* buildFailure();
    QWidget* buildCard(const WeeklyDigestResponse& digest);
    QWidget* buildCountRow(const QString& label, const CountComparison& counts) const;

    WeeklyDigestController& m_controller;
    QVBoxLayout* m_column;
};
