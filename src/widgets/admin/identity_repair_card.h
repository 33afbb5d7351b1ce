#pragma once

#include <QWidget>

#include <optional>

#include "models/admin/keycloak_backfill_result.h"

class AppButton;
class KeycloakBackfillController;
class QHBoxLayout;
class QLabel;

// One identity repair on the maintenance screen, on a card with an amber
// edge: what it does, the counts of its last run, and its button, which
// asks first and then starts the repair. While the repair runs, a spinner
// and "Çalışıyor…" stand before the disabled button.
class IdentityRepairCard : public QWidget {
    Q_OBJECT

public:
    enum class Kind { BusinessGroups, CorporationRoles };

    IdentityRepairCard(Kind kind, KeycloakBackfillController& controller,
                       QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    AppButton* button() const { return m_button; }
    bool showsRunning() const;
    // The texts of the result tags, in order.
    QStringList resultTags() const;

    static QString title(Kind kind);
    static QString confirmation(Kind kind);

private:
    void refresh();
    bool running() const;
    const std::optional<KeycloakBackfillResult>& lastResult() const;
    void start();

    Kind m_kind;
    KeycloakBackfillController& m_controller;
    QHBoxLayout* m_tags;
    QWidget* m_running;
    AppButton* m_button;
};
