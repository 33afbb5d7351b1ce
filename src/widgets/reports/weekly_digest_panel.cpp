/*
 * Draws the weekly digest from three observable values of its controller: the digest, the loading
 * flag and the error flag. A change of one of them leads to rebuild(), which empties the single
 * column and puts one new widget in it, so nothing inside the panel is updated in place. The build
 * functions return widgets without a parent, and the column adopts them. The retry and refresh
 * buttons only call the controller's load(); the result comes back through the subscriptions.
 * Colours are resolved while building, so a palette change has to run the same path again.
 */
#include "widgets/reports/weekly_digest_panel.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "controllers/reports/weekly_digest_controller.h"
#include "models/report/weekly_digest.h"
#include "util/date_format.h"
#include "util/layout_sizes.h"
#include "util/registry.h"
#include "util/turkish_format.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/animated_desktop_icon.h"
#include "widgets/animations/digital_fade_in.h"
#include "widgets/app_card.h"
#include "widgets/app_divider.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_tag_badge.h"
#include "widgets/centred_view.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_view.h"
#include "widgets/theme_events.h"

namespace {

constexpr int kWeeklyFadeInMs = 340;
constexpr char32_t kWeeklyTrendingUp = 0xE8E5;
constexpr char32_t kWeeklyBarChart = 0xE26B;
constexpr char32_t kWeeklySparkle = 0xE65F;
constexpr char32_t kWeeklyLightbulb = 0xE0F0;

// `name` goes through fromLatin1, so object names have to stay ASCII; visible Turkish text comes
// in as a QString instead.
ElidedLabel* weeklyLabel(const QString& text, const AppTextStyle& style, const char* name,
                         int lines = 1) {
    auto* label = new ElidedLabel(text, style, lines);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The layout has no parent yet. The caller must hand it to a widget or to another layout, which
// then owns it.
QHBoxLayout* weeklyRow(int spacing = 8) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

// "Ciro", the week's turnover and its change.
QHBoxLayout* weeklyRevenueRow(const WeeklyDigestResponse& digest, bool dark) {
    // The label has the only stretch, so the amount and the tag are pushed to the right end of the
    // row.
    auto* revenue = weeklyRow();
    revenue->addWidget(new GlyphView(
        kWeeklyTrendingUp, 20, AppTokens::readable(QColor::fromRgba(AppColors::kSuccess), dark)));
    revenue->addWidget(
        weeklyLabel(QStringLiteral("Ciro"), AppTextStyles::bodyMd(), "weeklyRevenueLabel"), 1);
    revenue->addWidget(weeklyLabel(TurkishFormat::moneyOrDash(digest.revenue.amount, 0),
                                   AppTextStyles::bodyMd().withWeight(700), "weeklyRevenueAmount"));
    // Tests whether a change is held, not its value: a change of 0 still gets a tag, and only an
    // absent one leaves the row without it.
    if (const std::optional<double> change = digest.revenue.percentChange) {
        auto* tag = new AppTagBadge(WeeklyDigestPanel::revenueTagText(*change),
                                    WeeklyDigestPanel::revenueTagColor(*change));
        tag->setObjectName(QStringLiteral("weeklyRevenueTag"));
        revenue->addWidget(tag);
    }
    return revenue;
}

}  // namespace

// The controller is looked up, not created or owned. The panel keeps a reference to it, so it has
// to outlive the panel.
WeeklyDigestPanel::WeeklyDigestPanel(QWidget* parent)
    : WeeklyDigestPanel(Registry::global().find<WeeklyDigestController>(), parent) {}

WeeklyDigestPanel::WeeklyDigestPanel(WeeklyDigestController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_column(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("weeklyDigestPanel"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Subscribed before load() so that changes made during that call are already noticed. When a
    // load changes several values, each notification rebuilds on its own; rebuild() reads all
    // three afresh, so the last one settles the picture.
    m_controller.digest.subscribe(this, [this] { rebuild(); });
    m_controller.isLoading.subscribe(this, [this] { rebuild(); });
    m_controller.hasError.subscribe(this, [this] { rebuild(); });
    // Draws what the controller holds before the load starts, so the column does not depend on a
    // first notification to get its content.
    rebuild();
    m_controller.load();
}

QString WeeklyDigestPanel::weekText(const WeeklyDigestResponse& digest) {
    if (!digest.weekStart || !digest.weekEnd) {
        return {};
    }
    // A function-local static: the pattern is handed over once, on the first call that has both
    // days, and reused after that.
    static const DateFormat dayAndMonth(QStringLiteral("d MMM"));
    return dayAndMonth.format(*digest.weekStart) + QStringLiteral(" - ") +
           dayAndMonth.format(*digest.weekEnd);
}

QString WeeklyDigestPanel::revenueTagText(double percentChange) {
    return TurkishFormat::signedPercent(percentChange, 1);
}

QColor WeeklyDigestPanel::revenueTagColor(double percentChange) {
    return QColor::fromRgba(percentChange >= 0 ? AppColors::kSuccess : AppColors::kDanger);
}

QString WeeklyDigestPanel::countTagText(int64_t percentChange) {
    // The cast is exact up to 2^53 in magnitude, so a whole percentage reaches the formatter
    // unchanged.
    return TurkishFormat::signedPercent(double(percentChange), 0);
}

QColor WeeklyDigestPanel::countTagColor(int64_t percentChange) {
    // More problems, requests or faults than the week before is bad news.
    return QColor::fromRgba(percentChange >= 0 ? AppColors::kDanger : AppColors::kSuccess);
}

// The order of the tests decides what wins. Loading comes first, so a refresh replaces a card that
// is already shown with the loader. An error comes next and hides a digest that is still held.
// With no loading, no error and no digest, the failure row is shown too, so the column always ends
// up with one widget.
void WeeklyDigestPanel::rebuild() {
    clearLayout(m_column);
    QWidget* content = nullptr;
    if (m_controller.isLoading.get()) {
        content = buildLoader();
    } else if (!m_controller.hasError.get() && m_controller.digest.get()) {
        content = buildCard(*m_controller.digest.get());
        // Only the card fades in. Each rebuild makes a new card, so the fade is attached again
        // after a theme change as well as after a load.
        DigitalFadeIn::attach(content, kWeeklyFadeInMs);
    } else {
        content = buildFailure();
    }
    m_column->addWidget(content);
}

QWidget* WeeklyDigestPanel::buildLoader() const {
    const QWidget* top = window();
    // window() returns the panel itself when it has no parent; its own size says nothing about the
    // room around it, so that case is left empty and falls through to the screen below.
    QSizeF room = top && top != this ? QSizeF(top->size()) : QSizeF();
    if (room.isEmpty()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a screen a square of kLoaderHeight stands in, so the size passed on is not
        // empty.
        room = screen ? QSizeF(screen->availableSize()) : QSizeF(kLoaderHeight, kLoaderHeight);
    }
    // The fraction is cut off before clamping: 140.6 becomes 140 and then 100, while 0.4 becomes 0
    // and then 1. The icon therefore has at least one pixel and fits the fixed height of the box.
    const int side = std::clamp(int(getResponsiveLoaderSize(room)), 1, kLoaderHeight);
    auto* box = new CentredView(new AnimatedDesktopIcon(side));
    box->setObjectName(QStringLiteral("weeklyLoader"));
    box->setFixedHeight(kLoaderHeight);
    return new AppCard(box);
}

QWidget* WeeklyDigestPanel::buildFailure() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("weeklyFailure"));
    auto* row = weeklyRow(12);
    content->setLayout(row);
    row->addWidget(new GlyphView(kWeeklyBarChart, 22, AppTokens::textSecondary()), 0,
                   Qt::AlignVCenter);
    row->addWidget(weeklyLabel(QStringLiteral("Haftalık karşılaştırma hazırlanamadı."),
                               AppTextStyles::bodyMd(), "weeklyFailureText", 2),
                   1, Qt::AlignVCenter);
    // The handler holds the controller and not the panel. load() may bring on a rebuild that takes
    // this very button out of the column, and nothing captured is used after the call.
    WeeklyDigestController* controller = &m_controller;
    auto* retry = new AppSecondaryButton(QStringLiteral("Tekrar Dene"), std::nullopt,
                                         [controller] { controller->load(); });
    retry->setObjectName(QStringLiteral("weeklyRetry"));
    row->addWidget(retry);
    return new AppCard(content);
}

QWidget* WeeklyDigestPanel::buildCard(const WeeklyDigestResponse& digest) {
    // Read once for the whole card; the glyph colours and the commentary box derived from it stay
    // as they are until the next rebuild.
    const bool dark = isDarkNow();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = weeklyRow();
    header->addWidget(weeklyLabel(QStringLiteral("Haftalık Karşılaştırma"),
                                  AppTextStyles::cardTitle(), "weeklyTitle"),
                      1, Qt::AlignVCenter);
    const QString week = weekText(digest);
    if (!week.isEmpty()) {
        header->addWidget(weeklyLabel(week, AppTextStyles::bodySm(), "weeklyDates"), 0,
                          Qt::AlignVCenter);
    }
    // As with the retry button, only the controller is captured, because the click may lead to
    // this card being replaced.
    WeeklyDigestController* controller = &m_controller;
    auto* refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textSecondary(); },
        [controller] { controller->load(); }, QStringLiteral("Yenile"));
    refresh->setObjectName(QStringLiteral("weeklyRefresh"));
    header->addWidget(refresh, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addWidget(new AppDivider);

    // Turnover, and the commentary that is written from it, only with a
    // finance right, as on the daily card.
    const bool finance = m_controller.canViewFinance();
    if (finance) {
        column->addLayout(weeklyRevenueRow(digest, dark));
        column->addSpacing(8);
    }

    // The table points into `digest` and lives only for the loop. The labels are UTF-8 literals
    // with Turkish letters, hence fromUtf8 below; fromLatin1 would garble them.
    const std::pair<const char*, const CountComparison*> counts[] = {
        {"Personel Devam Sorunları", &digest.attendanceIssues},
        {"Malzeme İstekleri", &digest.inventoryRequests},
        {"Demirbaş Arızaları", &digest.assetFaults},
    };
    for (const auto& [label, comparison] : counts) {
        column->addWidget(buildCountRow(QString::fromUtf8(label), *comparison));
    }

    // A missing right, an absent text and a text of blanks all end the same way, with no box.
    // Trimming serves the test only; the text is shown as it came.
    const QString commentary = finance ? digest.aiCommentary.value_or(QString()) : QString();
    if (!commentary.trimmed().isEmpty()) {
        column->addSpacing(12);
        auto* box = new QFrame;
        box->setObjectName(QStringLiteral("weeklyCommentaryBox"));
        const QColor accent = AppTokens::accentReadable(dark);
        QColor fill = accent;
        // The fill is the accent at 8 % opacity. HexArgb keeps that alpha in the style sheet (0.08
        // of 255 is about 20, written as 14 in front of the colour), while the plain name() used
        // for the left edge has none and stays opaque. The selector names the box, so the frame is
        // not passed on to widgets inside it.
        fill.setAlphaF(0.08);
        box->setStyleSheet(QStringLiteral("QFrame#weeklyCommentaryBox { background: %1; "
                                          "border: none; border-left: 3px solid %2; "
                                          "border-radius: 4px; }")
                               .arg(fill.name(QColor::HexArgb), accent.name()));
        auto* row = weeklyRow(10);
        row->setContentsMargins(12, 10, 12, 10);
        box->setLayout(row);
        row->addWidget(new GlyphView(kWeeklySparkle, 18, accent), 0, Qt::AlignTop);
        row->addWidget(weeklyLabel(commentary, AppTextStyles::bodyMd(), "weeklyCommentary", 0), 1);
        column->addWidget(box);
    }

    if (!digest.improvementSuggestions.isEmpty()) {
        column->addSpacing(12);
        auto* heading = weeklyRow();
        heading->addWidget(new GlyphView(
            kWeeklyLightbulb, 18, AppTokens::readable(QColor::fromRgba(AppColors::kAmber), dark)));
        heading->addWidget(
            weeklyLabel(QStringLiteral("İyileştirme Önerileri"),
                        AppTextStyles::bodyMd().withWeight(700), "weeklySuggestionsTitle"),
            1);
        column->addLayout(heading);
        column->addSpacing(4);
        for (const QString& suggestion : digest.improvementSuggestions) {
            column->addWidget(weeklyLabel(QStringLiteral("• ") + suggestion,
                                          AppTextStyles::bodyMd(), "weeklySuggestion", 0));
        }
    }
    return new AppCard(content);
}

