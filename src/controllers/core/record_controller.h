#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include "controllers/core/record_controller_base.h"
#include "services/core/entity_service.h"
#include "util/grid/request_grid.h"
#include "widgets/snack_bars.h"

// Where the rows of a list load came from: the server's answer, this device's
// box (the server failed or refused), or nowhere (the load failed, or a newer
// one outdated it, and the list was left as it was).
enum class LoadedFrom { Server, Box, Nothing };

// The controller of a record page over one member of the entity-service
// family: the list (`records`) loaded with the page's own request, and the
// writes the form makes, passed to the service with their results and
// exceptions unchanged. A subclass says which rows the list holds, and its
// scope when the list is not the selected business's:
//
//     class CorporationController : public RecordController<Corporation> {
//         CorporationController() : RecordController(service, text, StateScope::User) {}
//         RequestGrid listRequest() const override;   // filters, sort, page size
//     };
template <EntityRecord T>
class RecordController : public RecordControllerBase {
public:
    RecordController(EntityService<T>& service, QString loadFailedText,
                     StateScope scope = StateScope::Business)
        : RecordControllerBase(scope)
        , m_service(service)
        , m_loadFailedText(std::move(loadFailedText)) {}

    RxList<T> records;

    EntityService<T>& service() const { return m_service; }

    QCoro::Task<> grid(QWidget* context) override {
        co_await load(context, listRequest());
    }

    // The list of this scope, loaded first when it is empty or no load filled
    // it since the scope began (pickers and forms that read the list of
    // another page).
    QCoro::Task<std::vector<T>> ensureLoaded(QWidget* context = nullptr) {
        if (!m_loadedInScope || records.isEmpty()) {
            co_await grid(context);
        }
        std::vector<T> listed = records.items();
        co_return listed;
    }

    // Writes, passed to the service; a controller that keeps its list in step
    // with them, or refuses a record before anything is sent, overrides these.
    virtual QCoro::Task<std::optional<T>> saveRecord(T record) {
        record.passive = false;
        std::optional<T> saved = co_await m_service.post(std::move(record));
        co_return saved;
    }
    virtual QCoro::Task<std::optional<T>> updateRecord(T record) {
        record.passive = false;
        std::optional<T> saved = co_await m_service.put(std::move(record));
        co_return saved;
    }
    virtual QCoro::Task<std::optional<T>> deleteRecord(QString id) {
        std::optional<T> deleted = co_await m_service.deleteById(std::move(id));
        co_return deleted;
    }
    QCoro::Task<std::optional<T>> getById(QString id) {
        std::optional<T> record = co_await m_service.getById(std::move(id));
        co_return record;
    }

    size_t recordCount() const override { return records.size(); }
    QMetaObject::Connection subscribeRecords(QObject* receiver,
                                             std::function<void()> onChange) const override {
        return records.subscribe(receiver, std::move(onChange));
    }

protected:
    // The request of a list load.
    virtual RequestGrid listRequest() const = 0;
    // The answer's rows in the order the list shows them (the service's by default).
    virtual void arrangeRows(std::vector<T>& rows) const { (void)rows; }

    // What a subclass keeps beside the list (filters, search texts, side
    // lists) goes here when the scope ends; the list itself is dropped here.
    virtual void dropOwnState() {}

    void dropScopedState() final {
        ++m_loadGeneration;  // an answer still on its way fills nothing
        m_loadedInScope = false;
        records.clear();
        isLoading.set(false);
        pageMode.set(PageMode::List);
        dropOwnState();
    }

    // Loads the list with `request`. Overlapping loads may finish in any order:
    // only the one started last sets the list, shows its error and ends the
    // loading state, so a list never shows the answer to an older request.
    // Answers where the rows it listed came from.
    QCoro::Task<LoadedFrom> load(QWidget* context, RequestGrid request) {
        const uint64_t generation = ++m_loadGeneration;
        QPointer<QWidget> shownOver(context);
        isLoading.set(true);
        LoadedFrom from = LoadedFrom::Nothing;
        try {
            GridAnswer<T> answer = co_await m_service.gridAnswer(std::move(request));
            if (generation == m_loadGeneration) {
                arrangeRows(answer.records);
                records.replaceAll(std::move(answer.records));
                from = answer.fromServer ? LoadedFrom::Server : LoadedFrom::Box;
                m_loadedInScope = true;
            }
        } catch (...) {
            if (generation == m_loadGeneration && shownOver) {
                showApiError(shownOver, std::current_exception(), m_loadFailedText);
            }
        }
        if (generation == m_loadGeneration) {
            isLoading.set(false);
        }
        co_return from;
    }

private:
    EntityService<T>& m_service;
    QString m_loadFailedText;
    uint64_t m_loadGeneration = 0;
    bool m_loadedInScope = false;
};
