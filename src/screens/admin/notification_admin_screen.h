#pragma once

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

#include "models/admin/notification_draft.h"
#include "services/admin/notification_admin_service.h"
#include "util/json.h"

class AppAlertBox;
class AppButton;
class AppSegmentedControl;
class QVBoxLayout;
class TextController;

// "Bildirim Gönder": composes a notification and has the server send it to
// everybody, to chosen users or to chosen groups. Administrators also manage
// who may send and can complete the identity server's setup here. The
// choices of each target are kept apart, so switching back shows them again.
class NotificationAdminScreen : public QWidget {
    Q_OBJECT

public:
    using Selection = QList<QPair<QString, QString>>;  // id and label, in the order chosen

    // Administrators, and users holding the "notification-sender" role.
    static bool canAccess(bool isAdmin, const QStringList& roles);

    explicit NotificationAdminScreen(QWidget* parent = nullptr);

    NotificationTarget target() const { return m_target; }
    void setTarget(NotificationTarget target);
    const Selection& selection(NotificationTarget target) const;
    const std::vector<Json>& candidates() const { return m_candidates; }
    const std::vector<Json>& senders() const { return m_senders; }
    bool isAdmin() const { return m_isAdmin; }
    bool isSending() const { return m_sending; }
    // The server's push status has been read (the warning shown or not).
    bool statusLoaded() const { return m_status.has_value(); }

    TextController* titleText() const { return m_title; }
    TextController* messageText() const { return m_message; }
    TextController* searchText() const { return m_search; }
    AppButton* sendButton() const { return m_sendButton; }
    AppAlertBox* pushWarning() const { return m_warning; }

    // Ticks or unticks a candidate of the current target.
    void setChosen(const Json& candidate, bool chosen);
    void removeChosen(const QString& id);

    QCoro::Task<> loadStatus();
    QCoro::Task<> loadSenders();
    QCoro::Task<> searchCandidates();
    QCoro::Task<> send();
    QCoro::Task<> setSender(QString userId, bool grant);
    QCoro::Task<> addSender();
    QCoro::Task<> runSetup();

private:
    QWidget* buildCompose();
    QWidget* buildAdministration();
    void refreshTargetSection();
    void refreshResult();
    void refreshSenders();
    void refreshWarning();
    void setSending(bool sending);
    Selection& selectionOf(NotificationTarget target);
    QString labelOf(const Json& candidate) const;

    NotificationAdminService m_service;
    bool m_isAdmin;
    TextController* m_title;
    TextController* m_message;
    TextController* m_search;
    NotificationTarget m_target = NotificationTarget::All;
    Selection m_users;
    Selection m_groups;
    std::vector<Json> m_candidates;
    std::optional<Json> m_status;
    std::optional<Json> m_lastResult;
    std::vector<Json> m_senders;
    bool m_sending = false;

    AppAlertBox* m_warning = nullptr;
    AppSegmentedControl* m_targets = nullptr;
    QVBoxLayout* m_targetSection = nullptr;
    AppButton* m_sendButton = nullptr;
    QVBoxLayout* m_resultSection = nullptr;
    QVBoxLayout* m_senderRows = nullptr;
};
