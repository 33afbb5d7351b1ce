/*
 * Sets up record pages for accounts, bank accounts and income or expense transactions by filling
 * an InsuranceCrudPageSetup with fields, defaults, filters, row builders and headers, then passing
 * it to a generic CRUD page. The controllers come from the global Registry, and the setup lambdas
 * keep references to them, so the controllers must outlive the pages. Bank and transaction
 * contents are built inside insuranceFinanceGate. Balances and totals are not stored:
 * InsuranceRebuild widgets work them out from the controllers' lists and watch those lists. Income
 * and expense pages share one constructor steered by an InsuranceTransactionKind.
 */
#include "screens/insurance/insurance_ledger_pages.h"

#include <QStackedLayout>
#include <QTabBar>
#include <QVBoxLayout>

#include <initializer_list>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "models/insurance/insurance_money.h"
#include "models/insurance/insurance_values.h"
#include "util/date_format.h"
#include "util/registry.h"
#include "widgets/app_metric_card.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_tag_badge.h"
#include "widgets/insurance/insurance_rebuild.h"
#include "widgets/insurance/insurance_views.h"
#include "widgets/records/record_page.h"
#include "widgets/theme_toggle_button.h"

namespace {

const QString kLedgerEmpty = QStringLiteral("Kayıt bulunamadı.");

// Lowers the stored text but not the query, so callers must pass the query in lower case: "abc"
// finds "ABC Ltd", while "ABC" finds nothing. Absent text counts as empty and matches only an
// empty query.
bool ledgerHas(const std::optional<QString>& text, const QString& query) {
    return text.value_or(QString()).toLower().contains(query);
}

// The present, non-empty texts joined by " · ".
QString ledgerJoined(std::initializer_list<std::optional<QString>> parts) {
    QStringList shown;
    for (const std::optional<QString>& part : parts) {
        // Leaving blanks out before the join keeps separators from doubling: a phone with no tax
        // number or e-mail gives the bare phone, and no parts at all give an empty string.
        if (part && !part->isEmpty()) {
            shown.append(*part);
        }
    }
    return shown.join(QStringLiteral(" · "));
}

// The key is the JSON name of the value, so it must match the names used in setup.defaults and
// looked up by the validator and the row builders.
InsuranceField ledgerText(const char* key, const char* label, bool required, int maxLength,
                          InsuranceFieldKind kind = InsuranceFieldKind::Text) {
    InsuranceField field{QString::fromUtf8(key), QString::fromUtf8(label), kind, required};
    field.maxLength = maxLength;
    return field;
}

QWidget* ledgerFramed(const QString& title, QWidget* body) {
    auto* scaffold = new AppScreenScaffold(title, body);
    scaffold->addBarAction(new ThemeToggleButton);
    return scaffold;
}

// Installs the page's one layout, so call it once per page: a QWidget refuses a second layout.
// Adding the content makes it a child of the page, which then owns it.
void ledgerFill(QWidget* page, QWidget* content) {
    auto* root = new QVBoxLayout(page);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(content);
    // Hundreds of cards in the kit pages inside: they go a few a turn.
    RecordPage::consentThroughPages(page);
}

// A full-width number card counting up to `value`.
AppMetricCard* ledgerTotal(const QString& label, const Decimal& value,
                           std::function<QColor()> color, char32_t icon, const char* name) {
    AppMetricCardOptions options;
    // The double serves the animated figure and its formatter; the text given to the card below is
    // formatted from the exact Decimal.
    options.numericValue = value.toDouble();
    options.formatter = [](double shown) { return fmtMoney(shown); };
    auto* card = new AppMetricCard(label, fmtMoney(value), color(), icon, options);
    // The colour function is called for the card's first colour above and moved only here; in the
    // reverse order the call would hit a moved-from function.
    card->setColorSource(std::move(color));
    card->setObjectName(QString::fromUtf8(name));
    return card;
}

// A missing amount counts as zero, so a record without one leaves a sum unchanged.
Decimal ledgerAmount(const std::optional<Decimal>& amount) {
    return amount.value_or(Decimal());
}

// --- accounts -------------------------------------------------------------------

struct LedgerAccountTab {
    QStringList types;
    QString newType;
    QString newLabel;
};

// Both tabs run on the same controller and see the same accounts; listFilter alone decides which
// of them a tab shows.
InsuranceAccountCrudPage* ledgerAccountTab(InsuranceAccountController& accounts,
                                           const LedgerAccountTab& tab) {
    using Kind = InsuranceFieldKind;
    InsuranceCrudPageSetup<InsuranceAccount> setup;
    // With a single type there is nothing to choose, so the field is left out and the type of a
    // new account comes from setup.defaults alone.
    if (tab.types.size() > 1) {
        InsuranceField type{"type", "Tür", Kind::Choice, true};
        // Copied because the options callback outlives this call, while tab refers to a temporary
        // built by the caller.
        const QStringList types = tab.types;
        type.options = [types] {
            QList<InsuranceChoice> choices;
            for (const QString& value : types) {
                choices.append({value, insuranceAccountTypeLabel(value)});
            }
            return choices;
        };
        setup.fields.push_back(type);
    }
    setup.fields.push_back(ledgerText("name", "Ad / Unvan", true, 250));
    setup.fields.push_back(ledgerText("taxNumber", "TCKN / VKN", false, 20));
    setup.fields.push_back(ledgerText("phone", "Telefon", false, 30));
    setup.fields.push_back(ledgerText("email", "E-posta", false, 250));
    setup.fields.push_back(ledgerText("address", "Adres", false, 1000, Kind::Multiline));
    setup.fields.push_back(ledgerText("notes", "Notlar", false, 1000, Kind::Multiline));
    // Preset for the choice field where there is one, and the only source of the type where there
    // is none.
    setup.defaults = Json{{"type", tab.newType.toStdString()}};
    setup.entityLabel = QStringLiteral("Cari");
    setup.newLabel = tab.newLabel;
    setup.searchHint = QStringLiteral("Ad, TCKN/VKN veya telefon");
    setup.emptyText = kLedgerEmpty;
    setup.emptyIcon = AppIcons::glyphOrSearch(u"people_alt");
    const QStringList types = tab.types;
    // An account without a type is compared as an empty string, which is in neither tab's list, so
    // it appears in neither tab.
    setup.listFilter = [types](const InsuranceAccount& account) {
        return types.contains(account.type().value_or(QString()));
    };
    // Looks in the three fields that the search hint names; the e-mail address shown in the row is
    // not searched.
    setup.searchMatch = [](const InsuranceAccount& account, const QString& query) {
        return ledgerHas(account.name(), query) || ledgerHas(account.text("taxNumber"), query) ||
               ledgerHas(account.text("phone"), query);
    };
    setup.rowBuilder = [](const InsuranceAccount& account, std::function<void()> onEdit,
                          std::function<void()> onDelete) -> QWidget* {
        InsuranceRowCardContent row;
        row.title = account.name().value_or(QStringLiteral("-"));
        row.subtitle =
            ledgerJoined({account.text("taxNumber"), account.text("phone"), account.text("email")});
        // The tag tells insurers from suppliers in the tab that mixes them. Customers have a tab
        // to themselves and need none.
        if (!account.isCustomer()) {
            auto* tag =
                new AppTagBadge(insuranceAccountTypeLabel(account.type().value_or(QString())),
                                QColor::fromRgba(AppColors::kAccentViolet));
            tag->setObjectName(QStringLiteral("insuranceAccountTypeTag"));
            row.chips.append(tag);
        }
        row.onEdit = std::move(onEdit);
        row.onDelete = std::move(onDelete);
        return new InsuranceRowCard(std::move(row));
    };
    return new InsuranceAccountCrudPage(accounts, std::move(setup));
}

// --- transactions ---------------------------------------------------------------

QColor ledgerKindColor(bool income) {
    return QColor::fromRgba(income ? AppColors::kSuccess : AppColors::kDanger);
}

// Reads the accounts the controller holds at the moment of the call, so the result depends on
// their having been loaded. With no controller registered the list is empty.
QList<InsuranceChoice> ledgerBankChoices() {
    QList<InsuranceChoice> choices;
    if (auto* banks = Registry::global().tryFind<InsuranceBankAccountController>()) {
        for (const InsuranceBankAccount& bank : banks->items().items()) {
            // The id is what the transaction stores as its link, so an account without one cannot
            // be offered.
            if (!bank.id) {
                continue;
            }
            QString label = bank.bankName().value_or(QStringLiteral("-"));
            // The label tells apart several accounts at one bank: "Banka A" with label "Ana" reads
            // "Banka A · Ana", and without a label just "Banka A".
            if (const std::optional<QString> tag = bank.label(); tag && !tag->isEmpty()) {
                label += QStringLiteral(" · ") + *tag;
            }
            choices.append({*bank.id, label});
        }
    }
    return choices;
}

QList<InsuranceChoice> ledgerPolicyChoices() {
    QList<InsuranceChoice> choices;
    if (auto* policies = Registry::global().tryFind<InsurancePolicyController>()) {
        for (const InsurancePolicy& policy : policies->items().items()) {
            // A policy without a number can still be linked through its id and is listed as "-";
            // one without an id is left out.
            if (policy.id) {
                choices.append({*policy.id, policy.policyNo().value_or(QStringLiteral("-"))});
            }
        }
    }
    return choices;
}

}  // namespace

