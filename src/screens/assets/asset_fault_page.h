#pragma once

#include "controllers/assets/asset_controller.h"
#include "controllers/assets/asset_fault_controller.h"
#include "widgets/records/record_crud_page.h"

#include <QList>
#include <QPointer>

class FaultOptionTile;
class QComboBox;
class TextController;

// "Arıza Yönetimi": the selected business's faults as cards under a status
// and asset filter, each with its status dialog, AI requeue and delete
// question, and in their place the form that reports a fault or edits one.
// Editing needs AssetAuthz.canEdit, deleting canDelete. An edit lays the
// form's fields over the stored fault, so what the form does not show (the
// report and resolution dates, the AI's comment, the creation stamps) goes
// back unchanged; the estimated date is the fault's resolutionDate.
class AssetFaultPage : public RecordCrudPage<AssetFault> {
public:
    // Finds its controllers in the registry.
    explicit AssetFaultPage(QWidget* parent = nullptr);
    AssetFaultPage(AssetFaultController& controller, AssetController& assets,
                   QWidget* parent = nullptr);

    const QString& chosenPriority() const { return m_priority; }
    const std::optional<Asset>& chosenAsset() const { return m_asset; }
    const std::optional<DateTime>& estimatedDate() const { return m_estimated; }

    // The list's flows.
    QCoro::Task<> applyStatusFilter(QString status);
    QCoro::Task<> applyAssetFilter(std::optional<QString> assetId);
    QCoro::Task<> showStatusDialog(AssetFault fault);
    QCoro::Task<> requeueAi(AssetFault fault);
    QCoro::Task<> confirmDelete(AssetFault fault);
    // The form's flows.
    void choosePriority(const QString& priority);
    void chooseAsset(std::optional<Asset> asset);
    QCoro::Task<> scanBarcode();
    // The asset with that code becomes the chosen one; none keeps the choice.
    QCoro::Task<> chooseByCode(QString code);
    QCoro::Task<> pickEstimatedDate();

protected:
    QWidget* buildListHeader() override;
    // The add button stands under the filter bar, in the header.
    bool offersCreate() const override { return false; }
    QWidget* buildCard(const AssetFault& fault) override;
    void buildForm(RecordFormBuilder& form) override;
    void fillForm(const AssetFault& fault) override;
    void applyForm(AssetFault& fault) override;
    void startCreate() override;
    QCoro::Task<bool> loadListedForEdit(AssetFault fault, PageMode mode) override;
    QCoro::Task<bool> readyToSubmit(PageMode mode) override;
    QCoro::Task<bool> submitRecord(PageMode mode) override;
    QCoro::Task<> loadBesideFirstList() override;
    void formClosed(bool saved) override;

private:
    QWidget* buildAssetFilter();
    QWidget* buildAssetChoice();
    QWidget* buildPriorityTiles();
    QWidget* buildAiContext();
    void refreshAssetChoice();
    void setEstimated(std::optional<DateTime> date);

    AssetFaultController& m_controller;
    AssetController& m_assets;
    TextController* m_description;
    TextController* m_source;
    TextController* m_department;
    TextController* m_type;
    TextController* m_note;
    TextController* m_aiContext;
    TextController* m_company;
    TextController* m_estimatedText;
    QString m_priority = QStringLiteral("MEDIUM");
    std::optional<Asset> m_asset;
    std::optional<DateTime> m_estimated;
    QPointer<QComboBox> m_assetChoice;
    QList<QPointer<FaultOptionTile>> m_priorityTiles;
};
