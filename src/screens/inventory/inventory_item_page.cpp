/*
 * Lists the stock items of the selected business and supplies the forms to add, change and delete
 * them, on top of RecordCrudPage. The form's state lives in the page's members: fillForm() copies
 * an item into them, the widgets from buildForm() show and change them, and applyForm() writes
 * them back to an item. The texts are shared with their fields through controllers, while unit,
 * status and web visibility are plain members that the widgets read once, when built. So
 * fillForm() has to come before buildForm(), or those three would show older values.
 */
#include "screens/inventory/inventory_item_page.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "services/inventory/stock_authz.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/app_alert_box.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_form_field.h"
#include "widgets/app_switch.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/inventory/inventory_item_card.h"
#include "widgets/inventory/inventory_numbers.h"
#include "widgets/inventory/stock_movements_sheet.h"
#include "widgets/media/media_image.h"
#include "widgets/records/record_form_builder.h"
#include "widgets/snack_bars.h"
#include "widgets/text_controller.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Pairs of stored value and shown label. The first value is also the default that fillForm() and
// buildChoices() fall back to, so a change there must be made in all three.
const QList<QPair<QString, QString>>& itemStatuses() {
    static const QList<QPair<QString, QString>> statuses{
        {QStringLiteral("ACTIVE"), QStringLiteral("Aktif")},
        {QStringLiteral("PASSIVE"), QStringLiteral("Pasif")},
        {QStringLiteral("ARCHIVED"), QStringLiteral("Arşiv")},
    };
    return statuses;
}

// Designated initializers must follow the order in which RecordPageTexts declares its members. In
// each tutorial step a glyph that is not found becomes 0, and std::nullopt leaves the colour out.
RecordPageTexts inventoryItemPageTexts() {
    return {
        .title = QStringLiteral("Malzeme/Sarf Yönetimi"),
        .newButton = QStringLiteral("Yeni Stok Kalemi Ekle"),
        .createTitle = QStringLiteral("Yeni Stok Kalemi"),
        .updateTitle = QStringLiteral("Stok Güncelle"),
        .deleteTitle = QStringLiteral("Stok Kalemini Sil"),
        .tutorial =
            {
                {AppIcons::glyph(u"inventory").value_or(0), QStringLiteral("Yeni Stok Kalemi"),
                 QStringLiteral(
                     "Bu ekranda işletmenizin stok kalemlerini (malzeme/sarf ürünlerini) "
                     "yönetirsiniz. \"Yeni Stok Kalemi Ekle\" ile ürün adı, birim (Adet, KG, "
                     "Metre vb.), mevcut stok, minimum stok seviyesi, SKU kodu, barkod ve "
                     "kategori bilgilerini girerek yeni bir kalem oluşturabilirsiniz; ürüne bir "
                     "görsel de yükleyebilirsiniz."),
                 std::nullopt},
                {AppIcons::glyph(u"toggle_on").value_or(0), QStringLiteral("Durum"),
                 QStringLiteral("Bir kalemin durumu Aktif, Pasif veya Arşiv olarak "
                                "ayarlanabilir; sadece Aktif kalemler malzeme talebi "
                                "oluştururken seçilebilir hale gelir."),
                 std::nullopt},
                {AppIcons::glyph(u"warning").value_or(0), QStringLiteral("Kritik Stok Uyarısı"),
                 QStringLiteral("Mevcut stok, belirlediğiniz minimum stok seviyesinin altına "
                                "düştüğünde liste üstünde kritik stok uyarısı gösterilir."),
                 QColor::fromRgba(AppColors::kAmber)},
                {AppIcons::glyph(u"language").value_or(0),
                 QStringLiteral("Web Sitesi Görünürlüğü"),
                 QStringLiteral("\"WebSite Stok Bilgisi\" anahtarını açarak bu ürünün stok "
                                "bilgisinin web sitesi vitrininde gösterilmesini "
                                "sağlayabilirsiniz."),
                 QColor::fromRgba(AppColors::kTeal)},
                {AppIcons::glyph(u"edit").value_or(0), QStringLiteral("Düzenleme / Silme"),
                 QStringLiteral("Kart üzerindeki düzenle ve sil simgeleriyle mevcut kalemleri "
                                "güncelleyebilir veya silebilirsiniz."),
                 QColor::fromRgba(AppColors::kDanger)},
            },
        .emptyMessage = QStringLiteral("Stok kalemi bulunamadı."),
        .deleteButton = QStringLiteral("Sil"),
    };
}

