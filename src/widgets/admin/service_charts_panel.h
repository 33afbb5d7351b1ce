#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <vector>

#include "models/admin/microservice_status.h"

class QBarCategoryAxis;
class QBarSet;
class QChart;
class QGraphicsSimpleTextItem;
class QGridLayout;
class QPieSeries;
class QStackedBarSeries;
class QStackedWidget;
class QValueAxis;

// The status board's two charts, each in a titled card 220 pixels high: the
// health of the services as a pie (up, down, unknown; only counts above
// zero) with its legend beside it, and one bar per service for its response
// time, cyan when up and red otherwise, labelled with the service's key.
// Wider than 900 they stand side by side (2 : 3), otherwise one above the
// other. "Veri yok" stands in for a chart with nothing to draw.
class ServiceChartsPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kChartHeight = 220;
    static constexpr int kSideBySideWidth = 900;
    // The response-time axis shows at most this many steps, each 1, 2 or 5
    // times a power of ten.
    static constexpr int kMostTicks = 5;

    struct PieSection {
        ServiceHealth health;
        int count;
        QColor color;
    };
    struct ResponseBar {
        QString key;
        qreal milliseconds;
        QColor color;
    };

    explicit ServiceChartsPanel(QWidget* parent = nullptr);

    // The statuses in table order. Those already shown keep their bars and
    // slices: only what is new or changed is set.
    void setStatuses(const std::vector<MicroserviceStatus>& statuses);

    QList<PieSection> pieSections() const;
    QList<ResponseBar> responseBars() const;
    qreal responseAxisMax() const;
    bool isSideBySide() const { return m_sideBySide; }
    bool showsPie() const;
    bool showsResponseTimes() const;

    static QColor healthColor(ServiceHealth health);
    // The step between the response-time axis's labels for a maximum of `top`.
    static qreal roundTickInterval(qreal top);
    qreal responseTickInterval() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildPieCard();
    QWidget* buildResponseCard();
    void arrange(bool sideBySide);
    // Axes, grid, pie labels and outlines in the theme shown.
    void applyThemeColors();
    static QChart* makeChart();
    void setPie(const std::vector<MicroserviceStatus>& statuses);
    void setBars(const std::vector<MicroserviceStatus>& statuses);
    // Empty bar sets in place of the shown ones.
    void resetBars();
    QGraphicsSimpleTextItem* makeKeyLabel(const QString& key);
    // The room under the plot for the deepest turned key.
    void fitKeyRoom();
    // Each key turned under its bar, ending at the bar's middle.
    void placeKeyLabels();

    QGridLayout* m_grid;
    QWidget* m_pieCard = nullptr;
    QWidget* m_responseCard = nullptr;
    QStackedWidget* m_pieStack = nullptr;
    QStackedWidget* m_responseStack = nullptr;
    QPieSeries* m_pie = nullptr;
    QStackedBarSeries* m_bars = nullptr;
    QBarSet* m_upSet = nullptr;
    QBarSet* m_otherSet = nullptr;
    QBarCategoryAxis* m_keys = nullptr;
    QValueAxis* m_times = nullptr;
    QChart* m_responseChart = nullptr;
    QList<QGraphicsSimpleTextItem*> m_keyLabels;
    QList<ResponseBar> m_shownBars;
    QList<ServiceHealth> m_pieHealths;
    bool m_sideBySide = false;
};
