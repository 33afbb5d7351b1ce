#pragma once

#include "services/core/settings_box.h"

#include <QHash>

// A settings box held in memory: for tests and the component gallery. It can
// be closed, after which every read and write throws as a closed box does.
class MemorySettingsBox : public SettingsBox {
public:
    std::optional<QVariant> get(const QString& key) const override;
    void put(const QString& key, const QVariant& value) override;

    void setOpen(bool open) { m_open = open; }
    bool contains(const QString& key) const { return m_values.contains(key); }
    int writeCount() const { return m_writes; }

private:
    void requireOpen() const;

    QHash<QString, QVariant> m_values;
    bool m_open = true;
    int m_writes = 0;
};
