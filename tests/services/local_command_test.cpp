/*
 * Stores LocalCommand records in a Quorv box file and reads them back, to pin down the record
 * layout: which fields come in which order, what a null or an early end means, and the type byte
 * in front of the value. The fixture's writeAndReadBack does the round trip with one store for
 * writing and another for reading. Two adapters derived from LocalCommandAdapter each replace one
 * side, giving a shorter writer and a shorter reader. The last test leaves storage aside and
 * checks sameAs, on which the others rely.
 */
#include "models/core/local_command.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "models/core/local_command_adapter.h"
#include "quorv/quorv.h"
#include "util/boxes/quorv_json.h"

namespace {

// The time carries 456 microseconds beyond the millisecond, so a test can see what storage does
// with them. The author is left unset; tests that need one add it afterwards.
LocalCommand::Fields commandFields(std::optional<QString> businessId,
                                   std::optional<QString> corporationId) {
    return {.id = "r1",
            .entityType = "Corporation",
            .action = LocalCommand::kUpdate,
            .data = Json::parse(R"({"id":"r1","name":"Acme","count":2,"rate":1.0,"tags":["a"]})"),
            .timestamp = DateTime::local(2024, 3, 15, 9, 30, 5, 123, 456),
            .businessId = std::move(businessId),
            .corporationId = std::move(corporationId)};
}

// Commands written by an earlier version: the same fields, but only the first
// five of them.
class FiveFieldCommandAdapter : public LocalCommandAdapter {
protected:
    // Values have no names in the record, so their order is the format: it must match the order in
    // which the reader takes them.
    void writeRecord(quorv::BinaryWriter& writer, const LocalCommand& command) const override {
        writer.write(command.id().toStdString());
        writer.write(command.entityType().toStdString());
        writer.write(command.action().toStdString());
        writer.write(QuorvJson::toValue(command.data()));
        writer.write(quorv::DateTime{command.timestamp().microsecondsSinceEpoch(), false});
    }
};

// The reader of the build before commands named their author: it stops after
// the corporation id.
class SevenFieldCommandAdapter : public LocalCommandAdapter {
protected:
    // Takes the values by position and leaves whatever follows in the record unread. Both ids are
    // read as strings with no branch for a null, so use it with records that have both.
    std::shared_ptr<LocalCommand> readRecord(quorv::BinaryReader& reader) const override {
        LocalCommand::Fields fields;
        fields.id = QString::fromStdString(reader.read().as<std::string>());
        fields.entityType = QString::fromStdString(reader.read().as<std::string>());
        fields.action = QString::fromStdString(reader.read().as<std::string>());
        fields.data = QuorvJson::toJson(reader.read());
        fields.timestamp = DateTime::fromMicrosecondsSinceEpoch(
            reader.read().as<quorv::DateTime>().microsecondsSinceEpoch, false);
        fields.businessId = QString::fromStdString(reader.read().as<std::string>());
        fields.corporationId = QString::fromStdString(reader.read().as<std::string>());
        return LocalCommand::create(std::move(fields));
    }
};

class JournalRecordFile : public ::testing::Test {
protected:
    // The result has to come from the file: the writing store is gone before the reading one opens
    // the same folder. A second call in one test would meet the box file of the first, so swap the
    // folder before it.
    std::shared_ptr<LocalCommand> writeAndReadBack(
        LocalCommand::Fields fields,
        std::shared_ptr<const quorv::TypeAdapter> writer = std::make_shared<LocalCommandAdapter>(),
        std::shared_ptr<const quorv::TypeAdapter> reader =
            std::make_shared<LocalCommandAdapter>()) {
        {
            quorv::Quorv store;
            store.init(folder.path().toStdString());
            store.registerAdapter(std::move(writer));
            store.openBox<LocalCommand>("sync_journal")
                .add(LocalCommand::create(std::move(fields)));
        }
        quorv::Quorv store;
        store.init(folder.path().toStdString());
        store.registerAdapter(std::move(reader));
        return store.openBox<LocalCommand>("sync_journal").get(0);
    }

