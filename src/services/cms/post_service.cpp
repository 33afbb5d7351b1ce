/*
 * Posts use the shared content descriptor with one setting changed, and three further calls
 * address the site builder under a common path. Each call handles failure in its own way: the
 * image list and the rebuild swallow exceptions, while an upload lets them through so the caller
 * can tell the user. Uploading runs in strict order, reading the files, shrinking them one after
 * another, then sending a single form.
 */
#include "services/cms/post_service.h"

#include <QFile>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "services/cms/cms_services.h"
#include "services/cms/post_images.h"
#include "util/http/api_path.h"
#include "util/http/decode_list_json.h"
#include "util/http/h_client.h"
#include "util/json_qt.h"
#include "util/registry.h"
#include "util/session_context.h"

namespace {

const QString kBuilder = QStringLiteral("/cms-client-static-site-generator");

// The operation comes before the site: "list-images" with site "42" gives
// "/cms-client-static-site-generator/list-images/42".
QString builderPath(const char* operation, const QString& siteId) {
    return ApiPath(kBuilder).segment(QLatin1String(operation)).segment(siteId).toString();
}

// The text form of every element: texts as they are, anything else as JSON.
QStringList textsOf(const QByteArray& body) {
    QStringList texts;
    for (const Json& element : decodeListJson(body)) {
        // Dumping a text would wrap it in quotes and escape it, so texts take the other branch; a
        // number 5 becomes "5".
        texts.push_back(element.is_string() ? JsonQt::text(element)
                                            : QString::fromStdString(element.dump()));
    }
    return texts;
}

EntityDescriptor postDescriptor() {
    // The common descriptor is copied and then adjusted, so the other content services keep their
    // own setting.
    EntityDescriptor descriptor = CmsServices::descriptor("/cms-client-post", "posts", "Post");
    descriptor.journalNeedsId = true;
    return descriptor;
}

}  // namespace

PostService::PostService() : EntityService(postDescriptor()) {}

QCoro::Task<QStringList> PostService::fetchImages(QString siteId) {
    QStringList images;
    try {
        HClient client(Registry::global().find<SessionContext>());
        const HResponse answer = co_await client.get(builderPath("list-images", siteId));
        if (answer.statusCode == 200) {
            // Decoding stays inside the try, so a body that can't be decoded ends as an empty list
            // like a lost connection does.
            images = textsOf(answer.body);
            std::sort(images.begin(), images.end(), std::greater<>());
        }
    } catch (const std::exception&) {
        images.clear();
    }
    co_return images;
}

QCoro::Task<QStringList> PostService::uploadImages(QStringList filePaths, QString siteId) {
    // The contents are held in memory until the upload ends, in the same order as the paths; the
    // loop below pairs the two lists by index.
    QList<QByteArray> contents;
    for (const QString& path : filePaths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            throw std::runtime_error("cannot read " + path.toStdString() + ": " +
                                     file.errorString().toStdString());
        }
        contents.push_back(file.readAll());
    }
    MultipartForm form;
    for (qsizetype i = 0; i < filePaths.size(); ++i) {
        QByteArray bytes = contents[i];
        if (!PostImages::sendsAsIs(filePaths[i], bytes)) {
            // Awaiting inside the loop handles one picture at a time, so the parts keep the order
            // of the paths and only one picture is being decoded for this upload.
            bytes = co_await PostImages::optimizeOnWorker(std::move(bytes));
        }
        form.push_back(MultipartPart::fromBytes(std::move(bytes),
                                                PostImages::partFileName(filePaths[i]),
                                                QStringLiteral("file"), "image/jpeg"));
    }
    HClient client(Registry::global().find<SessionContext>());
    const HResponse answer = co_await client.postMultipart(builderPath("upload-files", siteId),
                                                           std::move(form), HTimeLimit::none());
    if (answer.statusCode != 200) {
        co_return QStringList();
    }
    QStringList stored = textsOf(answer.body);
    co_return stored;
}

QCoro::Task<bool> PostService::rebuildWebSite(QString siteId) {
    try {
        HClient client(Registry::global().find<SessionContext>());
        const HResponse answer = co_await client.put(builderPath("generate-site", siteId));
        co_return answer.isSuccess();
    } catch (const std::exception&) {
        co_return false;
    }
}
