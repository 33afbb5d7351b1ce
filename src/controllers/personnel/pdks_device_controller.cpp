/*
 * Runs the terminal screens: the terminal list, and the status and users of one opened terminal.
 * The list load takes its query from listRequest() and is narrowed locally by arrangeRows().
 * Commands to a device pass their service task to reported(), and changes to a device's users pass
 * theirs to userAction(), so success, refusal and exception are handled in one place each. Views
 * are held in QPointer because they may be destroyed while a request runs. Status and user loads
 * also take a scope ticket before asking and drop an answer that comes back after the scope has
 * changed.
 */
#include "controllers/personnel/pdks_device_controller.h"

#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/snack_bars.h"

#include <algorithm>

PdksDeviceController::PdksDeviceController()
    : PdksDeviceController(Registry::global().find<PdksDeviceService>()) {}

// The base gets the service for the list and the saving; m_service keeps the concrete type, which
// the terminal calls such as getStatus() need.
PdksDeviceController::PdksDeviceController(PdksDeviceService& service)
    : RecordController(service, QStringLiteral("Cihaz listesi yüklenemedi."))
    , m_service(service) {}

namespace {

// Shared by the page's list and businessTerminals(). With no session or no selected business the
// businessId filter is left out altogether. A selected business and `active` set to true give
// three filters; neither gives just the notPassive() one.
RequestGrid pdksTerminalsRequest(std::optional<bool> active) {
    std::vector<FilterParam> filters{FilterParam::notPassive()};
    const auto* session = Registry::global().tryFind<SessionContext>();
    if (const std::optional<QString> business = session ? session->selectedBusinessId()
                                                        : std::nullopt) {
        filters.push_back({"businessId", "equal", {Json(business->toStdString())}});
    }
    if (active) {
        filters.push_back({"active", "equal", {Json(*active)}});
    }
    // Only the first page is asked for, so terminals past the 200th by name are not in the answer.
    return {.filters = std::move(filters),
            .page = 0,
            .pageSize = PdksDeviceController::kPageSize,
            .sortField = "deviceName",
            .sortOrder = 1};
}

}  // namespace

// The search text is not part of the request: arrangeRows() applies it to the rows that came back,
// so it searches within the loaded page only.
RequestGrid PdksDeviceController::listRequest() const {
    return pdksTerminalsRequest(activeFilter());
}

// Passes no status, so the page's activeFilter has no effect here and neither has its search. A
// failure is swallowed and gives an empty list, which the caller can't tell from a business
// without terminals.
QCoro::Task<std::vector<PdksDevice>> PdksDeviceController::businessTerminals() {
    RequestGrid request = pdksTerminalsRequest(std::nullopt);
    std::vector<PdksDevice> terminals;
    try {
        QCoro::Task<std::vector<PdksDevice>> reading = m_service.grid(std::move(request));
        terminals = co_await std::move(reading);
    } catch (...) {
        terminals.clear();
    }
    co_return terminals;
}

// The search ignores letter case and outer spaces: " Gate " becomes "gate" and keeps a terminal
// named "Main Gate". A missing name or serial number counts as empty text, so a terminal with
// neither is dropped as soon as something is searched for.
void PdksDeviceController::arrangeRows(std::vector<PdksDevice>& rows) const {
    const QString query = searchText().trimmed().toLower();
    if (query.isEmpty()) {
        return;
    }
    std::erase_if(rows, [&query](const PdksDevice& device) {
        return !device.deviceName.value_or(QString()).toLower().contains(query) &&
               !device.serialNo.value_or(QString()).toLower().contains(query);
    });
}

// Both values are cleared before the load starts, since listRequest() and arrangeRows() read them.
// The load is not awaited, so this may return before the rows arrive.
void PdksDeviceController::resetFilters(QWidget* context) {
    searchText.set(QString());
    activeFilter.set(std::nullopt);
    grid(context);
}

