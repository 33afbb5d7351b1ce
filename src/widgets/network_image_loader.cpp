#include "widgets/network_image_loader.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPointer>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

#include "platform/private_files.h"
#include "util/web_address.h"

namespace {

constexpr qint64 kDiskCacheBytes = 100 * 1024 * 1024;
// Kilobytes of decoded pictures kept in memory.
constexpr int kMemoryCacheKb = 48 * 1024;

struct NetworkImageReplyRelease {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

}  // namespace

NetworkImageLoader& NetworkImageLoader::instance() {
    // Owned by the application, so that the network goes before Qt does.
    static QPointer<NetworkImageLoader> loader;
    if (!loader) {
        loader = new NetworkImageLoader(QCoreApplication::instance());
    }
    return *loader;
}

NetworkImageLoader::NetworkImageLoader(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_disk(new QNetworkDiskCache(this)) {
    m_memory.setMaxCost(kMemoryCacheKb);
    m_disk->setMaximumCacheSize(kDiskCacheBytes);
    const QString cache =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
    // Pictures of the user's records: the cache's folders are the user's alone.
    PrivateFiles::makeFolder(cache);
    m_disk->setCacheDirectory(cache);
    m_network->setCache(m_disk);
}

NetworkImageLoader::~NetworkImageLoader() {
    // A load still waiting for its answer (the application quits) ends now:
    // left waiting, it and the views' waits on it would never finish.
    for (QNetworkReply* reply : m_network->findChildren<QNetworkReply*>()) {
        reply->abort();
    }
}

void NetworkImageLoader::setCacheDirectory(const QString& directory) {
    PrivateFiles::makeFolder(directory);
    m_disk->setCacheDirectory(directory);
    m_memory.clear();
}

QString NetworkImageLoader::cacheDirectory() const {
    return m_disk->cacheDirectory();
}

void NetworkImageLoader::clearMemoryCache() {
    m_memory.clear();
}

bool NetworkImageLoader::isLoadable(const QUrl& url) {
    return isWebAddress(url);
}

QCoro::Task<QImage> NetworkImageLoader::load(QUrl url) {
    if (!isLoadable(url)) {
        co_return QImage();
    }
    const QString key = url.toString();
    if (const QImage* cached = m_memory.object(key)) {
        const QImage copy = *cached;
        co_return copy;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // Let go of from the event loop: the load may end inside the reply's own
    // signal (an abort), where the reply must outlive the call.
    const std::unique_ptr<QNetworkReply, NetworkImageReplyRelease> reply(m_network->get(request));
    // Addresses come from outside (a user's picture): a body past the cap is
    // dropped rather than held in memory.
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [target = reply.get(), tooLarge](qint64 received, qint64 total) {
                         if (!*tooLarge && std::max(received, total) > kMaxDownloadBytes) {
                             *tooLarge = true;
                             target->abort();
                         }
                     });
    co_await reply.get();
    if (*tooLarge || reply->error() != QNetworkReply::NoError) {
        co_return QImage();
    }
    QImageReader reader(reply.get());
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (!image.isNull()) {
        m_memory.insert(key, new QImage(image),
                        int(std::max<qsizetype>(1, image.sizeInBytes() / 1024)));
    }
    co_return image;
}
