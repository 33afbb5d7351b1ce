#pragma once

#include <optional>
#include <string>
#include <vector>

#include "peers/recorded_request.h"
#include "peers/record_collections.h"
#include "peers/rest_routes.h"

// What the content screens read about a site, and the RSS reader:
//   GET  /cms-client-stats/<site>?days=n     the record of "/cms-client-stats" with the site's
//        id, its "dailyPattern" ({pageviews, visitors} per day, repeated) laid over the n days
//        up to today and summed into the totals; zeros for a site without one
//   POST /cms-client-link-check/<site>       202 and a running scan (finished at the second
//        report), or 409 while one runs
//   GET  /cms-client-link-check/<site>       the site's record of "/cms-client-link-check"
//   GET/POST /cms-client-rss/feeds, DELETE /cms-client-rss/feeds/<id> (204)
//   GET  /cms-client-rss/feeds/<id>/items    the collection "/cms-client-rss/items/<id>"
//   POST /cms-client-rss/check and /draft    by "url" from "/cms-client-rss/checks" and
//        "/cms-client-rss/drafts" (readable, and a draft made from the item, when not listed)
//   POST /cms-client-rss/shared              marks the items of that link shared (204)
// Nothing for other paths.
std::optional<RestAnswer> answerCmsReader(RecordCollections& collections,
                                          const RecordedRequest& request,
                                          const std::vector<std::string>& segments);
