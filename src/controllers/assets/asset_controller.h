#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

#include "controllers/core/record_controller.h"
#include "models/assets/asset.h"
#include "services/assets/asset_service.h"

class QWidget;

// The equipment page's state: the first 100 active assets of the selected
// business by name, narrowed by the status filter ("ALL": every status), and
// whether a workbook import runs. The page reloads after each write, so the
// writes leave the list alone.
class AssetController : public RecordController<Asset> {
public:
    static inline const QString kAllStatuses = QStringLiteral("ALL");

    // Finds the service in the registry.
    AssetController();
    explicit AssetController(AssetService& service);

    const RxList<Asset>& assets() const { return records; }
    AssetService& assetService() const { return m_service; }

    Rx<QString> statusFilter{kAllStatuses};
    Rx<bool> isImporting{false};

    // Saved as an active asset of the session's corporation and business
    // (none when none is selected), whatever it held.
    QCoro::Task<std::optional<Asset>> saveRecord(Asset asset) override;
    // Through the asset service's own delete (a 200 without a body succeeds).
    QCoro::Task<std::optional<Asset>> deleteRecord(QString id) override;

    // Sends the workbook and tells the outcome over `context`: the counts as a
    // bar (red when nothing was accepted and rows were skipped), the skipped
    // rows' reasons in a dialog, then a new load. Never raises; nothing is
    // told once `context` is gone.
    QCoro::Task<> importExcel(QString filePath, QString fileName, QWidget* context);
    // The template workbook; failures pass on.
    QCoro::Task<DownloadedFile> downloadTemplate();
    // The asset with that code; nothing on any failure.
    QCoro::Task<std::optional<Asset>> findByBarcode(QString code);

    // "3 satır kabul edildi (arka planda kaydediliyor), 2 satır atlandı."
    static QString importMessage(const AssetImportResult& result);

    RequestGrid listRequest() const override;

protected:
    void dropOwnState() override;

private:
    AssetService& m_service;
};
