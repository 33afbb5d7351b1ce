#pragma once

#include <QCoroTask>
#include <QList>
#include <QWidget>

class AppForm;
class AppFormField;
class AppPrimaryButton;
class AppTextButton;
class FormCardPage;
class QAction;
class QStackedLayout;
class TextController;

// Self-registration: the plan panels, a short form of seven fields, and the
// request to the default application server; on success, a note that a
// verification e-mail was sent. Reached from the sign-in screen, and leaves
// back to it.
class RegisterScreen : public QWidget {
    Q_OBJECT

public:
    // Posts to the default application server unless `serverUrl` is given.
    explicit RegisterScreen(QWidget* parent = nullptr);
    explicit RegisterScreen(QString serverUrl, QWidget* parent = nullptr);

    // The fields in the form's order: first name, last name, user name,
    // e-mail, password, password again, corporation name.
    const QList<AppFormField*>& fields() const { return m_fields; }
    AppPrimaryButton* submitButton() const { return m_submit; }
    QAction* revealAction() const { return m_reveal; }
    bool passwordsHidden() const { return m_hidePasswords; }
    bool isDone() const { return m_done; }
    // The success view once the account was created.
    QWidget* successView() const { return m_success; }

protected:
    void changeEvent(QEvent* event) override;

private:
    enum Field { FirstName, LastName, Username, Email, Password, Repeat, Corporation, FieldCount };

    QWidget* buildForm();
    void addField(Field field, const QString& label, QWidget* column);
    void linkReturnKeys();
    void togglePasswords();
    QCoro::Task<> submit();
    void showSuccess();
    void leave();

    QString m_serverUrl;
    QList<TextController*> m_editors;
    bool m_hidePasswords = true;
    bool m_done = false;
    QList<AppFormField*> m_fields;
    AppForm* m_form = nullptr;
    AppPrimaryButton* m_submit = nullptr;
    QAction* m_reveal = nullptr;
    QStackedLayout* m_views = nullptr;
    QWidget* m_success = nullptr;
    FormCardPage* m_page = nullptr;
};
