/*
 * Moves records between their JSON forms and the store's box: the boxed form on the way in, the
 * checked record form on the way out. Reads and writes fetch the box through a helper that first
 * settles the list answers queued for it, so a read sees those already received and a write lands
 * after them.
 */
#include "services/core/record_box.h"

#include "services/core/record_box_writes.h"
#include "util/boxes/quorv_json.h"
#include "util/boxes/quorv_registry.h"
#include "util/registry.h"

namespace {

// The open box, with the list answers written so far that are still in the
// queue, and those still being read made to leave `keys` alone.
std::shared_ptr<quorv::Box> recordBoxOpen(const QString& name,
                                          const std::vector<std::string>& keys = {}) {
    auto box = Registry::global().find<QuorvRegistry>().store().box(name.toStdString());
    // Answers not yet written skip these keys later, so an older list cannot overwrite a newer
    // local change.
    RecordBoxWrites::instance().settle(*box, keys);
    return box;
}

}  // namespace

std::shared_ptr<quorv::Box> RecordBox::open() const {
    return Registry::global().find<QuorvRegistry>().store().box(m_name.toStdString());
}

// An empty text counts as no id, and so does a number: {"id": 7} gives nothing.
std::optional<QString> RecordBox::idOf(const Json& record) {
    const auto it = record.find("id");
    if (it == record.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
        return std::nullopt;
    }
    return QString::fromStdString(it->get<std::string>());
}

std::vector<Json> RecordBox::all() const {
    std::vector<Json> records;
    if (m_detached) {
        return records;
    }
    for (const quorv::Value& value : recordBoxOpen(m_name)->values()) {
        records.push_back(m_forms.record(QuorvJson::toJson(value)));
    }
    return records;
}

bool RecordBox::isEmpty() const {
    return m_detached || recordBoxOpen(m_name)->isEmpty();
}

std::optional<Json> RecordBox::get(const QString& id) const {
    if (m_detached) {
        return std::nullopt;
    }
    const quorv::Value value = recordBoxOpen(m_name)->get(id.toStdString());
    if (value.isNull()) {
        return std::nullopt;
    }
    return m_forms.record(QuorvJson::toJson(value));
}

void RecordBox::putAll(const std::vector<Json>& records) const {
    if (m_detached) {
        return;
    }
    // Converted before the box is fetched, so a record that fails to convert throws with neither
    // the box nor the queued answers touched.
    std::vector<std::pair<quorv::Key, quorv::Value>> entries;
    std::vector<std::string> keys;
    for (const Json& record : records) {
        if (const auto id = idOf(record)) {
            keys.push_back(id->toStdString());
            entries.emplace_back(keys.back(), QuorvJson::toValue(m_forms.boxed(record)));
        }
    }
    // Runs even when no record had an id, so the queue is settled either way.
    const auto box = recordBoxOpen(m_name, keys);
    if (!entries.empty()) {
        box->putAll(std::move(entries));
    }
}

void RecordBox::remove(const QString& id) const {
    if (m_detached) {
        return;
    }
    // Naming the id here keeps a list answer still being read from bringing the removed record
    // back.
    recordBoxOpen(m_name, {id.toStdString()})->deleteKey(id.toStdString());
}

void RecordBox::clear() const {
    recordBoxOpen(m_name)->clear();
}
