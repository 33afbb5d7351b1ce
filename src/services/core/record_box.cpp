#include "services/core/record_box.h"

#include "util/boxes/quorv_json.h"
#include "util/boxes/quorv_registry.h"
#include "util/registry.h"

namespace {

std::shared_ptr<quorv::Box> recordBoxOpen(const QString& name) {
    return Registry::global().find<QuorvRegistry>().store().box(name.toStdString());
}

}  // namespace

std::optional<QString> RecordBox::idOf(const Json& record) {
    const auto it = record.find("id");
    if (it == record.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
        return std::nullopt;
    }
    return QString::fromStdString(it->get<std::string>());
}

std::vector<Json> RecordBox::all() const {
    std::vector<Json> records;
    for (const quorv::Value& value : recordBoxOpen(m_name)->values()) {
        records.push_back(m_forms.record(QuorvJson::toJson(value)));
    }
    return records;
}

std::optional<Json> RecordBox::get(const QString& id) const {
    const quorv::Value value = recordBoxOpen(m_name)->get(id.toStdString());
    if (value.isNull()) {
        return std::nullopt;
    }
    return m_forms.record(QuorvJson::toJson(value));
}

void RecordBox::putAll(const std::vector<Json>& records) const {
    std::vector<std::pair<quorv::Key, quorv::Value>> entries;
    for (const Json& record : records) {
        if (const auto id = idOf(record)) {
            entries.emplace_back(id->toStdString(), QuorvJson::toValue(m_forms.boxed(record)));
        }
    }
    const auto box = recordBoxOpen(m_name);
    if (!entries.empty()) {
        box->putAll(std::move(entries));
    }
}

void RecordBox::remove(const QString& id) const {
    recordBoxOpen(m_name)->deleteKey(id.toStdString());
}

void RecordBox::clear() const {
    recordBoxOpen(m_name)->clear();
}
