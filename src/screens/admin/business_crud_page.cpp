/*
 * Lets the user list, create, edit and delete businesses together with the revenue hours that
 * belong to them. The form's text controllers carry a record's values between fillForm(), the
 * fields made in buildForm() and applyForm(). The hours take another path: they live in the
 * controller's observed list, are edited there directly, and are redrawn whenever that list
 * changes. They are loaded after the business in loadForEdit() and written or deleted around it in
 * send(). Coroutines that return to the page after a wait check a MountGuard before touching it.
 */
#include "screens/admin/business_crud_page.h"

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "services/core/session_corporations.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "util/tax_number_validators.h"
#include "widgets/admin/business_card.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/app_primary_button.h"
#include "widgets/elided_label.h"
#include "widgets/finance/business_revenue_hour_card.h"
#include "widgets/records/record_form_builder.h"
#include "widgets/text_controller.h"
#include "widgets/time_picker_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// A glyph name that is not found falls back to 0, so a missing icon does not stop the page from
// being built.
RecordPageTexts businessPageTexts() {
    const QString quote = QStringLiteral("\"");
    return {
        .title = QStringLiteral("İşletme Yönetimi"),
        .newButton = QStringLiteral("Yeni İşletme Ekle"),
        .createTitle = QStringLiteral("Yeni İşletme"),
        .updateTitle = QStringLiteral("İşletmeyi Güncelle"),
        .deleteTitle = QStringLiteral("İşletmeyi Silme Onayı"),
        .deleteWarning = QStringLiteral(
            "Bu işletmeyi silmek istediğinizden emin misiniz? Bu işlem geri alınamaz."),
        .tutorial =
            {
                {AppIcons::glyph(u"business").value_or(0), QStringLiteral("Genel Bakış"),
                 QStringLiteral("Bu ekranda şirketinize bağlı işletmeleri (şubeleri) "
                                "yönetirsiniz. ") +
                     quote + QStringLiteral("Yeni İşletme Ekle") + quote +
                     QStringLiteral(" ile ad, e-posta ve bağlı olduğu şirket bilgilerini "
                                    "girerek işletme oluşturabilirsiniz."),
                 std::nullopt},
                {AppIcons::glyph(u"receipt_long").value_or(0), QStringLiteral("Fatura Bilgileri"),
                 QStringLiteral("Vergi/T.C. Kimlik No, Ünvan, Vergi Dairesi ve Adres alanları "
                                "faturalarınızı GİB UBL-TR formatında dışa aktarabilmek için "
                                "kullanılır; bu alanlar boşsa Faturalar ekranındaki ") +
                     quote + QStringLiteral("XML İndir") + quote +
                     QStringLiteral(" özelliği çalışmaz."),
                 std::nullopt},
                {AppIcons::glyph(u"paid").value_or(0), QStringLiteral("Finans Saatleri"),
                 QStringLiteral("Her işletme için, gelir bildirimlerinin hangi saatlerde "
                                "alınacağını belirten finans saatleri ekleyebilir, saatine "
                                "dokunarak değiştirebilir veya kaldırabilirsiniz."),
                 std::nullopt},
                {AppIcons::kSmartToy, QStringLiteral("AI Bağlamı"),
                 QStringLiteral("AI Bağlamı alanına işletmeyle ilgili notlar yazarak yapay "
                                "zekanın işletmeyi değerlendirirken kullanacağı açıklamayı "
                                "özelleştirebilirsiniz."),
                 std::nullopt},
                {AppIcons::kEdit, QStringLiteral("Düzenleme / Silme"),
                 QStringLiteral("Kart üzerindeki düzenle ve sil simgeleriyle mevcut işletmeleri "
                                "güncelleyebilir veya silebilirsiniz; silme işlemi geri "
                                "alınamaz."),
                 std::nullopt},
            },
    };
}

