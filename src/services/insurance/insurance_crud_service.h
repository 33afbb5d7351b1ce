#pragma once

#include <QSet>
#include <QString>

#include <algorithm>
#include <concepts>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "models/insurance/insurance_model.h"
#include "services/core/entity_service.h"
#include "util/grid/grid_evaluator.h"
#include "util/http/api_exception.h"
#include "util/local_clock_memo.h"

template <typename T>
concept InsuranceRecordType = std::derived_from<T, InsuranceModel> && EntityRecord<T>;

// A create the server took (200) without sending the record back: it may or
// may not hold it, under an id the client was not told.
class UnconfirmedCreate : public ApiException {
public:
    UnconfirmedCreate()
        : ApiException(200, QStringLiteral("Kayıt sunucuya gönderildi ancak sunucu kaydı geri "
                                           "bildirmedi; eklenip eklenmediğini listeden kontrol "
                                           "edin.")) {}
};

// The service of one record type of the insurance and project pages, bound to
// one server resource ("insurance-policy") and one record box of the selected
// business. A grid query reads every page:
//
// - pages 0, 1, ... (at most kMaxPages) of the query's page size (kPageSize
//   when it has none) until a page comes back short; the box then holds what
//   the server sent, and loses the records it no longer sends for an
//   all-equality query;
// - 401 or 403 empties the box (a session or a right that ended must not leave
//   the business's records readable) and raises the server's refusal;
// - any other failure answers from the box: the records matching the query's
//   equality filters, in key order, neither sorted nor paged.
//
// Writes need the server: nothing is journaled, a failure reaches the caller
// and leaves the box as it was; a saved record's answer goes into the box, and
// any 2xx to a delete takes the record out of it. The server gives a new
// record its id, so a create answered without a record holding one raises
// UnconfirmedCreate: a record without an id could be neither edited nor
// deleted, and nothing is boxed.
template <InsuranceRecordType T>
class InsuranceCrudService : public EntityService<T> {
public:
    static constexpr int64_t kPageSize = 500;
    static constexpr int64_t kMaxPages = 100;

    InsuranceCrudService(const QString& path, const QString& boxName)
        : EntityService<T>({.path = QStringLiteral("/") + path,
                            .boxName = boxName,
                            .scope = BoxScope::Business,
                            .entityType = path,
                            .onlineOnlyWrites = true,
                            .deletesOnAny2xx = true},
                           secretFreeForms()) {}

    // A write-only secret (a password the user typed) travels to the server
    // only: an answer that carries one back loses it when read, so neither
    // the lists nor the box ever hold it.
    static RecordForms secretFreeForms() {
        return {[](const Json& json) { return withoutSecrets(T::fromJson(json).toJson()); },
                [](const Json& record) { return withoutSecrets(record); }};
    }

    // The record as the server saved it; UnconfirmedCreate when its answer
    // holds no record with an id.
    QCoro::Task<std::optional<T>> post(T record) {
        using Base = EntityServiceBase;
        Base::WritePlan plan = this->standardWrite(QLatin1String(LocalCommand::kCreate));
        plan.onAnswer = [forms = this->forms()](const Json&, const HResponse& answer,
                                                const RecordBox& box) {
            std::optional<Json> saved;
            try {
                saved = forms.record(answer.json());
            } catch (const std::exception&) {
                // An empty or unreadable body: nothing says what the server holds.
            }
            if (!saved || !RecordBox::idOf(*saved)) {
                throw UnconfirmedCreate();
            }
            try {
                box.put(*saved);
            } catch (const std::exception&) {
                // The server holds it; the next read boxes it.
            }
            return Base::WriteResult{std::move(*saved), true};
        };
        const Base::WriteResult result = co_await this->sendWrite(std::move(plan), record.toJson());
        std::optional<T> saved = T::fromJson(result.record);
        co_return saved;
    }
    // The record as the server saved it, or as it was sent when the answer
    // holds none; a password typed into it stays in the request.
    QCoro::Task<std::optional<T>> put(T record) {
        this->stampAuthor(record);
        using Base = EntityServiceBase;
        Base::WritePlan plan = this->standardWrite(QLatin1String(LocalCommand::kUpdate));
        const Base::WriteResult result = co_await this->sendWrite(std::move(plan), record.toJson());
        std::optional<T> saved = T::fromJson(this->forms().record(result.record));
        co_return saved;
    }

