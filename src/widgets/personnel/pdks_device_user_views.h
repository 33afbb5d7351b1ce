#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "models/personnel/pdks_device.h"
#include "widgets/admin/admin_dialog.h"
#include "widgets/overlay_dialog.h"

class PdksDeviceController;
class QMenu;
class QVBoxLayout;
class GlyphButton;

// A terminal's status snapshot as labelled counters, following the
// controller's status while it loads; rows without a value are left out.
class DeviceStatusDialog : public AdminDialog {
    Q_OBJECT

public:
    DeviceStatusDialog(PdksDeviceController& controller, const PdksDevice& device,
                       QWidget* parent = nullptr);

private:
    void rebuild();

    PdksDeviceController& m_controller;
    PdksDevice m_device;
    QVBoxLayout* m_body;
};

// What a user card runs.
struct PdksDeviceUserActions {
    std::function<void(PdksDeviceUser)> rename;
    std::function<void(PdksDeviceUser)> togglePrivilege;
    std::function<void(PdksDeviceUser)> toggleEnabled;
    std::function<void(PdksDeviceUser)> remove;
};

// One user of a terminal: the privilege tile, name and state, the linked
// employee, the user number and privilege, and the action menu.
class PdksDeviceUserCard : public QWidget {
    Q_OBJECT

public:
    PdksDeviceUserCard(const PdksDeviceUser& user, PdksDeviceUserActions actions,
                       QWidget* parent = nullptr);

    // Opens the action menu below its button (for tests, the menu shown).
    QMenu* openMenu();

private:
    void choose(const QString& value);

    PdksDeviceUser m_user;
    PdksDeviceUserActions m_actions;
    GlyphButton* m_menuButton;
    QPointer<QMenu> m_menu;
};

// The users enrolled in one terminal, as a sheet from the window's bottom at
// 85 % of its height that its handle drags between 50 and 95 %. Every change
// goes through the controller with this sheet as its context, so what ends
// after the sheet closed changes nothing.
class DeviceUserManagementSheet : public OverlayDialog {
    Q_OBJECT

public:
    static constexpr qreal kInitialHeight = 0.85;
    static constexpr qreal kMinimumHeight = 0.5;
    static constexpr qreal kMaximumHeight = 0.95;

    DeviceUserManagementSheet(PdksDeviceController& controller, const PdksDevice& device,
                              QWidget* parent = nullptr);

    qreal heightFraction() const { return m_fraction; }
    // Clamped to the range above.
    void setHeightFraction(qreal fraction);

    QCoro::Task<> renameUser(PdksDeviceUser user);
    QCoro::Task<> confirmDelete(PdksDeviceUser user);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void placePanel();
    QString deviceId() const;

    PdksDeviceController& m_controller;
    PdksDevice m_device;
    QWidget* m_panel;
    QWidget* m_handle;
    QVBoxLayout* m_body;
    qreal m_fraction = kInitialHeight;
};
