#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

// A file the user picked for an upload: its name as picked, and where it lies
// on this machine (empty when the choice has no local file, as a link to a
// document of another place).
struct PickedFile {
    QString name;
    QString localPath;

    // A choice of the file dialog: a local path, or a link ("file:" links are
    // local, links of other schemes are not).
    static PickedFile fromChoice(const QString& choice);
};

// The server's site builder for the generator screen: rebuilds of one site
// or of all, a site's images, and static files uploaded to a site. Holds no
// state.
class StaticSiteGeneratorService {
public:
    // The site's image addresses as received; [] for any failure.
    QCoro::Task<QStringList> listImages(QString siteId);
    // Whether the server took the rebuild (any 2xx); never raises.
    QCoro::Task<bool> generateSite(QString siteId);
    QCoro::Task<bool> generateAllSites();
    // Posts each picked file that has a local path as a "file" part under its
    // picked name, streamed from disk, with no time limit. The stored files
    // on 200. Unlike the other calls it raises: ApiException for another
    // status, std::exception for a file that cannot be read, a failed
    // connection or an answer that is no list, so that a failed upload is
    // never told as an empty one.
    QCoro::Task<QStringList> uploadFiles(QString siteId, QList<PickedFile> files);
};