// Empty keeps the default; anything else must read as a number.
FieldValidator stockQuantityCheck() {
    return [](const QString& text) -> std::optional<QString> {
        // read() returns an optional, so the test is whether a number was found, not what it is: a
        // typed 0 passes.
        if (text.trimmed().isEmpty() || InventoryNumbers::read(text)) {
            return std::nullopt;
        }
        return QStringLiteral("Lütfen geçerli bir miktar girin.");
    };
}

// Text that does not read as a number becomes 0, which is how a field left blank ends up.
double stockQuantityOf(const TextController* text) {
    return InventoryNumbers::read(text->text()).value_or(0);
}

// An unset quantity is shown as 0, and applyForm() reads the field back, so saving such an item
// stores 0 where there was no value.
QString stockFieldText(const std::optional<double>& value) {
    return value ? InventoryNumbers::exact(*value) : QStringLiteral("0");
}

}  // namespace

// Takes both objects from the registry and leaves the work to the other constructor, which accepts
// any controller and service. The page gets them by reference and does not own them.
InventoryItemPage::InventoryItemPage(QWidget* parent)
    : InventoryItemPage(Registry::global().find<InventoryItemController>(),
                        Registry::global().find<InventoryItemService>(), parent) {}

// The picture gets a test to call later: it is true in every page mode but List, that is, while a
// form is open.
InventoryItemPage::InventoryItemPage(InventoryItemController& controller,
                                     InventoryItemService& service, QWidget* parent)
    : RecordCrudPage(controller, inventoryItemPageTexts(),
                     RecordPageOptions{.messages = RecordMessageStyle::Messages}, parent)
    , m_controller(controller)
    , m_service(service)
    , m_name(formText())
    , m_sku(formText())
    , m_barcode(formText())
    , m_currentStock(formText())
    , m_minStock(formText())
    , m_category(formText())
    , m_picture(this, [this] { return pageMode() != PageMode::List; }) {
    setObjectName(QStringLiteral("inventoryItemPage"));
}

// With three critical items the text begins "3 kalem"; with none there is no text, and
// buildListHeader() then adds no header. What counts as critical is decided by isCritical() alone.
std::optional<QString> InventoryItemPage::criticalBanner(const std::vector<InventoryItem>& items) {
    const auto critical =
        std::count_if(items.begin(), items.end(), [](const auto& item) { return item.isCritical(); });
    if (critical == 0) {
        return std::nullopt;
    }
    return QString::number(critical) + QStringLiteral(" kalem kritik stok seviyesinin altında!");
}

// Without a selected business nothing is requested; emptyListMessage() tests the same condition
// and asks the user to choose one. The two tests must stay alike, or the message would not fit the
// list.
QCoro::Task<> InventoryItemPage::loadList() {
    if (sessionBusinessId()) {
        co_await RecordCrudPage::loadList();
    }
}

std::optional<QString> InventoryItemPage::emptyListMessage() const {
    if (!sessionBusinessId()) {
        return QStringLiteral("Stok kalemlerini görmek için önce bir işletme seçin.");
    }
    return RecordCrudPage::emptyListMessage();
}

