/*
 * Builds the dialog that shows a generated password and waits until it closes. The answer is not
 * read, so show() ends the same way however the dialog is left. The password is taken by value
 * because the coroutine is suspended while the dialog is open.
 */
#include "widgets/admin/generated_password_dialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/alert_dialog.h"
#include "widgets/app_button.h"
#include "widgets/dialog_host.h"

QCoro::Task<> GeneratedPasswordDialog::show(QWidget* context, QString password) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* lead =
        new QLabel(QStringLiteral("Kullanıcı için rastgele geçici şifre oluşturuldu. "
                                  "İlk girişte değiştirmesi istenecek:"));
    lead->setWordWrap(true);
    auto* shown = new QLabel(password);
    shown->setObjectName(QStringLiteral("generatedPassword"));
    // A label's text cannot be selected by default; this allows copying by hand as well.
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = shown->font();
    font.setPixelSize(20);
    font.setBold(true);
    shown->setFont(font);
    column->addWidget(lead);
    column->addWidget(shown);
    auto* dialog = new AlertDialog(QStringLiteral("Geçici Şifre"), content);
    auto* copy = AlertDialog::textButton(QStringLiteral("Kopyala"));
    // The handler holds its own copy of the password, and with the button as context the
    // connection ends when the button is destroyed. It does not dismiss the dialog, so the
    // password can be copied again.
    QObject::connect(copy, &QPushButton::clicked, copy,
                     [password] { QGuiApplication::clipboard()->setText(password); });
    dialog->addButton(copy);
    // A design-system button without an action stays disabled: it closes the dialog itself.
    auto* done = new AppButton(AppButton::Variant::Primary, QStringLiteral("Tamam"), std::nullopt,
                               [dialog] { dialog->dismiss(true); });
    done->setObjectName(QStringLiteral("generatedPasswordDone"));
    dialog->addButton(done);
    co_await DialogHost::open(context, dialog);
}
