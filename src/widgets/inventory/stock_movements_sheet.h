#pragma once

#include <QCoroTask>

#include "models/inventory/inventory_item.h"
#include "models/inventory/stock_movement.h"
#include "widgets/overlay_dialog.h"

class InventoryItemService;
class QVBoxLayout;
class SheetPanel;

// An item's latest stock movements as a bottom sheet, loaded once when it
// opens: 70 % of the window high, its grip drags it up to 95 %.
class StockMovementsSheet : public OverlayDialog {
    Q_OBJECT

public:
    static constexpr double kOpenShare = 0.70;
    static constexpr double kMaxShare = 0.95;

    StockMovementsSheet(InventoryItemService& service, InventoryItem item,
                        QWidget* parent = nullptr);

    double heightShare() const { return m_share; }
    void setHeightShare(double share);

    // "Giriş  +5 Adet": the type's label, the sign, the amount and the unit.
    static QString rowTitle(const StockMovement& movement, const std::optional<QString>& unit);
    static QString typeLabel(const std::optional<QString>& type);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> load();
    void showMovements(const std::vector<StockMovement>& movements);
    void showState(const QString& message, char32_t icon);
    QWidget* movementRow(const StockMovement& movement);
    void applyShare();

    InventoryItemService& m_service;
    InventoryItem m_item;
    SheetPanel* m_sheet;
    QVBoxLayout* m_body;
    double m_share = kOpenShare;
    bool m_dragging = false;
};