// Whatever corporation and business the device came with are overwritten by the session's, or
// emptied without a session. They are read before the request, so a selection changed during the
// save does not alter the record sent.
QCoro::Task<std::optional<PdksDevice>> PdksDeviceController::saveRecord(PdksDevice device) {
    const auto* session = Registry::global().tryFind<SessionContext>();
    device.corporationId = session ? session->selectedCorporationId() : std::nullopt;
    device.businessId = session ? session->selectedBusinessId() : std::nullopt;
    QCoro::Task<std::optional<PdksDevice>> saving = RecordController::saveRecord(std::move(device));
    std::optional<PdksDevice> saved = co_await std::move(saving);
    co_return saved;
}

// Nothing is caught or shown here, unlike in the other device commands: an exception reaches the
// caller, who has to handle it.
QCoro::Task<> PdksDeviceController::reanalyze(QString id) {
    QCoro::Task<> asking = m_service.reanalyze(std::move(id));
    co_await std::move(asking);
}

// Awaits a call that is already made and turns its outcome into a message: true shows `done`,
// false shows `failed`, and an exception goes to showApiError() with `fallback`. The caller gets
// false for both kinds of failure and never the exception. The result is returned even when the
// view is gone.
QCoro::Task<bool> PdksDeviceController::reported(QPointer<QWidget> context,
                                                  QCoro::Task<bool> call, ActionTexts texts) {
    bool done = false;
    try {
        done = co_await std::move(call);
    } catch (...) {
        // The pointer is tested after the await, because the view may have been destroyed in the
        // meantime.
        if (context) {
            showApiError(context, std::current_exception(), texts.fallback);
        }
        co_return false;
    }
    if (context) {
        showCustomSnackBar(context, done ? texts.done : texts.failed, !done);
    }
    co_return done;
}

// The loading flags are reset here as well, because a load that finds its ticket stale returns
// without touching them.
void PdksDeviceController::dropOwnState() {
    searchText.set(QString());
    activeFilter.set(std::nullopt);
    deviceUsers.clear();
    deviceStatus.set(std::nullopt);
    isUserListLoading.set(false);
    isStatusLoading.set(false);
}

// A failure leaves the status shown before in place and only adds a message. A null context is
// allowed: the status is still loaded, without messages.
QCoro::Task<> PdksDeviceController::loadStatus(QWidget* context, QString id) {
    QPointer<QWidget> shown(context);
    // Taken before the request, so that it stands for the scope the question was asked in.
    const ScopeTicket ticket = scopeTicket();
    isStatusLoading.set(true);
    try {
        QCoro::Task<std::optional<PdksDeviceStatus>> reading = m_service.getStatus(std::move(id));
        std::optional<PdksDeviceStatus> status = co_await std::move(reading);
        // The answer belongs to an earlier scope. The flag is left alone, since a newer load may
        // have set it by now.
        if (!ticket.stillCurrent()) {
            co_return;
        }
        deviceStatus.replace(std::move(status));
    } catch (...) {
        if (shown) {
            showApiError(shown, std::current_exception(),
                         QStringLiteral("Cihaz durumu alınamadı."));
        }
    }
    isStatusLoading.set(false);
}

// The outcome returned is that of the clearing alone; loadStatus() handles its own failure and
// can't change it.
QCoro::Task<bool> PdksDeviceController::clearLogs(QWidget* context, QString id) {
    QPointer<QWidget> shown(context);
    // The id is copied rather than moved, as the status is read with it afterwards.
    QCoro::Task<bool> call = m_service.clearLogs(id);
    ActionTexts texts{QStringLiteral("Cihaz kayıtları temizlendi."),
                      QStringLiteral("Kayıt silme başarısız."), QStringLiteral("Kayıt silme hatası.")};
    QCoro::Task<bool> reporting = reported(shown, std::move(call), std::move(texts));
    const bool done = co_await std::move(reporting);
    if (done) {
        // `shown` may be null by now, which loadStatus() accepts.
        QCoro::Task<> reading = loadStatus(shown, std::move(id));
        co_await std::move(reading);
    }
    co_return done;
}

// Differs from clearLogs() in that the status is not read again, so deviceStatus keeps what it
// held before the restart.
QCoro::Task<bool> PdksDeviceController::restartDevice(QWidget* context, QString id) {
    QPointer<QWidget> shown(context);
    QCoro::Task<bool> call = m_service.restartDevice(std::move(id));
    ActionTexts texts{QStringLiteral("Cihaz yeniden başlatılıyor..."),
                      QStringLiteral("Yeniden başlatma başarısız."),
                      QStringLiteral("Yeniden başlatma hatası.")};
    QCoro::Task<bool> reporting = reported(shown, std::move(call), std::move(texts));
    const bool done = co_await std::move(reporting);
    co_return done;
}

