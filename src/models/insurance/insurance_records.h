// The insurance agency's records: accounts, policies, cheques and notes, its
// own bank accounts and its income and expense transactions, and the row of
// the policy due report.
#pragma once

#include <QDate>
#include <QString>

#include <optional>

#include "models/insurance/insurance_model.h"
#include "util/decimal.h"
#include "util/json.h"

// Whole calendar days from today (local) to `due`: 0 today, 1 tomorrow, -1
// yesterday, whatever daylight-saving change lies between.
std::optional<int> insuranceDaysLeft(const std::optional<QDate>& due);

// A party the agency deals with, told apart by its type text. All seven own fields are texts.
// Those without a named accessor, such as phone, are read with text("phone").
class InsuranceAccount : public InsuranceRecord<InsuranceAccount> {
public:
    // The keys here must match the ones used in the accessors below letter for letter. A mismatch
    // still compiles and shows up as std::logic_error when the accessor is called.
    static constexpr InsuranceFieldDef kFields[] = {
        {"type", InsuranceValueKind::Text},      {"name", InsuranceValueKind::Text},
        {"taxNumber", InsuranceValueKind::Text}, {"phone", InsuranceValueKind::Text},
        {"email", InsuranceValueKind::Text},     {"address", InsuranceValueKind::Text},
        {"notes", InsuranceValueKind::Text},
    };

    std::optional<QString> type() const { return text("type"); }
    std::optional<QString> name() const { return text("name"); }
    // Compares the exact text, and an account without a type is not a customer.
    bool isCustomer() const { return type() == QStringLiteral("MUSTERI"); }
};

// A policy refers to two accounts by id: accountId and insurerAccountId. The second has no named
// accessor, nor do the notes, so they are read through text() with their key.
class InsurancePolicy : public InsuranceRecord<InsurancePolicy> {
public:
    // Changing a kind here also changes which accessor fits: date("dueDate") throws once the row
    // is no longer a Date. The row order is also the order in which toJson goes through the
    // fields.
    static constexpr InsuranceFieldDef kFields[] = {
        {"policyNo", InsuranceValueKind::Text},
        {"accountId", InsuranceValueKind::Text},
        {"insurerAccountId", InsuranceValueKind::Text},
        {"policyType", InsuranceValueKind::Text},
        {"startDate", InsuranceValueKind::Date},
        {"dueDate", InsuranceValueKind::Date},
        {"premium", InsuranceValueKind::Amount},
        {"paymentStatus", InsuranceValueKind::Text},
        {"renewalStatus", InsuranceValueKind::Text},
        {"mediaFileId", InsuranceValueKind::Text},
        {"notes", InsuranceValueKind::Text},
    };

    std::optional<QString> policyNo() const { return text("policyNo"); }
    std::optional<QString> accountId() const { return text("accountId"); }
    std::optional<QString> policyType() const { return text("policyType"); }
    std::optional<QDate> startDate() const { return date("startDate"); }
    std::optional<QDate> dueDate() const { return date("dueDate"); }
    // None when the amount is missing or unreadable, unlike InsuranceDueRow::premium, which is
    // then 0.
    std::optional<Decimal> premium() const { return amount("premium"); }
    std::optional<QString> paymentStatus() const { return text("paymentStatus"); }
    std::optional<QString> renewalStatus() const { return text("renewalStatus"); }
    std::optional<QString> mediaFileId() const { return text("mediaFileId"); }
    // True for this one status text; any other status, or none, counts as not renewed.
    bool isRenewed() const { return renewalStatus() == QStringLiteral("KESILDI"); }
    // Worked out anew on each call from today's local date, so the answer changes at midnight.
    // None without a due date, negative once the date has passed.
    std::optional<int> daysLeft() const { return insuranceDaysLeft(dueDate()); }
};

// A cheque or note with its own due date, tied to an account by accountId. Status is passed
// through as text and is not interpreted here.
class InsuranceCheque : public InsuranceRecord<InsuranceCheque> {
public:
    static constexpr InsuranceFieldDef kFields[] = {
        {"chequeNo", InsuranceValueKind::Text}, {"accountId", InsuranceValueKind::Text},
        {"bankName", InsuranceValueKind::Text}, {"dueDate", InsuranceValueKind::Date},
        {"amount", InsuranceValueKind::Amount}, {"status", InsuranceValueKind::Text},
        {"notes", InsuranceValueKind::Text},
    };

