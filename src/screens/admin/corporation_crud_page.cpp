/*
 * Puts corporations on a record page with cards and a form of two editable fields, name and AI
 * context. The base page calls the overrides here: fillForm copies a record into the text
 * controllers and applyForm copies them back. Screen access takes a separate path from the card:
 * the switched-off list is read from the service, turned into ticks for a dialog, turned back into
 * a switched-off list and saved. That path never touches the form.
 */
#include "screens/admin/corporation_crud_page.h"

#include "config/app_icons.h"
#include "config/corporation_screens.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "widgets/admin/corporation_card.h"
#include "widgets/admin/corporation_screen_access_dialog.h"
#include "widgets/records/record_form_builder.h"
#include "widgets/snack_bars.h"
#include "widgets/text_controller.h"

namespace {

// Reads the bytes as UTF-8, so Turkish letters in a button caption survive. The help steps use it
// to show a caption in double quotes.
QString quotedName(const char* name) {
    return QStringLiteral("\"") + QString::fromUtf8(name) + QStringLiteral("\"");
}

// Two icons are looked up by name and may be absent; the step then gets glyph 0 instead of
// failing.
RecordPageTexts corporationPageTexts() {
    return {
        .title = QStringLiteral("Şirket Yönetimi"),
        .newButton = QStringLiteral("Yeni Şirket Ekle"),
        .createTitle = QStringLiteral("Yeni Şirket"),
        .updateTitle = QStringLiteral("Şirketi Güncelle"),
        .deleteTitle = QStringLiteral("Şirketi Silme Onayı"),
        .deleteWarning = QStringLiteral(
            "Bu şirketi silmek istediğinizden emin misiniz? Bu işlem geri alınamaz."),
        .tutorial =
            {
                {AppIcons::glyph(u"corporate_fare").value_or(0), QStringLiteral("Genel Bakış"),
                 QStringLiteral("Bu ekranda sisteme kayıtlı şirketleri (üst kurumları) "
                                "yönetirsiniz; işletmeler ve personel bu şirketlere bağlanır. "
                                "Sağ üstteki yenile simgesiyle listeyi güncelleyebilirsiniz."),
                 std::nullopt},
                {AppIcons::kAdd, QStringLiteral("Yeni Şirket"),
                 quotedName("Yeni Şirket Ekle") +
                     QStringLiteral(" ile sadece şirket adını girerek yeni bir şirket "
                                    "oluşturabilirsiniz."),
                 std::nullopt},
                {AppIcons::kSmartToy, QStringLiteral("AI Bağlamı"),
                 QStringLiteral("AI Bağlamı alanına şirketle ilgili notlar yazarak yapay zekanın "
                                "değerlendirmelerinde kullanacağı açıklamayı "
                                "özelleştirebilirsiniz; yapay zekanın ürettiği yorum salt okunur "
                                "olarak görüntülenir."),
                 std::nullopt},
                {AppIcons::kEdit, QStringLiteral("Düzenleme / Silme"),
                 QStringLiteral("Kart üzerindeki düzenle ve sil simgeleriyle mevcut şirketleri "
                                "güncelleyebilir veya silebilirsiniz; silme işlemi geri "
                                "alınamaz."),
                 std::nullopt},
                {AppIcons::glyph(u"dashboard").value_or(0), QStringLiteral("Ekran Yetkileri"),
                 quotedName("Ekran Yetkileri") +
                     QStringLiteral(" ile o şirketin kullanıcılarının uygulamada hangi üst "
                                    "düzey ekranları (Finans, Personel Takip, Varlık & Stok "
                                    "vb.) görebileceğini belirleyebilirsiniz — varsayılan "
                                    "olarak hepsi açıktır."),
                 std::nullopt},
            },
    };
}

// The switched-off list after the dialog: the offered keys left unticked, in
// table order, then the keys the dialog does not offer, as they were.
QStringList switchedOffAfter(const QStringList& before, const QStringList& ticked) {
    // Remembers every key of the table, ticked or not, so the second loop can tell which old keys
    // the dialog had no say in.
    QStringList offered;
    QStringList after;
    for (const QString& key : CorporationScreens::dialogKeys()) {
        offered.append(key);
        if (!ticked.contains(key)) {
            after.append(key);
        }
    }
    // With the table A, B, C, an old list of B, X and ticks on A, B, the first loop gives C. Here
    // B is skipped because it was offered, and X is kept, so the result is C, X. The check against
    // the result keeps a repeated old key from being added twice.
    for (const QString& key : before) {
        if (!offered.contains(key) && !after.contains(key)) {
            after.append(key);
        }
    }
    return after;
}

}  // namespace

