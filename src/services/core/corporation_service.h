#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

#include "models/core/corporation.h"
#include "services/core/entity_service.h"

// The user's corporations, kept in the user's "corporations" box, and the
// screens each corporation has switched off (read and written on the server
// only: never boxed, never journaled).
class CorporationService : public EntityService<Corporation> {
public:
    CorporationService()
        : EntityService({.path = QStringLiteral("/corporation"),
                         .boxName = QStringLiteral("corporations"),
                         .scope = BoxScope::User,
                         .entityType = QStringLiteral("Corporation")}) {}

    // The switched-off screen keys, in the server's order; nothing when they
    // could not be read (another status, no connection, not a list of texts),
    // so a caller never takes a failed read for "every screen on".
    QCoro::Task<std::optional<QStringList>> getDisabledScreens(QString corporationId);
    // Replaces the switched-off keys; true exactly when the server answered 200.
    QCoro::Task<bool> updateDisabledScreens(QString corporationId, QStringList keys);

private:
    static QString screensPath(const QString& corporationId);
};