    std::optional<QString> chequeNo() const { return text("chequeNo"); }
    std::optional<QString> accountId() const { return text("accountId"); }
    std::optional<QString> bankName() const { return text("bankName"); }
    std::optional<QDate> dueDate() const { return date("dueDate"); }
    // The accessor cannot simply be called amount(): that name would hide
    // InsuranceModel::amount(key), and the call in its body would no longer compile.
    std::optional<Decimal> chequeAmount() const { return amount("amount"); }
    std::optional<QString> status() const { return text("status"); }
    // Counts by the same rule as InsurancePolicy::daysLeft and does not look at the status, so a
    // cheque long past its date still gives a negative number.
    std::optional<int> daysLeft() const { return insuranceDaysLeft(dueDate()); }
};

// One of the agency's own bank accounts. Transactions carry a bankAccountId, but this class keeps
// no running balance, just the opening one.
class InsuranceBankAccount : public InsuranceRecord<InsuranceBankAccount> {
public:
    static constexpr InsuranceFieldDef kFields[] = {
        {"bankName", InsuranceValueKind::Text},
        {"label", InsuranceValueKind::Text},
        {"iban", InsuranceValueKind::Text},
        {"openingBalance", InsuranceValueKind::Amount},
    };

    std::optional<QString> bankName() const { return text("bankName"); }
    std::optional<QString> label() const { return text("label"); }
    std::optional<QString> iban() const { return text("iban"); }
    // None means no opening balance was given, which is distinct from a stored zero; code that
    // sums balances has to choose what none counts as.
    std::optional<Decimal> openingBalance() const { return amount("openingBalance"); }
};

// One income or expense entry. It can name a bank account, a policy and an account by id, each of
// them optional. The accountId has no named accessor and is read with text("accountId").
class InsuranceTransaction : public InsuranceRecord<InsuranceTransaction> {
public:
    static constexpr InsuranceFieldDef kFields[] = {
        {"type", InsuranceValueKind::Text},     {"transactionDate", InsuranceValueKind::Date},
        {"category", InsuranceValueKind::Text}, {"description", InsuranceValueKind::Text},
        {"amount", InsuranceValueKind::Amount}, {"bankAccountId", InsuranceValueKind::Text},
        {"policyId", InsuranceValueKind::Text}, {"accountId", InsuranceValueKind::Text},
    };

    std::optional<QString> type() const { return text("type"); }
    std::optional<QDate> transactionDate() const { return date("transactionDate"); }
    std::optional<QString> category() const { return text("category"); }
    std::optional<QString> description() const { return text("description"); }
    // Returned as stored: the type does not change its sign, so a caller that nets income against
    // expenses must look at type() too. It is named apart from amount(key) for the same reason as
    // chequeAmount.
    std::optional<Decimal> transactionAmount() const { return amount("amount"); }
    std::optional<QString> bankAccountId() const { return text("bankAccountId"); }
    std::optional<QString> policyId() const { return text("policyId"); }
};

// One row of the policy due report; read only.
struct InsuranceDueRow {
    // Not optional, since fromJson refuses a row without it.
    QString policyId;
    std::optional<QString> policyNo;
    std::optional<QString> policyType;
    std::optional<QDate> dueDate;
    // 0 also when the report gives no readable premium.
    double premium = 0;
    // The same text is the fallback in fromJson, so change both together.
    QString renewalStatus = QStringLiteral("BEKLIYOR");
    std::optional<QString> customerName;
    std::optional<QString> customerPhone;
    std::optional<QString> insurerName;
    std::optional<QString> mediaFileId;
    // Taken from the report as a whole number. 0 means due today, but is also what a row without a
    // count gets; dueDate tells the two apart when it is set.
    int daysLeft = 0;
    bool carriedOver = false;

    // Throws JsonError without a text policyId, for a text field of another
    // JSON kind and for a daysLeft that is not a number.
    static InsuranceDueRow fromJson(const Json& json);
};
