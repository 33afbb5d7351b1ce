/*
 * Builds the content of a corporation's record card and hands it to RecordCard. The constructor
 * passes the three actions to corporationCardContent, which ties each of them to the corporation
 * and places them behind the delete, edit and screen access buttons.
 */
#include "widgets/admin/corporation_card.h"

#include "config/app_icons.h"
#include "widgets/app_button.h"
#include "widgets/app_primary_button.h"
#include "widgets/records/pending_tag.h"

namespace {

RecordCardContent corporationCardContent(const Corporation& corporation,
                                         const CorporationCard::Action& onEdit,
                                         const CorporationCard::Action& onDelete,
                                         const CorporationCard::Action& onScreenAccess) {
    // The buttons are pressed long after the constructor has returned, so each handler keeps its
    // own copy of the corporation and of the action, not the references passed in. The task the
    // action starts is returned to the button.
    const auto bound = [corporation](const CorporationCard::Action& action) {
        return [action, corporation] { return action(corporation); };
    };
    auto* screens = new AppPrimaryButton(QStringLiteral("Ekran Yetkileri"),
                                         AppIcons::glyph(u"dashboard"), bound(onScreenAccess));
    screens->setObjectName(QStringLiteral("screenAccessButton"));
    // Designated initialisers have to follow the order in which RecordCardContent declares its
    // fields.
    return {
        .pending = new PendingTag(BoxScope::User, QStringLiteral("Corporation"), corporation.id),
        .lines = {{QStringLiteral("Id"), corporation.id}, {QStringLiteral("Ad"), corporation.name}},
        .createTime = corporation.createTime,
        .updateTime = corporation.updateTime,
        .actions = {RecordCard::deleteButton(bound(onDelete)),
                    RecordCard::editButton(bound(onEdit)), screens},
        .ai = RecordCard::aiData(corporation.aiDescription, corporation.aiComment,
                                 corporation.aiProcessed),
    };
}

}  // namespace

CorporationCard::CorporationCard(const Corporation& corporation, Action onEdit, Action onDelete,
                                 Action onScreenAccess, QWidget* parent)
    : RecordCard(corporationCardContent(corporation, onEdit, onDelete, onScreenAccess), parent) {}
