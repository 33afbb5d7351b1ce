#include "app/screen_registration.h"

#include "config/screen_keys.h"
#include "screens/core/pending_sync_screen.h"
#include "screens/screen_factories.h"

void registerScreens(ScreenFactories& factories) {
    factories.add(ScreenKeys::kPendingSyncScreen, [] { return new PendingSyncScreen; });
}
