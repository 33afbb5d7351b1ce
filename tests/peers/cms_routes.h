#pragma once

#include <optional>
#include <string>
#include <vector>

#include "peers/recorded_request.h"
#include "peers/record_collections.h"
#include "peers/rest_routes.h"

// The site builder of the content screens:
//   GET  /cms-client-static-site-generator/list-images/<site>   the site's image addresses,
//        held as texts in the collection "/cms-images/<site>"
//   POST /cms-client-static-site-generator/upload-files/<site>  stores each "file" part as
//        "/images/<site>/<file name>" and answers the new addresses
//   PUT  /cms-client-static-site-generator/generate-site/<site> a rebuild, answered with 200
//   PUT  /cms-client-static-site-generator/generate-all-sites   a rebuild of every site, 200
// Nothing for other paths.
std::optional<RestAnswer> answerCms(RecordCollections& collections, const RecordedRequest& request,
                                    const std::vector<std::string>& segments);
