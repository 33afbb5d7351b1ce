// The quick renewal of a policy line, shared by the policy rows, the renewal
// list and the dashboard's work lists: which actions a line offers and the
// accent of its due state.
#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace InsuranceRenewal {

inline const QString kPending = QStringLiteral("BEKLIYOR");
inline const QString kRenewed = QStringLiteral("KESILDI");
inline const QString kNotRenewed = QStringLiteral("KESILMEDI");

// For a user who may edit: "Kesildi" (a teal check) unless the policy is
// renewed, then "Kesilmedi" (a red cross) unless it is renewed or already
// marked not renewed; each asks `onRenew` with its status. Nothing otherwise.
QList<QWidget*> actions(const QString& renewalStatus, bool canEdit,
                        const std::function<void(const QString& status)>& onRenew);

// "Poliçe PDF" (a red PDF icon) opening the stored document over `context`
// while it is there.
QWidget* pdfAction(QWidget* context, const QString& fileId);

// Teal for a renewed policy or one without a due date; otherwise red when
// overdue, orange within a week, teal beyond.
QColor accent(std::optional<int> daysLeft, bool renewed);

}  // namespace InsuranceRenewal
