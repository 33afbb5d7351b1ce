#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;

// "Geçici Şifre": shows a generated password once, selectable, with
// "Kopyala" (to the clipboard, the dialog stays) and "Tamam".
namespace GeneratedPasswordDialog {
QCoro::Task<> show(QWidget* context, QString password);
}
