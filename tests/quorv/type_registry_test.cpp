/*
 * Checks which ids a type registry accepts, that an id is taken once, and which adapter it picks
 * for a value. A user id is shifted by 32 to give the stored type number, so id 1 is written as
 * byte 33, while the built-in adapters keep 16 to 18. The tests look at the registry directly or
 * write a value and read its first byte.
 */
#include <gtest/gtest.h>

#include "quorv/binary_writer_impl.h"
#include "quorv/quorv_error.h"
#include "quorv/type_registry.h"
#include "test_records.h"

namespace quorv {
namespace {

using test::Note;
using test::NoteAdapter;
using test::UrgentNote;
using test::UrgentNoteAdapter;

// An empty result means the adapter was taken. An exception other than QuorvError passes through
// and fails the test.
std::string registrationError(TypeRegistry& registry, int typeId) {
    try {
        registry.registerAdapter(std::make_shared<NoteAdapter>(typeId));
    } catch (const QuorvError& error) {
        return error.message();
    }
    return "";
}

TEST(TypeRegistry, UserTypeIdsRangeFrom0To223) {
    TypeRegistry registry;
    EXPECT_EQ(registrationError(registry, 224), "TypeId 224 not allowed.");
    EXPECT_EQ(registrationError(registry, -1), "TypeId -1 not allowed.");
    EXPECT_EQ(registrationError(registry, 0), "");
    EXPECT_EQ(registrationError(registry, 223), "");
    // 223 + 32 = 255 is the largest number one byte can hold, so id 224 would no longer fit.
    EXPECT_EQ(registry.findAdapterForTypeId(255)->typeNumber, 255);
}

TEST(TypeRegistry, ASecondAdapterForOneIdIsRefused) {
    TypeRegistry registry;
    EXPECT_FALSE(registry.isAdapterRegistered(1));
    EXPECT_EQ(registrationError(registry, 1), "");
    EXPECT_TRUE(registry.isAdapterRegistered(1));
    EXPECT_EQ(registrationError(registry, 1), "There is already a TypeAdapter for typeId 1.");
}

TEST(TypeRegistry, TheStoresOwnAdaptersServeDatesAndBigIntegersUnderTheirOwnNumbers) {
    TypeRegistry registry;
    EXPECT_EQ(registry.findAdapterForValue(DateTime{})->typeNumber, 18);
    EXPECT_EQ(registry.findAdapterForValue(DateTimeWithoutTZ{})->typeNumber, 16);
    EXPECT_EQ(registry.findAdapterForValue(BigInt{})->typeNumber, 17);
    EXPECT_EQ(registry.findAdapterForValue(Value("text")), nullptr);
    // They take no user ids: 16 + 32 is still free.
    EXPECT_FALSE(registry.isAdapterRegistered(16));
}

// The type number is the first byte written, so it shows which adapter the writer picked.
std::uint8_t typeByteOf(const TypeRegistry& registry, const Value& value) {
    BinaryWriterImpl writer(registry);
    writer.write(value);
    return writer.toBytes()[0];
}

TEST(TypeRegistry, ABaseTypesAdapterServesDerivedRecordsUntilAnExactOneIsRegistered) {
    TypeRegistry registry;
    registry.registerAdapter(std::make_shared<NoteAdapter>());
    const Value urgent(std::make_shared<UrgentNote>("now"));
    EXPECT_EQ(typeByteOf(registry, urgent), 33);

    // Registered later, but exact: it wins for UrgentNote and only for it.
    registry.registerAdapter(std::make_shared<UrgentNoteAdapter>());
    EXPECT_EQ(typeByteOf(registry, urgent), 34);
    EXPECT_EQ(typeByteOf(registry, Value(std::make_shared<Note>("plain"))), 33);
}

}  // namespace
}  // namespace quorv
