#pragma once

#include <QWidget>

#include "widgets/admin/user_filter.h"

class QAbstractButton;
class TextController;

// The three filter fields of the user list side by side ("Ad / Soyad",
// "Kullanıcı adı", "E-posta"), each with its own clear button, and
// "Temizle" for all three while any holds text. The texts live in the
// page's controllers, so the bar can be built again without losing them.
class UserFilterBar : public QWidget {
    Q_OBJECT

public:
    UserFilterBar(TextController* name, TextController* username, TextController* email,
                  QWidget* parent = nullptr);

    UserFilter filter() const;

Q_SIGNALS:
    // Any of the texts changed.
    void changed();

private:
    void refreshClearAll();

    TextController* m_name;
    TextController* m_username;
    TextController* m_email;
    QAbstractButton* m_clearAll;
};