// The trimmed text, or nothing when that is empty.
std::optional<QString> businessTrimmed(const TextController* text) {
    // For example, "  Kadıköy " gives "Kadıköy", while "   " gives nothing.
    const QString trimmed = text->text().trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

QString corporationChoiceLabel(const Corporation& corporation) {
    if (corporation.name && !corporation.name->isEmpty()) {
        return *corporation.name;
    }
    return corporation.id.value_or(QStringLiteral("??"));
}

// Gives nothing both when no session is registered and when no corporation is selected; callers
// need not tell the two apart.
std::optional<QString> selectedCorporationId() {
    const auto* session = Registry::global().tryFind<SessionContext>();
    return session ? session->selectedCorporationId() : std::nullopt;
}

}  // namespace

BusinessCrudPage::BusinessCrudPage(QWidget* parent)
    : BusinessCrudPage(Registry::global().find<BusinessController>(),
                       Registry::global().find<SessionCorporations>(), parent) {}

// Both services are kept as references and must outlive the page.
BusinessCrudPage::BusinessCrudPage(BusinessController& controller, SessionCorporations& session,
                                   QWidget* parent)
    : RecordCrudPage(controller, businessPageTexts(), parent)
    , m_controller(controller)
    , m_session(session)
    , m_name(formText())
    , m_email(formText())
    , m_corporationId(formText())
    , m_aiContext(formText())
    , m_taxNumber(formText())
    , m_legalName(formText())
    , m_taxOffice(formText())
    , m_address(formText()) {
    setObjectName(QStringLiteral("businessCrudPage"));
    // The list shows the businesses of the selected corporation.
    m_session.observedSelectedCorporationId().subscribe(this, [this] {
        // A hidden page does not reload when the selection changes.
        if (isVisible()) {
            reload();
        }
    });
}

// The callbacks receive their own copy of the business and pass on only its id, so the form is
// opened through openRecord() and not from the card's data. A missing id is passed as an empty
// string.
QWidget* BusinessCrudPage::buildCard(const Business& business) {
    return new BusinessCard(
        business,
        [this](Business b) { return openRecord(b.id.value_or(QString()), PageMode::Update); },
        [this](Business b) { return openRecord(b.id.value_or(QString()), PageMode::Delete); });
}

// The fields are bound to the same text controllers that fillForm() sets and applyForm() reads, so
// the values need no copying here.
void BusinessCrudPage::buildForm(RecordFormBuilder& form) {
    form.text(m_name, QStringLiteral("İşletme Adı"),
              notEmpty(QStringLiteral("İşletme Adını Giriniz")));
    form.text(m_email, QStringLiteral("Email"), notEmpty(QStringLiteral("Email giriniz")));
    form.text(m_taxNumber, QStringLiteral("Vergi/T.C. Kimlik No (VKN/TCKN)"),
              [](const QString& text) { return vknOrTcknValidator(text); });
    form.text(m_legalName, QStringLiteral("Ünvan (fatura için, boşsa İşletme Adı kullanılır)"));
    form.text(m_taxOffice, QStringLiteral("Vergi Dairesi"));
    form.text(m_address, QStringLiteral("Adres"), {}, 2);
    // The choice appears only when a corporation id is already set, by fillForm() from the record
    // or by startCreate() from the session. That text must therefore be filled before the form is
    // built.
    if (!m_corporationId->text().isEmpty()) {
        form.add(buildCorporationChoice());
    }
    form.add(buildRevenueHours(form.mode()));
    // Without a current record a default Business stands in, so the panel gets empty values.
    const Business shown = current().value_or(Business());
    form.aiPanel(m_aiContext, shown.aiDescription, shown.aiComment, shown.aiProcessed);
}

