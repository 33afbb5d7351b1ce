/*
 * Turns a business into the content of a record card: labelled lines, times, a pending tag, two
 * buttons and the AI data. The content is made in a free function because the base class needs it
 * before the card itself exists.
 */
#include "widgets/admin/business_card.h"

#include "widgets/app_button.h"
#include "widgets/records/pending_tag.h"

namespace {

RecordCardContent businessCardContent(const Business& business, const BusinessCard::Action& onEdit,
                                      const BusinessCard::Action& onDelete) {
    // Ties an action to its own copy of the business, so a later click does not depend on the
    // caller's object still existing.
    const auto bound = [business](const BusinessCard::Action& action) {
        return [action, business] { return action(business); };
    };
    return {
        .pending = new PendingTag(BoxScope::User, QStringLiteral("Business"), business.id),
        .lines = {{QStringLiteral("Id"), business.id},
                  {QStringLiteral("Ad"), business.name},
                  {QStringLiteral("Email"), business.email},
                  {QStringLiteral("Kurum Id"), business.corporationId}},
        .createTime = business.createTime,
        .updateTime = business.updateTime,
        .actions = {RecordCard::deleteButton(bound(onDelete)),
                    RecordCard::editButton(bound(onEdit))},
        .ai = RecordCard::aiData(business.aiDescription, business.aiComment, business.aiProcessed),
    };
}

}  // namespace

BusinessCard::BusinessCard(const Business& business, Action onEdit, Action onDelete,
                           QWidget* parent)
    : RecordCard(businessCardContent(business, onEdit, onDelete), parent) {}
