#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <optional>

#include "models/cms/link_check_report.h"
#include "services/cms/site_report_service.h"

class AppAlertBox;
class AppButton;
class ClockTimer;
class QVBoxLayout;
class SiteChoiceField;
class SiteConfigController;

// "Kırık Link Taraması": starts the server's scan of a site's links and
// follows it, asking for the report every 3 seconds (one-shot timers, one
// pending at most) while the report says it runs. Only the latest report
// request's answer shows; closing the screen ends the following.
class LinkCheckScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kPollInterval{3000};

    explicit LinkCheckScreen(QWidget* parent = nullptr);

    SiteChoiceField* siteField() const { return m_siteField; }
    AppButton* startButton() const { return m_start; }
    QWidget* summaryCard() const { return m_summaryCard; }
    QString summaryText() const;
    QList<AppAlertBox*> findingBoxes() const;
    ClockTimer* pollTimer() const { return m_poll; }

    std::optional<QString> siteId() const { return m_siteId; }
    const std::optional<LinkCheckReport>& report() const { return m_report; }
    bool isStarting() const { return m_starting; }
    bool isLoadingReport() const { return m_reportLoads > 0; }

    // For tests that do not drive a manual clock.
    void setPollInterval(std::chrono::milliseconds interval) { m_interval = interval; }

    void chooseSite(const QString& id);
    QCoro::Task<> start();

private:
    QCoro::Task<> open();
    QCoro::Task<> loadReport();
    void armPoll();
    void showReport();
    void refreshButton();

    SiteConfigController& m_sites;
    SiteReportService m_service;
    std::optional<QString> m_siteId;
    std::optional<LinkCheckReport> m_report;
    bool m_starting = false;
    int m_reportLoads = 0;
    uint64_t m_latestReport = 0;
    std::chrono::milliseconds m_interval = kPollInterval;
    ClockTimer* m_poll;

    SiteChoiceField* m_siteField = nullptr;
    AppButton* m_start = nullptr;
    QWidget* m_summaryCard = nullptr;
    QVBoxLayout* m_reportColumn = nullptr;
};
