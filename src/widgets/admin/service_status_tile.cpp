/*
 * Builds the whole tile once, in the constructor, from a copy of the status: header, figure tags,
 * usage bars and dependency tags go into one column inside a card. Figures the service did not
 * report leave their widget out instead of showing a blank. Nothing here updates the widgets
 * afterwards, so a changed status needs a new tile. The lists of tags and bars are searched out of
 * the widget tree on request.
 */
#include "widgets/admin/service_status_tile.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/admin/flow_row.h"
#include "widgets/admin/padded_card_options.h"
#include "widgets/admin/service_figures.h"
#include "widgets/admin/usage_bar.h"
#include "widgets/app_card.h"
#include "widgets/app_status_badge.h"
#include "widgets/app_tag_badge.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/core/themed_label.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// The status is copied into m_status before the body runs, which the build methods rely on because
// they read the member and not the parameter.
ServiceStatusTile::ServiceStatusTile(const MicroserviceStatus& status, QWidget* parent)
    : QWidget(parent), m_status(status) {
    // The service's key makes the name distinct per service, so a tile can be looked up by it.
    setObjectName(u"serviceTile_" + status.key);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(buildHeader());
    column->addWidget(buildFigureTags());
    const std::pair<const char*, std::optional<UsageFigure>> figures[] = {
        {"CPU", ServiceFigures::cpu(status)},
        {"RAM", ServiceFigures::ram(status)},
        {"Disk", ServiceFigures::disk(status)},
    };
    // The array fixes the order of the bars, and an absent figure takes no space: without RAM,
    // Disk follows CPU directly.
    for (const auto& [label, figure] : figures) {
        if (figure) {
            column->addWidget(
                new UsageBar(QString::fromLatin1(label), figure->value, figure->text));
        }
    }
    // An empty row would still add the column's spacing of 8 below the bars.
    if (!status.details.empty()) {
        column->addWidget(buildDependencyTags());
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppCard(content, paddedCardOptions(QMargins(16, 14, 16, 14))));
}

// Also sets m_badge, which stays null until this has run.
QWidget* ServiceStatusTile::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const bool up = m_status.isUp();
    const QColor state = QColor::fromRgba(up ? ServiceFigures::kGreen : AppColors::kDanger);
    // The colour is worked out by a function, not fixed here, so that it can be adapted to the
    // theme; it captures state by value because it outlives this call.
    row->addWidget(new ThemedGlyph(
                       up ? AppIcons::kCheckCircle : AppIcons::kCancel, 24,
                       [state] { return AppTokens::readable(state, AppTokens::kGraphicContrast); }),
                   0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* label = new ElidedLabel(m_status.label, AppTextStyles::bodyMd().withWeight(600), 1);
    label->setObjectName(QStringLiteral("serviceLabel"));
    names->addWidget(label);
    if (m_status.error) {
        auto* error = new ThemedLabel(
            *m_status.error,
            [] {
                return AppTextStyles::caption().withColor(
                    AppTokens::readable(QColor::fromRgba(AppColors::kDanger)));
            },
            2);
        error->setObjectName(QStringLiteral("serviceError"));
        names->addWidget(error);
    }
    // The stretch of 1 gives the names the spare width and keeps the badge at the right edge.
    row->addLayout(names, 1);
    m_badge = new AppStatusBadge(up ? QStringLiteral("Online") : QStringLiteral("Offline"), up);
    row->addWidget(m_badge, 0, Qt::AlignTop);
    return header;
}

QWidget* ServiceStatusTile::buildFigureTags() {
    auto* tags = new FlowRow;
    // Tests whether a value is present, not whether it is above zero: an uptime of 0 seconds still
    // shows "Uptime 0dk".
    if (m_status.uptimeSeconds) {
        tags->addWidget(
            new AppTagBadge(u"Uptime " + ServiceFigures::uptimeText(*m_status.uptimeSeconds),
                            QColor::fromRgba(kCyan)));
    }
    if (m_status.liveThreads) {
        tags->addWidget(new AppTagBadge(QString::number(*m_status.liveThreads) + u" thread",
                                        QColor::fromRgba(kPurple)));
    }
    // The response time is not optional, so this row has at least one tag even for a service that
    // reported nothing else.
    tags->addWidget(new AppTagBadge(QString::number(m_status.responseTimeMs) + u" ms",
                                    QColor::fromRgba(kTeal)));
    return tags;
}

QWidget* ServiceStatusTile::buildDependencyTags() {
    auto* tags = new FlowRow;
    tags->setObjectName(QStringLiteral("dependencyTags"));
    for (const auto& [name, state] : m_status.details) {
        // The match is exact and case-sensitive; a state other than "UP" gets the danger colour.
        const bool up = state == u"UP";
        tags->addWidget(new AppTagBadge(
            name, QColor::fromRgba(up ? ServiceFigures::kGreen : AppColors::kDanger)));
    }
    return tags;
}

// Searches all levels below the tile, so figure tags and dependency tags come back in one list.
// The pointers are still owned by the widget tree.
QList<AppTagBadge*> ServiceStatusTile::tags() const {
    return findChildren<AppTagBadge*>();
}

QList<UsageBar*> ServiceStatusTile::bars() const {
    return findChildren<UsageBar*>();
}