// The comparison is exact, so "musteri" gives "-". A new account type needs a label here and also
// a place in one of the tabs' type lists, or its accounts stay hidden.
QString insuranceAccountTypeLabel(const QString& type) {
    if (type == QStringLiteral("MUSTERI")) {
        return QStringLiteral("Müşteri");
    }
    if (type == QStringLiteral("SIGORTA_SIRKETI")) {
        return QStringLiteral("Sigorta Şirketi");
    }
    if (type == QStringLiteral("TEDARIKCI")) {
        return QStringLiteral("Tedarikçi");
    }
    return QStringLiteral("-");
}

// --- the account page -----------------------------------------------------------

InsuranceAccountPage::InsuranceAccountPage(QWidget* parent)
    : QWidget(parent), m_tabs(new QTabBar), m_stack(new QStackedLayout) {
    setObjectName(QStringLiteral("insuranceAccountPage"));
    InsuranceAccountController& accounts = Registry::global().find<InsuranceAccountController>();
    // One type only, so this tab's form has no type field and new accounts start as MUSTERI.
    m_customers = ledgerAccountTab(
        accounts,
        {{QStringLiteral("MUSTERI")}, QStringLiteral("MUSTERI"), QStringLiteral("Yeni Müşteri")});
    m_customers->setObjectName(QStringLiteral("insuranceCustomerTab"));
    // Two types, so the form shows the choice, preset to SIGORTA_SIRKETI.
    m_others = ledgerAccountTab(accounts,
                                {{QStringLiteral("SIGORTA_SIRKETI"), QStringLiteral("TEDARIKCI")},
                                 QStringLiteral("SIGORTA_SIRKETI"),
                                 QStringLiteral("Yeni Sigorta Şirketi / Tedarikçi")});
    m_others->setObjectName(QStringLiteral("insuranceOtherAccountTab"));
    m_tabs->setObjectName(QStringLiteral("insuranceAccountTabs"));
    m_tabs->addTab(QStringLiteral("Müşteriler"));
    m_tabs->addTab(QStringLiteral("Sigorta Şirketi / Tedarikçi"));
    m_tabs->setExpanding(false);
    // The pages must be added in the order of the tabs, because the tab index is used directly as
    // the stack index: 0 is customers, 1 the others.
    m_stack->addWidget(m_customers);
    m_stack->addWidget(m_others);
    auto* pages = new QWidget;
    // Setting the layout hands m_stack and the two tab pages over to this widget, which then owns
    // them.
    pages->setLayout(m_stack);
    auto* scaffold = new AppScreenScaffold(QStringLiteral("Müşteriler & Cariler"), pages);
    scaffold->addBarAction(new ThemeToggleButton);
    scaffold->setBottom(m_tabs);
    ledgerFill(this, scaffold);
    // Connecting this late misses nothing: the first tab and the first stacked page each become
    // current when added, so both sides already stand at 0.
    connect(m_tabs, &QTabBar::currentChanged, m_stack, &QStackedLayout::setCurrentIndex);
}

