#pragma once

#include "services/core/entity_descriptor.h"
#include "widgets/app_tag_badge.h"

#include <QString>

#include <memory>
#include <optional>

namespace quorv {
class Subscription;
}

// The amber tag ("Beklemede" unless given another text) of a record whose
// write waits in the journal: it shows while the journal of its scope (the
// user's or the selected business's "sync_journal") holds a command of that
// entity type for that record id, and follows every change of the journal.
// Without an id, or without an open journal, it stays hidden.
class PendingTag : public AppTagBadge {
    Q_OBJECT

public:
    static inline const QString kDefaultText = QStringLiteral("Beklemede");

    PendingTag(BoxScope scope, QString entityType, std::optional<QString> recordId,
               QWidget* parent = nullptr);
    PendingTag(BoxScope scope, QString entityType, std::optional<QString> recordId, QString text,
               QWidget* parent = nullptr);
    ~PendingTag() override;

    const QString& journalBoxName() const { return m_journal; }
    // Whether the journal holds a command for the record now.
    bool isPending() const;

private:
    void refresh();

    QString m_journal;
    QString m_entityType;
    std::optional<QString> m_recordId;
    std::unique_ptr<quorv::Subscription> m_watch;
};
