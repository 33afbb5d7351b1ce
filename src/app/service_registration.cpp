#include "app/service_registration.h"

#include "app/app_platform.h"
#include "services/core/auth_service.h"
#include "services/core/business_service.h"
#include "services/core/connectivity_service.h"
#include "services/core/corporation_service.h"
#include "services/core/global_sync_service.h"
#include "services/core/server_connectivity_service.h"
#include "services/core/settings_box.h"
#include "services/core/sound_service.h"
#include "services/core/theme_controller.h"
#include "services/core/user_service.h"
#include "services/finance/business_revenue_hour_service.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "util/session_scope.h"

#include <QTimer>

namespace {

// The session whose stored-session check starts once the whole table is
// registered and the frame is up (posted to the event loop), never part-way.
class StartupAuthService : public AuthService {
public:
    using AuthService::AuthService;

    void onInit() {
        QTimer::singleShot(0, this, [this] { AuthService::onInit(); });
    }
};

Registry& appRegistry() {
    return Registry::global();
}

template <typename T>
void addPlain() {
    appRegistry().put<T>(std::make_unique<T>());
}

}  // namespace

const std::vector<ServiceRegistration::Row>& ServiceRegistration::rows() {
    static const std::vector<Row> table{
        {"ThemeController",
         [](AppPlatform&) {
             appRegistry().put<ThemeController>(
                 std::make_unique<ThemeController>(&appRegistry().find<SettingsBox>()));
         }},
        {"SoundService",
         [](AppPlatform&) {
             appRegistry().put<SoundService>(
                 std::make_unique<SoundService>(&appRegistry().find<SettingsBox>()));
         }},
        {"ConnectivityService",
         [](AppPlatform& platform) {
             appRegistry().put<ConnectivityService>(
                 std::make_unique<ConnectivityService>(platform.makeConnectivitySource()));
         }},
        {"ServerConnectivityService", [](AppPlatform&) { addPlain<ServerConnectivityService>(); }},
        {"AuthService",
         [](AppPlatform& platform) {
             appRegistry().put<AuthService, StartupAuthService>(
                 std::make_unique<StartupAuthService>(platform.secureStore(),
                                                      platform.preferences()));
             appRegistry().alias<SessionContext, AuthService>();
             appRegistry().alias<SessionScope, AuthService>();
         }},
        {"GlobalSyncService",
         [](AppPlatform&) {
             appRegistry().put<GlobalSyncService>(
                 std::make_unique<GlobalSyncService>(appRegistry().find<SessionContext>()));
         }},
        {"CorporationService", [](AppPlatform&) { addPlain<CorporationService>(); }},
        {"BusinessService", [](AppPlatform&) { addPlain<BusinessService>(); }},
        {"BusinessRevenueHourService",
         [](AppPlatform&) { addPlain<BusinessRevenueHourService>(); }},
        {"UserService", [](AppPlatform&) { addPlain<UserService>(); }},
    };
    return table;
}

void ServiceRegistration::registerAll(AppPlatform& platform) {
    for (const Row& row : rows()) {
        row.add(platform);
    }
}
