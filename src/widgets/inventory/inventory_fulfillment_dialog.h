#pragma once

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

#include "models/inventory/inventory_request.h"
#include "widgets/admin/admin_dialog.h"

class AppFormField;

// "Talebi Karşıla / Onayla": the supplier decides the pending lines of one
// submission, approving each for its own amount and note or rejecting all.
// It writes the decision into its copies of the requests and closes with
// them; "Kapat" closes with nothing. It talks to no server.
class InventoryFulfillmentDialog : public AdminDialog {
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 600;
    static constexpr double kWidthShare = 0.92;

    explicit InventoryFulfillmentDialog(std::vector<InventoryRequest> requests,
                                        QWidget* parent = nullptr);

    // Shows it over `context`'s window: the decided requests, or none when
    // it was closed without a decision.
    static QCoro::Task<std::optional<std::vector<InventoryRequest>>> ask(
        QWidget* context, InventoryFulfillmentDialog* dialog);

    // The fields of the request at `index`: "Onaylanan" and the note.
    AppFormField* approvedField(size_t index) const { return m_approved.at(index); }
    AppFormField* noteField(size_t index) const { return m_notes.at(index); }

    // The buttons' flows: each closes the dialog once its checks pass.
    void approveAll();
    void rejectAll();

private:
    QWidget* requestCard(size_t index);

    std::vector<InventoryRequest> m_requests;
    std::vector<AppFormField*> m_approved;
    std::vector<AppFormField*> m_notes;
    std::shared_ptr<std::optional<std::vector<InventoryRequest>>> m_result;
};