// --- the bank-account page ------------------------------------------------------

Decimal InsuranceBankAccountPage::balance(const InsuranceBankAccount& account,
                                          const std::vector<InsuranceTransaction>& transactions) {
    // Worked example: an opening balance of 1000 with a linked INCOME of 250 and a linked EXPENSE
    // of 100 gives 1150. A missing opening balance starts the sum at zero.
    Decimal total = ledgerAmount(account.openingBalance());
    // This has to come before the loop. Two empty optionals compare equal, so an account without
    // an id would otherwise take in the transactions that name no bank account.
    if (!account.id) {
        return total;
    }
    for (const InsuranceTransaction& transaction : transactions) {
        if (transaction.bankAccountId() != account.id) {
            continue;
        }
        const Decimal amount = ledgerAmount(transaction.transactionAmount());
        // The direction comes from the type alone, as the transaction form accepts only amounts
        // above zero. A transaction with no type is subtracted too.
        if (transaction.type() == QStringLiteral("INCOME")) {
            total += amount;
        } else {
            total -= amount;
        }
    }
    return total;
}

InsuranceBankAccountPage::InsuranceBankAccountPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("insuranceBankAccountPage"));
    QWidget* body = insuranceFinanceGate([this]() -> QWidget* {
        auto& banks = Registry::global().find<InsuranceBankAccountController>();
        auto& transactions = Registry::global().find<InsuranceTransactionController>();
        InsuranceCrudPageSetup<InsuranceBankAccount> setup;
        InsuranceField opening{"openingBalance", "Açılış Bakiyesi (₺)", InsuranceFieldKind::Number,
                               true};
        setup.fields = {ledgerText("bankName", "Banka", true, 100),
                        ledgerText("label", "Etiket (ör. Ana Vadesiz TL)", false, 100),
                        ledgerText("iban", "IBAN", false, 34), opening};
        // The field is required, so the preset zero lets an account be saved without typing an
        // opening balance.
        setup.defaults = Json{{"openingBalance", 0}};
        setup.entityLabel = QStringLiteral("Hesap");
        setup.newLabel = QStringLiteral("Yeni Hesap");
        setup.searchHint = QStringLiteral("Banka, etiket veya IBAN");
        setup.emptyText = kLedgerEmpty;
        setup.emptyIcon = AppIcons::glyphOrSearch(u"account_balance");
        setup.searchMatch = [](const InsuranceBankAccount& bank, const QString& query) {
            return ledgerHas(bank.bankName(), query) || ledgerHas(bank.label(), query) ||
                   ledgerHas(bank.iban(), query);
        };
        // Capturing this local reference by reference binds to the controller itself, so the
        // lambda stays valid after the enclosing callback has returned.
        setup.rowBuilder = [&transactions](const InsuranceBankAccount& bank,
                                           std::function<void()> onEdit,
                                           std::function<void()> onDelete) -> QWidget* {
            // The bank is copied in, because the rebuild callback outlives the row builder's
            // argument. Wrapping the card this way lets its balance follow the transactions
            // without the bank record changing.
            auto* rebuilt = new InsuranceRebuild([&transactions, bank, onEdit, onDelete] {
                InsuranceRowCardContent row;
                row.title = bank.bankName().value_or(QStringLiteral("-"));
                row.subtitle = ledgerJoined({bank.label(), bank.iban()});
                row.amount = fmtMoney(balance(bank, transactions.items().items()));
                // Copied, not moved: this callback can run again, and each new card needs both
                // actions.
                row.onEdit = onEdit;
                row.onDelete = onDelete;
                return new InsuranceRowCard(std::move(row));
            });
            rebuilt->watch(transactions.items());
            return rebuilt;
        };
        // The page is built on the bank controller, but balances also need the transactions, which
        // belong to another controller.
        setup.extraLoad = [&transactions]() -> QCoro::Task<> {
            co_await transactions.ensureLoaded();
        };
        setup.headerBuilder = [&banks, &transactions]() -> QWidget* {
            auto* rebuilt = new InsuranceRebuild([&banks, &transactions] {
                Decimal total;
                // Takes the controller's list without applying searchMatch. Each balance walks all
                // transactions, so 10 accounts and 500 transactions cost 5000 comparisons per
                // rebuild.
                for (const InsuranceBankAccount& bank : banks.items().items()) {
                    total += balance(bank, transactions.items().items());
                }
                return ledgerTotal(
                    QStringLiteral("TOPLAM BAKİYE"), total,
                    [] { return QColor::fromRgba(AppColors::kTeal); }, AppIcons::glyphOrSearch(u"paid"),
                    "insuranceBankTotal");
            });
            // Both lists matter: an edited opening balance arrives through the banks, a new or
            // deleted entry through the transactions.
            rebuilt->watch(banks.items())->watch(transactions.items());
            return rebuilt;
        };
        m_page = new InsuranceBankAccountCrudPage(banks, std::move(setup));
        return m_page;
    });
    ledgerFill(this, ledgerFramed(QStringLiteral("Banka Hesapları"), body));
}

