/*
 * Holds one journaled write as fixed fields and compares it by value. Every command passes through
 * the constructor, which cuts the timestamp to milliseconds; cutting it again changes nothing, so
 * detached copies stay equal to their source.
 */
#include "models/core/local_command.h"

LocalCommand::LocalCommand(Fields fields) : m_fields(std::move(fields)) {
    m_fields.timestamp = journalTime(m_fields.timestamp);
}

std::shared_ptr<LocalCommand> LocalCommand::create(Fields fields) {
    return std::make_shared<LocalCommand>(std::move(fields));
}

std::shared_ptr<LocalCommand> LocalCommand::detachedCopy() const {
    return create(m_fields);
}

DateTime LocalCommand::journalTime(const DateTime& time) {
    const int64_t micros = time.microsecondsSinceEpoch();
    // Rounds down on both sides of the epoch: 1234567 gives 1234, and -1500 gives -2, where plain
    // division would give -1.
    const int64_t millis = micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
    return DateTime::fromMicrosecondsSinceEpoch(millis * 1000, time.isUtc());
}

bool LocalCommand::sameAs(const LocalCommand& other) const {
    const Fields& a = m_fields;
    const Fields& b = other.m_fields;
    return a.id == b.id && a.entityType == b.entityType && a.action == b.action &&
           a.data == b.data && a.timestamp == b.timestamp && a.businessId == b.businessId &&
           a.corporationId == b.corporationId && a.authorId == b.authorId;
}

bool LocalCommand::equals(const quorv::Record& other) const {
    // A record of another type makes the cast null and compares unequal.
    const auto* command = dynamic_cast<const LocalCommand*>(&other);
    return command && sameAs(*command);
}
