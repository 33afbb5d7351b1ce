#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "controllers/core/record_controller.h"
#include "models/assets/asset_fault.h"
#include "services/assets/asset_fault_service.h"

class QWidget;

// The fault page's state: the selected business's first 100 faults that are
// not passive, newest report first, narrowed by the status filter ("ACTIVE":
// neither resolved nor cancelled; "ALL": any) and by one asset; the fault open
// in the form; the values already used for department, source and type. Edit
// mode is PageMode::Update.
class AssetFaultController : public RecordController<AssetFault> {
public:
    static inline const QString kActive = QStringLiteral("ACTIVE");
    static inline const QString kAllStatuses = QStringLiteral("ALL");

    // Finds the service in the registry.
    AssetFaultController();
    explicit AssetFaultController(AssetFaultService& service);

    const RxList<AssetFault>& faults() const { return records; }
    AssetFaultService& faultService() const { return m_service; }

    Rx<QString> statusFilter{kActive};
    Rx<std::optional<QString>> assetFilter{};
    Rx<std::optional<AssetFault>> editingFault{};
    Rx<QStringList> departmentSuggestions{};
    Rx<QStringList> sourceSuggestions{};
    Rx<QStringList> typeSuggestions{};

    // Loads the list, then the suggestions from it whatever the outcome.
    QCoro::Task<> grid(QWidget* context) override;
    void updateSuggestions();

    // The saved record; nothing on any failure (a refusal too), shown nowhere:
    // the form tells its own message.
    QCoro::Task<std::optional<AssetFault>> saveRecord(AssetFault fault) override;
    // The record as sent; nothing on any failure, shown nowhere.
    QCoro::Task<std::optional<AssetFault>> updateRecord(AssetFault fault) override;
    using RecordController<AssetFault>::deleteRecord;
    // Whether the fault was deleted (or journaled for it); it leaves the list
    // then. A failure is shown over `context` while it is there.
    QCoro::Task<bool> deleteRecord(QWidget* context, QString id);

    // The distinct non-empty values in first-seen order; case counts.
    static QStringList distinctValues(const std::vector<std::optional<QString>>& values);

    RequestGrid listRequest() const override;

protected:
    void dropOwnState() override;

private:
    AssetFaultService& m_service;
};
