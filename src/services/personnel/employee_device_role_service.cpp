/*
 * Reads, assigns and revokes device roles, asking the server first and turning to the business's
 * box when it cannot be reached. The sending and the journaling belong to the base class. Only
 * assign changes how an answer is taken, by putting its own handler into the write plan before the
 * plan is sent.
 */
#include "services/personnel/employee_device_role_service.h"

#include "models/core/local_command.h"
#include "util/http/api_path.h"

EmployeeDeviceRoleService::EmployeeDeviceRoleService()
    : EntityService({.path = QStringLiteral("/employee-device-role"),
                     .boxName = QStringLiteral("employee_device_roles"),
                     .scope = BoxScope::Business,
                     .entityType = QStringLiteral("EmployeeDeviceRole"),
                     .writeWait = WriteWait::Request,
                     .reconcilesLateWrites = false}) {}

QCoro::Task<std::vector<EmployeeDeviceRole>> EmployeeDeviceRoleService::byEmployee(
    QString employeeId) {
    // Taken before the request: the selected business may change meanwhile.
    const RecordBox box = recordBox();
    try {
        QString path = ApiPath(descriptor().path + u"/by-employee").segment(employeeId).toString();
        std::optional<Json> noBody;
        QCoro::Task<HResponse> sending = request("GET", std::move(path), std::move(noBody));
        HResponse answer = co_await std::move(sending);
        // Another status raises nothing here: it leaves the try block and ends at the box, just as
        // a failed request or an unreadable answer does.
        if (answer.statusCode == 200) {
            // The row reader fills this list while takeListAnswer runs, so it is moved out only
            // after that has finished.
            auto rows = std::make_shared<std::vector<EmployeeDeviceRole>>();
            ListAnswer::RowReader reader = rowReader(rows);
            QCoro::Task<> taking = takeListAnswer(std::move(answer), std::move(reader), box);
            co_await std::move(taking);
            std::vector<EmployeeDeviceRole> roles = std::move(*rows);
            co_return roles;
        }
    } catch (const std::exception&) {
        // Answered from the box below.
    }
    std::vector<EmployeeDeviceRole> cached;
    // The box holds the roles of the whole business, so they are narrowed to the one employee
    // here.
    for (const Json& record : box.all()) {
        EmployeeDeviceRole role = EmployeeDeviceRole::fromJson(record);
        if (role.employeeId == employeeId) {
            cached.push_back(std::move(role));
        }
    }
    co_return cached;
}

QCoro::Task<std::optional<EmployeeDeviceRole>> EmployeeDeviceRoleService::assign(
    EmployeeDeviceRole role) {
    // Without a session or a username the role is still sent, with an empty updatedBy.
    const auto* session = Registry::global().tryFind<SessionContext>();
    role.updatedBy = session ? session->currentUsername().value_or(QString()) : QString();
    role.updateTime = DateTime::now();
    WritePlan plan = standardWrite(QLatin1String(LocalCommand::kCreate));
    plan.path = descriptor().path + u"/assign";
    // Set by the handler and read once the write is over; shared because the handler moves away
    // with the plan.
    auto unread = std::make_shared<bool>(false);
    const RecordForms forms = this->forms();
    plan.onAnswer = [unread, forms](const Json& sent, const HResponse& answer,
                                    const RecordBox& box) {
        try {
            // Reading the body, checking it as a record and boxing it all happen inside the try,
            // so a failure in one of them sets the flag instead of failing a write the server has
            // accepted.
            Json record = forms.record(answer.json());
            box.put(record);
            return WriteResult{std::move(record), true};
        } catch (const std::exception&) {
            // Delivered all the same: journaling it would assign it twice.
            *unread = true;
            return WriteResult{sent, false};
        }
    };
    Json sent = role.toJson();
    QCoro::Task<WriteResult> writing = sendWrite(std::move(plan), std::move(sent));
    const WriteResult result = co_await std::move(writing);
    // Tested before adopt, because the result then holds only what was sent and not a role the
    // server confirmed.
    if (*unread) {
        co_return std::nullopt;
    }
    std::optional<EmployeeDeviceRole> saved = adopt(std::move(role), result);
    co_return saved;
}

QCoro::Task<std::optional<EmployeeDeviceRole>> EmployeeDeviceRoleService::revoke(QString id) {
    QCoro::Task<std::optional<EmployeeDeviceRole>> deleting = deleteById(std::move(id));
    std::optional<EmployeeDeviceRole> removed = co_await std::move(deleting);
    co_return removed;
}
