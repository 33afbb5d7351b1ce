#include "widgets/admin/maintenance_log_tile.h"

#include "config/app_colors.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/admin/maintenance_task_card.h"
#include "widgets/admin/padded_card_options.h"
#include "widgets/app_card.h"
#include "widgets/app_info_row.h"
#include "widgets/app_tag_badge.h"
#include "widgets/elided_label.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

QWidget* logOutputBlock(const QString& title, const QString& text, bool error) {
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new ElidedLabel(title, AppTextStyles::labelKey(), 1));
    auto* output = new QLabel(text);
    output->setObjectName(error ? QStringLiteral("logStderr") : QStringLiteral("logStdout"));
    output->setTextFormat(Qt::PlainText);
    output->setWordWrap(true);
    output->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(11);
    output->setFont(mono);
    const QColor border = error ? QColor::fromRgba(AppColors::kDanger) : AppTokens::border();
    output->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; "
                                         "border-radius: 6px; padding: 8px; color: %3; }")
                              .arg(AppTokens::formFieldBg().name(QColor::HexArgb),
                                   border.name(QColor::HexArgb),
                                   AppTokens::textPrimary().name(QColor::HexArgb)));
    column->addWidget(output);
    return block;
}

bool logPresent(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

}  // namespace

QColor MaintenanceLogTile::statusColor(const std::optional<QString>& status) {
    if (status == u"SUCCESS") {
        return QColor::fromRgba(0xFF69FF47);
    }
    if (status == u"FAILED") {
        return QColor::fromRgba(AppColors::kDanger);
    }
    return QColor::fromRgba(AppColors::kAmber);
}

QString MaintenanceLogTile::triggerLine(const MaintenanceLog& log) {
    QString line = log.triggeredBy.value_or(QStringLiteral("?")) + u" tarafından tetiklendi";
    if (log.durationMs) {
        line += u" · " + QString::number(double(*log.durationMs) / 1000.0, 'f', 1) + u"sn";
    }
    return line;
}

MaintenanceLogTile::MaintenanceLogTile(const MaintenanceLog& log, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("maintenanceLogTile"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_head = buildHead(log);
    column->addWidget(m_head);
    m_details = buildDetails(log);
    m_details->hide();
    column->addWidget(m_details);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new AppCard(content, paddedCardOptions(QMargins(14, 10, 14, 10), QMargins())));
    setCursor(Qt::PointingHandCursor);
}

QWidget* MaintenanceLogTile::buildHead(const MaintenanceLog& log) {
    auto* head = new QWidget;
    auto* column = new QVBoxLayout(head);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_status = new AppTagBadge(logPresent(log.status) ? *log.status : QStringLiteral("?"),
                               statusColor(log.status));
    row->addWidget(m_status);
    m_start = new ElidedLabel(MaintenanceTaskCard::shownTime(log.startTime),
                              AppTextStyles::bodyMd().withWeight(600), 1);
    row->addWidget(m_start, 1);
    column->addLayout(row);
    m_trigger = new ElidedLabel(triggerLine(log), AppTextStyles::caption(), 1);
    column->addWidget(m_trigger);
    return head;
}

QWidget* MaintenanceLogTile::buildDetails(const MaintenanceLog& log) {
    auto* details = new QWidget;
    details->setObjectName(QStringLiteral("logDetails"));
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (logPresent(log.errorMessage)) {
        column->addWidget(new AppInfoRow(QStringLiteral("Hata"), log.errorMessage,
                                         QColor::fromRgba(AppColors::kDanger)));
        m_hasDetails = true;
    }
    if (log.exitCode) {
        column->addWidget(
            new AppInfoRow(QStringLiteral("Çıkış Kodu"), QString::number(*log.exitCode)));
        m_hasDetails = true;
    }
    if (logPresent(log.stdoutText)) {
        column->addWidget(logOutputBlock(QStringLiteral("stdout"), *log.stdoutText, false));
        m_hasDetails = true;
    }
    if (logPresent(log.stderrText)) {
        column->addWidget(logOutputBlock(QStringLiteral("stderr"), *log.stderrText, true));
        m_hasDetails = true;
    }
    return details;
}

void MaintenanceLogTile::setExpanded(bool expanded) {
    m_expanded = expanded;
    m_details->setVisible(expanded && m_hasDetails);
}

void MaintenanceLogTile::mousePressEvent(QMouseEvent* event) {
    // The output blocks take their own presses (for selecting text).
    if (event->button() == Qt::LeftButton) {
        setExpanded(!m_expanded);
    }
    QWidget::mousePressEvent(event);
}

QString MaintenanceLogTile::startText() const {
    return m_start->text();
}

QString MaintenanceLogTile::triggerText() const {
    return m_trigger->text();
}
