// The library's one exported entry, called by the program with its host.
#include "app/app_start.h"
#include "platform/app_host.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT int velkora_app_start(AppHost* host) {
    return AppStart::start(host);
}

static_assert(std::is_same_v<decltype(&velkora_app_start), AppEntryFunction>,
              "the entry matches the host's declaration");
