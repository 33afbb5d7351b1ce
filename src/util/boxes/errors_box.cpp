/*
 * Builds the entries of an errors box and writes them in two ways. putRejected and keepUnsent both
 * shape an entry with entryOf; the first overwrites what the id held, the second looks for a free
 * key for each command and then writes them all at once.
 */
#include "util/boxes/errors_box.h"

#include "util/boxes/quorv_json.h"

#include <set>
#include <string>
#include <utility>

quorv::Value ErrorsBox::entryOf(const LocalCommand& command, const QString& error) {
    return quorv::Value::map({{"type", command.entityType().toStdString()},
                              {"error", error.toStdString()},
                              {"data", QuorvJson::toValue(command.data())}});
}

void ErrorsBox::putRejected(quorv::Box& box, const LocalCommand& command, const QString& error) {
    box.put(command.id().toStdString(), entryOf(command, error));
}

void ErrorsBox::keepUnsent(quorv::Box& box,
                           const std::vector<std::shared_ptr<LocalCommand>>& commands,
                           const QString& error) {
    std::set<std::string> taken;
    std::vector<std::pair<quorv::Key, quorv::Value>> entries;
    for (const auto& command : commands) {
        const std::string id = command->id().toStdString();
        std::string key = id;
        // The new keys reach the box only at the end, so taken covers repeats within this call.
        // With "a" in the box and two commands "a", the keys become "a#2" and "a#3".
        for (int n = 2; box.containsKey(key) || taken.contains(key); ++n) {
            key = id + "#" + std::to_string(n);
        }
        taken.insert(key);
        entries.emplace_back(key, entryOf(*command, error));
    }
    if (!entries.empty()) {
        box.putAll(std::move(entries));
    }
}
