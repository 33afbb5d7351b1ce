/*
 * Sends the site builder's requests over HTTP, each with a client made for that call from the
 * registered SessionContext. A call builds its path under one common prefix, awaits the answer and
 * turns a JSON list into texts where the answer carries one. Listing and rebuilding swallow a
 * std::exception raised by the request and report it as an empty list or false. The upload has no
 * such net, so its caller must be ready to catch.
 */
#include "services/cms/static_site_generator_service.h"

#include <QFileInfo>
#include <QUrl>

#include <optional>
#include <stdexcept>

#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/decode_list_json.h"
#include "util/http/h_client.h"
#include "util/json_qt.h"
#include "util/registry.h"
#include "util/session_context.h"

namespace {

const QString kSiteBuilder = QStringLiteral("/cms-client-static-site-generator");

// The operation comes before the site id, and the id goes in as a path segment of its own rather
// than being glued on as text.
QString siteBuilderPath(const char* operation, const QString& siteId) {
    return ApiPath(kSiteBuilder).segment(QLatin1String(operation)).segment(siteId).toString();
}

// Texts as they are, any other element as its JSON text.
QStringList siteBuilderTexts(const QByteArray& body) {
    QStringList texts;
    for (const Json& element : decodeListJson(body)) {
        // A body of ["a.png", 5] becomes the texts "a.png" and "5"; dump() on a string would keep
        // the JSON quotes, hence the two branches.
        texts.push_back(element.is_string() ? JsonQt::text(element)
                                            : QString::fromStdString(element.dump()));
    }
    return texts;
}

// The path is taken by value so that it lives in the coroutine's frame while the request is under
// way.
QCoro::Task<bool> siteBuilderPut(QString path) {
    try {
        HClient client(Registry::global().find<SessionContext>());
        std::optional<Json> noBody;
        QCoro::Task<HResponse> request = client.put(std::move(path), std::move(noBody));
        const HResponse answer = co_await std::move(request);
        co_return answer.isSuccess();
    } catch (const std::exception&) {
        co_return false;
    }
}

}  // namespace

// "/tmp/a.png" has an empty scheme (size 0), skips the link branch and yields the name "a.png"
// with the whole choice as its path.
PickedFile PickedFile::fromChoice(const QString& choice) {
    const QUrl url(choice);
    // A one-letter scheme is a Windows drive ("C:/x"), not a link.
    if (url.scheme().size() > 1) {
        if (url.isLocalFile()) {
            const QString path = url.toLocalFile();
            return {QFileInfo(path).fileName(), path};
        }
        // The empty localPath marks a choice that uploadFiles leaves out of the form.
        return {url.fileName(), QString()};
    }
    return {QFileInfo(choice).fileName(), choice};
}

QCoro::Task<QStringList> StaticSiteGeneratorService::listImages(QString siteId) {
    QStringList images;
    try {
        HClient client(Registry::global().find<SessionContext>());
        QString path = siteBuilderPath("list-images", siteId);
        std::optional<HTimeLimit> defaultLimit;
        QCoro::Task<HResponse> request = client.get(std::move(path), std::move(defaultLimit));
        const HResponse answer = co_await std::move(request);
        // Exactly 200 is needed here, unlike the rebuilds, which accept any 2xx; another status
        // leaves the list empty.
        if (answer.statusCode == 200) {
            images = siteBuilderTexts(answer.body);
        }
    } catch (const std::exception&) {
        images.clear();
    }
    co_return images;
}

QCoro::Task<bool> StaticSiteGeneratorService::generateSite(QString siteId) {
    QString path = siteBuilderPath("generate-site", siteId);
    QCoro::Task<bool> request = siteBuilderPut(std::move(path));
    const bool taken = co_await std::move(request);
    co_return taken;
}

QCoro::Task<bool> StaticSiteGeneratorService::generateAllSites() {
    // No site id is involved, so plain joining is enough and siteBuilderPath is not used.
    QString path = kSiteBuilder + QStringLiteral("/generate-all-sites");
    QCoro::Task<bool> request = siteBuilderPut(std::move(path));
    const bool taken = co_await std::move(request);
    co_return taken;
}

QCoro::Task<QStringList> StaticSiteGeneratorService::uploadFiles(QString siteId,
                                                                 QList<PickedFile> files) {
    MultipartForm form;
    for (const PickedFile& file : files) {
        // A choice without a local file is passed over silently, without failing the rest of the
        // upload.
        if (!file.localPath.isEmpty()) {
            form.push_back(MultipartPart::fromFile(file.localPath, file.name,
                                                   QStringLiteral("file"),
                                                   "application/octet-stream"));
        }
    }
    HClient client(Registry::global().find<SessionContext>());
    QString path = siteBuilderPath("upload-files", siteId);
    HTimeLimit noLimit = HTimeLimit::none();
    QCoro::Task<HResponse> request =
        client.postMultipartUnreported(std::move(path), std::move(form), noLimit);
    const HResponse answer = co_await std::move(request);
    // Checked before decoding, so an error body is not read as a list of stored files.
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    QStringList stored = siteBuilderTexts(answer.body);
    co_return stored;
}
