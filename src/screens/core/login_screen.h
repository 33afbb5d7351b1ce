#pragma once

#include <QCoroTask>
#include <QWidget>

#include <functional>

class AppForm;
class AppPrimaryButton;
class AuthService;
class AppTextButton;
class FormCardPage;

// What a user without a session sees: the card with the emblem, the title
// "GİRİŞ", the button that opens the identity server's sign-in page in the
// browser, and the way to the self-registration screen.
class LoginScreen : public QWidget {
    Q_OBJECT

public:
    using SignIn = std::function<QCoro::Task<>()>;

    // Shown when a sign-in cannot start for want of the secure store.
    static inline const QString kSecureStoreUnreachableText = QStringLiteral(
        "Güvenli anahtar deposuna erişilemiyor. Oturum açmak için masaüstü anahtarlığının "
        "çalışması gerekir.");

    // Signs in through the session service of the registry.
    explicit LoginScreen(QWidget* parent = nullptr);
    // Signs in through `signIn` (which opens the browser; SecureStoreError
    // when the secure store cannot be written).
    explicit LoginScreen(SignIn signIn, QWidget* parent = nullptr);

    AppPrimaryButton* signInButton() const { return m_signIn; }
    AppTextButton* registerButton() const { return m_register; }
    FormCardPage* page() const { return m_page; }

private:
    QCoro::Task<> submit();
    void openRegistration();
    // Tells once that the session's stored-session check found no secure store.
    void watchSecureStore(AuthService& session);

    SignIn m_signInAction;
    AppForm* m_form;
    AppPrimaryButton* m_signIn;
    AppTextButton* m_register;
    FormCardPage* m_page;
};
