#pragma once

#include <QHash>

#include <optional>

#include "controllers/admin/user_controller.h"
#include "widgets/records/record_page.h"

class TextController;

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

    bool mobileAccess(const QString& userId) const { return m_mobileAccess.value(userId, false); }
    const std::optional<User>& cloneSource() const { return m_cloneSource; }

protected:
    QWidget* buildListRow(size_t index) override;
    void buildForm(RecordFormBuilder& form) override;
    void startCreate() override;
    QCoro::Task<bool> loadForEdit(QString id, PageMode mode) override;
    QCoro::Task<bool> submitRecord(PageMode mode) override;
    void dropCurrent() override;

private:
    void fillForm(const User& user);
    QCoro::Task<bool> sendClone(User user);

    UserController& m_controller;
    TextController* m_username;
    TextController* m_firstName;
    TextController* m_lastName;
    TextController* m_email;
    TextController* m_picture;
    TextController* m_password;
    std::optional<User> m_current;
    std::optional<User> m_cloneSource;
    QHash<QString, bool> m_mobileAccess;
};
