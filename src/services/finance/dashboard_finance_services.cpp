#include "services/finance/dashboard_finance_services.h"

#include "util/http/api_exception.h"
#include "util/http/decode_list_json.h"
#include "util/http/h_client.h"
#include "util/registry.h"
#include "util/session_context.h"

namespace {

template <typename Row>
QCoro::Task<std::vector<Row>> fetchFinanceRows(QString path) {
    HClient client(Registry::global().find<SessionContext>());
    const HResponse answer = co_await client.get(std::move(path));
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    const Json list = decodeListJson(answer.body);
    std::vector<Row> rows;
    rows.reserve(list.size());
    for (const Json& row : list) {
        rows.push_back(Row::fromJson(row));
    }
    co_return rows;
}

}  // namespace

QCoro::Task<std::vector<ExchangeRateItem>> ExchangeRateService::fetchLatest() {
    const QString path = QStringLiteral("/exchange-rates/latest");
    std::vector<ExchangeRateItem> rates = co_await fetchFinanceRows<ExchangeRateItem>(path);
    co_return rates;
}

QCoro::Task<std::vector<ReminderItem>> FinanceReminderService::fetch() {
    const QString path = QStringLiteral("/finance-reminders");
    std::vector<ReminderItem> reminders = co_await fetchFinanceRows<ReminderItem>(path);
    co_return reminders;
}
