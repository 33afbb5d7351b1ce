#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "controllers/inventory/inventory_request_controller.h"

class BusinessController;
class InventoryItemController;
class InventorySupplyRouteController;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;
class TextController;

// "Malzeme Talepleri": the selected business's material requests in three
// tabs: its own ("Taleplerim", with the new-request form and the edit,
// cancel and receive flows), the pending requests to it by item ("Gelen
// Talepler", decided in the fulfilment dialog) and its approved ones by
// requester ("Sevkiyat", shipped or sent back to approval by stock
// operators). Every list and change goes through InventoryRequestController.
class InventoryRequestPage : public QWidget {
    Q_OBJECT

public:
    enum Tab { OwnTab = 0, IncomingTab = 1, ShippingTab = 2 };

    // Finds its controllers in the registry.
    explicit InventoryRequestPage(QWidget* parent = nullptr);
    InventoryRequestPage(InventoryRequestController& requests, InventoryItemController& items,
                         InventorySupplyRouteController& routes, BusinessController* businesses,
                         QWidget* parent = nullptr);
    ~InventoryRequestPage() override;

    QTabWidget* tabs() const { return m_tabs; }

    // The flows the controls start, each with its own confirmation.
    QCoro::Task<> ship(ShippingBusinessGroup group);
    QCoro::Task<> revertGroup(ShippingBusinessGroup group);
    QCoro::Task<> revertOne(InventoryRequest request);
    QCoro::Task<> decide(InventoryRequest request);
    QCoro::Task<> receive(InventoryRequest request);
    QCoro::Task<> cancel(InventoryRequest request);
    QCoro::Task<> edit(InventoryRequest request);

    // The new-request form.
    void openForm();
    QCoro::Task<> closeForm();
    QCoro::Task<> submitForm();
    void addLine();
    void removeLine(size_t index);
    size_t lineCount() const { return m_lines.size(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    struct RequestLine {
        std::optional<QString> itemId;
        TextController* quantity;
        TextController* onHand;
        // The id the line was first sent under, reused when it is sent again.
        std::optional<QString> recordId;
    };

    // The tab icons in the theme's colour.
    void refreshTabIcons();
    void rebuildOwn();
    void rebuildIncoming();
    void rebuildShipping();
    // The loader while loading, else the cards `cards` adds (the empty state when none).
    void fillGroups(QStackedWidget* stack, QVBoxLayout* list, bool empty, const QString& emptyText,
                    const char16_t* emptyIcon, const char* emptyName,
                    const std::function<void()>& cards);
    QWidget* buildForm();
    QWidget* buildLine(size_t index);
    QWidget* incomingCard(const IncomingItemGroup& group);
    QWidget* shippingCard(const ShippingBusinessGroup& group, bool operates);
    // A card whose header opens and closes its rows; `key` keeps it open across rebuilds.
    QWidget* groupCard(const QString& name, const QString& key, QWidget* header, QWidget* rows);
    void onTabChanged(int index);
    void dropLines();
    std::optional<QString> businessName(const QString& id) const;
    // The routes' suppliers of the selected business, in the routes' order.
    std::vector<QString> supplierIds() const;

    InventoryRequestController& m_requests;
    InventoryItemController& m_items;
    InventorySupplyRouteController& m_routes;
    BusinessController* m_businesses;
    QTabWidget* m_tabs;
    QStackedWidget* m_own;
    QStackedWidget* m_incoming;
    QStackedWidget* m_shipping;
    QVBoxLayout* m_ownList;
    QVBoxLayout* m_formColumn;
    QVBoxLayout* m_incomingList;
    QVBoxLayout* m_shippingList;

    std::optional<QString> m_supplier;
    std::vector<RequestLine> m_lines;
    // The group of a submit that stopped part way: the rest go under it.
    std::optional<QString> m_retryGroupKey;
    // A submit is on its way: the form is shown disabled and a second one is ignored.
    bool m_submitting = false;
    // The group cards left open, by kind and name, across rebuilds.
    QSet<QString> m_openGroups;
};
