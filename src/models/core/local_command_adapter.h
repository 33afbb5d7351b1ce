#pragma once

#include "models/core/local_command.h"
#include "quorv/record_adapter.h"

// The journal record's binary form, type id 1: its fields one after the other
// as self-describing values, business and corporation id as texts or null,
// then the author's id as a text when there is one. A stored command that ends
// after its timestamp (written before the two ids existed) reads with both ids
// absent; one that ends after the corporation id reads without an author.
class LocalCommandAdapter : public quorv::RecordAdapter<LocalCommand> {
public:
    static constexpr int kTypeId = 1;

    int typeId() const override { return kTypeId; }

protected:
    std::shared_ptr<LocalCommand> readRecord(quorv::BinaryReader& reader) const override;
    void writeRecord(quorv::BinaryWriter& writer, const LocalCommand& command) const override;
};
