// The finance screens' role checks ("FinanceManager"), asked of the session's
// permissions on every call with the selected business's id (absent when none).
#pragma once

#include <QString>

#include <optional>

#include "util/date_time.h"

class FinanceAuthz {
public:
    // "Admin": deleting ledger records and expense categories.
    static bool canManage(const std::optional<QString>& businessId);
    // "Admin" or "Editor": invoices and their recipients.
    static bool canEdit(const std::optional<QString>& businessId);
    // "Admin", "Editor", "Viewer" or "ArchiveEditor".
    static bool canEditExpenseCategory(const std::optional<QString>& businessId);
    // "Admin" or "ArchiveEditor" always; "Editor" only for a record that is not past.
    static bool canEditRevenueTracking(const std::optional<QString>& businessId, bool isPast);

    // True when `date` is an earlier instant than today's local midnight; a
    // record without a date is not past.
    static bool isPast(const std::optional<DateTime>& date);
};
