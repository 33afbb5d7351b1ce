// "Poliçeler & Çekler": the agency's policies with their renewals and PDF
// reading, and its cheques and promissory notes, one tab each.
#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include "controllers/insurance/insurance_controllers.h"
#include "widgets/insurance/insurance_crud_page.h"

class FreshTabPages;
class QTabBar;
class OverlayDialog;
class ElidedLabel;

using InsurancePolicyCrudPage = InsuranceCrudPage<InsurancePolicy>;
using InsuranceChequeCrudPage = InsuranceCrudPage<InsuranceCheque>;

// The account choices of the given types, in the account list's order.
QList<InsuranceChoice> insuranceAccountOptions(const QStringList& types);
// The file name without one trailing ".pdf" in any letter case.
QString insuranceBaseName(const QString& fileName);

class InsurancePolicyTab : public QWidget {
    Q_OBJECT

public:
    static inline const QString kBulkTitle = QStringLiteral("Poliçe PDF'leri yükleniyor");

    struct BulkEntry {
        QString fileId;
        QString fileName;
        Json prefill;
    };

    explicit InsurancePolicyTab(QWidget* parent = nullptr);
    ~InsurancePolicyTab() override;

    InsurancePolicyCrudPage* page() const { return m_page; }
    InsuranceReportService& reports() { return *m_reports; }
    const QList<BulkEntry>& bulkQueue() const { return m_queue; }

    // Uploads and reads the chosen PDFs one after another, then opens a
    // prefilled create form for each.
    QCoro::Task<> bulkUpload();

private:
    QWidget* buildRow(const InsurancePolicy& policy, std::function<void()> onEdit,
                      std::function<void()> onDelete);
    QWidget* buildHeader();
    QCoro::Task<std::optional<Json>> autofill(QString filePath, QString fileName);
    QCoro::Task<> setRenewal(InsurancePolicy policy, QString status);
    void openNext();
    void onFormClosed();
    void setBulkStatus(const QString& text);

    InsurancePolicyController& m_policies;
    InsuranceAccountController& m_accounts;
    // Shared with the form's PDF reading, which may end after the tab.
    std::shared_ptr<InsuranceReportService> m_reports;
    std::shared_ptr<InsuranceCrudPageHandle> m_handle = std::make_shared<InsuranceCrudPageHandle>();
    InsurancePolicyCrudPage* m_page = nullptr;
    QList<BulkEntry> m_queue;
    int m_total = 0;
    QPointer<OverlayDialog> m_bulkDialog;
    QPointer<ElidedLabel> m_bulkStatus;
};

// The cheque tab's page over the registered controllers.
InsuranceChequeCrudPage* makeInsuranceChequePage();

class InsurancePolicyPage : public QWidget {
    Q_OBJECT

public:
    explicit InsurancePolicyPage(QWidget* parent = nullptr);

    QTabBar* tabs() const { return m_tabs; }
    // The shown tab's content: an InsurancePolicyTab or the cheque page.
    QWidget* current() const;

private:
    QTabBar* m_tabs;
    FreshTabPages* m_pages = nullptr;
};
