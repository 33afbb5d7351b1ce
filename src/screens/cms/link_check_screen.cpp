#include "screens/cms/link_check_screen.h"

#include "config/app_colors.h"
#include "config/app_text_styles.h"
#include "controllers/cms/site_config_controller.h"
#include "util/clock_timer.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/admin/padded_card_options.h"
#include "widgets/app_alert_box.h"
#include "widgets/app_button.h"
#include "widgets/app_card.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/cms/site_choice_field.h"
#include "widgets/elided_label.h"
#include "widgets/snack_bars.h"
#include "widgets/suitable_width_column.h"
#include "widgets/transparent_scroll.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr char32_t kLinkCheckBrokenLink = 0xE16F;

}  // namespace

LinkCheckScreen::LinkCheckScreen(QWidget* parent)
    : QWidget(parent),
      m_sites(Registry::global().find<SiteConfigController>()),
      m_poll(new ClockTimer(this)) {
    setObjectName(QStringLiteral("linkCheckScreen"));
    m_poll->setSingleShot(true);
    connect(m_poll, &ClockTimer::timeout, this, [this] { loadReport(); });

    auto* column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 8, 16, 24);
    layout->setSpacing(12);

    m_siteField = new SiteChoiceField(m_sites.siteConfigs());
    m_siteField->setObjectName(QStringLiteral("linkCheckSite"));
    connect(m_siteField, &SiteChoiceField::chosen, this, &LinkCheckScreen::chooseSite);
    layout->addWidget(m_siteField);

    m_start = new AppButton(AppButton::Variant::Primary, QStringLiteral("Taramayı Başlat"),
                            kLinkCheckBrokenLink, [this] { start(); });
    m_start->setObjectName(QStringLiteral("linkCheckStart"));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_start);
    buttonRow->addStretch(1);
    layout->addLayout(buttonRow);

    m_reportColumn = new QVBoxLayout;
    m_reportColumn->setSpacing(8);
    layout->addLayout(m_reportColumn);
    layout->addStretch(1);

    auto* scaffold = new AppScreenScaffold(QStringLiteral("Kırık Link Taraması"),
                                           makeTransparentScroll(suitableWidthColumn(column)));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);
    refreshButton();
    open();
}

QCoro::Task<> LinkCheckScreen::open() {
    MountGuard guard(this);
    co_await m_sites.grid(this);
    if (!guard) {
        co_return;
    }
    if (const std::optional<QString> only = m_siteField->onlySiteId()) {
        chooseSite(*only);
    }
}

void LinkCheckScreen::chooseSite(const QString& id) {
    m_siteId = id;
    m_siteField->select(id);
    m_report.reset();
    showReport();
    loadReport();
}

QCoro::Task<> LinkCheckScreen::start() {
    if (!m_siteId || m_starting) {
        co_return;
    }
    MountGuard guard(this);
    m_starting = true;
    refreshButton();
    const QString site = *m_siteId;
    std::optional<SiteReportService::ScanStart> started;
    std::exception_ptr failure;
    try {
        started = co_await m_service.startLinkCheck(site);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard) {
        co_return;
    }
    if (started) {
        showSnackBar(this, *started == SiteReportService::ScanStart::Started
                               ? QStringLiteral("Tarama başlatıldı")
                               : QStringLiteral("Tarama zaten sürüyor"));
        co_await loadReport();
        if (!guard) {
            co_return;
        }
        // Asked again after every start, whatever the first answer said.
        armPoll();
    } else {
        showApiError(this, failure, QStringLiteral("Tarama başlatılamadı."));
    }
    m_starting = false;
    refreshButton();
}

QCoro::Task<> LinkCheckScreen::loadReport() {
    if (!m_siteId) {
        co_return;
    }
    MountGuard guard(this);
    const uint64_t ticket = ++m_latestReport;
    ++m_reportLoads;
    const QString site = *m_siteId;
    std::optional<LinkCheckReport> answer;
    std::exception_ptr failure;
    try {
        answer = co_await m_service.linkReport(site);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard) {
        co_return;
    }
    --m_reportLoads;
    // Only the latest request speaks: a report of a site left meanwhile is dropped.
    if (ticket != m_latestReport) {
        co_return;
    }
    if (answer) {
        m_report = std::move(answer);
        m_poll->stop();
        if (m_report->running) {
            armPoll();
        }
        showReport();
    } else {
        showApiError(this, failure, QStringLiteral("Sonuç alınamadı."));
    }
    refreshButton();
}

void LinkCheckScreen::armPoll() {
    m_poll->stop();
    m_poll->start(m_interval);
}

void LinkCheckScreen::showReport() {
    clearLayout(m_reportColumn);
    m_summaryCard = nullptr;
    refreshButton();
    if (!m_report) {
        return;
    }
    auto* summary = new ElidedLabel(m_report->summary(), AppTextStyles::bodyMd(), 0);
    summary->setObjectName(QStringLiteral("linkCheckSummary"));
    m_summaryCard = new AppCard(summary, paddedCardOptions(QMargins(14, 12, 14, 12), QMargins(0, 0, 0, 0)));
    m_summaryCard->setObjectName(QStringLiteral("linkCheckSummaryCard"));
    m_reportColumn->addWidget(m_summaryCard);
    for (const LinkCheckFinding& finding : m_report->findings) {
        const QColor color = QColor::fromRgba(finding.isWarning ? AppColors::kAmber : AppColors::kDanger);
        auto* box = new AppAlertBox(finding.text(), color);
        box->setObjectName(QStringLiteral("linkCheckFinding"));
        m_reportColumn->addWidget(box);
    }
}

void LinkCheckScreen::refreshButton() {
    const bool running = m_report && m_report->running;
    m_start->setText(running ? QStringLiteral("Taranıyor…") : QStringLiteral("Taramayı Başlat"));
    m_start->setEnabled(m_siteId.has_value() && !m_starting && !running);
}

QString LinkCheckScreen::summaryText() const {
    auto* label = m_summaryCard ? m_summaryCard->findChild<ElidedLabel*>(QStringLiteral("linkCheckSummary"))
                                : nullptr;
    return label ? label->text() : QString();
}

QList<AppAlertBox*> LinkCheckScreen::findingBoxes() const {
    QList<AppAlertBox*> boxes;
    for (int i = 0; i < m_reportColumn->count(); ++i) {
        if (auto* box = qobject_cast<AppAlertBox*>(m_reportColumn->itemAt(i)->widget())) {
            boxes.append(box);
        }
    }
    return boxes;
}
