// The views the insurance and project pages share: the list row, the due
// badge, the gate of the agency's finance pages and the opening of a stored
// document.
#pragma once

#include <QColor>
#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QStringList>
#include <QString>

#include <functional>
#include <optional>

#include "util/json.h"
#include "widgets/app_card.h"

class AppTagBadge;

struct InsuranceRowCardContent {
    QString title;
    std::optional<QString> subtitle{};
    std::optional<QString> amount{};  // as a rule a fmtMoney text
    std::optional<QColor> amountColor{};
    QList<QWidget*> chips{};    // badges under the lines, wrapping
    QList<QWidget*> actions{};  // after the amount, before edit and delete
    std::function<void()> onEdit{};
    std::function<void()> onDelete{};
    std::optional<QColor> accentColor{};
    std::function<void()> onTap{};
};

// One row of a field-driven record list: title, subtitle and chips on the
// left, then the amount, the extra actions, "Düzenle" and a red "Sil" (each
// only when given).
class InsuranceRowCard : public AppCard {
    Q_OBJECT

public:
    explicit InsuranceRowCard(InsuranceRowCardContent content, QWidget* parent = nullptr);
};

// The due-date badge of a policy: "Yenilendi" for a renewed one, else by the
// days left: overdue red, a week or less orange, more teal; nothing without days.
class InsuranceDueBadge {
public:
    struct Look {
        QString text;
        QColor color;
    };
    static std::optional<Look> look(std::optional<int> daysLeft, bool renewed);
    // None when there is nothing to show.
    static AppTagBadge* make(std::optional<int> daysLeft, bool renewed);
};

// A day of a record in the shared dd.MM.yyyy form; "-" for none.
QString insuranceDayText(const std::optional<QDate>& day);

// The page `builder` gives for users who may edit the selected business's
// insurance records, otherwise the "no permission" empty state.
QWidget* insuranceFinanceGate(const std::function<QWidget*()>& builder);

// Opens a stored file's download address in the system's browser; only an
// http or https address goes out, anything else gives "Belge açılamadı."
// over `context` while it is there. Errors of the request reach the caller.
QCoro::Task<> openInsuranceMedia(QWidget* context, QString fileId);

// The kinds of policy, each its own value and label.
const QStringList& insurancePolicyTypes();

// The create-form values of what the server read from a policy PDF: the
// fields it found, and without a matched customer a note naming the insured.
Json policyDraftFromParse(const Json& parse);
