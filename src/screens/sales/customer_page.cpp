/*
 * Supplies the customer-specific parts of the generic record page: its texts, the searchable list,
 * the permission checks and the form. The base class calls the overrides, while the records come
 * from the customer controller. Typing in the header's search field stores the text in m_search
 * and refreshes the rows, and buildListRow() then leaves out customers that do not match. For the
 * form, fillForm() copies a customer into the text controllers that buildForm() binds to fields,
 * and applyForm() copies them back.
 */
#include "screens/sales/customer_page.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "services/sales/sales_authz.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/admin/focus_hint.h"
#include "widgets/app_form_field.h"
#include "widgets/core/themed_glyph.h"
#include "config/app_tokens.h"
#include "widgets/records/record_form_builder.h"
#include "widgets/sales/customer_card.h"
#include "widgets/text_controller.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace {

// Handed to the base page once, at construction. A glyph name that is not found falls back to code
// point 0.
RecordPageTexts customerPageTexts() {
    return {
        .title = QStringLiteral("Müşteriler"),
        .newButton = QStringLiteral("Yeni Müşteri"),
        .createTitle = QStringLiteral("Yeni Müşteri"),
        .updateTitle = QStringLiteral("Müşteri Güncelle"),
        .deleteTitle = QStringLiteral("Müşteriyi Sil"),
        .tutorial =
            {
                {AppIcons::glyph(u"groups").value_or(0), QStringLiteral("Genel Bakış"),
                 QStringLiteral("Bu ekranda işletmenizin müşteri kayıtlarını yönetirsiniz. "
                                "Sipariş ve satış (POS) ekranlarında müşteri seçimi için bu "
                                "listeden yararlanılır."),
                 std::nullopt},
                {AppIcons::glyph(u"receipt_long").value_or(0), QStringLiteral("Vergi Bilgileri"),
                 QStringLiteral("Vergi No alanı VKN (tüzel) veya TCKN (gerçek kişi) olabilir. "
                                "Bu bilgi, satış tamamlandığında otomatik oluşturulan faturada "
                                "kullanılır."),
                 QColor::fromRgba(AppColors::kTeal)},
            },
        .tutorialTitle = QStringLiteral("Müşteri Yönetimi"),
        .emptyMessage = QStringLiteral("Müşteri bulunamadı."),
        .deleteButton = QStringLiteral("Sil"),
    };
}

}  // namespace

CustomerPage::CustomerPage(QWidget* parent)
    : CustomerPage(Registry::global().find<CustomerController>(), parent) {}

// The controller goes to the base page and is also kept here under its concrete type, because
// buildListRow() needs customers(). It is held by reference and must outlive the page. The text
// controllers come from the base's formText(), which can be called here because the base is
// constructed before the members.
CustomerPage::CustomerPage(CustomerController& controller, QWidget* parent)
    : RecordCrudPage(controller, customerPageTexts(),
                     RecordPageOptions{.messages = RecordMessageStyle::Messages}, parent)
    , m_controller(controller)
    , m_name(formText())
    , m_phone(formText())
    , m_email(formText())
    , m_taxNumber(formText())
    , m_taxOffice(formText())
    , m_address(formText())
    , m_iban(formText())
    , m_notes(formText()) {
    setObjectName(QStringLiteral("customerPage"));
}

// Both sides are lowered and the search is trimmed, so " 555 " finds the phone "0555 10". A match
// anywhere inside one of the three fields is enough.
bool CustomerPage::matches(const Customer& customer, const QString& search) {
    const QString wanted = search.trimmed().toLower();
    if (wanted.isEmpty()) {
        return true;
    }
    // A missing field counts as empty text, which cannot contain the search, as that is not blank
    // at this point.
    for (const std::optional<QString>& field : {customer.name, customer.phone, customer.taxNumber}) {
        if (field.value_or(QString()).toLower().contains(wanted)) {
            return true;
        }
    }
    return false;
}

// The index counts through the controller's whole list, not through the matches. A customer hidden
// by the search gives null instead of moving the later indexes, and at() throws when the index is
// out of range.
QWidget* CustomerPage::buildListRow(size_t index) {
    const Customer& customer = m_controller.customers().at(index);
    return matches(customer, m_search) ? buildCard(customer) : nullptr;
}

