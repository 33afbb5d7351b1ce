// The file store's endpoints beside the plain collections, over the seeded
// listings "/media/files/my", "/media/files/business/<id>" and
// "/media/files/corporation/<id>":
//   GET    /media/files/<listing>?page=&size=  that page of the listing
//   POST   /media/upload/single?fileId=&visibility=  stores the file's record in
//                                             the user's listing, 201
//   PATCH  /media/files/<id>/visibility?visibility=  the record changed in every
//                                             listing, or 404
//   DELETE /media/files/<id>                  removed from every listing, 204 or 404
//   GET    /media/<id>/url                    302 to /media/content/<id>, or 404
//   GET    /media/content/<id>                the file's name as text
//   GET    /media/maintenance/search?businessId=&q=  the user's files whose name
//                                             contains the text, as hits
//   GET    /media/maintenance/integrity       the user's files checked; the
//                                             problems seeded under that path
// Thread-safe as the collections are.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "peers/record_collections.h"
#include "peers/recorded_request.h"
#include "peers/rest_routes.h"

class MediaRoutes {
public:
    explicit MediaRoutes(RecordCollections& collections) : m_collections(collections) {}

    // Nothing for a path these routes do not serve.
    std::optional<RestAnswer> answer(const RecordedRequest& request,
                                     const std::vector<std::string>& segments);

private:
    std::vector<std::string> listings() const;
    std::optional<Json> findFile(const std::string& id) const;

    RecordCollections& m_collections;
};