QWidget* InventoryItemPage::buildListHeader() {
    // Counts over the items the controller holds at this moment, so the banner is only as fresh as
    // the last time the header was built.
    const std::optional<QString> banner = criticalBanner(m_controller.records.items());
    if (!banner) {
        return nullptr;
    }
    auto* alert = new AppAlertBox(*banner, QColor::fromRgba(AppColors::kDanger));
    alert->setObjectName(QStringLiteral("inventoryCriticalBanner"));
    return alert;
}

bool InventoryItemPage::offersCreate() const {
    return StockAuthz::canCreateItem(sessionBusinessId());
}

QString InventoryItemPage::deleteWarning() const {
    // No current record and a record without a name both leave the quotes empty.
    const QString name = current() ? current()->name.value_or(QString()) : QString();
    return QStringLiteral("\"") + name +
           QStringLiteral("\" stok kalemini silmek istediğinize emin misiniz?");
}

// Editing asks for canOperate(), deleting for the stricter-looking separate check canCreateItem(),
// the same one that offers the create button. Both are read when the card is built.
QWidget* InventoryItemPage::buildCard(const InventoryItem& item) {
    const std::optional<QString> business = sessionBusinessId();
    return new InventoryItemCard(
        item, listedAction(StockAuthz::canOperate(business), PageMode::Update),
        listedAction(StockAuthz::canCreateItem(business), PageMode::Delete),
        [this](const InventoryItem& listed) { showMovements(listed); });
}

// Serves every form mode. When deleting, the picture and the two choices are left out, the
// quantities are read-only and the web switch is disabled.
void InventoryItemPage::buildForm(RecordFormBuilder& form) {
    form.text(m_name, QStringLiteral("Ürün Adı *"), notBlank(QStringLiteral("Zorunlu alan")));
    const bool deleting = form.isDeleting();
    if (!deleting) {
        form.add(m_picture.buildBox(QStringLiteral("inventoryItemPictureBox"),
                                    MediaImage::kLargePreviewHeight));
        form.add(buildChoices());
    }
    AppFormFieldOptions quantity;
    quantity.readOnly = deleting;
    // Only a hint for on-screen keyboards: other characters can still be typed or pasted, so the
    // validator is needed as well.
    quantity.keyboardType = Qt::ImhFormattedNumbersOnly;
    quantity.validator = stockQuantityCheck();
    form.add(
        recordSideBySide(new AppFormField(m_currentStock, QStringLiteral("Mevcut Stok"), quantity),
                         new AppFormField(m_minStock, QStringLiteral("Min. Stok"), quantity)));
    form.text(m_sku, QStringLiteral("Stok Kodu (SKU)"));
    form.text(m_barcode, QStringLiteral("Barkod"));
    form.text(m_category, QStringLiteral("Kategori"));
    form.add(buildWebSwitch(deleting));
}

// Builds the unit and status boxes from m_unit and m_status and writes each pick straight back to
// them; applyForm() later reads the members, not the boxes.
QWidget* InventoryItemPage::buildChoices() {
    auto* unit = new AppDropdownField(QStringLiteral("Birim"));
    unit->setObjectName(QStringLiteral("inventoryUnitChoice"));
    QComboBox* units = unit->comboBox();
    for (const QString& entry : kUnits) {
        units->addItem(entry, entry);
    }
    if (!kUnits.contains(m_unit)) {
        // Written by another client: shown and kept until another is picked.
        units->addItem(m_unit, m_unit);
    }
    units->setCurrentIndex(units->findData(m_unit));
    // activated() is sent for a user's pick, not for setCurrentIndex() above, so building the box
    // never changes m_unit. An entry with an empty value is stored as "Adet".
    connect(units, &QComboBox::activated, this, [this, units](int index) {
        const QString chosen = units->itemData(index).toString();
        m_unit = chosen.isEmpty() ? QStringLiteral("Adet") : chosen;
    });

    auto* status = new AppDropdownField(QStringLiteral("Durum"));
    status->setObjectName(QStringLiteral("inventoryStatusChoice"));
    QComboBox* statuses = status->comboBox();
    for (const auto& [value, label] : itemStatuses()) {
        statuses->addItem(label, value);
    }
    // A status outside the three known ones is added with its value as its label. Otherwise
    // findData() would give -1 and the box would show no choice, though m_status still held the
    // value.
    if (statuses->findData(m_status) < 0) {
        statuses->addItem(m_status, m_status);
    }
    statuses->setCurrentIndex(statuses->findData(m_status));
    connect(statuses, &QComboBox::activated, this, [this, statuses](int index) {
        const QString chosen = statuses->itemData(index).toString();
        m_status = chosen.isEmpty() ? QStringLiteral("ACTIVE") : chosen;
    });
    return recordSideBySide(unit, status);
}

