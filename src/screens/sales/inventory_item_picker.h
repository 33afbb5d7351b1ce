#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

#include "models/inventory/inventory_item.h"
#include "widgets/overlay_dialog.h"

class AppFormField;
class InventoryItemController;
class QScrollArea;
class QVBoxLayout;

// The rows a search keeps: active items in the list's order whose name, SKU
// or barcode holds the trimmed search, all compared lower-cased (Unicode
// default mapping, so a capital I is i).
std::vector<InventoryItem> pickableInventoryItems(const std::vector<InventoryItem>& items,
                                                  const QString& search);
// "Barkod: …", else "SKU: …", else "Barkodsuz".
QString inventoryItemCaption(const InventoryItem& item);
// The quantity as a whole number, rounded; none shows 0.
QString inventoryItemQuantityText(const InventoryItem& item);

// A bottom sheet listing the stock controller's items; a tap closes it with
// the item (as an `InventoryItem` in the result), the close control or the
// barrier with none. The list follows the controller's list while open.
class InventoryItemPickerSheet : public OverlayDialog {
    Q_OBJECT

public:
    static constexpr qreal kHeightShare = 0.75;

    explicit InventoryItemPickerSheet(InventoryItemController& controller,
                                      QWidget* parent = nullptr);

    AppFormField* searchField() const { return m_search; }
    // The items the sheet shows now.
    const std::vector<InventoryItem>& shownItems() const { return m_shown; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();

    InventoryItemController& m_controller;
    AppFormField* m_search;
    QScrollArea* m_scroll;
    QPointer<QWidget> m_rows;
    std::vector<InventoryItem> m_shown;
};

// Loads the selected business's stock items when the list is still empty,
// then lets the user pick one over `context`; none when the sheet is closed
// without a pick or `context` went away meanwhile.
QCoro::Task<std::optional<InventoryItem>> showInventoryItemPicker(QWidget* context);

Q_DECLARE_METATYPE(InventoryItem)
