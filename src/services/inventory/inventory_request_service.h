#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

#include "models/inventory/inventory_request.h"
#include "util/grid/request_grid.h"
#include "util/http/api_exception.h"

// The material requests: online only, no box and no journal. Every call is a
// new request with the client's own limit; network failures reach the caller.
class InventoryRequestService {
public:
    // Grid answers longer than this (in characters) are decoded on a worker.
    static constexpr qsizetype kDecodeAtOnceUpTo = 5000;

    struct GridResult {
        std::vector<InventoryRequest> requests;
        // A status other than 200: no requests, and why.
        std::optional<ApiException> refusal;
    };

    // The requests; a status other than 200 gives none.
    QCoro::Task<std::vector<InventoryRequest>> grid(RequestGrid grid);
    // The same, telling a refusal apart from an empty list.
    QCoro::Task<GridResult> gridResult(RequestGrid grid);

    // The stored request; nothing, and nothing sent, while nobody is signed
    // in. ApiException for a status other than 200.
    QCoro::Task<std::optional<InventoryRequest>> create(InventoryRequest request);
    QCoro::Task<std::optional<InventoryRequest>> put(InventoryRequest request);

    // The transitions, each answering the changed request; ApiException for a
    // status other than 200. A note is trimmed and left out when blank; a
    // reason is sent as given, an empty one too.
    QCoro::Task<InventoryRequest> approve(QString id, std::optional<QString> note,
                                          double approvedQuantity);
    QCoro::Task<InventoryRequest> reject(QString id, QString reason);
    QCoro::Task<InventoryRequest> ship(QString id);
    QCoro::Task<InventoryRequest> revert(QString id);
    QCoro::Task<InventoryRequest> cancel(QString id);
    QCoro::Task<InventoryRequest> receive(QString id, bool createBackOrder,
                                          std::optional<QString> note, double receivedQuantity);

    // "5.0", "2.5": the shortest text that reads back as the value, always
    // with a decimal point.
    static QString quantityText(double value);
    // Whether a grid answer's body is long enough to be decoded on a worker.
    static bool decodesOnWorker(const QByteArray& body);

private:
    QCoro::Task<std::optional<InventoryRequest>> write(QByteArray method, InventoryRequest request);
    QCoro::Task<InventoryRequest> transition(QString path);
};
