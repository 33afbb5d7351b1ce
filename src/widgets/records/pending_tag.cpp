/*
 * Ties a badge's visibility to the commands waiting in a journal box. The constructor resolves the
 * box name from the scope and, if the box is open, subscribes to it; each event then runs refresh,
 * which asks isPending anew. Nothing about the pending state is cached, and a missing registry,
 * name or record id counts as not pending.
 */
#include "widgets/records/pending_tag.h"

#include "config/app_colors.h"
#include "models/core/local_command.h"
#include "quorv/subscription.h"
#include "util/boxes/box_catalog.h"
#include "util/boxes/quorv_registry.h"
#include "util/registry.h"

namespace {

QuorvRegistry* pendingTagBoxes() {
    return Registry::global().tryFind<QuorvRegistry>();
}

QString pendingTagJournal(BoxScope scope) {
    QuorvRegistry* boxes = pendingTagBoxes();
    if (!boxes) {
        return {};
    }
    const QString base = QLatin1String(BoxCatalog::kJournal);
    try {
        return scope == BoxScope::User ? boxes->userScopedName(base)
                                       : boxes->businessScopedName(base);
    } catch (const std::exception&) {
        return {};  // an unsafe id names no box
    }
}

}  // namespace

PendingTag::PendingTag(BoxScope scope, QString entityType, std::optional<QString> recordId,
                       QWidget* parent)
    : PendingTag(scope, std::move(entityType), std::move(recordId), kDefaultText, parent) {}

PendingTag::PendingTag(BoxScope scope, QString entityType, std::optional<QString> recordId,
                       QString text, QWidget* parent)
    : AppTagBadge(std::move(text), QColor::fromRgba(AppColors::kAmber), parent)
    , m_journal(pendingTagJournal(scope))
    , m_entityType(std::move(entityType))
    , m_recordId(std::move(recordId)) {
    setObjectName(QStringLiteral("pendingTag"));
    QuorvRegistry* boxes = pendingTagBoxes();
    // The journal is watched only if its box is open by now, so it has to be opened before the tag
    // is made for the tag to follow it.
    if (m_recordId && boxes && !m_journal.isEmpty() &&
        boxes->store().isBoxOpen(m_journal.toStdString())) {
        auto journal = boxes->store().box<LocalCommand>(m_journal.toStdString());
        m_watch = std::make_unique<quorv::Subscription>(
            journal.watch([this](const quorv::BoxEvent&) { refresh(); }));
    }
    refresh();
}

// Defined here because the header only declares quorv::Subscription, and unique_ptr needs the
// complete type to delete it.
PendingTag::~PendingTag() = default;

bool PendingTag::isPending() const {
    QuorvRegistry* boxes = pendingTagBoxes();
    if (!m_recordId || !boxes || m_journal.isEmpty() ||
        !boxes->store().isBoxOpen(m_journal.toStdString())) {
        return false;
    }
    // Scans the whole journal and stops at the first match. Both type and id must agree, since
    // records of different types may share an id.
    for (const auto& command : boxes->store().box<LocalCommand>(m_journal.toStdString()).values()) {
        if (command->entityType() == m_entityType && command->id() == *m_recordId) {
            return true;
        }
    }
    return false;
}

void PendingTag::refresh() {
    const bool pending = isPending();
    // Showing a widget without a parent would open it as a window; until it
    // is placed, only hiding applies (a placed widget shows with its parent).
    if (parentWidget() || !pending) {
        setVisible(pending);
    }
}