QCoro::Task<bool> PdksDeviceController::syncTime(QWidget* context, QString id) {
    QPointer<QWidget> shown(context);
    QCoro::Task<bool> call = m_service.syncTime(std::move(id));
    ActionTexts texts{QStringLiteral("Cihaz saati senkronize edildi."),
                      QStringLiteral("Saat senkronizasyonu başarısız."),
                      QStringLiteral("Saat senkronizasyon hatası.")};
    QCoro::Task<bool> reporting = reported(shown, std::move(call), std::move(texts));
    const bool done = co_await std::move(reporting);
    co_return done;
}

// The success text speaks of a start only; users and status held here are not reloaded afterwards.
QCoro::Task<bool> PdksDeviceController::collect(QWidget* context, QString id) {
    QPointer<QWidget> shown(context);
    QCoro::Task<bool> call = m_service.triggerCollect(std::move(id));
    ActionTexts texts{QStringLiteral("Veri çekme başlatıldı."),
                      QStringLiteral("Veri çekme başlatılamadı."),
                      QStringLiteral("Veri çekme hatası.")};
    QCoro::Task<bool> reporting = reported(shown, std::move(call), std::move(texts));
    const bool done = co_await std::move(reporting);
    co_return done;
}

// Users and status are emptied first, so that the previous terminal's data is not on screen while
// this one's loads.
QCoro::Task<> PdksDeviceController::openUserManagement(QWidget* context, PdksDevice device) {
    deviceUsers.replaceAll({});
    deviceStatus.replace(std::nullopt);
    const QString id = device.id.value_or(QString());
    // QCoro coroutines start running when called, so both requests are under way before the first
    // await. Each load catches its own failure, so one failing does not stop the other.
    QCoro::Task<> users = loadUserList(context, id);
    QCoro::Task<> status = loadStatus(context, id);
    co_await std::move(users);
    co_await std::move(status);
}

// Works like loadStatus() with its own flag. An exception keeps the users listed before.
QCoro::Task<> PdksDeviceController::loadUserList(QWidget* context, QString id) {
    QPointer<QWidget> shown(context);
    const ScopeTicket ticket = scopeTicket();
    isUserListLoading.set(true);
    try {
        QCoro::Task<PdksDeviceService::UserList> reading = m_service.userList(std::move(id));
        PdksDeviceService::UserList list = co_await std::move(reading);
        if (!ticket.stillCurrent()) {
            co_return;
        }
        // The users are replaced even when `received` is false; the message then tells the reader
        // that the list is not a real answer.
        deviceUsers.replaceAll(std::move(list.users));
        if (!list.received && shown) {
            showCustomSnackBar(shown, QStringLiteral("Kullanıcı listesi alınamadı."), true);
        }
    } catch (...) {
        if (shown) {
            showApiError(shown, std::current_exception(),
                         QStringLiteral("Kullanıcı listesi alınamadı."));
        }
    }
    isUserListLoading.set(false);
}

// Does what reported() does and also keeps the shown users in step by editing them locally instead
// of reading the device again. isUserListLoading is set for the whole action and cleared on both
// ways out.
QCoro::Task<bool> PdksDeviceController::userAction(QPointer<QWidget> context,
                                                   QCoro::Task<bool> call, int64_t userId,
                                                   UserChange change) {
    isUserListLoading.set(true);
    bool done = false;
    try {
        done = co_await std::move(call);
    } catch (...) {
        if (context) {
            showApiError(context, std::current_exception(), change.texts.fallback);
        }
        isUserListLoading.set(false);
        co_return false;
    }
    if (context) {
        if (done) {
            // The edit is made on a copy taken after the await, so it starts from the list as it
            // is now and is published in one replacement.
            std::vector<PdksDeviceUser> users = deviceUsers.items();
            // An empty `apply` means removal. With users numbered 4, 7, 7 and userId 7, removal
            // leaves only 4, while a change alters just the first 7.
            if (!change.apply) {
                std::erase_if(users, [userId](const PdksDeviceUser& user) {
                    return user.userId == userId;
                });
            } else {
                const auto listed = std::find_if(users.begin(), users.end(),
                                                 [userId](const PdksDeviceUser& user) {
                                                     return user.userId == userId;
                                                 });
                // The user may no longer be listed, for instance after a reload during the call;
                // the list then stays as it is.
                if (listed != users.end()) {
                    *listed = change.apply(*listed);
                }
            }
            deviceUsers.replaceAll(std::move(users));
        }
        showCustomSnackBar(context, done ? change.texts.done : change.texts.failed, !done);
    }
    isUserListLoading.set(false);
    co_return done;
}

