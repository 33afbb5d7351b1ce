/*
 * Answers the site builder's requests by matching method and path segments, with each site's image
 * list kept in the shared record collections. An upload reads the list, extends it and seeds it
 * back whole, so a later listing can show the new addresses. The two rebuild requests change
 * nothing and answer an empty object.
 */
#include "peers/cms_routes.h"

std::optional<RestAnswer> answerCms(RecordCollections& collections, const RecordedRequest& request,
                                    const std::vector<std::string>& segments) {
    if (segments.size() == 2 && segments[0] == "cms-client-static-site-generator" &&
        segments[1] == "generate-all-sites" && request.method == "PUT") {
        return RestAnswer{200, "{}"};
    }
    if (segments.size() != 3 || segments[0] != "cms-client-static-site-generator") {
        return std::nullopt;
    }
    const std::string& site = segments[2];
    const std::string images = "/cms-images/" + site;
    if (request.method == "GET" && segments[1] == "list-images") {
        return RestAnswer{200, Json(collections.all(images)).dump()};
    }
    if (request.method == "POST" && segments[1] == "upload-files") {
        std::vector<Json> stored = collections.all(images);
        Json added = Json::array();
        for (const UploadedFile& file : request.files) {
            // For site "a" and a file "b.png" the text is "/images/a/b.png", added both to the
            // answer and to the list seeded back.
            added.push_back("/images/" + site + "/" + file.fileName);
            stored.push_back(added.back());
        }
        collections.seed(images, std::move(stored));
        return RestAnswer{200, added.dump()};
    }
    if (request.method == "PUT" && segments[1] == "generate-site") {
        return RestAnswer{200, "{}"};
    }
    return std::nullopt;
}
