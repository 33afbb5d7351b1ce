#pragma once

#include <QString>

#include "widgets/admin/admin_dialog.h"

class AppFormField;

// The user code and password of one tax portal connection. They are handed
// out once, as the dialog closes, and the fields are emptied then.
class TaxPortalConnectDialog : public AdminDialog {
    Q_OBJECT

public:
    struct Credentials {
        QString userId;    // trimmed
        QString password;  // as typed

        // Overwrites the password before it is let go.
        void wipe();
    };

    explicit TaxPortalConnectDialog(const QString& title, QWidget* parent = nullptr);

    AppFormField* userField() const { return m_user; }
    AppFormField* passwordField() const { return m_password; }
    // What was typed, taken from the fields (which are emptied).
    Credentials takeCredentials();

private:
    AppFormField* m_user;
    AppFormField* m_password;
};
