#pragma once

#include <QCoroTask>
#include <QStringList>

#include <optional>

#include "widgets/admin/admin_dialog.h"

class UserService;
class QPushButton;

// The frame of the dialogs that change a user's roles: they start from the
// roles the user holds, read from the user's group paths. While those are
// read a loader shows; when they can't be read the dialog offers nothing to
// apply, only "Tekrar Dene" and "Kapat", so that an apply never removes roles
// it did not see. Loaded, "Yetkileri Uygula" closes it with `result()`.
class RoleAssignmentDialog : public AdminDialog {
    Q_OBJECT

public:
    enum class State { Loading, Failed, Loaded };

    State state() const { return m_state; }

protected:
    RoleAssignmentDialog(const QString& title, int width, UserService& service, QString userId);

    // Reads the present roles again (also what "Tekrar Dene" does).
    void reload();

    // Takes the roles out of the paths; may raise for an unreadable path.
    virtual void takePaths(const QStringList& paths) = 0;
    // The loaded face: the dialog's lines and rows.
    virtual QWidget* buildRoles() = 0;
    virtual QVariant result() const = 0;
    // The console line's start when the present roles can't be read.
    virtual QString loadFailedLine() const;
    // The icon of "Yetkileri Uygula".
    virtual std::optional<char32_t> applyIcon() const { return std::nullopt; }

private:
    QCoro::Task<> load();
    void showState();
    QWidget* buildFailure();

    UserService& m_service;
    QString m_userId;
    State m_state = State::Loading;
    QWidget* m_body = nullptr;
    int m_loads = 0;
};
