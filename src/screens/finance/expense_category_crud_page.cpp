/*
 * Manages expense categories, whose form holds a single field, the name. RecordCrudPage is given
 * the controller and the texts; the overrides here supply the cards, the form and the permission
 * checks. Those checks ask FinanceAuthz about the business selected at that moment, and a card's
 * actions lead back into the base through openRecord with the update or delete mode.
 */
#include "screens/finance/expense_category_crud_page.h"

#include "config/app_icons.h"
#include "services/finance/finance_authz.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/finance/expense_category_card.h"
#include "widgets/records/record_form_builder.h"
#include "widgets/text_controller.h"

namespace {

// The overview step looks its glyph up by name, which may find nothing; 0 is passed then. The
// other steps use fixed constants.
RecordPageTexts expenseCategoryPageTexts() {
    return {
        .title = QStringLiteral("Masraf Kategori Yönetimi"),
        .newButton = QStringLiteral("Yeni Masraf Kategorisi"),
        .createTitle = QStringLiteral("Yeni Masraf Kategorisi"),
        .updateTitle = QStringLiteral("Masraf Kategorisini Güncelle"),
        .deleteTitle = QStringLiteral("Masraf Kategorisi Silme Onayı"),
        .deleteWarning = QStringLiteral(
            "Bu masraf kategorisini silmek istediğinizden emin misiniz? Bu işlem geri alınamaz."),
        .tutorial =
            {
                {AppIcons::glyph(u"category").value_or(0), QStringLiteral("Genel Bakış"),
                 QStringLiteral("Bu ekranda finans kayıtlarında gider hareketlerini "
                                "sınıflandırmak için kullanılan masraf kategorilerini "
                                "yönetirsiniz."),
                 std::nullopt},
                {AppIcons::kAdd, QStringLiteral("Yeni Kategori"),
                 QStringLiteral("\"Yeni Masraf Kategorisi\" ile sadece kategori adını girerek "
                                "yeni bir kategori oluşturabilirsiniz. Oluşturduğunuz "
                                "kategoriler, Finans Kayıt Yönetimi ekranında bir gider "
                                "hareketi eklerken açılır listede seçilebilir hale gelir."),
                 std::nullopt},
                {AppIcons::kEdit, QStringLiteral("Düzenleme / Silme"),
                 QStringLiteral("Kart üzerindeki düzenle ve sil simgeleriyle mevcut kategorileri "
                                "güncelleyebilir veya silebilirsiniz; silme işlemi geri "
                                "alınamaz."),
                 std::nullopt},
            },
    };
}

// Uses tryFind, so a registry without a session gives no business instead of requiring one; the
// permission checks then decide on an empty value.
std::optional<QString> expenseCategoryBusinessId() {
    const auto* session = Registry::global().tryFind<SessionContext>();
    return session ? session->selectedBusinessId() : std::nullopt;
}

}  // namespace

ExpenseCategoryCrudPage::ExpenseCategoryCrudPage(QWidget* parent)
    : ExpenseCategoryCrudPage(Registry::global().find<ExpenseCategoryController>(), parent) {}

// The base is constructed before m_name, so formText can already be called in the initialiser
// list. The same controller then serves buildForm, fillForm and applyForm.
ExpenseCategoryCrudPage::ExpenseCategoryCrudPage(ExpenseCategoryController& controller,
                                                 QWidget* parent)
    : RecordCrudPage(controller, expenseCategoryPageTexts(), parent), m_name(formText()) {
    setObjectName(QStringLiteral("expenseCategoryCrudPage"));
}

bool ExpenseCategoryCrudPage::offersCreate() const {
    return FinanceAuthz::canEditExpenseCategory(expenseCategoryBusinessId());
}

// Editing and deleting are separate rights: canEditExpenseCategory grants the first, canManage the
// second, so a user may get a card with only one of them. An action that is not granted is passed
// on empty. The business is read once, so both answers concern the same one.
QWidget* ExpenseCategoryCrudPage::buildCard(const ExpenseCategory& category) {
    const std::optional<QString> business = expenseCategoryBusinessId();
    ExpenseCategoryCard::Action edit;
    ExpenseCategoryCard::Action remove;
    if (FinanceAuthz::canEditExpenseCategory(business)) {
        // A category without an id is opened with an empty string as its id.
        edit = [this](const ExpenseCategory& c) {
            return openRecord(c.id.value_or(QString()), PageMode::Update);
        };
    }
    if (FinanceAuthz::canManage(business)) {
        remove = [this](const ExpenseCategory& c) {
            return openRecord(c.id.value_or(QString()), PageMode::Delete);
        };
    }
    return new ExpenseCategoryCard(category, std::move(edit), std::move(remove));
}

void ExpenseCategoryCrudPage::buildForm(RecordFormBuilder& form) {
    // Not trimmed: a name of blanks is a name.
    form.text(m_name, QStringLiteral("Masraf Kategori Adı"),
              notEmpty(QStringLiteral("Masraf Kategori Adını Giriniz")));
}

// A category without a name shows an empty field, which the form's notEmpty check does not accept
// as it stands.
void ExpenseCategoryCrudPage::fillForm(const ExpenseCategory& category) {
    m_name->setText(category.name.value_or(QString()));
}

// Writes the name alone, exactly as typed, blanks included; the other fields of the category keep
// the values they came with.
void ExpenseCategoryCrudPage::applyForm(ExpenseCategory& category) {
    category.name = m_name->text();
}
