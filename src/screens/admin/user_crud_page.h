#pragma once

#include <QHash>
#include <QPointer>

#include <chrono>
#include <optional>

#include "controllers/admin/user_controller.h"
#include "widgets/records/record_page.h"

class ClockTimer;
class QLabel;
class TextController;
class UsernameCheckMark;

// "Kullanıcı Yönetimi": the users of the administrator's server, created
// (with a generated temporary password when none is typed), cloned with the
// rights of another, updated, deleted or deactivated, with their mobile
// access switched in place.
class UserCrudPage : public RecordPage {
public:
    // Finds its controller in the registry.
    explicit UserCrudPage(QWidget* parent = nullptr);
    explicit UserCrudPage(UserController& controller, QWidget* parent = nullptr);

    void openClone(const User& source);
    QCoro::Task<> toggleMobileAccess(User user, bool value);
    QCoro::Task<> deactivateUser(User user);
    // Asks the server for every listed user's mobile access at once.
    QCoro::Task<> refreshMobileAccessStates();

    // Whether the name (trimmed, lower-cased) is free, as the server says;
    // the field shows the answer when it still holds that name.
    QCoro::Task<std::optional<bool>> checkUsername(QString name);

    static constexpr std::chrono::milliseconds kUsernameCheckDelay{500};

    bool mobileAccess(const QString& userId) const { return m_mobileAccess.value(userId, false); }
    const std::optional<User>& cloneSource() const { return m_cloneSource; }

protected:
    QWidget* buildListRow(size_t index) override;
    QWidget* buildListHeader() override;
    std::optional<QString> emptyListMessage() const override;
    QString formTitle(PageMode mode) const override;
    QCoro::Task<bool> readyToSubmit(PageMode mode) override;
    void buildForm(RecordFormBuilder& form) override;
    void startCreate() override;
    QCoro::Task<bool> loadForEdit(QString id, PageMode mode) override;
    QCoro::Task<bool> submitRecord(PageMode mode) override;
    void dropCurrent() override;
    QCoro::Task<> loadListExtras() override;
    void listFaceBuilt(QScrollArea* scroller) override;

private:
    void fillForm(const User& user);
    void usernameChanged();
    void forgetUsernameCheck();
    void showUsernameCheck();
    std::optional<QString> usernameError(const QString& text) const;
    QCoro::Task<bool> sendClone(User user);
    // The corporation flow; the list gives way to the loader while it runs.
    QCoro::Task<> assignCorporations(User user);

    UserController& m_controller;
    TextController* m_username;
    TextController* m_firstName;
    TextController* m_lastName;
    TextController* m_email;
    TextController* m_picture;
    TextController* m_password;
    TextController* m_nameFilter;
    TextController* m_usernameFilter;
    TextController* m_emailFilter;
    ClockTimer* m_usernameTimer;
    // The username check: the name asked for, the last name answered and its
    // answer (none: unknown).
    bool m_checkingUsername = false;
    QString m_pendingUsername;
    std::optional<QString> m_checkedUsername;
    std::optional<bool> m_usernameAnswer;
    QPointer<UsernameCheckMark> m_usernameMark;
    QPointer<QLabel> m_usernameFree;
    std::optional<User> m_current;
    std::optional<User> m_cloneSource;
    QHash<QString, bool> m_mobileAccess;
};
