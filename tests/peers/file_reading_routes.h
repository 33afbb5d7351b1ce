#pragma once

#include <optional>
#include <string>
#include <vector>

#include "peers/record_collections.h"
#include "peers/recorded_request.h"
#include "peers/rest_routes.h"

// What the application server reads out of uploaded files, over the collections:
//   GET  /asset/download-excel        the equipment workbook template (.xlsx)
//   POST /asset/import-from-excel     the multipart "file" workbook read row by
//                                     row into equipment of the asking business:
//                                     {"accepted", "skipped", "errors"}; 400 for
//                                     no file, an unreadable workbook or one
//                                     without the name column
//   POST /insurance-policy/parse-file the multipart "file" PDF's text read for
//                                     the policy fields; 400 for no file, a file
//                                     that is no PDF or one without text
// Nothing for other paths.
std::optional<RestAnswer> answerFileReading(RecordCollections& collections,
                                            const RecordedRequest& request,
                                            const std::vector<std::string>& segments);

// The template's header row, in column order.
const std::vector<std::string>& assetWorkbookColumns();