    QCoro::Task<GridAnswer<T>> gridAnswer(RequestGrid query) override {
        const RecordBox box = this->recordBox();
        const int64_t pageSize = query.pageSize.value_or(kPageSize);
        // The answer's time stamps are read, written back and read again.
        auto clock = std::make_shared<LocalClockMemo>();
        std::vector<Json> fetched;
        bool complete = false;
        for (int64_t page = 0; page < kMaxPages && !complete; ++page) {
            RequestGrid one = query;
            one.page = page;
            one.pageSize = pageSize;
            const std::optional<std::vector<Json>> rows =
                co_await fetchPage(box, one.toJson(), clock);
            if (!rows) {
                GridAnswer<T> cached{fromBox(box, query, *clock), false};
                co_return cached;
            }
            fetched.insert(fetched.end(), rows->begin(), rows->end());
            complete = rows->empty() || static_cast<int64_t>(rows->size()) < pageSize;
        }
        GridAnswer<T> answer{keep(box, query, fetched, *clock), true};
        co_return answer;
    }

private:
    static Json withoutSecrets(Json record) {
        for (const InsuranceFieldDef& field : T().fields()) {
            if (field.kind == InsuranceValueKind::Secret) {
                record.erase(std::string(field.key));
            }
        }
        return record;
    }

    static std::vector<T> fromBox(const RecordBox& box, const RequestGrid& query,
                                  LocalClockMemo& clock) {
        const LocalClockMemo::Use use(clock);
        return EntityService<T>::decode(cachedRecords(box, query));
    }

    // Boxes the server's records and reads them.
    static std::vector<T> keep(const RecordBox& box, const RequestGrid& query,
                               const std::vector<Json>& fetched, LocalClockMemo& clock) {
        const LocalClockMemo::Use use(clock);
        reconcile(box, query, fetched);
        return EntityService<T>::decode(fetched);
    }

    // The filters the box can answer: equality to a given value.
    static bool isEquality(const FilterParam& filter) {
        return filter.filterType == "equal" && !filter.filterValue.empty();
    }

    // One page's records; none when the box must answer instead. A refusal of
    // the session or the right empties the box and is raised.
    QCoro::Task<std::optional<std::vector<Json>>> fetchPage(RecordBox box, Json body,
                                                            std::shared_ptr<LocalClockMemo> clock) {
        std::optional<HResponse> answer;
        std::optional<std::vector<Json>> rows;
        try {
            answer = co_await this->request("POST", this->descriptor().path + u"/grid",
                                            std::move(body));
            if (answer->statusCode == 200) {
                const LocalClockMemo::Use use(*clock);
                rows = this->decodeRecords(*answer);
            }
        } catch (const std::exception& error) {
            this->gridRequestFailed(QString::fromUtf8(error.what()));
            co_return std::nullopt;
        }
        if (answer->statusCode != 200) {
            this->gridAnswerRefused(*answer);
        }
        if (answer->statusCode == 401 || answer->statusCode == 403) {
            box.clear();
            throw apiExceptionFromResponse(*answer);
        }
        co_return rows;
    }

    // The boxed records matching every equality filter of the query, in key order.
    static std::vector<Json> cachedRecords(const RecordBox& box, const RequestGrid& query) {
        std::vector<Json> kept;
        const std::vector<FilterParam> filters = query.filters.value_or(std::vector<FilterParam>{});
        for (Json& record : box.all()) {
            bool matches = true;
            for (const FilterParam& filter : filters) {
                if (isEquality(filter) &&
                    !GridEvaluator::evaluateFilter(
                        GridEvaluator::getPropertyValue(record, filter.propertyName), filter)) {
                    matches = false;
                    break;
                }
            }
            if (matches) {
                kept.push_back(std::move(record));
            }
        }
        return kept;
    }

    // Boxes the server's records. The cached records of the query that the
    // server no longer sent go, but only when the box can tell which records
    // the query selects: with another kind of filter among them, the box
    // would take records the server left out for that filter as gone.
    static void reconcile(const RecordBox& box, const RequestGrid& query,
                          const std::vector<Json>& fetched) {
        const std::vector<FilterParam> filters = query.filters.value_or(std::vector<FilterParam>{});
        if (std::all_of(filters.begin(), filters.end(), isEquality)) {
            QSet<QString> sent;
            for (const Json& record : fetched) {
                if (const auto id = RecordBox::idOf(record)) {
                    sent.insert(*id);
                }
            }
            for (const Json& cached : cachedRecords(box, query)) {
                const auto id = RecordBox::idOf(cached);
                if (id && !sent.contains(*id)) {
                    box.remove(*id);
                }
            }
        }
        box.putAll(fetched);
    }
};
