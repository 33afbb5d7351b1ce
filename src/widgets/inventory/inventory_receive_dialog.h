#pragma once

#include <QCoroTask>

#include <memory>
#include <optional>

#include "models/inventory/inventory_request.h"
#include "widgets/admin/admin_dialog.h"

class AppFormField;
class QCheckBox;

// What arrived of a shipped request.
struct InventoryReceiveResult {
    double receivedQuantity = 0;
    std::optional<QString> note;  // trimmed; none when empty
    // Ask the server for a new request for what is missing.
    bool createBackOrder = false;
};

// "Ürün Teslim Alma": how much of a shipped request arrived, a note, and
// while less than was sent arrived, whether to ask for the rest again.
class InventoryReceiveDialog : public AdminDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 440;

    explicit InventoryReceiveDialog(InventoryRequest request, QWidget* parent = nullptr);

    // Shows it over `context`'s window: the result, none when cancelled.
    static QCoro::Task<std::optional<InventoryReceiveResult>> ask(QWidget* context,
                                                                  InventoryReceiveDialog* dialog);

    AppFormField* quantityField() const { return m_quantity; }
    AppFormField* noteField() const { return m_note; }
    QCheckBox* backOrderBox() const { return m_backOrder; }

    // "Teslimatı Tamamla": closes with the result once the amount passes.
    void complete();

private:
    std::optional<double> entered() const;
    double sent() const { return m_request.approvedQuantity.value_or(0); }
    // What was sent less `received`, as decimals (10 - 2.4 is 7.6).
    double missing(double received) const;
    void refreshBackOrder();

    InventoryRequest m_request;
    AppFormField* m_quantity;
    AppFormField* m_note;
    QCheckBox* m_backOrder;
    std::shared_ptr<std::optional<InventoryReceiveResult>> m_result;
};
