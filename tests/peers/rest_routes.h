#pragma once

#include <string>
#include <vector>

#include "peers/path_segments.h"
#include "peers/record_collections.h"

struct RestAnswer {
    int status;
    std::string body;  // JSON
    std::string location{};  // a redirect's target
    std::string contentType{};  // of a body that is not JSON
};

// The application server's REST conventions over in-memory collections:
//   POST <collection>/grid    the grid query, evaluated like the client does
//   GET  <collection>         every record
//   GET  <collection>/<id>    one record, or 404
//   POST <collection>         create (an id is assigned when missing)
//   PUT  <collection>[/<id>]  replace an existing record, or 404
//   DELETE <collection>/<id>  remove and return the record, or 404
// `segments` are the decoded path segments; an id is always one whole segment.
RestAnswer answerRest(RecordCollections& collections, const std::string& method,
                      const std::vector<std::string>& segments, const std::string& body);
