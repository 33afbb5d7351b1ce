#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

#include "controllers/core/record_controller.h"
#include "models/personnel/pdks_device.h"
#include "services/personnel/pdks_device_service.h"

// The state of the terminal screens: the terminal list with its search text
// and status filter, and, for the terminal whose details are open, its users
// and status. Every terminal action reports its outcome over the calling
// view, and only while that view is still there.
class PdksDeviceController : public RecordController<PdksDevice> {
public:
    static constexpr int64_t kPageSize = 200;

    // Finds the service in the registry.
    PdksDeviceController();
    explicit PdksDeviceController(PdksDeviceService& service);

    PdksDeviceService& deviceService() const { return m_service; }
    // The terminals the terminal page loaded last, narrowed by its search.
    const std::vector<PdksDevice>& devices() const { return records.items(); }
    // The selected business's terminals read now, whatever the terminal page
    // shows (for pickers); empty when they can't be read.
    QCoro::Task<std::vector<PdksDevice>> businessTerminals();

    // Applied to the list by the next load only.
    Rx<QString> searchText{};
    // None: all; true: active; false: inactive.
    Rx<std::optional<bool>> activeFilter{};
    RxList<PdksDeviceUser> deviceUsers;
    Rx<std::optional<PdksDeviceStatus>> deviceStatus{};
    Rx<bool> isUserListLoading{false};
    Rx<bool> isStatusLoading{false};

    // Empties the search and the status filter and starts a load.
    void resetFilters(QWidget* context);

    // An active terminal of the selected corporation and business.
    QCoro::Task<std::optional<PdksDevice>> saveRecord(PdksDevice device) override;
    QCoro::Task<> reanalyze(QString id);

    QCoro::Task<> loadStatus(QWidget* context, QString id);
    // On success the status is read again before this ends.
    QCoro::Task<bool> clearLogs(QWidget* context, QString id);
    QCoro::Task<bool> restartDevice(QWidget* context, QString id);
    QCoro::Task<bool> syncTime(QWidget* context, QString id);
    QCoro::Task<bool> collect(QWidget* context, QString id);

    // Drops the users and status of the terminal shown before, then loads
    // this one's.
    QCoro::Task<> openUserManagement(QWidget* context, PdksDevice device);
    // A list the server did not give is reported as such, not as "no users".
    QCoro::Task<> loadUserList(QWidget* context, QString id);
    // The list changes, and a message shows, only while `context` is there.
    QCoro::Task<bool> deleteUser(QWidget* context, QString id, int64_t userId);
    QCoro::Task<bool> enableUser(QWidget* context, QString id, int64_t userId, bool enabled);
    QCoro::Task<bool> changeUserPrivilege(QWidget* context, QString id, int64_t userId,
                                          QString privilege);
    QCoro::Task<bool> changeUserName(QWidget* context, QString id, int64_t userId, QString name);

    RequestGrid listRequest() const override;

protected:
    // Keeps the terminals whose name or serial number holds the search text.
    void arrangeRows(std::vector<PdksDevice>& rows) const override;
    void dropOwnState() override;

private:
    struct ActionTexts {
        QString done;
        QString failed;
        QString fallback;
    };
    struct UserChange {
        ActionTexts texts;
        // The first listed user of the number after the change; none removes
        // every user of that number.
        std::function<PdksDeviceUser(const PdksDeviceUser&)> apply;
    };
    static QCoro::Task<bool> reported(QPointer<QWidget> context, QCoro::Task<bool> call,
                                      ActionTexts texts);
    QCoro::Task<bool> userAction(QPointer<QWidget> context, QCoro::Task<bool> call,
                                 int64_t userId, UserChange change);

    PdksDeviceService& m_service;
};
