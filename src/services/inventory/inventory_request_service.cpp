/*
 * Talks to the server's material request endpoints: reading a grid, storing a request and moving
 * one through its states. Reads go through `gridResult`, which reports a refusal in its result,
 * and `grid` reduces that to a plain list. `create` and `put` share `write`, and the six state
 * changes each build a path and hand it to `transition`; both of these throw on a refusal. No
 * state is kept between calls, and each one builds its own client from the registered session.
 */
#include "services/inventory/inventory_request_service.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <charconv>
#include <exception>
#include <memory>

#include "util/http/api_path.h"
#include "util/http/decode_list_json.h"
#include "util/http/h_client.h"
#include "util/registry.h"
#include "util/session_context.h"

namespace {

const QString kPath = QStringLiteral("/inventory-request");

// The session is looked up in the registry each time, so a SessionContext must be registered
// before a request is made.
HClient sessionClient() {
    return HClient(Registry::global().find<SessionContext>());
}

// A long list is decoded off the UI thread; the worker sees only the bytes.
QCoro::Task<Json> decodeList(QByteArray body) {
    if (!InventoryRequestService::decodesOnWorker(body)) {
        co_return decodeListJson(body);
    }
    // The result and the failure are owned by both the worker and this task, so the worker never
    // writes into a dead frame if the task goes away first.
    auto decoded = std::make_shared<Json>();
    auto failure = std::make_shared<std::exception_ptr>();
    // Exceptions are caught and carried over by hand: QtConcurrent would replace one not derived
    // from QException with QUnhandledException, and callers would no longer see the decoder's own
    // type.
    QFuture<void> decoding = QtConcurrent::run([body, decoded, failure] {
        try {
            *decoded = decodeListJson(body);
        } catch (...) {
            *failure = std::current_exception();
        }
    });
    co_await decoding;
    if (*failure) {
        std::rethrow_exception(*failure);
    }
    Json list = std::move(*decoded);
    co_return list;
}

ApiPath transitionPath(const QString& id, const QString& action) {
    ApiPath path(kPath);
    path.segment(id).segment(action);
    return path;
}

// An absent note and one made of blanks alike add no parameter; " ok " is sent as "ok".
void addNote(ApiPath& path, const std::optional<QString>& note) {
    const QString trimmed = note.value_or(QString()).trimmed();
    if (!trimmed.isEmpty()) {
        path.query(u"note"_qs, trimmed, ApiPath::QueryEncoding::Form);
    }
}

}  // namespace

QString InventoryRequestService::quantityText(double value) {
    char text[64];
    // Fixed notation keeps exponents out of the query, so 0.0000001 isn't written as 1e-07.
    // Without a precision, to_chars gives the fewest digits that read back as the value: 2.5 stays
    // "2.5", while 5 comes out as "5" and gets its ".0" below.
    const char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    QString written = QString::fromLatin1(text, end - text);
    if (!written.contains(u'.')) {
        written += u".0";
    }
    return written;
}

bool InventoryRequestService::decodesOnWorker(const QByteArray& body) {
    // Counts UTF-16 units, not bytes: 5000 two-byte letters such as ü make 10000 bytes yet are
    // still decoded at once, while 5001 units go to the worker.
    return QString::fromUtf8(body).size() > kDecodeAtOnceUpTo;
}

QCoro::Task<InventoryRequestService::GridResult> InventoryRequestService::gridResult(
    RequestGrid grid) {
    HClient client = sessionClient();
    const HResponse answer = co_await client.requestGrid(kPath + u"/grid", std::move(grid));
    GridResult result;
    if (answer.statusCode != 200) {
        // Network and decoding failures still throw; a refused status is the one failure put in
        // the result.
        result.refusal = apiExceptionFromResponse(answer);
        co_return result;
    }
    const Json list = co_await decodeList(answer.body);
    for (const Json& element : list) {
        result.requests.push_back(InventoryRequest::fromJson(element));
    }
    co_return result;
}

