#pragma once

#include "controllers/inventory/inventory_item_controller.h"
#include "widgets/records/record_crud_page.h"
#include "widgets/records/record_picture.h"

class AppSwitch;
class TextController;

// "Malzeme/Sarf Yönetimi": the selected business's stock items as cards
// under a critical-stock banner, the form that creates, edits or deletes one
// item with its picture, and each item's movements. Creating and deleting
// need StockAuthz.canCreateItem, editing canOperate. A form works on a copy
// of the listed item, so a refused write leaves the list as it was.
class InventoryItemPage : public RecordCrudPage<InventoryItem> {
public:
    // Finds its controller and service in the registry.
    explicit InventoryItemPage(QWidget* parent = nullptr);
    InventoryItemPage(InventoryItemController& controller, InventoryItemService& service,
                      QWidget* parent = nullptr);

    static inline const QStringList kUnits{
        QStringLiteral("Adet"),  QStringLiteral("KG"),    QStringLiteral("Metre"),
        QStringLiteral("Koli"),  QStringLiteral("Litre"), QStringLiteral("Paket"),
    };

    // "N kalem kritik stok seviyesinin altında!"; none when no item is critical.
    static std::optional<QString> criticalBanner(const std::vector<InventoryItem>& items);

    const std::optional<QString>& pictureId() const { return m_picture.mediaFileId(); }
    bool isUploading() const { return m_picture.isUploading(); }

    // The flows the picture and a card's movements action start.
    QCoro::Task<> pickAndUploadImage();
    void showMovements(const InventoryItem& item);

protected:
    // Stock is kept per business: without one selected nothing is loaded and
    // the list asks for a business.
    QCoro::Task<> loadList() override;
    std::optional<QString> emptyListMessage() const override;
    QWidget* buildListHeader() override;
    bool offersCreate() const override;
    QString deleteWarning() const override;
    QWidget* buildCard(const InventoryItem& item) override;
    void buildForm(RecordFormBuilder& form) override;
    void fillForm(const InventoryItem& item) override;
    void applyForm(InventoryItem& item) override;

private:
    QWidget* buildChoices();
    QWidget* buildWebSwitch(bool deleting);

    InventoryItemController& m_controller;
    InventoryItemService& m_service;
    TextController* m_name;
    TextController* m_sku;
    TextController* m_barcode;
    TextController* m_currentStock;
    TextController* m_minStock;
    TextController* m_category;
    QString m_unit = QStringLiteral("Adet");
    QString m_status = QStringLiteral("ACTIVE");
    bool m_webVisible = false;
    RecordPicture m_picture;
};