// With a count of 5, a previous count of 4 and a change of 25, the row shows 5 and a red tag.
// Without a change it shows the previous count in brackets instead, "(geçen hafta 4)". A held
// change of 0 counts as present and gets the tag.
QWidget* WeeklyDigestPanel::buildCountRow(const QString& label,
                                          const CountComparison& counts) const {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("weeklyCountRow"));
    auto* row = weeklyRow();
    row->setContentsMargins(0, 3, 0, 3);
    line->setLayout(row);
    row->addWidget(weeklyLabel(label, AppTextStyles::bodyMd(), "weeklyCountLabel"), 1);
    row->addWidget(weeklyLabel(QString::number(counts.count),
                               AppTextStyles::bodyMd().withWeight(600), "weeklyCountValue"));
    if (counts.percentChange) {
        auto* tag = new AppTagBadge(countTagText(*counts.percentChange),
                                    countTagColor(*counts.percentChange));
        tag->setObjectName(QStringLiteral("weeklyCountTag"));
        row->addWidget(tag);
    } else {
        row->addWidget(weeklyLabel(QStringLiteral("(geçen hafta %1)").arg(counts.previousCount),
                                   AppTextStyles::labelKey(), "weeklyCountPrevious"));
    }
    return line;
}

void WeeklyDigestPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Redraws from what the controller already holds and starts no request; during a load it just
    // makes a new loader.
    if (isPaletteChange(event)) {
        rebuild();  // the icons and the commentary's edge follow the theme
    }
}
