#pragma once

#include <QCache>
#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkDiskCache;

// Loads the pictures that views show by URL: only http and https, at most
// kMaxDownloadBytes each, through a disk cache (answers the server lets us
// keep are read from disk next time) and a small memory cache of decoded
// pictures.
class NetworkImageLoader : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kMaxDownloadBytes = 8 * 1024 * 1024;

    static NetworkImageLoader& instance();
    // Loads still waiting end without a picture.
    ~NetworkImageLoader() override;

    // The decoded picture; a null image when the URL is not http(s), the
    // request fails or the answer is no picture.
    QCoro::Task<QImage> load(QUrl url);

    // Where the disk cache lives (the user's cache folder unless set).
    void setCacheDirectory(const QString& directory);
    QString cacheDirectory() const;
    void clearMemoryCache();

    static bool isLoadable(const QUrl& url);

private:
    explicit NetworkImageLoader(QObject* parent);

    QNetworkAccessManager* m_network;
    QNetworkDiskCache* m_disk;
    QCache<QString, QImage> m_memory;
};
