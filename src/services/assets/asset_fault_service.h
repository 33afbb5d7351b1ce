#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

#include "models/assets/asset_fault.h"
#include "services/core/entity_service.h"

// The business's fault reports, kept in its "asset_faults" box and journaled
// as "AssetFault" while the server cannot be reached. There is no
// single-record read. Offline, a filter `equal` on the nested asset matches by
// its id, and the order operators work, so the pivot tables can ask for a date
// range.
class AssetFaultService : public EntityService<AssetFault> {
public:
    AssetFaultService();

    // The server's record, or the given one (with a new id when it had none)
    // when it was journaled. ApiException for another status.
    QCoro::Task<AssetFault> save(AssetFault fault);
    // Stamps updatedBy and updateTime; the box keeps the record as sent (a
    // late answer only drops the command). True, or ApiException.
    QCoro::Task<bool> update(AssetFault fault);
    // True when deleted or journaled for deletion; false when the server was
    // out of reach and the box did not hold the fault. ApiException otherwise.
    QCoro::Task<bool> remove(QString id);

private:
    using EntityService<AssetFault>::getById;
};
