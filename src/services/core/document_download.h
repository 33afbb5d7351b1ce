#pragma once

#include <QCoroTask>
#include <QString>

#include "services/core/delivery_answer.h"
#include "util/http/downloaded_file.h"

// A file the server makes (a report, a workbook, a template), fetched with
// the session's headers into a temporary file: the file when the answer is
// 200 and of the kind asked (DeliveryAnswer). Another status raises its
// ApiException; a 200 of another kind (a proxy's page) raises
// DeliveryAnswer::unexpected after a console line, and nothing of it is
// kept. Connection failures and the time limit pass through.
QCoro::Task<DownloadedFile> downloadDocument(QString path, DeliveryAnswer::Expect kind);