// --- the transaction pages ------------------------------------------------------

InsuranceTransactionPage::InsuranceTransactionPage(InsuranceTransactionKind kind, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("insuranceTransactionPage"));
    // kind is captured by copy and must not be moved into the lambda, since its title is read
    // again after the gate is built.
    QWidget* body = insuranceFinanceGate([this, kind]() -> QWidget* {
        using Kind = InsuranceFieldKind;
        auto& transactions = Registry::global().find<InsuranceTransactionController>();
        auto& banks = Registry::global().find<InsuranceBankAccountController>();
        auto& policies = Registry::global().find<InsurancePolicyController>();
        const bool income = kind.income;
        const QString type = kind.type;

        InsuranceCrudPageSetup<InsuranceTransaction> setup;
        InsuranceField category{"category", "Kategori", Kind::Choice, true};
        const QStringList categories = kind.categories;
        category.options = [categories] {
            QList<InsuranceChoice> choices;
            for (const QString& name : categories) {
                // The name is both the stored value and the label, so renaming a category in the
                // code does not rename it in saved transactions.
                choices.append({name, name});
            }
            return choices;
        };
        InsuranceField bank{"bankAccountId", "Banka Hesabı", Kind::Choice};
        // The function itself is assigned, not its result, because the banks and policies may not
        // be loaded until extraLoad has run.
        bank.options = ledgerBankChoices;
        // The link is optional. A transaction without a bank account still counts in this page's
        // total but enters no account's balance.
        bank.allowEmpty = true;
        InsuranceField policy{"policyId", "İlgili Poliçe", Kind::Choice};
        policy.options = ledgerPolicyChoices;
        policy.allowEmpty = true;
        setup.fields = {{"transactionDate", "Tarih", Kind::Date, true},
                        category,
                        ledgerText("description", "Açıklama", false, 500),
                        {"amount", "Tutar (₺)", Kind::Number, true},
                        bank,
                        policy};
        // The local calendar day is wanted: at 01:30 on 2 March in a UTC+3 zone, the UTC date
        // would still be 1 March.
        const DateTime now = DateTime::now().toLocal();
        // The form has no type field, so this default is what marks a new record as income or
        // expense. Without it, listFilter would hide the record from the page.
        setup.defaults =
            Json{{"type", type.toStdString()},
                 {"transactionDate", formatInsuranceDate(QDate(now.year(), now.month(), now.day()))
                                         .value_or(QString())
                                         .toStdString()}};
        setup.entityLabel = kind.noun;
        setup.newLabel = kind.newLabel;
        setup.searchHint = QStringLiteral("Kategori veya açıklama");
        setup.emptyText = kLedgerEmpty;
        setup.emptyIcon = AppIcons::glyphOrSearch(u"paid");
        // Income and expenses share one controller, so each page has to pick its own out of the
        // common list.
        setup.listFilter = [type](const InsuranceTransaction& transaction) {
            return transaction.type() == type;
        };
        setup.searchMatch = [](const InsuranceTransaction& transaction, const QString& query) {
            return ledgerHas(transaction.category(), query) ||
                   ledgerHas(transaction.description(), query);
        };
        setup.rowBuilder = [income](const InsuranceTransaction& transaction,
                                    std::function<void()> onEdit,
                                    std::function<void()> onDelete) -> QWidget* {
            InsuranceRowCardContent row;
            const std::optional<QString> description = transaction.description();
            // An empty description is treated like a missing one. The category then stands in as
            // the title and also remains in the subtitle.
            row.title = description && !description->isEmpty()
                            ? *description
                            : transaction.category().value_or(QStringLiteral("-"));
            row.subtitle = insuranceDayText(transaction.transactionDate()) + QStringLiteral(" · ") +
                           transaction.category().value_or(QStringLiteral("-"));
            // The sign follows the record and the colour follows the page; they agree because
            // listFilter admits only records of the page's type.
            const bool isIncome = transaction.type() == QStringLiteral("INCOME");
            row.amount = (isIncome ? QStringLiteral("+") : QStringLiteral("-")) +
                         fmtMoney(ledgerAmount(transaction.transactionAmount()));
            row.amountColor = ledgerKindColor(income);
            row.onEdit = std::move(onEdit);
            row.onDelete = std::move(onDelete);
            return new InsuranceRowCard(std::move(row));
        };
        // These two lists feed the bank and policy choices; the transactions themselves do not
        // need them.
        setup.extraLoad = [&banks, &policies]() -> QCoro::Task<> {
            co_await banks.ensureLoaded();
            co_await policies.ensureLoaded();
        };
        setup.headerBuilder = [&transactions, type, income]() -> QWidget* {
            auto* rebuilt = new InsuranceRebuild([&transactions, type, income] {
                // The total carries no sign on either page: expenses of 300 and 450 show as 750,
                // and the colour and trend icon give the direction.
                Decimal total;
                for (const InsuranceTransaction& transaction : transactions.items().items()) {
                    if (transaction.type() == type) {
                        total += ledgerAmount(transaction.transactionAmount());
                    }
                }
                return ledgerTotal(
                    QStringLiteral("TOPLAM"), total, [income] { return ledgerKindColor(income); },
                    AppIcons::glyphOrSearch(income ? u"trending_up" : u"trending_down"),
                    "insuranceTransactionTotal");
            });
            rebuilt->watch(transactions.items());
            return rebuilt;
        };
        setup.validator = [](const Json& values) -> std::optional<QString> {
            const auto found = values.find("amount");
            const std::optional<Decimal> amount =
                found == values.end() ? std::nullopt : parseInsuranceAmount(*found);
            // The empty check must come first, as the comparison dereferences the optional. A
            // missing amount, an unreadable one and zero all get the same message; 0.01 passes.
            if (!amount || *amount <= Decimal()) {
                return QStringLiteral("Tutar sıfırdan büyük olmalı.");
            }
            return std::nullopt;
        };
        m_page = new InsuranceTransactionCrudPage(transactions, std::move(setup));
        return m_page;
    });
    ledgerFill(this, ledgerFramed(kind.title, body));
}

