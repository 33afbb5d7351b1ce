#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

#include "models/cms/site_stats.h"

class QCategoryAxis;
class QChart;
class QLineSeries;
class QValueAxis;

// The daily visits of a site: page views (accent) and visitors (teal) as two
// straight lines over the days, the left axis in whole numbers from 0, about
// six "d.M" day labels along the bottom. Hovering a point shows, per line,
// the day as sent and the line's value; the day is third-party text and is
// escaped for the rich-text tooltip.
class SiteStatsChart : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 220;

    explicit SiteStatsChart(QWidget* parent = nullptr);

    void setDays(const std::vector<SiteStatsDay>& days);

    // The days that carry a bottom label, and their labels.
    QList<int> labelledIndices() const;
    QStringList bottomLabels() const;
    QList<QPointF> pageviewPoints() const;
    QList<QPointF> visitorPoints() const;
    // The tooltip of the day at `index` (rich text, the day escaped); empty
    // outside the days.
    QString tooltipAt(int index) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyThemeColors();

    std::vector<SiteStatsDay> m_days;
    QChart* m_chart;
    QLineSeries* m_pageviews;
    QLineSeries* m_visitors;
    QCategoryAxis* m_bottom;
    QValueAxis* m_left;
    QList<int> m_labelled;
    QStringList m_labels;
};
