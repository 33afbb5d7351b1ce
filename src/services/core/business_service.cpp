#include "services/core/business_service.h"

#include "util/console_line.h"

void BusinessService::gridRequestFailed(const QString& error) {
    writeConsoleLine(error);
}
