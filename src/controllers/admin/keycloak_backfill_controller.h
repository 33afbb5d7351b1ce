#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "models/admin/keycloak_backfill_result.h"
#include "util/observable.h"
#include "util/scoped_state.h"

class KeycloakBackfillService;

// Runs the two identity repairs, one run of each kind at a time, and keeps
// the last result of each while the user who ran it is signed in.
class KeycloakBackfillController : public ScopedState {
public:
    // Looks the service up in the registry.
    KeycloakBackfillController();
    explicit KeycloakBackfillController(KeycloakBackfillService& service);

    Rx<bool> businessRunning{false};
    Rx<std::optional<KeycloakBackfillResult>> lastBusinessResult;
    Rx<bool> corporationRunning{false};
    Rx<std::optional<KeycloakBackfillResult>> lastCorporationResult;

    // True when a run ended and was reported; false when one of the kind was
    // already running (nothing is sent then) or the run failed.
    QCoro::Task<bool> backfillCorporations(QPointer<QWidget> context);
    QCoro::Task<bool> backfillBusinesses(QPointer<QWidget> context);

    // "<lead>2 oluşturuldu, 14 zaten vardı, 0 hata."
    static QString summary(const QString& lead, const KeycloakBackfillResult& result);

protected:
    void dropScopedState() override;

private:
    struct Kind;
    QCoro::Task<bool> run(Kind kind, QPointer<QWidget> context);

    KeycloakBackfillService& m_service;
};
