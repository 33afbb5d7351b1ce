#pragma once

#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controllers/core/record_controller.h"
#include "services/insurance/insurance_crud_service.h"
#include "util/registry.h"
#include "util/session_context.h"

// The list of one record type of the insurance and project pages for the
// selected business, and its writes. A subclass per record type gives its
// service and sort:
//
//     class InsurancePolicyController : public InsuranceCrudController<InsurancePolicy> {
//     public:
//         InsurancePolicyController()
//             : InsuranceCrudController(std::make_unique<InsuranceCrudService<InsurancePolicy>>(
//                                           "insurance-policy", "insurance_policies"),
//                                       "dueDate", 1) {}
//     };
template <InsuranceRecordType T>
class InsuranceCrudController : public RecordController<T> {
public:
    InsuranceCrudController(std::unique_ptr<InsuranceCrudService<T>> service, std::string sortField,
                            int sortOrder)
        : RecordController<T>(*service, QStringLiteral("Liste yüklenemedi."))
        , m_service(std::move(service))
        , m_sortField(std::move(sortField))
        , m_sortOrder(sortOrder) {}

    InsuranceCrudService<T>& crudService() const { return *m_service; }
    const RxList<T>& items() const { return this->records; }
    const Rx<bool>& loading() const { return this->isLoading; }

    QCoro::Task<> grid(QWidget* context) override { co_await grid(context, {}); }
    // The records of the selected business that are not passive, narrowed by
    // `extraFilters`. Never raises: a failure is shown over `context` while it
    // is there, and the list keeps its content.
    QCoro::Task<> grid(QWidget* context, std::vector<FilterParam> extraFilters) {
        m_listedFilters = extraFilters;
        co_await this->load(context, listRequest(std::move(extraFilters)));
    }

    // Creates the record in the selected corporation and business; the saved
    // record heads the list until the next load orders it. A create the
    // server took without naming the record (UnconfirmedCreate, raised on)
    // loads the list again as last asked, so it holds the record only as the
    // server has it, with its id.
    QCoro::Task<std::optional<T>> saveRecord(T record) override {
        const auto* session = Registry::global().tryFind<SessionContext>();
        record.passive = false;
        record.corporationId = session ? session->selectedCorporationId() : std::nullopt;
        record.businessId = session ? session->selectedBusinessId() : std::nullopt;
        std::optional<T> saved;
        std::exception_ptr unconfirmed;
        const ScopedState::ScopeTicket ticket = this->scopeTicket();
        try {
            saved = co_await m_service->post(std::move(record));
        } catch (const UnconfirmedCreate&) {
            unconfirmed = std::current_exception();
        }
        // A scope that ended meanwhile keeps its record out of the new list.
        const bool sameScope = ticket.stillCurrent();
        if (unconfirmed) {
            if (sameScope) {
                co_await grid(nullptr, m_listedFilters);
            }
            std::rethrow_exception(unconfirmed);
        }
        if (saved && sameScope) {
            this->records.prepend(*saved);
        }
        co_return saved;
    }

    QCoro::Task<std::optional<T>> updateRecord(T record) override {
        record.passive = false;
        std::optional<T> saved = co_await m_service->put(std::move(record));
        if (saved) {
            replaceLocal(*saved);
        }
        co_return saved;
    }

    QCoro::Task<std::optional<T>> deleteRecord(QString id) override {
        std::optional<T> deleted = co_await m_service->deleteById(id);
        this->records.removeIf([&id](const T& listed) { return listed.id == id; });
        co_return deleted;
    }

    // Puts `record` in place of the listed record with its id; an unlisted
    // record is not added.
    void replaceLocal(const T& record) {
        if (!record.id) {
            return;
        }
        const std::vector<T>& listed = this->records.items();
        for (size_t i = 0; i < listed.size(); ++i) {
            if (listed[i].id == record.id) {
                this->records.replaceAt(i, record);
                return;
            }
        }
    }

protected:
    RequestGrid listRequest() const override { return listRequest({}); }
    void dropOwnState() override { m_listedFilters.clear(); }

private:
    RequestGrid listRequest(std::vector<FilterParam> extraFilters) const {
        std::vector<FilterParam> filters{FilterParam::notPassive()};
        const auto* session = Registry::global().tryFind<SessionContext>();
        if (const auto businessId = session ? session->selectedBusinessId() : std::nullopt) {
            filters.push_back({"businessId", "equal", {Json(businessId->toStdString())}});
        }
        filters.insert(filters.end(), std::make_move_iterator(extraFilters.begin()),
                       std::make_move_iterator(extraFilters.end()));
        return {.filters = std::move(filters),
                .page = 0,
                .pageSize = InsuranceCrudService<T>::kPageSize,
                .sortField = m_sortField,
                .sortOrder = m_sortOrder};
    }

    std::unique_ptr<InsuranceCrudService<T>> m_service;
    std::string m_sortField;
    int m_sortOrder;
    std::vector<FilterParam> m_listedFilters;  // the extra filters of the last load
};
