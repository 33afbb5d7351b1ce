/*
 * Shows the controller's own-results list as one card of rows. The constructor subscribes to the
 * list, builds from what it already holds and then asks for a load; a change of the list leads
 * back to rebuild(), which throws the old card away and makes a new one. The panel keeps no copy
 * of the rows, so the controller's list is the single source of what is shown.
 */
#include "widgets/audits/audit_mine_panel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/audits/audit_controllers.h"
#include "util/registry.h"
#include "util/turkish_format.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/animations/digital_fade_in.h"
#include "widgets/app_card.h"
#include "widgets/app_divider.h"
#include "widgets/app_tag_badge.h"
#include "widgets/audits/audit_status.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_view.h"

namespace {

constexpr int kAuditMineFadeMs = 340;

// Builds one row without a parent; the layout it is added to takes it over. The text column has
// the stretch, so the badge and the date keep their own width at its sides.
QWidget* auditMineRow(const AuditCheckEntryMine& row) {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("auditMineRow"));
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(12);
    // A row without an entry and an entry without a status both end as no status, which the badge
    // shows as "Belirsiz".
    const std::optional<QString> status = row.entry ? row.entry->status : std::nullopt;
    layout->addWidget(makeAuditStatusBadge(status), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new ElidedLabel(row.itemTitle.value_or(QStringLiteral("—")),
                                  AppTextStyles::cardTitle(), 1);
    texts->addWidget(title);
    // An empty note gets no label at all, so such a row holds only its title.
    const QString note = row.entry ? row.entry->note.value_or(QString()) : QString();
    if (!note.isEmpty()) {
        texts->addWidget(new ElidedLabel(note, AppTextStyles::bodySm(), 2));
    }
    layout->addLayout(texts, 1);
    const QString date =
        row.entry ? TurkishFormat::isoText(row.entry->checkDate.value_or(QString())) : QString();
    auto* day = new ElidedLabel(date.isEmpty() ? QStringLiteral("—") : date,
                                AppTextStyles::bodySm(), 1);
    day->setObjectName(QStringLiteral("auditMineDate"));
    layout->addWidget(day, 0, Qt::AlignTop);
    return line;
}

}  // namespace

AuditMinePanel::AuditMinePanel(QWidget* parent)
    : AuditMinePanel(Registry::global().find<AuditCheckEntryController>(), parent) {}

// The controller is held by reference and must outlive the panel.
AuditMinePanel::AuditMinePanel(AuditCheckEntryController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_column(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("auditMinePanel"));
    m_column->setContentsMargins(0, 0, 0, 0);
    // Subscribed before the load is asked for, so that its result cannot arrive unheard; the
    // direct rebuild() in between shows entries the controller already has.
    m_controller.mineEntries.subscribe(this, [this] { rebuild(); });
    rebuild();
    m_controller.loadMine();
}

// Clears before the empty check, so a list that becomes empty also removes the card that stood
// there.
void AuditMinePanel::rebuild() {
    clearLayout(m_column);
    if (m_controller.mineEntries.isEmpty()) {
        return;
    }
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* icon = new GlyphView(AuditMinePanel::kChecklistGlyph, 22, AppTokens::accentReadable());
    // The lambda reads the token when it is called, where the colour passed above is the one of
    // the moment of building.
    icon->setColorSource([] { return AppTokens::accentReadable(); });
    header->addWidget(icon);
    auto* title = new ElidedLabel(QStringLiteral("Son Kontrollerim"), AppTextStyles::cardTitle(), 1);
    title->setObjectName(QStringLiteral("auditMineTitle"));
    header->addWidget(title, 1);
    column->addLayout(header);
    column->addWidget(new AppDivider);
    for (const AuditCheckEntryMine& row : m_controller.mineEntries.items()) {
        column->addWidget(auditMineRow(row));
    }
    auto* card = new AppCard(content);
    // The card is new on each rebuild, so the fade has to be attached again.
    DigitalFadeIn::attach(card, kAuditMineFadeMs);
    m_column->addWidget(card);
}
