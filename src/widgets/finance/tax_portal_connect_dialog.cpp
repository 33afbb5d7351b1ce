/*
 * Collects a user code and a password and closes with true or false depending on the button; the
 * values stay in the fields until the caller fetches them with takeCredentials.
 */
#include "widgets/finance/tax_portal_connect_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "widgets/app_form_field.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"

void TaxPortalConnectDialog::Credentials::wipe() {
    // The characters are overwritten before clear(), which on its own would let the buffer go with
    // the password still in it.
    password.fill(QChar(u'\0'));
    password.clear();
}

TaxPortalConnectDialog::TaxPortalConnectDialog(const QString& title, QWidget* parent)
    : AdminDialog(title, 420, false, parent) {
    setObjectName(QStringLiteral("taxPortalConnectDialog"));
    m_user = new AppFormField(nullptr, QStringLiteral("Kullanıcı Kodu"));
    m_user->setObjectName(QStringLiteral("portalUserField"));
    content()->addWidget(m_user);
    m_password = new AppFormField(nullptr, QStringLiteral("Parola"));
    m_password->setObjectName(QStringLiteral("portalPasswordField"));
    m_password->lineEdit()->setEchoMode(QLineEdit::Password);
    content()->addWidget(m_password);

    auto* cancel =
        new AppSecondaryButton(QStringLiteral("Vazgeç"), std::nullopt, [this] { dismiss(false); });
    cancel->setObjectName(QStringLiteral("portalCancelButton"));
    actions()->addWidget(cancel);
    // Closes with true whatever the fields hold, so the credentials taken afterwards can be empty.
    auto* connect =
        new AppPrimaryButton(QStringLiteral("Bağlan"), std::nullopt, [this] { dismiss(true); });
    connect->setObjectName(QStringLiteral("portalConnectButton"));
    actions()->addWidget(connect);
}

TaxPortalConnectDialog::Credentials TaxPortalConnectDialog::takeCredentials() {
    // Copied before the fields are emptied, so a second call returns empty strings. Only the user
    // code is trimmed, since spaces can belong to a password.
    Credentials typed{m_user->text().trimmed(), m_password->text()};
    m_user->setText(QString());
    m_password->setText(QString());
    m_password->lineEdit()->clear();
    return typed;
}
