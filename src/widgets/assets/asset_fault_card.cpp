/*
 * Builds the card of one asset fault: a header, badges, the description, and then the parts for
 * which the fault has data. faultBody assembles the column and faultHeader its top row, both
 * before the AppCard base is constructed. Each button appears only if its action is set, and calls
 * it with a copy of the fault taken at build time. Badge and icon colours are passed as functions,
 * so they can be asked for again, while the labels are fixed when the card is built.
 */
#include "widgets/assets/asset_fault_card.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "util/date_format.h"
#include "widgets/ai_info_panel.h"
#include "widgets/app_correction_note.h"
#include "widgets/app_divider.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_info_row.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_tag_badge.h"
#include "widgets/assets/asset_fault_look.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/elided_label.h"
#include "widgets/records/pending_tag.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The accent follows the priority, not the status, so closing a fault does not change it.
AppCardOptions faultAccent(const AssetFault& fault) {
    AppCardOptions options;
    options.accent = AssetFaultLook::priorityColor(fault.priority);
    return options;
}

QWidget* faultHeader(const AssetFault& fault, const AssetFaultCard::Actions& actions) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Copied into a local so that the colour function can hold just this value; capturing the
    // `fault` reference would leave it dangling after construction.
    const std::optional<QString> priority = fault.priority;
    // The icon's shape tells closed from open, while its colour still tells the priority.
    const char16_t* icon = fault.isClosed() ? u"check_circle" : u"warning";
    row->addWidget(new ThemedGlyph(AppIcons::glyph(icon).value_or(0), 22,
                                   [priority] { return AssetFaultLook::priorityColor(priority); }),
                   0, Qt::AlignVCenter);
    auto* title = new ElidedLabel(
        AssetFaultLook::assetTitle(fault.asset ? fault.asset->name : std::nullopt),
        AppTextStyles::cardTitle(), 1);
    title->setObjectName(QStringLiteral("faultAssetName"));
    row->addWidget(title, 1);
    const std::optional<QString> status = fault.status;
    auto* badge = new AppTagBadge(AssetFaultLook::cardStatusLabel(status),
                                  [status] { return AssetFaultLook::cardStatusColor(status); });
    badge->setObjectName(QStringLiteral("faultStatusBadge"));
    row->addWidget(badge, 0, Qt::AlignVCenter);
    // Edit and delete depend only on their callbacks, so they are offered for closed faults too,
    // unlike the status button in faultBody.
    if (actions.edit) {
        auto* edit = new AppIconAction(
            AppIcons::kEdit, [] { return AppTokens::accentReadable(); },
            [onEdit = actions.edit, fault] { onEdit(fault); }, QStringLiteral("Düzenle"));
        edit->setObjectName(QStringLiteral("faultEdit"));
        row->addWidget(edit);
    }
    if (actions.remove) {
        auto* remove = new AppIconAction(
            AppIcons::kDelete, [] { return QColor::fromRgba(AppColors::kDanger); },
            [onRemove = actions.remove, fault] { onRemove(fault); }, QStringLiteral("Sil"));
        remove->setObjectName(QStringLiteral("faultDelete"));
        row->addWidget(remove);
    }
    return header;
}

// Takes the pending tag ready made and puts it into the layout, so that it ends up below the card,
// where the constructor looks for it.
QWidget* faultBody(const AssetFault& fault, const AssetFaultCard::Actions& actions,
                   PendingTag* pending) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(pending, 0, Qt::AlignLeft);
    column->addWidget(faultHeader(fault, actions));

    const std::optional<QString> priority = fault.priority;
    auto* priorityBadge =
        new AppTagBadge(AssetFaultLook::priorityLabel(priority),
                        [priority] { return AssetFaultLook::priorityColor(priority); });
    priorityBadge->setObjectName(QStringLiteral("faultPriorityBadge"));
    column->addWidget(priorityBadge, 0, Qt::AlignLeft);

    // The row is created only if it will hold at least one tag, which avoids an empty gap in the
    // column. With a department and no type it holds a single tag.
    if (fault.department || fault.type) {
        auto* tags = new QHBoxLayout;
        tags->setSpacing(6);
        for (const std::optional<QString>& tag : {fault.department, fault.type}) {
            if (tag) {
                auto* badge = new AppTagBadge(*tag, [] { return AppTokens::textSecondary(); });
                // Both tags share this object name, so a lookup by name can return two widgets.
                badge->setObjectName(QStringLiteral("faultTag"));
                tags->addWidget(badge);
            }
        }
        // Keeps the tags at their own width on the left instead of spreading them over the row.
        tags->addStretch(1);
        column->addLayout(tags);
    }

    column->addWidget(new AppDivider);
    // A missing and an empty description both show the dash, so this place is never blank.
    const QString description = fault.issueDescription.value_or(QString());
    auto* text = new ElidedLabel(description.isEmpty() ? QStringLiteral("—") : description,
                                 AppTextStyles::bodyMd(), 3);
    text->setObjectName(QStringLiteral("faultDescription"));
    column->addWidget(text);
    // Each date row depends on its own value: a fault without a resolution date shows just the
    // report row.
    if (fault.createTime) {
        column->addWidget(new AppInfoRow(QStringLiteral("Bildirim"),
                                         dateFormatDetailed().format(*fault.createTime)));
    }
    if (fault.resolutionDate) {
        column->addWidget(new AppInfoRow(QStringLiteral("Çözüm"),
                                         dateFormatDetailed().format(*fault.resolutionDate)));
    }
    // An empty note counts as no note, so no empty box is drawn.
    if (fault.technicianNote && !fault.technicianNote->isEmpty()) {
        auto* note = new AppCorrectionNote(*fault.technicianNote);
        note->setObjectName(QStringLiteral("faultTechnicianNote"));
        column->addWidget(note);
    }
    if (fault.aiComment) {
        AiInfoPanelOptions ai;
        ai.aiDescription = fault.aiDescription.value_or(QStringLiteral("??"));
        ai.aiComment = fault.aiComment;
        ai.aiProcessed = fault.aiProcessed.value_or(false);
        // onRequeue stays unset without an action, because a lambda around an empty function would
        // look usable and throw when called.
        if (actions.requeueAi) {
            ai.onRequeue = [onRequeue = actions.requeueAi, fault] { onRequeue(fault); };
        }
        auto* panel = new AiInfoPanel(ai);
        panel->setObjectName(QStringLiteral("faultAiPanel"));
        column->addWidget(panel);
    }
    // A closed fault gets no status button, even when the action is given.
    if (!fault.isClosed() && actions.updateStatus) {
        auto* update = new AppSecondaryButton(
            QStringLiteral("Durum Güncelle"), AppIcons::kEdit,
            [onUpdate = actions.updateStatus, fault] { onUpdate(fault); });
        update->setObjectName(QStringLiteral("faultStatusUpdate"));
        column->addWidget(update, 0, Qt::AlignRight);
    }
    return body;
}

}  // namespace

// The actions are only read while the body is built; each button keeps its own copy of its
// callback, so the card does not store them.
AssetFaultCard::AssetFaultCard(const AssetFault& fault, Actions actions, QWidget* parent)
    : AppCard(faultBody(fault, actions,
                        new PendingTag(BoxScope::Business, QStringLiteral("AssetFault"), fault.id,
                                       QStringLiteral("Senkron Bekliyor"))),
              faultAccent(fault), parent) {
    setObjectName(QStringLiteral("assetFaultCard"));
    // Base classes are constructed before members, so the tag made in the initialiser above can be
    // stored only now, by searching the finished children.
    m_pending = findChild<PendingTag*>();
}
