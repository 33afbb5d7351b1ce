// A field-driven record page with one field of every kind, over a small
// policy record: the page the tests drive and the gallery shows.
#pragma once

#include <QDate>

#include <memory>
#include <optional>

#include "models/insurance/insurance_model.h"
#include "models/insurance/insurance_money.h"
#include "util/date_time.h"
#include "widgets/insurance/insurance_crud_page.h"
#include "widgets/app_tag_badge.h"
#include "widgets/insurance/insurance_views.h"

// The record behind the demo page. The keys in kFields are the ones that the form fields, the
// search and the row builder below look up, so a renamed key must change in all of them.
class InsuranceDemoPolicy : public InsuranceRecord<InsuranceDemoPolicy> {
public:
    static constexpr InsuranceFieldDef kFields[] = {
        {"policyNo", InsuranceValueKind::Text},    {"customer", InsuranceValueKind::Text},
        {"note", InsuranceValueKind::Text},        {"premium", InsuranceValueKind::Amount},
        {"dueDate", InsuranceValueKind::Date},     {"status", InsuranceValueKind::Text},
        {"documentId", InsuranceValueKind::Text},  {"portalPassword", InsuranceValueKind::Secret},
        {"terms", InsuranceValueKind::Text},       {"renewed", InsuranceValueKind::Flag},
    };
};

using InsuranceDemoController = InsuranceCrudController<InsuranceDemoPolicy>;
using InsuranceDemoPage = InsuranceCrudPage<InsuranceDemoPolicy>;

// The controller takes ownership of its service, and the caller owns the controller.
inline std::unique_ptr<InsuranceDemoController> makeInsuranceDemoController() {
    return std::make_unique<InsuranceDemoController>(
        std::make_unique<InsuranceCrudService<InsuranceDemoPolicy>>("insurance-policy",
                                                                    "insurance_policies"),
        "dueDate", 1);
}

// The form's fields, in display order. An editor kind can be narrower than the stored kind:
// status, documentId and terms are all Text in the record but are edited as a choice, a file and
// Markdown. "renewed" has no editor here; only the row's badge reads it.
inline std::vector<InsuranceField> insuranceDemoFields() {
    using Kind = InsuranceFieldKind;
    InsuranceField policyNo{"policyNo", "Poliçe No", Kind::Text, true};
    policyNo.maxLength = 20;
    InsuranceField note{"note", "Not", Kind::Multiline};
    note.maxLength = 200;
    InsuranceField status{"status", "Durum", Kind::Choice, true};
    // The first string of each pair is the code that the record holds, the second the label shown.
    status.options = [] {
        return QList<InsuranceChoice>{{"AKTIF", "Aktif"}, {"IPTAL", "İptal"}};
    };
    return {policyNo,
            {"customer", "Müşteri", Kind::Text},
            note,
            {"premium", "Prim", Kind::Number, true},
            {"dueDate", "Vade Tarihi", Kind::Date, true},
            status,
            {"documentId", "Poliçe PDF", Kind::File},
            {"portalPassword", "Portal Şifresi", Kind::Password, true},
            {"terms", "Özel Şartlar", Kind::Markdown}};
}

// Whole calendar days until the due date: 1 for tomorrow, 0 for today, -1 for yesterday, and
// nothing when the policy has no due date.
inline std::optional<int> insuranceDemoDaysLeft(const InsuranceDemoPolicy& policy) {
    const std::optional<QDate> due = policy.date("dueDate");
    if (!due) {
        return std::nullopt;
    }
    // Today is taken in local time and cut down to its date, so the hour does not change the
    // count.
    const DateTime now = DateTime::now().toLocal();
    return int(QDate(now.year(), now.month(), now.day()).daysTo(*due));
}

inline InsuranceCrudPageSetup<InsuranceDemoPolicy> insuranceDemoSetup() {
    InsuranceCrudPageSetup<InsuranceDemoPolicy> setup;
    setup.fields = insuranceDemoFields();
    // Must be one of the codes offered by the status field above.
    setup.defaults = Json{{"status", "AKTIF"}};
    // Only the record's text is lowered here, so the query has to arrive in lower case: "pol"
    // finds "POL-12", while "POL" would not. An empty query matches every policy, and a missing
    // field is searched as empty text.
    setup.searchMatch = [](const InsuranceDemoPolicy& policy, const QString& query) {
        return policy.text("policyNo").value_or(QString()).toLower().contains(query) ||
               policy.text("customer").value_or(QString()).toLower().contains(query);
    };
    setup.searchHint = QStringLiteral("Poliçe no veya müşteri");
    setup.newLabel = QStringLiteral("Yeni Poliçe");
    setup.entityLabel = QStringLiteral("Poliçe");
    setup.emptyText = QStringLiteral("Kayıt bulunamadı.");
    setup.rowBuilder = [](const InsuranceDemoPolicy& policy, std::function<void()> onEdit,
                          std::function<void()> onDelete) -> QWidget* {
        InsuranceRowCardContent row;
        row.title = policy.text("policyNo").value_or(QStringLiteral("—"));
        row.subtitle = policy.text("customer");
        const std::optional<Decimal> premium = policy.amount("premium");
        row.amount = premium ? fmtMoney(*premium) : fmtMoney(std::nullopt);
        // make may return null, in which case the row gets no chip.
        if (QWidget* badge = InsuranceDueBadge::make(insuranceDemoDaysLeft(policy),
                                                     policy.flag("renewed"))) {
            row.chips.append(badge);
        }
        row.onEdit = std::move(onEdit);
        row.onDelete = std::move(onDelete);
        // Created without a parent, so the caller of the builder has to place the card in a layout
        // or delete it.
        return new InsuranceRowCard(std::move(row));
    };
    return setup;
}
