#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

#include "models/assets/asset.h"
#include "services/core/entity_service.h"
#include "util/http/downloaded_file.h"

// The business's equipment, kept in its "assets" box and journaled as "Asset"
// while the server cannot be reached; a delete the server took answers the
// asset even when the answer's body holds none. There is no single-record read. Besides
// the family's calls it imports a filled workbook, fetches the empty one and
// finds an asset by its code; none of these is journaled.
class AssetService : public EntityService<Asset> {
public:
    AssetService();

    // The workbook streamed from disk as the part "file" under `fileName`. No
    // total limit (a large workbook takes its time): the file store's
    // inactivity limit ends a transfer that stalls, while the wait for the
    // answer once the workbook is sent has none; not counted for the
    // server's reachability.
    // ApiException for another status than 200; failures pass on.
    QCoro::Task<AssetImportResult> importFromExcel(QString filePath, QString fileName);
    // The template workbook in a temporary file (downloadDocument:
    // ApiException for another status than 200, ForeignAnswer for an answer
    // that is no workbook).
    QCoro::Task<DownloadedFile> downloadTemplate();
    // The asset with that code; nothing on any failure. The box is not asked.
    QCoro::Task<std::optional<Asset>> findByCode(QString code);

private:
    using EntityService<Asset>::getById;
};