QCoro::Task<bool> PdksDeviceController::deleteUser(QWidget* context, QString id, int64_t userId) {
    QPointer<QWidget> shown(context);
    QCoro::Task<bool> call = m_service.deleteUser(std::move(id), userId);
    // The empty second member is the missing `apply`, which makes userAction() remove the user.
    UserChange change{{QStringLiteral("Kullanıcı cihazdan silindi."),
                       QStringLiteral("Kullanıcı silinemedi."), QStringLiteral("Silme hatası.")},
                      {}};
    QCoro::Task<bool> running = userAction(shown, std::move(call), userId, std::move(change));
    const bool done = co_await std::move(running);
    co_return done;
}

QCoro::Task<bool> PdksDeviceController::enableUser(QWidget* context, QString id, int64_t userId,
                                                   bool enabled) {
    QPointer<QWidget> shown(context);
    QCoro::Task<bool> call = m_service.enableUser(std::move(id), userId, enabled);
    UserChange change{{enabled ? QStringLiteral("Kullanıcı aktif edildi.")
                               : QStringLiteral("Kullanıcı pasif edildi."),
                       QStringLiteral("Durum değiştirilemedi."),
                       QStringLiteral("Durum değiştirme hatası.")},
                      [enabled](const PdksDeviceUser& user) {
                          // Starts from the listed user and sets one field, so the other fields
                          // keep their listed values. `enabled` is captured by value because this
                          // runs once the device has answered.
                          PdksDeviceUser changed = user;
                          changed.enabled = enabled;
                          return changed;
                      }};
    QCoro::Task<bool> running = userAction(shown, std::move(call), userId, std::move(change));
    const bool done = co_await std::move(running);
    co_return done;
}

QCoro::Task<bool> PdksDeviceController::changeUserPrivilege(QWidget* context, QString id,
                                                            int64_t userId, QString privilege) {
    QPointer<QWidget> shown(context);
    // `privilege` is passed on without a move, since the lambda below needs the same value for the
    // listed user.
    QCoro::Task<bool> call = m_service.changeUserPrivilege(std::move(id), userId, privilege);
    UserChange change{{QStringLiteral("Kullanıcı yetkisi güncellendi."),
                       QStringLiteral("Yetki değiştirilemedi."),
                       QStringLiteral("Yetki değiştirme hatası.")},
                      [privilege](const PdksDeviceUser& user) {
                          PdksDeviceUser changed = user;
                          changed.userPrivilege = privilege;
                          return changed;
                      }};
    QCoro::Task<bool> running = userAction(shown, std::move(call), userId, std::move(change));
    const bool done = co_await std::move(running);
    co_return done;
}

QCoro::Task<bool> PdksDeviceController::changeUserName(QWidget* context, QString id,
                                                       int64_t userId, QString name) {
    QPointer<QWidget> shown(context);
    // The name goes to the device and into the list exactly as given; it is neither trimmed nor
    // checked here.
    QCoro::Task<bool> call = m_service.changeUserName(std::move(id), userId, name);
    UserChange change{{QStringLiteral("Kullanıcı adı güncellendi."),
                       QStringLiteral("Ad değiştirilemedi."),
                       QStringLiteral("Ad değiştirme hatası.")},
                      [name](const PdksDeviceUser& user) {
                          PdksDeviceUser changed = user;
                          changed.userName = name;
                          return changed;
                      }};
    QCoro::Task<bool> running = userAction(shown, std::move(call), userId, std::move(change));
    const bool done = co_await std::move(running);
    co_return done;
}
