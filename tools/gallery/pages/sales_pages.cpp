// The sales screens against the gallery's server: the stock-item picker over
// a few stock items of the gallery business (one passive), as it opens, with
// a search and with a search that finds nothing.

#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "controllers/inventory/inventory_item_controller.h"
#include "peers/test_app_server.h"
#include "screens/sales/inventory_item_picker.h"
#include "services/inventory/inventory_item_service.h"
#include "util/registry.h"
#include "widgets/app_form_field.h"
#include "widgets/dialog_host.h"

namespace {

Json salesStockItem(const char* id, const char* name, const char* sku, const char* barcode,
                    double quantity, bool passive = false) {
    Json item{{"id", id},          {"name", name},           {"passive", passive},
              {"businessId", "b1"}, {"corporationId", "c1"}, {"currentQuantity", quantity}};
    if (*sku) {
        item["sku"] = sku;
    }
    if (*barcode) {
        item["barcode"] = barcode;
    }
    return item;
}

struct SalesBackEnd {
    SalesBackEnd() {
        galleryBusinessBoxes();
        Registry& registry = Registry::global();
        registry.put<InventoryItemService>(std::make_unique<InventoryItemService>());
        registry.put<InventoryItemController>(std::make_unique<InventoryItemController>());
    }
};

// A plain page standing for the screen the picker opens over.
QWidget* buildPickerPage() {
    static SalesBackEnd backEnd;
    // Other pages seed stock items of their own and may have loaded them into
    // the shared controller: the picker loads these afresh.
    galleryServer().seed(
        "/inventory-item",
        {salesStockItem("s1", "Tükenmez Kalem Mavi", "KLM-01", "8690504000013", 148),
         salesStockItem("s2", "Kurşun Kalem HB", "KLM-02", "", 60.4),
         salesStockItem("s3", "Spiralli Defter A4", "DFT-A4", "8690504000020", 35),
         salesStockItem("s4", "Kalemtıraş", "", "", 12.6),
         salesStockItem("s5", "Dosya Kağıdı 500'lü", "KGT-500", "8690504000037", 4),
         salesStockItem("s6", "Eski Kalem Kutusu", "KLM-OLD", "", 3, true)});
    Registry::global().find<InventoryItemController>().records.replaceAll({});
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("salesPickerBackdrop"));
    QTimer::singleShot(0, page, [page] { showInventoryItemPicker(page); });
    return page;
}

InventoryItemPickerSheet* pickerOn(QWidget* page) {
    DialogHost* host = DialogHost::of(page);
    return host ? qobject_cast<InventoryItemPickerSheet*>(host->top()) : nullptr;
}

// Ready once the sheet shows the loaded list with `search` typed in and
// `count` rows left.
GalleryRegistry::Readiness pickerReady(QString search, size_t count) {
    return [search, count](QWidget* page) {
        InventoryItemPickerSheet* sheet = pickerOn(page);
        if (!sheet || Registry::global().find<InventoryItemController>().isLoading.get()) {
            return false;
        }
        if (sheet->searchField()->text() != search) {
            sheet->searchField()->lineEdit()->setText(search);
        }
        return sheet->shownItems().size() == count;
    };
}

const GalleryRegistration kPickerPage{
    {u"sales-picker"_qs, u"Sales: stock-item picker"_qs, &buildPickerPage, QSize(900, 760)},
    pickerReady(QString(), 5)};
const GalleryRegistration kPickerSearchPage{
    {u"sales-picker-search"_qs, u"Sales: stock-item picker, searched"_qs, &buildPickerPage,
     QSize(900, 760)},
    pickerReady(u"kalem"_qs, 3)};
const GalleryRegistration kPickerEmptyPage{
    {u"sales-picker-empty"_qs, u"Sales: stock-item picker, nothing found"_qs, &buildPickerPage,
     QSize(420, 760)},
    pickerReady(u"zımba"_qs, 0)};

}  // namespace

#endif
