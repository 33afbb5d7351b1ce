/*
 * Builds a plan's box: a heading line, a tag line and one row per feature, all fixed at
 * construction. Decoration, glyphs and labels receive functions that look up their colours, so
 * they need no help from the panel on a theme switch. The starter tag is the exception: it is made
 * with a plain colour, so changeEvent() swaps it for a new one in the kept heading layout.
 */
#include "widgets/core/plan_panel.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "widgets/app_tag_badge.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/core/themed_label.h"
#include "widgets/surface_box.h"
#include "widgets/theme_events.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

BoxDecoration planDecoration(bool starter) {
    if (starter) {
        const QColor accent = AppTokens::accentReadable();
        // The dark theme gets the stronger tint, 0.10 against 0.06, and the starter outline is 1.5
        // wide where the other plans have 1.
        return SurfaceBox::outlined(AppColors::withOpacity(accent, isDarkNow() ? 0.10 : 0.06),
                                    AppColors::withOpacity(accent, 0.6), 1.5, PlanPanel::kRadius);
    }
    return SurfaceBox::outlined(AppTokens::raisedBg(), AppTokens::border(), 1, PlanPanel::kRadius);
}

// Reads the accent once, at the call. The constructor and changeEvent() both use it, so a replaced
// tag matches the first in text and name.
AppTagBadge* planStarterBadge() {
    auto* badge =
        new AppTagBadge(QStringLiteral("Başlangıç planınız"), AppTokens::accentReadable());
    badge->setObjectName(QStringLiteral("planStarterBadge"));
    return badge;
}

AppTextStyle planMuted(AppTextStyle style) {
    return style.withColor(AppTokens::textSecondary());
}

QWidget* planFeatureRow(const PlanFeature& feature) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("planFeature"));
    auto* layout = new QHBoxLayout(row);
    // Rows bring their own gap, as the column's spacing is 0: 2 below one row and 2 above the next
    // make 4.
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);
    ThemedGlyph* mark = nullptr;
    ThemedLabel* text = nullptr;
    if (feature.included) {
        mark = new ThemedGlyph(AppIcons::kCheckCircle, 16, [] {
            return AppTokens::readable(QColor::fromRgba(AppColors::kSuccess),
                                       AppTokens::kGraphicContrast);
        });
        text = new ThemedLabel(feature.text, [] {
            return AppTextStyles::bodySm().withColor(AppTokens::textPrimary());
        });
    } else {
        mark = new ThemedGlyph(AppIcons::kRemoveCircleOutline, 16,
                               [] { return AppTokens::textSecondary(); });
        text = new ThemedLabel(feature.text, [] {
            AppTextStyle style = planMuted(AppTextStyles::bodySm());
            // A missing feature differs by symbol and strike-through as well as by colour, so it
            // can be told apart without seeing the colour.
            style.font.setStrikeOut(true);
            return style;
        });
    }
    text->setObjectName(feature.included ? QStringLiteral("planFeatureIncluded")
                                         : QStringLiteral("planFeatureMissing"));
    // Top alignment keeps the mark beside the first line if the text takes more than one.
    layout->addWidget(mark, 0, Qt::AlignTop);
    layout->addWidget(text, 1);
    return row;
}

}  // namespace

PlanPanel::PlanPanel(PlanInfo plan, QWidget* parent)
    : QWidget(parent)
    , m_plan(std::move(plan))
    , m_surface(new SurfaceBox([starter = m_plan.starter] { return planDecoration(starter); })) {
    setObjectName(QStringLiteral("planPanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_surface);

    auto* heading = new QHBoxLayout;
    m_heading = heading;
    heading->setSpacing(8);
    const bool starter = m_plan.starter;
    heading->addWidget(new ThemedGlyph(m_plan.symbol, 18, [starter] {
        return starter ? AppTokens::accentReadable() : AppTokens::textSecondary();
    }));
    auto* name = new ThemedLabel(m_plan.name, &AppTextStyles::cardTitle, 1);
    name->setObjectName(QStringLiteral("planName"));
    heading->addWidget(name);
    if (starter) {
        m_starterBadge = planStarterBadge();
        heading->addWidget(m_starterBadge);
    }
    // The stretch takes the spare width, keeping symbol, name and tag together at the left.
    heading->addStretch(1);

    auto* column = new QVBoxLayout(m_surface);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(0);
    // The heading had no parent until now; adding it here makes its widgets children of the
    // surface.
    column->addLayout(heading);
    column->addSpacing(2);
    column->addWidget(
        new ThemedLabel(m_plan.tagLine, [] { return planMuted(AppTextStyles::bodySm()); }));
    column->addSpacing(8);
    for (const PlanFeature& feature : m_plan.features) {
        column->addWidget(planFeatureRow(feature));
    }
}

// Does nothing for plans without a tag, or when the accent is unchanged. After a swap the new tag
// has the current accent, so a repeated palette event does not swap again.
void PlanPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The tag keeps the colour it was made with; the accent differs by theme.
    if (isPaletteChange(event) && m_starterBadge &&
        m_starterBadge->color() != AppTokens::accentReadable()) {
        AppTagBadge* badge = planStarterBadge();
        delete m_heading->replaceWidget(m_starterBadge, badge);  // the old tag's layout item
        // Later: the theme switch is still telling every widget.
        m_starterBadge->hide();
        m_starterBadge->deleteLater();
        m_starterBadge = badge;
    }
}
