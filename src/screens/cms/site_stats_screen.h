#pragma once

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <optional>

#include "models/cms/site_stats.h"
#include "services/cms/site_report_service.h"

class AppSegmentedControl;
class LinearProgressBar;
class QVBoxLayout;
class SiteChoiceField;
class SiteConfigController;
class SiteStatsChart;

// "Site İstatistikleri": a site's visitor statistics for 7, 30 or 90 days.
// Only the latest request's answer shows, so a site or period left while its
// answer was under way never overwrites the one chosen since; a failed load
// keeps the figures shown. Visitor-supplied labels stay plain text.
class SiteStatsScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTileWidth = 170;
    static inline const int kPeriods[] = {7, 30, 90};

    explicit SiteStatsScreen(QWidget* parent = nullptr);

    SiteChoiceField* siteField() const { return m_siteField; }
    AppSegmentedControl* periodControl() const { return m_periods; }
    LinearProgressBar* progressBar() const { return m_progress; }

    std::optional<QString> siteId() const { return m_siteId; }
    int days() const { return m_days; }
    const std::optional<SiteStats>& stats() const { return m_stats; }
    bool isLoading() const { return m_loads > 0; }

    // What the shown answer shows (nothing before the first answer).
    QWidget* content() const { return m_content; }
    // The tiles' titles and values.
    QList<QPair<QString, QString>> tiles() const;
    // The titles of the cards, top to bottom.
    QStringList cardTitles() const;
    // The rows of the card titled `title`: label and count or share.
    QList<QPair<QString, QString>> rows(const QString& title) const;
    SiteStatsChart* chart() const;

    void chooseSite(const QString& id);
    void choosePeriod(int days);

private:
    QCoro::Task<> open();
    QCoro::Task<> load();
    void showStats();
    QWidget* buildContent(const SiteStats& stats);

    SiteConfigController& m_sites;
    SiteReportService m_service;
    std::optional<QString> m_siteId;
    int m_days = 30;
    std::optional<SiteStats> m_stats;
    int m_loads = 0;
    uint64_t m_latest = 0;

    SiteChoiceField* m_siteField = nullptr;
    AppSegmentedControl* m_periods = nullptr;
    LinearProgressBar* m_progress = nullptr;
    QVBoxLayout* m_contentColumn = nullptr;
    QWidget* m_content = nullptr;
};