QCoro::Task<std::vector<InventoryRequest>> InventoryRequestService::grid(RequestGrid grid) {
    GridResult result = co_await gridResult(std::move(grid));
    std::vector<InventoryRequest> requests = std::move(result.requests);
    co_return requests;
}

QCoro::Task<std::optional<InventoryRequest>> InventoryRequestService::write(
    QByteArray method, InventoryRequest request) {
    if (!Registry::global().find<SessionContext>().currentUsername()) {
        co_return std::nullopt;
    }
    HClient client = sessionClient();
    HResponse answer;
    // Both verbs go to the same path with no id in it, so the path doesn't tell which request a
    // PUT changes. Any method but "PUT" is sent as a POST.
    if (method == "PUT") {
        answer = co_await client.put(kPath, request.toJson());
    } else {
        answer = co_await client.post(kPath, request.toJson());
    }
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    std::optional<InventoryRequest> stored = InventoryRequest::fromJson(answer.json());
    co_return stored;
}

QCoro::Task<std::optional<InventoryRequest>> InventoryRequestService::create(
    InventoryRequest request) {
    std::optional<InventoryRequest> stored = co_await write("POST", std::move(request));
    co_return stored;
}

QCoro::Task<std::optional<InventoryRequest>> InventoryRequestService::put(
    InventoryRequest request) {
    std::optional<InventoryRequest> stored = co_await write("PUT", std::move(request));
    co_return stored;
}

// Expects a finished path, query included, and posts it without a body. It makes no sign-in check
// of its own, unlike `write`.
QCoro::Task<InventoryRequest> InventoryRequestService::transition(QString path) {
    HClient client = sessionClient();
    const HResponse answer = co_await client.post(std::move(path));
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    InventoryRequest changed = InventoryRequest::fromJson(answer.json());
    co_return changed;
}

QCoro::Task<InventoryRequest> InventoryRequestService::approve(QString id,
                                                               std::optional<QString> note,
                                                               double approvedQuantity) {
    ApiPath path = transitionPath(id, u"approve"_qs);
    path.query(u"approvedQuantity"_qs, quantityText(approvedQuantity),
               ApiPath::QueryEncoding::Form);
    addNote(path, note);
    InventoryRequest changed = co_await transition(path.toString());
    co_return changed;
}

QCoro::Task<InventoryRequest> InventoryRequestService::reject(QString id, QString reason) {
    ApiPath path = transitionPath(id, u"reject"_qs);
    path.query(u"reason"_qs, reason, ApiPath::QueryEncoding::Form);
    InventoryRequest changed = co_await transition(path.toString());
    co_return changed;
}

QCoro::Task<InventoryRequest> InventoryRequestService::ship(QString id) {
    InventoryRequest changed = co_await transition(transitionPath(id, u"ship"_qs).toString());
    co_return changed;
}

QCoro::Task<InventoryRequest> InventoryRequestService::revert(QString id) {
    InventoryRequest changed = co_await transition(transitionPath(id, u"revert"_qs).toString());
    co_return changed;
}

QCoro::Task<InventoryRequest> InventoryRequestService::cancel(QString id) {
    InventoryRequest changed = co_await transition(transitionPath(id, u"cancel"_qs).toString());
    co_return changed;
}

// With id "7", 2.5 received, a back order wanted and the note " ok ", the query carries
// receivedQuantity=2.5, createBackOrder=true and note=ok, in that order, on the path
// /inventory-request/7/receive.
QCoro::Task<InventoryRequest> InventoryRequestService::receive(QString id, bool createBackOrder,
                                                               std::optional<QString> note,
                                                               double receivedQuantity) {
    ApiPath path = transitionPath(id, u"receive"_qs);
    path.query(u"receivedQuantity"_qs, quantityText(receivedQuantity),
               ApiPath::QueryEncoding::Form);
    path.query(u"createBackOrder"_qs, createBackOrder ? u"true"_qs : u"false"_qs,
               ApiPath::QueryEncoding::Form);
    addNote(path, note);
    InventoryRequest changed = co_await transition(path.toString());
    co_return changed;
}