    QTemporaryDir folder;
};

TEST_F(JournalRecordFile, KeepsAllSevenFieldsToTheMillisecond) {
    const auto read = writeAndReadBack(commandFields("b1", "c1"));
    const LocalCommand expected(commandFields("b1", "c1"));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->sameAs(expected));
    EXPECT_EQ(read->data().dump(), expected.data().dump());  // 2 stays 2, 1.0 stays 1.0
    // 5.123456 seconds come back as 5.123.
    EXPECT_EQ(read->timestamp(), DateTime::local(2024, 3, 15, 9, 30, 5, 123));
    EXPECT_FALSE(read->timestamp().isUtc());
    EXPECT_EQ(read->businessId(), "b1");
    EXPECT_EQ(read->corporationId(), "c1");
}

// Since fields are found by position, the missing business must still take its place; left out,
// "c1" would be read as the business id.
TEST_F(JournalRecordFile, AnAbsentBusinessBeforeAPresentCorporationIsANull) {
    const auto read = writeAndReadBack(commandFields(std::nullopt, "c1"));
    EXPECT_EQ(read->businessId(), std::nullopt);
    EXPECT_EQ(read->corporationId(), "c1");
}

// The ids are given but this writer never stores them, so the reader has to take the end of the
// record as "no ids".
TEST_F(JournalRecordFile, ACommandEndingAfterItsTimestampHasNoIds) {
    const auto read =
        writeAndReadBack(commandFields("b1", "c1"), std::make_shared<FiveFieldCommandAdapter>());
    EXPECT_EQ(read->id(), "r1");
    EXPECT_EQ(read->businessId(), std::nullopt);
    EXPECT_EQ(read->corporationId(), std::nullopt);
}

TEST_F(JournalRecordFile, KeepsItsAuthorWhereTheBuildBeforeReadsNoFurther) {
    LocalCommand::Fields fields = commandFields("b1", "c1");
    fields.authorId = "u-ayse";
    const auto read = writeAndReadBack(fields);
    EXPECT_EQ(read->authorId(), "u-ayse");
    EXPECT_TRUE(read->sameAs(LocalCommand(fields)));
    // The two differ in the author alone, so sameAs must look at it too.
    EXPECT_FALSE(read->sameAs(LocalCommand(commandFields("b1", "c1"))));

    QTemporaryDir other;
    // The second round trip needs an empty folder; the used one now belongs to the local variable
    // and goes at the end of the test.
    folder.swap(other);
    const auto old = writeAndReadBack(fields, std::make_shared<LocalCommandAdapter>(),
                                      std::make_shared<SevenFieldCommandAdapter>());
    EXPECT_TRUE(old->sameAs(LocalCommand(commandFields("b1", "c1"))));
}

TEST_F(JournalRecordFile, IsStoredUnderTypeByte33) {
    writeAndReadBack(commandFields("b1", "c1"));
    QFile file(folder.filePath("sync_journal.quorv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // length (4), integer key (marker and 4 bytes), then the value's type byte
    ASSERT_GT(bytes.size(), 9);
    // 4 bytes of length, 1 of marker and 4 of key fill offsets 0 to 8, which puts the type byte at
    // 9.
    EXPECT_EQ(static_cast<unsigned char>(bytes[9]), 33);
}

TEST(LocalCommand, IsTheSameCommandOnlyWithAllSevenFieldsEqual) {
    const LocalCommand command(commandFields("b1", "c1"));
    EXPECT_TRUE(command.sameAs(LocalCommand(commandFields("b1", "c1"))));
    EXPECT_FALSE(command.sameAs(LocalCommand(commandFields("b2", "c1"))));
    EXPECT_FALSE(command.sameAs(LocalCommand(commandFields("b1", std::nullopt))));
    auto later = commandFields("b1", "c1");
    // 1000 microseconds are one millisecond, the finest step that a stored time keeps.
    later.timestamp = later.timestamp.addMicroseconds(1000);
    EXPECT_FALSE(command.sameAs(LocalCommand(later)));
}

}  // namespace
