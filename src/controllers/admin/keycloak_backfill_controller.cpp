/*
 * Starts one of two server-side repairs and reports its counts over the calling screen. Each
 * public method packs its own flag, result slot, service call and texts into a Kind, and the
 * shared run works on that alone. The running flags outlast a sign-out, while the last results are
 * cleared with the user's scope.
 */
#include "controllers/admin/keycloak_backfill_controller.h"

#include "services/admin/keycloak_backfill_service.h"
#include "util/registry.h"
#include "widgets/snack_bars.h"

// Holds references to the controller's own observables, so passing a Kind by value into run still
// changes the controller's flag and result.
struct KeycloakBackfillController::Kind {
    Rx<bool>& running;
    Rx<std::optional<KeycloakBackfillResult>>& last;
    QCoro::Task<KeycloakBackfillResult> (KeycloakBackfillService::*call)() const;
    const char16_t* done;
    const char16_t* failed;
};

KeycloakBackfillController::KeycloakBackfillController()
    : KeycloakBackfillController(Registry::global().find<KeycloakBackfillService>()) {}

KeycloakBackfillController::KeycloakBackfillController(KeycloakBackfillService& service)
    : ScopedState(StateScope::User), m_service(service) {}

void KeycloakBackfillController::dropScopedState() {
    // A run still on the server keeps its flag: one of a kind at a time.
    lastBusinessResult.set(std::nullopt);
    lastCorporationResult.set(std::nullopt);
}

QString KeycloakBackfillController::summary(const QString& lead,
                                            const KeycloakBackfillResult& result) {
    return lead + QString::number(result.created) + u" oluşturuldu, " +
           QString::number(result.skipped) + u" zaten vardı, " + QString::number(result.failed) +
           u" hata.";
}

QCoro::Task<bool> KeycloakBackfillController::backfillCorporations(QPointer<QWidget> context) {
    const Kind kind{corporationRunning, lastCorporationResult,
                    &KeycloakBackfillService::backfillCorporations,
                    u"Kurum rol onarımı tamamlandı: ", u"Kurum rol onarımı çalıştırılamadı."};
    const bool finished = co_await run(kind, std::move(context));
    co_return finished;
}

QCoro::Task<bool> KeycloakBackfillController::backfillBusinesses(QPointer<QWidget> context) {
    const Kind kind{businessRunning, lastBusinessResult,
                    &KeycloakBackfillService::backfillBusinesses,
                    u"İşletme grup onarımı tamamlandı: ", u"İşletme grup onarımı çalıştırılamadı."};
    const bool finished = co_await run(kind, std::move(context));
    co_return finished;
}

QCoro::Task<bool> KeycloakBackfillController::run(Kind kind, QPointer<QWidget> context) {
    if (kind.running.get()) {
        co_return false;
    }
    // Set before the first wait, so two starts in the same turn can't both pass.
    kind.running.set(true);
    // Taken before the request, so a result that arrives after the user's scope ended is not
    // stored for the next user. The message depends on the screen alone.
    const ScopeTicket ticket = scopeTicket();
    try {
        const KeycloakBackfillResult result = co_await (m_service.*kind.call)();
        if (ticket.stillCurrent()) {
            kind.last.set(result);
        }
        // A screen closed meanwhile gets neither the message nor its sound.
        if (context) {
            // A run with failed entries still counts as finished: with failed = 1 the message is
            // shown as an error, yet the method returns true.
            showCustomSnackBar(context.data(), summary(QString::fromUtf16(kind.done), result),
                               result.failed > 0);
        }
    } catch (const std::exception&) {
        if (context) {
            showApiError(context.data(), std::current_exception(), QString::fromUtf16(kind.failed));
        }
        // This path returns before the reset below. A flag left set would make each later start of
        // this kind return false at once.
        kind.running.set(false);
        co_return false;
    }
    kind.running.set(false);
    co_return true;
}
