/*
 * Converts journal commands to and from their stored binary form. Values carry no field names, so
 * readRecord and writeRecord must keep exactly the same order. The required fields are checked for
 * their kind and throw QuorvError on a mismatch, while the trailing ids may be null or missing
 * altogether. JSON data passes through QuorvJson in both directions.
 */
#include "models/core/local_command_adapter.h"

#include "quorv/quorv_error.h"
#include "util/boxes/quorv_json.h"

namespace {

// The field name serves only the error message, which also names the kind actually found.
QString localCommandText(const quorv::Value& value, const char* field) {
    if (!value.is<std::string>()) {
        throw quorv::QuorvError(std::string("LocalCommand: ") + field + " must be a text, found " +
                                value.typeName());
    }
    return QString::fromStdString(value.as<std::string>());
}

// Two cases mean "absent": the record has ended, or a null holds the place. The end has to be
// tested first, because a read needs bytes to be there. This works only for fields at the tail, so
// a new optional field belongs after the author.
std::optional<QString> localCommandOptionalText(quorv::BinaryReader& reader, const char* field) {
    if (reader.availableBytes() == 0) {
        return std::nullopt;
    }
    const quorv::Value value = reader.read();
    if (value.isNull()) {
        return std::nullopt;
    }
    return localCommandText(value, field);
}

// Accepts both stored date kinds. The first keeps its own UTC flag; the one without a time zone is
// taken as local time.
DateTime localCommandTime(const quorv::Value& value) {
    if (value.is<quorv::DateTime>()) {
        const auto& time = value.as<quorv::DateTime>();
        return DateTime::fromMicrosecondsSinceEpoch(time.microsecondsSinceEpoch, time.isUtc);
    }
    if (value.is<quorv::DateTimeWithoutTZ>()) {
        return DateTime::fromMicrosecondsSinceEpoch(
            value.as<quorv::DateTimeWithoutTZ>().microsecondsSinceEpoch, false);
    }
    throw quorv::QuorvError("LocalCommand: timestamp must be a date-time, found " +
                            value.typeName());
}

// An absent id becomes an explicit null, not a skipped value, so that a corporation id without a
// business id is not read back as the business.
quorv::Value localCommandOptionalValue(const std::optional<QString>& text) {
    return text ? quorv::Value(text->toStdString()) : quorv::Value();
}

}  // namespace

std::shared_ptr<LocalCommand> LocalCommandAdapter::readRecord(quorv::BinaryReader& reader) const {
    LocalCommand::Fields fields;
    fields.id = localCommandText(reader.read(), "id");
    fields.entityType = localCommandText(reader.read(), "entityType");
    fields.action = localCommandText(reader.read(), "action");
    const quorv::Value data = reader.read();
    // Only a map is accepted, so a list or a single value fails here before the conversion to
    // JSON.
    if (!data.is<quorv::ValueMap>()) {
        throw quorv::QuorvError("LocalCommand: data must be a map, found " + data.typeName());
    }
    fields.data = QuorvJson::toJson(data);
    fields.timestamp = localCommandTime(reader.read());
    fields.businessId = localCommandOptionalText(reader, "businessId");
    fields.corporationId = localCommandOptionalText(reader, "corporationId");
    fields.authorId = localCommandOptionalText(reader, "authorId");
    // create cuts the time to milliseconds again, so a stored finer time is read back shortened.
    return LocalCommand::create(std::move(fields));
}

void LocalCommandAdapter::writeRecord(quorv::BinaryWriter& writer,
                                      const LocalCommand& command) const {
    writer.write(command.id().toStdString());
    writer.write(command.entityType().toStdString());
    writer.write(command.action().toStdString());
    writer.write(QuorvJson::toValue(command.data()));
    // The UTC flag is stored with the instant, so a local time comes back as local.
    writer.write(
        quorv::DateTime{command.timestamp().microsecondsSinceEpoch(), command.timestamp().isUtc()});
    writer.write(localCommandOptionalValue(command.businessId()));
    writer.write(localCommandOptionalValue(command.corporationId()));
    // Last, so that builds which stop after the corporation read it as before.
    if (command.authorId()) {
        writer.write(localCommandOptionalValue(command.authorId()));
    }
}
