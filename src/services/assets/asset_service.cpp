/*
 * Equipment records get their shared behaviour from the descriptor handed to the base, and three
 * calls that talk to the server directly are added here. The import and the lookup each open their
 * own client on the session found in the registry at call time, while the template goes through
 * the shared document download. A refused import throws, whereas a refused lookup ends as an empty
 * result.
 */
#include "services/assets/asset_service.h"

#include "services/core/document_download.h"
#include "util/http/answer_caps.h"
#include "util/http/api_path.h"
#include "util/http/h_client.h"
#include "util/timeouts.h"

AssetService::AssetService()
    : EntityService({.path = QStringLiteral("/asset"),
                     .boxName = QStringLiteral("assets"),
                     .entityType = QStringLiteral("Asset"),
                     .deletePlan = DeletePlanName::KnownRecord}) {}

QCoro::Task<AssetImportResult> AssetService::importFromExcel(QString filePath, QString fileName) {
    MultipartForm form;
    form.push_back(MultipartPart::fromFile(std::move(filePath), std::move(fileName)));
    HClient client(Registry::global().find<SessionContext>());
    // Its answer lists every skipped row: a list, not a record.
    client.setAnswerCap(AnswerCaps::kList);
    const QString path = QStringLiteral("/asset/import-from-excel");
    // The server reads the rows before it answers: only a transfer that stalls ends the call.
    const HTimeLimit limit = HTimeLimit::transferInactivity(Timeouts::current().mediaInactivity);
    // The form is moved into the call, so it can't be sent a second time from here; another try
    // has to build it again from the file path.
    QCoro::Task<HResponse> call = client.postMultipartUnreported(path, std::move(form), limit);
    const HResponse answer = co_await call;
    // Only 200 carries an import result; even another success status such as 201 goes out as an
    // exception.
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    co_return AssetImportResult::fromJson(answer.json());
}

QCoro::Task<DownloadedFile> AssetService::downloadTemplate() {
    QString path = QStringLiteral("/asset/download-excel");
    DownloadedFile workbook =
        co_await downloadDocument(std::move(path), DeliveryAnswer::Expect::OfficeDocument);
    co_return workbook;
}

QCoro::Task<std::optional<Asset>> AssetService::findByCode(QString code) {
    const QString path = ApiPath(QStringLiteral("/asset/lookup"))
                             .query(QStringLiteral("code"), code, ApiPath::QueryEncoding::Form)
                             .toString();
    try {
        HClient client(Registry::global().find<SessionContext>());
        const std::optional<HTimeLimit> usualLimit;
        QCoro::Task<HResponse> call = client.get(path, usualLimit);
        const HResponse answer = co_await call;
        // Another status leaves a null value, so the object test below turns away refusals and 200
        // answers holding null or a list in one step.
        const Json body = answer.statusCode == 200 ? answer.json() : Json();
        if (body.is_object()) {
            std::optional<Asset> found = Asset::fromJson(body);
            co_return found;
        }
    } catch (const std::exception&) {
        // Out of reach or unreadable: no asset, as the scan screens expect.
    }
    co_return std::nullopt;
}