// The type must stay exactly "INCOME", the text that balance() and the row's sign compare with.
InsuranceIncomePage::InsuranceIncomePage(QWidget* parent)
    : InsuranceTransactionPage(
          {.type = QStringLiteral("INCOME"),
           .title = QStringLiteral("Gelirler"),
           .newLabel = QStringLiteral("Yeni Gelir"),
           .noun = QStringLiteral("Gelir"),
           .categories = {QStringLiteral("Kasko Komisyonu"), QStringLiteral("Trafik Komisyonu"),
                          QStringLiteral("DASK Komisyonu"), QStringLiteral("Sağlık Komisyonu"),
                          QStringLiteral("Konut Komisyonu"), QStringLiteral("Diğer Gelir")},
           .income = true},
          parent) {
    // Runs after the base constructor and so replaces the object name set there; a lookup by
    // "insuranceTransactionPage" does not find this page.
    setObjectName(QStringLiteral("insuranceIncomePage"));
}

// balance() never looks for "EXPENSE" by name: it subtracts whatever is not INCOME. The type still
// matters for this page's own filter and total.
InsuranceExpensePage::InsuranceExpensePage(QWidget* parent)
    : InsuranceTransactionPage(
          {.type = QStringLiteral("EXPENSE"),
           .title = QStringLiteral("Giderler"),
           .newLabel = QStringLiteral("Yeni Gider"),
           .noun = QStringLiteral("Gider"),
           .categories = {QStringLiteral("Ofis Kirası"), QStringLiteral("Personel Maaşı"),
                          QStringLiteral("Vergi/SGK"), QStringLiteral("Pazarlama"),
                          QStringLiteral("Faturalar"), QStringLiteral("Diğer Gider")},
           .income = false},
          parent) {
    setObjectName(QStringLiteral("insuranceExpensePage"));
}
