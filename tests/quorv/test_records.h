// Record types the tests store through registered adapters.
#pragma once

#include <memory>
#include <string>

#include "quorv/quorv_object.h"
#include "quorv/record_adapter.h"

namespace quorv::test {

// A box-bound record, like the application's journal record.
class Note : public QuorvObject {
public:
    Note() = default;
    explicit Note(std::string noteText, std::int64_t notePriority = 0)
        : text(std::move(noteText)), priority(notePriority) {}

    bool equals(const Record& other) const override {
        const auto* note = dynamic_cast<const Note*>(&other);
        return note && typeid(*note) == typeid(*this) && note->text == text &&
               note->priority == priority;
    }

    std::string text;
    std::int64_t priority = 0;
};

// Derived from Note: stored by NoteAdapter unless its own adapter is registered.
class UrgentNote : public Note {
public:
    using Note::Note;
};

// One typed value per field; `priority` was added later, so it is optional.
class NoteAdapter : public RecordAdapter<Note> {
public:
    explicit NoteAdapter(int typeId = 1) : m_typeId(typeId) {}
    int typeId() const override { return m_typeId; }

protected:
    std::shared_ptr<Note> readRecord(BinaryReader& reader) const override {
        auto note = std::make_shared<Note>();
        note->text = reader.read().as<std::string>();
        if (reader.availableBytes() > 0) {
            note->priority = reader.read().as<std::int64_t>();
        }
        return note;
    }
    void writeRecord(BinaryWriter& writer, const Note& note) const override {
        writer.write(note.text);
        writer.write(note.priority);
    }

private:
    int m_typeId;
};

class UrgentNoteAdapter : public RecordAdapter<UrgentNote> {
public:
    int typeId() const override { return 2; }

protected:
    std::shared_ptr<UrgentNote> readRecord(BinaryReader& reader) const override {
        return std::make_shared<UrgentNote>(reader.read().as<std::string>(), 99);
    }
    void writeRecord(BinaryWriter& writer, const UrgentNote& note) const override {
        writer.write(note.text);
    }
};

}  // namespace quorv::test
