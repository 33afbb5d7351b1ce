/*
 * Fetches a file and lets it through only after two checks on the answer's head, first the status
 * and then the kind.
 */
#include "services/core/document_download.h"

#include "util/console.h"
#include "util/http/h_client.h"
#include "util/registry.h"
#include "util/session_context.h"

QCoro::Task<DownloadedFile> downloadDocument(QString path, DeliveryAnswer::Expect kind) {
    HClient client(Registry::global().find<SessionContext>());
    const std::optional<HTimeLimit> usualLimit;
    QCoro::Task<HDownload> call = client.download(std::move(path), usualLimit);
    HDownload answer = co_await call;
    // The status comes first, so a 404 with an HTML body raises the exception for its status and
    // is not reported as foreign.
    if (answer.head.statusCode != 200) {
        throw apiExceptionFromResponse(answer.head);
    }
    if (DeliveryAnswer::isForeign(answer.head, kind)) {
        AppConsole::line(DeliveryAnswer::refusedFileLine(answer.head));
        throw DeliveryAnswer::unexpected(answer.head);
    }
    co_return answer.file;
}
