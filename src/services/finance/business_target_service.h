#pragma once

#include <QCoroTask>

#include <vector>

#include "models/finance/business_target.h"
#include "services/core/entity_service.h"

// The daily revenue targets of the selected business, in its box and journal.
// Writes wait for the request's own limit and are journaled on any failure but
// a server's refusal; nothing comes late. A grid answer with a row that can't
// be read is unusable as a whole: the box answers instead. Targets are never
// read one by one or deleted.
class BusinessTargetService : public EntityService<BusinessTarget> {
public:
    BusinessTargetService();

    QCoro::Task<GridAnswer<BusinessTarget>> gridAnswer(RequestGrid grid) override;

    // Stamps every target (author, time, not passive; in place) and sends them
    // in one request. When the server can't be reached each is journaled as an
    // update and boxed, in list order. ApiException for another status.
    QCoro::Task<> putBulk(std::vector<BusinessTarget>& targets);

private:
    using EntityService<BusinessTarget>::getById;
    using EntityService<BusinessTarget>::deleteById;
};
