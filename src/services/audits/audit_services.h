#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

#include "models/audits/audit_category.h"
#include "models/audits/audit_check_entry.h"
#include "models/audits/audit_check_item.h"
#include "services/audits/audit_entity_service.h"

// Headings, kept in the business's "audit_categories" box.
class AuditCategoryService : public AuditEntityService<AuditCategory> {
public:
    AuditCategoryService();

    // Nothing is boxed. ApiException for another status than 200 or 201;
    // failures pass on.
    QCoro::Task<AuditCategoryCopyResult> copyCategory(AuditCategoryCopyRequest request);
};

// Check items, kept in the business's "audit_check_items" box.
class AuditCheckItemService : public AuditEntityService<AuditCheckItem> {
public:
    AuditCheckItemService();

    // Today's due list, for one employee or the business; never from the box.
    // ApiException for another status than 200; failures pass on.
    QCoro::Task<std::vector<AuditCheckItemDue>> due(std::optional<QString> employeeId);
};

// Recorded results, kept in the business's "audit_check_entries" box.
class AuditCheckEntryService : public AuditEntityService<AuditCheckEntry> {
public:
    AuditCheckEntryService();

    // The signed-in user's recent results, as the server orders them; never
    // from the box. ApiException for another status than 200.
    QCoro::Task<std::vector<AuditCheckEntryMine>> mine();
};
