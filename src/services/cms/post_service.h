#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include "models/cms/post.h"
#include "services/core/entity_service.h"

// The business's posts, a content member of the family (see cms_services.h)
// without getById, journaling only records that have an id.
// Besides the records it speaks to the server's site builder: a site's
// images, uploads to them, and a rebuild of the site.
class PostService : public EntityService<Post> {
public:
    PostService();

    // The site's image addresses, in descending text order; [] for any failure.
    QCoro::Task<QStringList> fetchImages(QString siteId);
    // Reads every file first (a failure raises before anything is sent), makes
    // each web-sized (PostImages) and posts them as "file" parts of type
    // image/jpeg with no time limit. The stored images' addresses on 200, []
    // for another status; a failed connection or a 200 that is no list raises.
    QCoro::Task<QStringList> uploadImages(QStringList filePaths, QString siteId);
    // Whether the server took the rebuild (any 2xx, as the generator screen
    // counts it); never raises.
    QCoro::Task<bool> rebuildWebSite(QString siteId);

private:
    using EntityService<Post>::getById;  // posts are worked on from the list
};
