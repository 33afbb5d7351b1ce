/*
 * Writes a failed grid request's error to the console unchanged.
 */
#include "services/core/business_service.h"

#include "util/console.h"

void BusinessService::gridRequestFailed(const QString& error) {
    AppConsole::line(error);
}
