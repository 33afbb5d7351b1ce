#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "models/sales/sale.h"
#include "widgets/overlay_dialog.h"

class AppButton;
class CustomerController;
class QStackedWidget;
class QVBoxLayout;
class SaleController;
class StagedBuild;

// "Satışlar": the selected business's sales, newest first. A draft opens in
// the point of sale, every other sale in a read-only sheet; users who may
// edit start a new sale from the top. The list is the sale controller's, so
// a draft saved in the point of sale shows without a reload.
class SalePage : public QWidget {
    Q_OBJECT

public:
    explicit SalePage(QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    // Loads the sales and the customers that name them.
    QCoro::Task<> load();
    // A draft ("DRAFT") continues in the point of sale; any other opens the sheet.
    QCoro::Task<> openSale(Sale sale);
    QCoro::Task<> openNewSale();

    // "Perakende Müşteri" unless the sale's customer is loaded with a name.
    static QString customerName(const Sale& sale, const CustomerController& customers);
    // "2024-03-05 · 125.50 TRY · Kart".
    static QString cardSubtitle(const Sale& sale);
    // "Tamamlandı", "İptal", else "Taslak".
    static QString statusLabel(const std::optional<QString>& status);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    QWidget* saleCard(const Sale& sale, int index);
    QCoro::Task<> openInPointOfSale(std::optional<Sale> draft);

    SaleController& m_sales;
    CustomerController& m_customers;
    QStackedWidget* m_pages;
    QWidget* m_loader;
    QVBoxLayout* m_list;
    StagedBuild* m_cardBuild;
    int m_loaderSize = 0;
    bool m_loading = true;
};

// The read-only detail of a sale as a bottom sheet: customer, payment, lines
// and the server's total; "Sil" only for a cancelled sale and a user who may
// delete, acting at once and closing the sheet when the sale was deleted.
class SaleDetailSheet : public OverlayDialog {
    Q_OBJECT

public:
    // Messages of the delete go over `page`.
    SaleDetailSheet(Sale sale, QString customerName, bool canDelete, QWidget* page);

    AppButton* deleteButton() const { return m_delete; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> deleteSale();

    Sale m_sale;
    QPointer<QWidget> m_page;
    AppButton* m_delete = nullptr;
};