CorporationCrudPage::CorporationCrudPage(QWidget* parent)
    : CorporationCrudPage(Registry::global().find<CorporationController>(), parent) {}

CorporationCrudPage::CorporationCrudPage(CorporationController& controller, QWidget* parent)
    : RecordCrudPage(controller, corporationPageTexts(), parent)
    , m_controller(controller)
    , m_name(formText())
    , m_aiContext(formText()) {
    setObjectName(QStringLiteral("corporationCrudPage"));
}

QWidget* CorporationCrudPage::buildCard(const Corporation& corporation) {
    // The callbacks hold this page, so they must not run after it is gone. A record without an id
    // is passed on with an empty one.
    return new CorporationCard(
        corporation,
        [this](Corporation c) { return openRecord(c.id.value_or(QString()), PageMode::Update); },
        [this](Corporation c) { return openRecord(c.id.value_or(QString()), PageMode::Delete); },
        [this](Corporation c) { return showScreenAccessDialog(std::move(c)); });
}

void CorporationCrudPage::buildForm(RecordFormBuilder& form) {
    form.text(m_name, QStringLiteral("Şirket Adı"),
              notEmpty(QStringLiteral("Şirket Adını Giriniz")));
    // When there is no current record, an empty one stands in and the panel gets blank values. The
    // AI comment and the processed flag are only handed to the panel; applyForm does not write
    // them back.
    const Corporation shown = current().value_or(Corporation());
    form.aiPanel(m_aiContext, shown.aiDescription, shown.aiComment, shown.aiProcessed);
}

void CorporationCrudPage::fillForm(const Corporation& corporation) {
    m_name->setText(corporation.name.value_or(QString()));
    m_aiContext->setText(corporation.aiDescription.value_or(QString()));
}

// Changes two fields only, so whatever else the record carries goes through untouched. The name is
// taken as typed. The context is trimmed, and one of blanks alone becomes no value rather than an
// empty text.
void CorporationCrudPage::applyForm(Corporation& corporation) {
    corporation.name = m_name->text();
    const QString context = m_aiContext->text().trimmed();
    corporation.aiDescription = context.isEmpty() ? std::nullopt : std::optional<QString>(context);
}

QCoro::Task<> CorporationCrudPage::showScreenAccessDialog(Corporation corporation) {
    // The page can be destroyed during any of the waits below, so the guard is tested after each
    // one before a member or the page is used. The corporation comes by value because a reference
    // might not last across a suspension.
    MountGuard guard(this);
    const QString id = corporation.id.value_or(QString());
    CorporationService& service = m_controller.corporationService();
    const std::optional<QStringList> switchedOff = co_await service.getDisabledScreens(id);
    if (!guard) {
        co_return;
    }
    // No value means the read failed; an empty list is a valid answer and means that nothing is
    // switched off.
    if (!switchedOff) {
        // Opening the dialog with every box ticked would switch every screen on.
        showCustomSnackBar(this, QStringLiteral("Ekran yetkileri yüklenirken bir hata oluştu."),
                           true);
        co_return;
    }
    QStringList screenKeys;
    QStringList enabledKeys;
    // The service stores what is off while the dialog ticks what is on, so the list is inverted
    // here. With keys A, B, C and B, X switched off, the dialog gets A and C ticked; X is not
    // shown.
    for (const QString& key : CorporationScreens::dialogKeys()) {
        screenKeys.append(key);
        if (!switchedOff->contains(key)) {
            enabledKeys.append(key);
        }
    }
    const std::optional<QStringList> ticked =
        co_await CorporationScreenAccessDialog::ask(this, screenKeys, enabledKeys);
    // No answer leaves the stored list alone. An empty list of ticks is still an answer and
    // switches every offered key off.
    if (!guard || !ticked) {
        co_return;
    }
    // The keys outside the dialog come from the list read before it opened.
    const bool saved =
        co_await service.updateDisabledScreens(id, switchedOffAfter(*switchedOff, *ticked));
    if (!guard) {
        co_return;
    }
    if (saved) {
        showCustomSnackBar(this, QStringLiteral("Ekran yetkileri güncellendi."));
    } else {
        showCustomSnackBar(this, QStringLiteral("Ekran yetkileri güncellenirken bir hata oluştu."),
                           true);
    }
}
