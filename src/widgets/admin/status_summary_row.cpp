/*
 * Lays out three metric cards in a row, starts them at zero and passes new counts on to them. The
 * colour of the third card depends on the last count of troubled services, which is kept in
 * m_troubledCount so the colour can be worked out again later.
 */
#include "widgets/admin/status_summary_row.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "widgets/admin/service_figures.h"
#include "widgets/animations/animated_count_text.h"
#include "widgets/app_metric_card.h"

#include <QHBoxLayout>

namespace {

// The grey is read from the tokens at each call, so a stored result would not follow a theme
// change.
QColor summaryTroubleColor(int troubled) {
    return troubled >= 1 ? QColor::fromRgba(AppColors::kDanger) : AppTokens::textSecondary();
}

}  // namespace

StatusSummaryRow::StatusSummaryRow(QWidget* parent) : QWidget(parent) {
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(8, 0, 8, 0);
    m_row->setSpacing(12);
    m_total = makeCard(QStringLiteral("Toplam Servis"), 0, QColor::fromRgba(AppColors::kAccentCyan),
                       AppIcons::kDns, 0);
    m_up = makeCard(QStringLiteral("Çalışıyor"), 0, QColor::fromRgba(ServiceFigures::kGreen),
                    AppIcons::kCheckCircle, 1);
    m_troubled =
        makeCard(QStringLiteral("Sorunlu"), 0, summaryTroubleColor(0), AppIcons::kCancel, 2);
    // Grey at none follows the theme.
    m_troubled->setColorSource([this] { return summaryTroubleColor(m_troubledCount); });
    m_total->setObjectName(QStringLiteral("summaryTotal"));
    m_up->setObjectName(QStringLiteral("summaryUp"));
    m_troubled->setObjectName(QStringLiteral("summaryTroubled"));
    m_row->addWidget(m_total);
    m_row->addWidget(m_up);
    m_row->addWidget(m_troubled);
}

// The text value is left empty because the number goes in through the options.
AppMetricCard* StatusSummaryRow::makeCard(const QString& label, int value, const QColor& color,
                                          char32_t icon, int index) {
    AppMetricCardOptions options;
    options.numericValue = value;
    options.index = index;
    return new AppMetricCard(label, QString(), color, icon, options);
}

// Gives 0 also when the card's value label is not an animated count, so 0 alone does not prove
// that a zero is shown. The card itself must not be null.
int StatusSummaryRow::countOf(const AppMetricCard* card) {
    const auto* count = qobject_cast<const AnimatedCountText*>(card->valueLabel());
    return count ? static_cast<int>(count->value()) : 0;
}

// The counts are shown as passed, with no check that up and troubled add up to the total.
void StatusSummaryRow::setCounts(int total, int up, int troubled) {
    m_total->setNumericValue(total);
    m_up->setNumericValue(up);
    // Stored before the card is touched, since the colour source set in the constructor reads this
    // member.
    m_troubledCount = troubled;
    m_troubled->setColor(summaryTroubleColor(troubled));
    m_troubled->setNumericValue(troubled);
}