// The switch starts from m_webVisible and writes each change back at once; the item itself changes
// only in applyForm().
QWidget* InventoryItemPage::buildWebSwitch(bool deleting) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        new ElidedLabel(QStringLiteral("WebSite Stok Bilgisi"), AppTextStyles::bodyMd(), 1));
    texts->addWidget(new ElidedLabel(
        QStringLiteral("Bu ürünün stok bilgisi web sitesi vitrininde gösterilsin"),
        AppTextStyles::caption(), 2));
    layout->addLayout(texts, 1);
    auto* toggle = new AppSwitch(m_webVisible);
    toggle->setObjectName(QStringLiteral("inventoryWebSwitch"));
    toggle->setEnabled(!deleting);
    connect(toggle, &AppSwitch::toggled, this, [this](bool on) { m_webVisible = on; });
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    return row;
}

// An item with nothing set gives blank texts, 0 for both quantities, "Adet", ACTIVE and the switch
// off. Every member the form uses is set here, so nothing is left over from the item shown before.
void InventoryItemPage::fillForm(const InventoryItem& item) {
    m_name->setText(item.name.value_or(QString()));
    m_sku->setText(item.sku.value_or(QString()));
    m_barcode->setText(item.barcode.value_or(QString()));
    m_category->setText(item.category.value_or(QString()));
    m_currentStock->setText(stockFieldText(item.currentQuantity));
    m_minStock->setText(stockFieldText(item.minStockLevel));
    m_unit = item.unit.value_or(QStringLiteral("Adet"));
    m_status = item.status.value_or(QStringLiteral("ACTIVE"));
    m_webVisible = item.websiteStockVisible.value_or(false);
    m_picture.reset(item.imageMediaFileId);
}

// Writes only the fields the form covers; whatever else the item holds stays as it was. The name
// is stored even when blank, so it relies on the field's notBlank() check, while the other texts
// go through recordTextOrNone().
void InventoryItemPage::applyForm(InventoryItem& item) {
    item.name = m_name->text().trimmed();
    item.sku = recordTextOrNone(m_sku);
    item.barcode = recordTextOrNone(m_barcode);
    item.category = recordTextOrNone(m_category);
    item.unit = m_unit;
    item.status = m_status;
    item.currentQuantity = stockQuantityOf(m_currentStock);
    item.minStockLevel = stockQuantityOf(m_minStock);
    item.websiteStockVisible = m_webVisible;
    item.imageMediaFileId = m_picture.mediaFileId();
    // The controller sets the selected corporation and business on a create.
    if (const auto* session = Registry::global().tryFind<SessionContext>()) {
        // Both ids come from the session's current selection. With no SessionContext registered,
        // the item keeps the ids it had.
        item.corporationId = session->selectedCorporationId();
        item.businessId = session->selectedBusinessId();
    }
}

// The uploaded file stays with m_picture until applyForm() takes its id through mediaFileId().
QCoro::Task<> InventoryItemPage::pickAndUploadImage() {
    co_await m_picture.pickAndUpload();
}

// Opened from a card's click with the item that card passes on; the sheet gets the service, not
// the list's controller.
void InventoryItemPage::showMovements(const InventoryItem& item) {
    DialogHost::of(this)->show(new StockMovementsSheet(m_service, item));
}
