/*
 * Builds one card from the insights an InsightController holds and replaces it whole instead of
 * updating it. The controller's notification, a change of the fold state and a palette change each
 * lead to rebuild(), which empties the column and fills it again from the controller's current
 * items. The panel keeps no copy of the insights; its own state is the fold flag, which therefore
 * outlives a reload.
 */
#include "widgets/reports/insights_panel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/app_colors.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "controllers/reports/insight_controller.h"
#include "models/report/business_insight.h"
#include "util/registry.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/alert_dialog.h"
#include "widgets/animations/digital_fade_in.h"
#include "widgets/app_alert_box.h"
#include "widgets/app_card.h"
#include "widgets/app_divider.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_view.h"
#include "widgets/theme_events.h"

namespace {

constexpr int kInsightsFadeInMs = 340;
constexpr char32_t kInsightsLightbulb = 0xE0F0;

}  // namespace

InsightsPanel::InsightsPanel(QWidget* parent)
    : InsightsPanel(Registry::global().find<InsightController>(), parent) {}

// Subscribing comes before load(), so a result that arrives at once is not missed. The rebuild()
// between them shows whatever the controller already holds.
InsightsPanel::InsightsPanel(InsightController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_column(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("insightsPanel"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_controller.insights.subscribe(this, [this] { rebuild(); });
    rebuild();
    m_controller.load();
}

// An unchanged value is ignored, which spares a rebuild and a replay of the fade-in.
void InsightsPanel::setExpanded(bool expanded) {
    if (m_expanded != expanded) {
        m_expanded = expanded;
        rebuild();
    }
}

QString InsightsPanel::insightText(const BusinessInsight& insight) {
    return insight.title + QStringLiteral(": ") + insight.message;
}

QColor InsightsPanel::severityColor(const BusinessInsight& insight, bool dark) {
    return insight.isWarning() ? AppTokens::readable(QColor::fromRgba(AppColors::kAmber), dark)
                               : AppTokens::accentReadable(dark);
}

void InsightsPanel::rebuild() {
    clearLayout(m_column);
    const std::vector<BusinessInsight>& insights = m_controller.insights.items();
    // The column is already cleared here, so a list that became empty also takes the old card
    // away.
    if (insights.empty()) {
        return;
    }
    const bool dark = isDarkNow();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new GlyphView(kInsightsLightbulb, 20, AppTokens::accentReadable(dark)));
    auto* title =
        new ElidedLabel(QStringLiteral("Sunucu İçgörüleri"), AppTextStyles::cardTitle(), 1);
    title->setObjectName(QStringLiteral("insightsTitle"));
    header->addWidget(title, 1);
    column->addLayout(header);
    column->addWidget(new AppDivider);

    // Folded, three insights show three and seven show four.
    const size_t shown =
        m_expanded ? insights.size() : std::min(insights.size(), size_t(kFoldedCount));
    for (size_t i = 0; i < shown; ++i) {
        auto* alert = new AppAlertBox(insightText(insights[i]), severityColor(insights[i], dark));
        alert->setObjectName(QStringLiteral("insightAlert"));
        column->addWidget(alert);
    }
    // The button appears just when folding would hide something: four insights get none, seven get
    // one reading "3 içgörü daha" while folded. The test also keeps the unsigned subtraction below
    // from wrapping.
    if (insights.size() > size_t(kFoldedCount)) {
        const QString label =
            m_expanded ? QStringLiteral("Daha az göster")
                       : QStringLiteral("%1 içgörü daha").arg(insights.size() - kFoldedCount);
        QPushButton* toggle = AlertDialog::textButton(label);
        toggle->setObjectName(QStringLiteral("insightsToggle"));
        connect(toggle, &QPushButton::clicked, this, [this] { setExpanded(!m_expanded); });
        column->addWidget(toggle, 0, Qt::AlignRight);
    }
    auto* card = new AppCard(content);
    DigitalFadeIn::attach(card, kInsightsFadeInMs);
    m_column->addWidget(card);
}

// The colours are fixed when the widgets are made, so a new palette needs a rebuild; the fold
// state is kept.
void InsightsPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (isPaletteChange(event)) {
        rebuild();
    }
}
