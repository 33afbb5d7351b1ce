#pragma once

#include <QCoroTask>

#include <memory>
#include <vector>

#include "services/core/entity_service.h"
#include "util/grid/grid_error.h"

// A member of the entity-service family whose list, when the server can't
// give it, is the whole box: every record whose "passive" is not true, in
// key order, whatever the query filters, sorts or pages.
template <EntityRecord T>
class WholeBoxEntityService : public EntityService<T> {
public:
    using EntityService<T>::EntityService;

    QCoro::Task<GridAnswer<T>> gridAnswer(RequestGrid grid) override {
        auto rows = std::make_shared<std::vector<T>>();
        ListAnswer::RowReader reader = this->rowReader(rows);
        const RecordBox box = this->recordBox();
        bool fromServer = false;
        try {
            const EntityServiceBase::GridRows answer =
                co_await this->gridRecords(std::move(grid), std::move(reader));
            fromServer = answer.fromServer;
        } catch (const GridError&) {
            // The query's own reading of the box failed; it is not wanted here.
        }
        if (fromServer) {
            GridAnswer<T> served{std::move(*rows), true};
            co_return served;
        }
        std::vector<Json> active = box.all();
        std::erase_if(active, [](const Json& record) {
            const auto passive = record.find("passive");
            return passive != record.end() && passive->is_boolean() && passive->get<bool>();
        });
        GridAnswer<T> boxed{this->decode(active), false};
        co_return boxed;
    }
};