QWidget* BusinessCrudPage::buildCorporationChoice() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(12);
    layout->addWidget(
        new ElidedLabel(QStringLiteral("Bağlı Olduğu Şirket"), AppTextStyles::bodyMd(), 1), 0,
        Qt::AlignVCenter);
    auto* choice = new QComboBox;
    choice->setObjectName(QStringLiteral("corporationChoice"));
    // Stays -1 when the record's corporation is not among the session's, which leaves the box
    // without a choice instead of showing a wrong one.
    int selected = -1;
    for (const Corporation& corporation : m_session.observedCorporations().items()) {
        const QString id = corporation.id.value_or(QString());
        // count() is read before the item is added, so it is the index this item will get: with
        // ids A, B, C and B stored, it is 1 when B is reached. Testing corporation.id keeps an
        // entry without an id from matching an empty text, and the first of several matches wins.
        if (selected < 0 && corporation.id && id == m_corporationId->text()) {
            selected = choice->count();
        }
        choice->addItem(corporationChoiceLabel(corporation), id);
    }
    // Needed even for -1, because QComboBox selects the first item by itself when it is added to
    // an empty box.
    choice->setCurrentIndex(selected);
    // activated() is sent only for the user's own choice, so the setCurrentIndex() above cannot
    // overwrite the stored id.
    connect(choice, &QComboBox::activated, this, [this, choice](int index) {
        m_corporationId->setText(choice->itemData(index).toString());
    });
    layout->addWidget(choice, 1);
    return row;
}

QWidget* BusinessCrudPage::buildRevenueHours(PageMode mode) {
    // The hours grow within the form, which scrolls as a whole: a list of
    // its own inside the scrolling form would hide new rows and fight the wheel.
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("revenueHours"));
    auto* holder = new QVBoxLayout(box);
    holder->setContentsMargins(0, 0, 0, 0);
    showRevenueHours(box, mode);
    // The box is the subscriber, not the page: the callback draws into this very box, and each
    // call of this method makes a new one.
    m_controller.revenueHours.subscribe(box, [this, box, mode] { showRevenueHours(box, mode); });
    return box;
}

// Builds the whole list anew on each change instead of patching single rows, so the box holds one
// content widget at a time.
void BusinessCrudPage::showRevenueHours(QWidget* box, PageMode mode) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The delete form lists the hours but offers no button to add one.
    if (mode == PageMode::Create || mode == PageMode::Update) {
        auto* add =
            new AppPrimaryButton(QStringLiteral("Yeni Finans Saati"), AppIcons::kAdd, [this] {
                // Read when the button is pressed, not when it is built. Without a current record
                // the id is empty, and the hour is added without a business; send() later passes
                // the saved business along with the hours.
                const std::optional<QString> businessId = current() ? current()->id : std::nullopt;
                m_controller.addRevenueHour(businessId, selectedCorporationId());
            });
        add->setObjectName(QStringLiteral("addRevenueHour"));
        column->addWidget(add);
    }
    for (const BusinessController::HourRef& hour : m_controller.revenueHours.items()) {
        column->addWidget(new BusinessRevenueHourCard(
            hour, [this](BusinessController::HourRef h) { m_controller.removeRevenueHour(h); },
            [this](BusinessController::HourRef h) { pickTime(std::move(h)); }));
    }
    // Deleted later: the old list may hold the button whose press changed the hours.
    QLayout* holder = box->layout();
    clearLayout(holder);
    holder->addWidget(content);
}

// The hour is taken by value, so the coroutine keeps its own handle while the dialog is open, even
// if the card that started it is deleted meanwhile.
QCoro::Task<> BusinessCrudPage::pickTime(BusinessController::HourRef hour) {
    MountGuard guard(this);
    // QTime is invalid outside 0 to 23 hours and 0 to 59 minutes, so stored values are clamped
    // first: 27:75 opens the dialog at 23:59, and a missing part counts as 0.
    const QTime initial(int(std::clamp<int64_t>(hour->hour.value_or(0), 0, 23)),
                        int(std::clamp<int64_t>(hour->minute.value_or(0), 0, 59)));
    const std::optional<QTime> picked = co_await TimePickerDialog::pick(this, initial);
    // Either the page went away during the wait or no time was picked; in both cases the hour
    // stays as it was.
    if (!guard || !picked) {
        co_return;
    }
    hour->hour = picked->hour();
    hour->minute = picked->minute();
    // The hours are edited in place; the list is shown again with the new time.
    m_controller.revenueHours.replaceAll(m_controller.revenueHours.items());
}