QWidget* CustomerPage::buildListHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(10);
    row->addWidget(
        new ThemedGlyph(AppIcons::kSearch, 22, [] { return AppTokens::textSecondary(); }), 0,
        Qt::AlignTop | Qt::AlignHCenter);
    auto* search = new AppFormField(nullptr, QStringLiteral("Ara"));
    search->setObjectName(QStringLiteral("customerSearch"));
    FocusHint::attach(search->lineEdit(), QStringLiteral("Ad, telefon veya vergi no"));
    // The stored search is put back so that a newly built header still shows it. This happens
    // before the connection below, so restoring the text does not refresh the rows.
    search->setText(m_search);
    connect(search->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        m_search = text;
        refreshListRows();
    });
    row->addWidget(search, 1);
    return header;
}

bool CustomerPage::offersCreate() const {
    // There is no separate right for creating: whoever may edit customers may also add them.
    return SalesAuthz::canEdit(sessionBusinessId());
}

QString CustomerPage::deleteWarning() const {
    // Without a current customer or a name, the question is still formed, with empty quotes in
    // place of the name.
    const QString name = current() ? current()->name.value_or(QString()) : QString();
    return QStringLiteral("\"") + name +
           QStringLiteral("\" müşterisini silmek istediğinize emin misiniz?");
}

QWidget* CustomerPage::buildCard(const Customer& customer) {
    // Rights are looked up for the session's business each time a card is built. The edit right
    // governs the update action and the delete right the delete action, so a card can offer one
    // without the other.
    const std::optional<QString> business = sessionBusinessId();
    return new CustomerCard(customer, listedAction(SalesAuthz::canEdit(business), PageMode::Update),
                            listedAction(SalesAuthz::canDelete(business), PageMode::Delete));
}

void CustomerPage::buildForm(RecordFormBuilder& form) {
    // The name is the one field here with a validator; the others may stay blank.
    form.text(m_name, QStringLiteral("Ad *"), notBlank(QStringLiteral("Zorunlu alan")));
    form.text(m_phone, QStringLiteral("Telefon"));
    form.text(m_email, QStringLiteral("E-posta"));
    auto* tax = new QWidget;
    auto* taxRow = new QHBoxLayout(tax);
    taxRow->setContentsMargins(0, 0, 0, 0);
    taxRow->setSpacing(12);
    // The two tax fields share a row and are made by hand, not through form.text(), so they have
    // to be set read-only here when the form confirms a deletion.
    AppFormFieldOptions options;
    options.readOnly = form.isDeleting();
    taxRow->addWidget(new AppFormField(m_taxNumber, QStringLiteral("Vergi No (VKN/TCKN)"), options), 1);
    taxRow->addWidget(new AppFormField(m_taxOffice, QStringLiteral("Vergi Dairesi"), options), 1);
    form.add(tax);
    form.text(m_address, QStringLiteral("Adres"), {}, 2);
    form.text(m_iban, QStringLiteral("IBAN"));
    form.text(m_notes, QStringLiteral("Notlar"), {}, 3);
}

// Missing values become empty text, so nothing of a previously shown customer stays in the form. A
// new field has to be added here, in buildForm() and in applyForm() alike.
void CustomerPage::fillForm(const Customer& customer) {
    m_name->setText(customer.name.value_or(QString()));
    m_phone->setText(customer.phone.value_or(QString()));
    m_email->setText(customer.email.value_or(QString()));
    m_taxNumber->setText(customer.taxNumber.value_or(QString()));
    m_taxOffice->setText(customer.taxOffice.value_or(QString()));
    m_address->setText(customer.address.value_or(QString()));
    m_iban->setText(customer.iban.value_or(QString()));
    m_notes->setText(customer.notes.value_or(QString()));
}

// Only the fields on the form are written; whatever else the customer carries stays as it was.
void CustomerPage::applyForm(Customer& customer) {
    // The name is always set, trimmed, so "  Deniz " is stored as "Deniz". The validator in
    // buildForm() is what keeps it from being blank.
    customer.name = m_name->text().trimmed();
    customer.phone = recordTextOrNone(m_phone);
    customer.email = recordTextOrNone(m_email);
    customer.taxNumber = recordTextOrNone(m_taxNumber);
    customer.taxOffice = recordTextOrNone(m_taxOffice);
    customer.address = recordTextOrNone(m_address);
    customer.iban = recordTextOrNone(m_iban);
    customer.notes = recordTextOrNone(m_notes);
}
