#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The leave codes the entry dialog offers, in their order there.
const QStringList& offeredLeaveTypes();

// The label of a leave code: trimmed and upper-cased (Unicode rules, not the
// Turkish locale: "i" gives "I"), then the table; an unknown code in words
// ("half_day" gives "Half Day"); a blank one `emptyLabel`.
QString leaveTypeLabel(const std::optional<QString>& code,
                       const QString& emptyLabel = QStringLiteral("İzin"));