// Missing values become empty texts, so nothing of a record shown earlier stays in the fields.
void BusinessCrudPage::fillForm(const Business& business) {
    m_name->setText(business.name.value_or(QString()));
    m_email->setText(business.email.value_or(QString()));
    m_aiContext->setText(business.aiDescription.value_or(QString()));
    m_taxNumber->setText(business.taxNumber.value_or(QString()));
    m_legalName->setText(business.legalName.value_or(QString()));
    m_taxOffice->setText(business.taxOffice.value_or(QString()));
    m_address->setText(business.address.value_or(QString()));
    m_corporationId->setText(business.corporationId.value_or(QString()));
}

// Name, email and corporation are stored as typed, even when empty. The other fields are trimmed
// and become nothing when blank, so clearing one of them in the form removes its value from the
// record.
void BusinessCrudPage::applyForm(Business& business) {
    business.name = m_name->text();
    business.email = m_email->text();
    business.corporationId = m_corporationId->text();
    business.taxNumber = businessTrimmed(m_taxNumber);
    business.legalName = businessTrimmed(m_legalName);
    business.taxOffice = businessTrimmed(m_taxOffice);
    business.address = businessTrimmed(m_address);
    business.aiDescription = businessTrimmed(m_aiContext);
}

void BusinessCrudPage::startCreate() {
    // The base class goes first, so that the corporation id set below is not undone by its own
    // preparation of the form.
    RecordCrudPage::startCreate();
    // A new business belongs to the selected corporation, when there is one.
    if (const std::optional<QString> selected = selectedCorporationId()) {
        m_corporationId->setText(*selected);
    }
    // The hours are held by the controller, not by the form, so those of a business opened before
    // would otherwise show up in the new one.
    m_controller.clearRevenueHours();
}

// A business needs a corporation to belong to, so without one the user is told why and the form
// stays closed.
bool BusinessCrudPage::canOpenForm() {
    if (!m_session.observedCorporations().isEmpty()) {
        return true;
    }
    showErrorDialog(QStringLiteral("Eksik Veri"),
                    QStringLiteral("Hiçbir şirket tanımı yok, lütfen önce şirket yetkisi alın "
                                   "ve/veya oluşturun"));
    return false;
}

QCoro::Task<bool> BusinessCrudPage::loadForEdit(QString id, PageMode mode) {
    MountGuard guard(this);
    const bool found = co_await RecordCrudPage::loadForEdit(std::move(id), mode);
    if (found && guard) {
        // A copy held in the coroutine's frame stays valid while the hours load, whatever happens
        // to the current record or the page.
        const Business business = *current();
        co_await m_controller.loadRevenueHours(business);
    }
    // The guard is tested again because the page may also have gone during the second wait.
    co_return found && guard;
}

QCoro::Task<std::optional<Business>> BusinessCrudPage::send(PageMode mode, Business business) {
    // The controller outlives the page: hours of a save started before the
    // page was closed are still written, and nothing here touches the page
    // once it may be gone.
    BusinessController& controller = m_controller;
    if (mode == PageMode::Delete) {
        // The hours go first: they must not outlive their business.
        co_await controller.deleteRevenueHours();
        QString id = business.id.value_or(QString());
        std::optional<Business> deleted = co_await controller.deleteRecord(std::move(id));
        co_return deleted;
    }
    std::optional<Business> saved = co_await RecordCrudPage::send(mode, std::move(business));
    if (saved) {
        // Runs only after the business itself was saved, and takes the record that save returned,
        // not the one built from the form. A failed save leaves the stored hours untouched.
        co_await controller.saveRevenueHours(*saved);
    }
    co_return saved;
}
