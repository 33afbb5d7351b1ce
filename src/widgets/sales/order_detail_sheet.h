#pragma once

#include <QCoroTask>

#include <functional>

#include "models/sales/order.h"
#include "widgets/overlay_dialog.h"

class QScrollArea;

// One order as a bottom sheet: its customer and notes, its lines with their
// amounts, the server's total, and "Siparişi İptal Et" (editors, while the
// order is pending or reserved) and "Sil" (deleters). Each acts at once; the
// sheet closes when the action answers true and stays open otherwise.
class OrderDetailSheet : public OverlayDialog {
    Q_OBJECT

public:
    using Action = std::function<QCoro::Task<bool>()>;

    OrderDetailSheet(Order order, QString customerName, bool mayEdit, bool mayDelete,
                     Action cancel, Action remove, QWidget* parent = nullptr);

    const Order& order() const { return m_order; }
    // Whether the cancel button is offered for that status and right.
    static bool offersCancel(const Order& order, bool mayEdit);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildLines();
    QWidget* buildButtons(bool mayEdit, bool mayDelete);
    QCoro::Task<> run(Action action);

    Order m_order;
    Action m_cancel;
    Action m_remove;
    QWidget* m_sheet = nullptr;
    QScrollArea* m_scroll = nullptr;
};
