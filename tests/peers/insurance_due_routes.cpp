#include "peers/insurance_due_routes.h"

#include <algorithm>
#include <string>

#include "peers/peer_days.h"

namespace {

using Day = std::chrono::sys_days;

// A day, or the day of a date-time text.
std::optional<Day> dueRoutesDay(const Json& value) {
    if (!value.is_string() || value.get_ref<const std::string&>().size() < 10) {
        return std::nullopt;
    }
    return peerDay(value.get_ref<const std::string&>().substr(0, 10));
}

std::optional<Day> dueRoutesField(const Json& record, const char* key) {
    const auto found = record.find(key);
    return found == record.end() ? std::nullopt : dueRoutesDay(*found);
}

// A number, or a text with "," as the decimal separator.
double dueRoutesAmount(const Json& record, const char* key) {
    const auto found = record.find(key);
    if (found == record.end()) {
        return 0;
    }
    if (found->is_number()) {
        return found->get<double>();
    }
    if (found->is_string()) {
        std::string text = found->get<std::string>();
        std::replace(text.begin(), text.end(), ',', '.');
        try {
            return std::stod(text);
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

std::string dueRoutesText(const Json& record, const char* key) {
    const auto found = record.find(key);
    return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string dueRoutesRenewal(const Json& policy) {
    const std::string status = dueRoutesText(policy, "renewalStatus");
    return status.empty() ? "BEKLIYOR" : status;
}

Json dueRoutesNullable(const std::string& text) {
    return text.empty() ? Json() : Json(text);
}

bool dueRoutesSameMonth(Day a, Day b) {
    const std::chrono::year_month_day x{a};
    const std::chrono::year_month_day y{b};
    return x.year() == y.year() && x.month() == y.month();
}

}  // namespace

void InsuranceDueRoutes::setToday(std::chrono::sys_days day) {
    std::lock_guard lock(m_mutex);
    m_today = day;
}

std::chrono::sys_days InsuranceDueRoutes::today() const {
    std::lock_guard lock(m_mutex);
    return m_today ? *m_today
                   : std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
}

std::vector<Json> InsuranceDueRoutes::records(const std::string& path,
                                              const RecordedRequest& request) const {
    const std::string business = request.header("businessId").value_or(std::string());
    std::vector<Json> kept;
    for (Json& record : m_collections.all(path)) {
        const bool passive = record.value("passive", false) == true;
        const std::string owner = dueRoutesText(record, "businessId");
        if (!passive && (business.empty() || owner.empty() || owner == business)) {
            kept.push_back(std::move(record));
        }
    }
    return kept;
}

std::optional<RestAnswer> InsuranceDueRoutes::answer(const RecordedRequest& request,
                                                     const std::vector<std::string>& segments) {
    if (request.method == "GET" && segments.size() == 2 && segments[0] == "insurance-policy" &&
        segments[1] == "due-report") {
        return dueReport(request);
    }
    if (request.method == "PUT" && segments.size() == 3 && segments[0] == "insurance-policy" &&
        segments[2] == "renewal") {
        return renewal(request, segments[1]);
    }
    if (request.method == "GET" && segments.size() == 2 && segments[0] == "insurance-report" &&
        segments[1] == "summary") {
        return summary(request);
    }
    if (request.method == "GET" && segments.size() == 1 && segments[0] == "insurance-reminders") {
        return reminders(request);
    }
    return std::nullopt;
}

RestAnswer InsuranceDueRoutes::dueReport(const RecordedRequest& request) const {
    const std::optional<Day> from = dueRoutesDay(Json(request.queryParameter("from").value_or("")));
    const std::optional<Day> to = dueRoutesDay(Json(request.queryParameter("to").value_or("")));
    if (!from || !to) {
        return {400, Json{{"message", "Geçersiz tarih aralığı."}}.dump()};
    }
    const bool carryOver = request.queryParameter("carryOver") == "true";
    const Day now = today();
    std::vector<Json> accounts = records("/insurance-account", request);
    const auto nameOf = [&accounts](const std::string& id) {
        for (const Json& account : accounts) {
            if (dueRoutesText(account, "id") == id) {
                return std::make_pair(dueRoutesText(account, "name"), dueRoutesText(account, "phone"));
            }
        }
        return std::make_pair(std::string(), std::string());
    };
    std::vector<std::pair<Day, Json>> rows;
    for (const Json& policy : records("/insurance-policy", request)) {
        const std::optional<Day> due = dueRoutesField(policy, "dueDate");
        if (!due) {
            continue;
        }
        const bool inside = *due >= *from && *due <= *to;
        const bool carried = carryOver && *due < *from && dueRoutesRenewal(policy) == "BEKLIYOR";
        if (!inside && !carried) {
            continue;
        }
        const auto [customer, phone] = nameOf(dueRoutesText(policy, "accountId"));
        const std::string insurer = nameOf(dueRoutesText(policy, "insurerAccountId")).first;
        rows.emplace_back(*due,
                          Json{{"policyId", dueRoutesText(policy, "id")},
                               {"policyNo", dueRoutesNullable(dueRoutesText(policy, "policyNo"))},
                               {"policyType", dueRoutesNullable(dueRoutesText(policy, "policyType"))},
                               {"dueDate", dueRoutesText(policy, "dueDate").substr(0, 10)},
                               {"premium", dueRoutesAmount(policy, "premium")},
                               {"renewalStatus", dueRoutesRenewal(policy)},
                               {"paymentStatus",
                                dueRoutesNullable(dueRoutesText(policy, "paymentStatus"))},
                               {"customerName", dueRoutesNullable(customer)},
                               {"customerPhone", dueRoutesNullable(phone)},
                               {"insurerName", dueRoutesNullable(insurer)},
                               {"mediaFileId", dueRoutesNullable(dueRoutesText(policy, "mediaFileId"))},
                               {"daysLeft", (*due - now).count()},
                               {"carriedOver", carried}});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Json answer = Json::array();
    for (auto& [due, row] : rows) {
        answer.push_back(std::move(row));
    }
    return {200, answer.dump()};
}

RestAnswer InsuranceDueRoutes::renewal(const RecordedRequest& request, const std::string& id) {
    const std::string status = request.queryParameter("status").value_or(std::string());
    if (status != "BEKLIYOR" && status != "KESILDI" && status != "KESILMEDI") {
        return {400, Json{{"message", "Geçersiz yenileme durumu."}}.dump()};
    }
    std::optional<Json> policy = m_collections.find("/insurance-policy", id);
    if (!policy) {
        return {404, Json{{"message", "İstenen kayıt bulunamadı."}}.dump()};
    }
    (*policy)["renewalStatus"] = status;
    m_collections.replace("/insurance-policy", *policy);
    return {200, policy->dump()};
}

RestAnswer InsuranceDueRoutes::summary(const RecordedRequest& request) const {
    const Day now = today();
    int active = 0;
    int dueToday = 0;
    int dueIn7 = 0;
    int dueIn30 = 0;
    int renewedThisMonth = 0;
    int overdue = 0;
    for (const Json& policy : records("/insurance-policy", request)) {
        const std::optional<Day> due = dueRoutesField(policy, "dueDate");
        const bool renewed = dueRoutesRenewal(policy) == "KESILDI";
        if (!due) {
            continue;
        }
        const long long days = (*due - now).count();
        active += days >= 0 ? 1 : 0;
        renewedThisMonth += renewed && dueRoutesSameMonth(*due, now) ? 1 : 0;
        if (renewed) {
            continue;
        }
        dueToday += days == 0 ? 1 : 0;
        dueIn7 += days >= 0 && days <= 7 ? 1 : 0;
        dueIn30 += days >= 0 && days <= 30 ? 1 : 0;
        overdue += days < 0 ? 1 : 0;
    }
    double cash = 0;
    for (const Json& bank : records("/insurance-bank-account", request)) {
        cash += dueRoutesAmount(bank, "openingBalance");
    }
    double income = 0;
    double expense = 0;
    for (const Json& transaction : records("/insurance-transaction", request)) {
        const double amount = dueRoutesAmount(transaction, "amount");
        const bool isIncome = dueRoutesText(transaction, "type") == "INCOME";
        cash += isIncome ? amount : -amount;
        const std::optional<Day> day = dueRoutesField(transaction, "transactionDate");
        if (day && dueRoutesSameMonth(*day, now)) {
            (isIncome ? income : expense) += amount;
        }
    }
    return {200, Json{{"activePolicies", active},
                      {"dueToday", dueToday},
                      {"dueIn7Days", dueIn7},
                      {"dueIn30Days", dueIn30},
                      {"renewedThisMonth", renewedThisMonth},
                      {"overdueUnrenewed", overdue},
                      {"totalCash", cash},
                      {"monthIncome", income},
                      {"monthExpense", expense}}
                     .dump()};
}

RestAnswer InsuranceDueRoutes::reminders(const RecordedRequest& request) const {
    const Day now = today();
    Json answer = Json::array();
    int overdue = 0;
    for (const Json& policy : records("/insurance-policy", request)) {
        const std::optional<Day> due = dueRoutesField(policy, "dueDate");
        if (!due || dueRoutesRenewal(policy) == "KESILDI") {
            continue;
        }
        const long long days = (*due - now).count();
        if (days < 0) {
            ++overdue;
        } else if (days <= 7) {
            answer.push_back({{"type", "POLICY_DUE"},
                              {"severity", "INFO"},
                              {"message", dueRoutesText(policy, "policyNo") +
                                              " poliçesinin bitişine " + std::to_string(days) +
                                              " gün kaldı."}});
        }
    }
    if (overdue > 0) {
        answer.insert(answer.begin(),
                      Json{{"type", "POLICY_OVERDUE"},
                           {"severity", "WARNING"},
                           {"message", std::to_string(overdue) +
                                           " poliçenin vadesi geçti ve yenilenmedi."}});
    }
    for (const Json& cheque : records("/insurance-cheque", request)) {
        if (dueRoutesText(cheque, "status") == "KARSILIKSIZ") {
            answer.push_back({{"type", "CHEQUE_BOUNCED"},
                              {"severity", "WARNING"},
                              {"message", dueRoutesText(cheque, "chequeNo") +
                                              " numaralı çek karşılıksız çıktı."}});
        }
    }
    return {200, answer.dump()};
}
