#pragma once

#include <QWidget>

#include <functional>

class AppPrimaryButton;
class ThemedLabel;

// What the registration card shows once the account exists: the mail
// symbol, "Hesabınız oluşturuldu", where the verification e-mail went, and
// the way back to the sign-in screen.
class RegisterSuccessView : public QWidget {
    Q_OBJECT

public:
    RegisterSuccessView(const QString& email, std::function<void()> onBack,
                        QWidget* parent = nullptr);

    ThemedLabel* message() const { return m_message; }
    AppPrimaryButton* backButton() const { return m_back; }

private:
    ThemedLabel* m_message;
    AppPrimaryButton* m_back;
};
