// List answers: read row by row off the UI thread, a bad row costing only
// itself, and boxed in the order the answers came whatever else writes the box.

#include "services/core/list_answer.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <filesystem>

#include "quorv/box.h"
#include "quorv/quorv_error.h"
#include "services/core/corporation_service.h"
#include "services/core/record_box_writes.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/boxes/quorv_json.h"
#include "util/console.h"
#include "util/json_error.h"

namespace {

// A list body and the exact text of each of its rows, as cut out before a row is parsed.
struct ListFrame {
    const char* name;
    const char* body;
    std::vector<std::string> elements;
};

class ListFrames : public ::testing::TestWithParam<ListFrame> {};

TEST_P(ListFrames, SplitIntoTheirElements) {
    const QByteArray body(GetParam().body);
    std::vector<std::string> found;
    // Each element is a start and a length within the body, so the rows can be cut out later
    // without a parse of the whole list.
    for (const auto& [start, length] : ListAnswer::elements(body)) {
        found.push_back(body.mid(start, length).toStdString());
    }
    EXPECT_EQ(found, GetParam().elements);
}

// Commas and brackets inside strings, and an escaped quote, must not end a row. "[1,,2,]" gives
// four rows, two of them empty. The row with 1e999 is cut out normally, since its number is judged
// when the row itself is parsed. The names become test names, so they may hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    ListAnswer, ListFrames,
    ::testing::Values(
        ListFrame{"Empty", " [ ]\n", {}},
        ListFrame{"Scalars", "[1, true ,null]", {"1", "true", "null"}},
        ListFrame{"NestedAndQuoted",
                  R"([{"a":[1,2],"b":"x,]}"}, "q\"],", [[]]])",
                  {R"({"a":[1,2],"b":"x,]}"})", R"("q\"],")", "[[]]"}},
        // A row that is not JSON is still a row of its own.
        ListFrame{"EmptyRows", "[1,,2,]", {"1", "", "2", ""}},
        ListFrame{"BadNumber", R"([{"n":1e999},{"n":2}])", {R"({"n":1e999})", R"({"n":2})"}}),
    [](const auto& param) { return std::string(param.param.name); });

class BrokenListFrames : public ::testing::TestWithParam<const char*> {};

TEST_P(BrokenListFrames, LeaveNothingToRead) {
    // Here the frame itself is at fault, so no row can be trusted to end where it seems to, and
    // the whole list is refused.
    EXPECT_THROW(ListAnswer::elements(QByteArray(GetParam())), JsonError);
}

// In turn: nothing at all, an object, a missing end, text after the end, a bracket of the wrong
// kind, an unclosed string and an unclosed inner list.
INSTANTIATE_TEST_SUITE_P(ListAnswer, BrokenListFrames,
                         ::testing::Values("", "{}", "[1,2", "[1] 2", "[1}]", R"(["open])",
                                           "[[1]"));

Json listRow(const std::string& id, const char* name) {
    return Json{{"id", id}, {"name", name}, {"passive", false}};
}

class ListAnswers : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    QString box() const { return userBox("corporations"); }
    RecordBox recordBox() const { return {box(), EntityService<Corporation>::standardForms()}; }
    std::shared_ptr<quorv::Box> openBox() const { return boxes->store().box(box().toStdString()); }
    // Pairs each record's id, as the box key, with its stored form, which is what a ticket's write
    // takes.
    static std::vector<ListAnswer::BoxEntry> entries(std::vector<Json> records) {
        std::vector<ListAnswer::BoxEntry> built;
        for (const Json& record : records) {
            built.emplace_back(record["id"].get<std::string>(), QuorvJson::toValue(record));
        }
        return built;
    }
    // Nothing for an absent record, so one check can tell "removed" from "has another name".
    std::optional<std::string> nameIn(const char* id) const {
        const auto record = stored(box(), id);
        return record ? std::optional(record->at("name").get<std::string>()) : std::nullopt;
    }

    CorporationService corporations;
};

TEST_F(ListAnswers, AnUnreadableRowIsSkippedAndTheRestIsUsedAndBoxed) {
    const std::string longId(300, 'x');
    // Five rows, three of them troublesome: c2 has a number beyond the range of a double, the
    // third an id of 300 characters, and c4 a number where the name should be text.
    const std::string body = "[" + listRow("c1", "Alfa").dump() + R"(, {"id":"c2","name":1e999})" +
                             "," + listRow(longId, "Uzun").dump() + R"(, {"id":"c4","name":4}, )" +
                             listRow("c5", "Beş").dump() + "]";
    server.script("POST", "/corporation/grid",
                  ScriptedResponse::text(200, body, "application/json"));
    // Has to be in place before the call, as the skipped rows are reported while the answer is
    // read.
    ScopedConsoleCapture console;
    const auto answer = runCoroutine(corporations.gridAnswer(RequestGrid::activeByName(10)));
    EXPECT_TRUE(answer.fromServer);
    std::vector<QString> names;
    for (const Corporation& corporation : answer.records) {
        names.push_back(corporation.name.value_or("?"));
    }
    // The long id can be shown, not kept: the store takes no such key.
    EXPECT_EQ(names, (std::vector<QString>{"Alfa", "Uzun", "Beş"}));
    EXPECT_EQ(storedIds(box()), (std::vector<std::string>{"c1", "c5"}));
    // One line for each troublesome row, counted from 1: c2 is the second row. An ASSERT, because
    // the next lines index into the list.
    ASSERT_EQ(console.lines().size(), 3) << console.lines().join('\n').toStdString();
    EXPECT_TRUE(console.lines()[0].startsWith("/corporation listesi: 2. satır atlandı"));
    EXPECT_TRUE(console.lines()[1].startsWith("/corporation listesi: 3. satır kutuya yazılmadı"));
    EXPECT_TRUE(console.lines()[2].startsWith("/corporation listesi: 4. satır atlandı"));
}

TEST_F(ListAnswers, AnAnswerThatIsNoListComesFromTheBox) {
    putStored(box(), {listRow("c0", "Kutudaki")});
    // The body lacks its closing bracket. Its one row is readable, but the list is not, so the
    // boxed record is shown and c1 is not used.
    server.script("POST", "/corporation/grid",
                  ScriptedResponse::text(200, R"([{"id":"c1","name":"Alfa"})", "application/json"));
    const auto answer = runCoroutine(corporations.gridAnswer(RequestGrid::activeByName(10)));
    EXPECT_FALSE(answer.fromServer);
    ASSERT_EQ(answer.records.size(), 1u);
    EXPECT_EQ(answer.records[0].name, "Kutudaki");
}

TEST_F(ListAnswers, AnswersAreBoxedInTheOrderTheyCameNotTheOrderTheyWereRead) {
    RecordBoxWrites& writes = RecordBoxWrites::instance();
    // Reserving fixes a write's place in the queue, at the moment the answer comes and before it
    // is read.
    RecordBoxWrites::Ticket older = writes.reserve(openBox());
    RecordBoxWrites::Ticket newer = writes.reserve(openBox());
    // The newer answer is read first and waits for the older one.
    auto newerWrite = writes.write(std::move(newer), entries({listRow("c1", "Yeni")}));
    auto olderWrite =
        writes.write(std::move(older), entries({listRow("c1", "Eski"), listRow("c2", "Eski")}));
    runCoroutine(std::move(olderWrite));
    runCoroutine(std::move(newerWrite));
    // "Eski" was written to c1 first and "Yeni" over it. c2 stands in the older answer alone and
    // so keeps that answer's name.
    EXPECT_EQ(nameIn("c1"), "Yeni");
    EXPECT_EQ(nameIn("c2"), "Eski");
    EXPECT_TRUE(writes.isIdle());
}

TEST_F(ListAnswers, AWriteMadeWhileAnAnswerIsReadOutlivesTheAnswer) {
    RecordBoxWrites& writes = RecordBoxWrites::instance();
    putStored(box(), {listRow("c3", "Silinecek")});
    // The ticket is taken before the two local changes, as if the server had answered just before
    // the user acted.
    RecordBoxWrites::Ticket reading = writes.reserve(openBox());
    recordBox().put(listRow("c1", "Yerel"));
    recordBox().remove("c3");
    runCoroutine(writes.write(std::move(reading),
                              entries({listRow("c1", "Sunucunun"), listRow("c2", "Sunucunun"),
                                       listRow("c3", "Sunucunun")})));
    // The local writes made after the reservation win: c1 keeps its local name and c3 stays
    // deleted, although the answer has both. c2 was not touched meanwhile and is taken from the
    // server.
    EXPECT_EQ(nameIn("c1"), "Yerel");
    EXPECT_EQ(nameIn("c2"), "Sunucunun");
    EXPECT_EQ(nameIn("c3"), std::nullopt);
}

TEST_F(ListAnswers, AReaderFindsEveryAnswerThatWasReadBeforeItAsked) {
    RecordBoxWrites& writes = RecordBoxWrites::instance();
    RecordBoxWrites::Ticket first = writes.reserve(openBox());
    RecordBoxWrites::Ticket second = writes.reserve(openBox());
    auto secondWrite = writes.write(std::move(second), entries({listRow("c2", "İkinci")}));
    auto firstWrite = writes.write(std::move(first), entries({listRow("c1", "Birinci")}));
    // The second answer has been read but not yet written: it waits its turn.
    EXPECT_FALSE(boxes->store().box(box().toStdString())->containsKey("c2"));
    // Reading through RecordBox also finds answers that are read but still queued, while the bare
    // box does not have c2 yet.
    EXPECT_EQ(recordBox().get("c2").value()["name"], "İkinci");
    runCoroutine(std::move(firstWrite));
    runCoroutine(std::move(secondWrite));
    EXPECT_TRUE(writes.isIdle());
}

TEST_F(ListAnswers, AnAnswerGivenUpLetsTheNextOneThrough) {
    RecordBoxWrites& writes = RecordBoxWrites::instance();
    // Held by a pointer so that the ticket can be destroyed in the middle of the test.
    auto dropped = std::make_unique<RecordBoxWrites::Ticket>(writes.reserve(openBox()));
    RecordBoxWrites::Ticket next = writes.reserve(openBox());
    auto nextWrite = writes.write(std::move(next), entries({listRow("c1", "Sonraki")}));
    // Destroying an unused ticket gives up its place in the queue. Otherwise the write behind it
    // would wait for a turn that never ends.
    dropped.reset();
    runCoroutine(std::move(nextWrite));
    EXPECT_EQ(nameIn("c1"), "Sonraki");
}

// Over older rows every record leaves a dead frame, and the box's compaction
// comes due while the slices go on: it is copied on a worker meanwhile.
TEST_F(ListAnswers, AnAnswerOverOlderRowsCompactsTheBoxMeanwhileAndLeavesItWhole) {
    std::vector<Json> older;
    std::vector<Json> newer;
    for (int i = 0; i < 3000; ++i) {
        const std::string id = "c" + std::to_string(i);
        older.push_back(listRow(id, "Eski"));
        newer.push_back(listRow(id, "Yeni"));
    }
    putStored(box(), older);
    // Taken with just the older rows in the file, as the measure for the size after the rewrite.
    const auto fileBefore = std::filesystem::file_size(openBox()->path());

    RecordBoxWrites& writes = RecordBoxWrites::instance();
    auto write = writes.write(writes.reserve(openBox()), entries(newer));
    bool seenCopying = false;
    bool removed = false;
    QTimer watch;
    // A timer of zero length fires whenever the event loop is free, so it looks at the box between
    // the slices of the write.
    watch.callOnTimeout([&] {
        seenCopying = seenCopying || openBox()->backend().compactionPending();
        // A write of its own while the copy runs is kept too.
        if (seenCopying && !removed) {
            // Done once, and while the copy is pending, so the removal must reach the compacted
            // file and also outlast the newer "c0" of the answer.
            recordBox().remove("c0");
            removed = true;
        }
    });
    watch.start(0);
    runCoroutine(std::move(write));
    watch.stop();
    EXPECT_TRUE(seenCopying);
    EXPECT_FALSE(openBox()->compactionDue()) << "no compaction left for a later write";
    // Without compaction the file would hold the old and the new frame of each row, about twice
    // the size; the limit of one and a half times rules that out.
    EXPECT_LT(std::filesystem::file_size(openBox()->path()), fileBefore * 3 / 2);

    // Closed and opened again, so the checks below see what the file holds and not what was left
    // in memory.
    openBox()->close();
    const std::shared_ptr<quorv::Box> reopened = boxes->store().openBox(box().toStdString());
    // 3000 rows less the removed c0 leave 2999.
    EXPECT_EQ(reopened->length(), newer.size() - 1);
    EXPECT_EQ(nameIn("c0"), std::nullopt);
    // Samples from the start, the middle and the end, so that a lost slice is likely to show.
    for (const char* id : {"c1", "c1500", "c2999"}) {
        EXPECT_EQ(nameIn(id), "Yeni") << id;
    }
}

// The box is closed between the reservation and the write, so the write has to report the failure
// to its caller.
TEST_F(ListAnswers, ABoxClosedMeanwhileFailsTheWriteOfItsAnswer) {
    RecordBoxWrites& writes = RecordBoxWrites::instance();
    RecordBoxWrites::Ticket ticket = writes.reserve(openBox());
    openBox()->close();
    EXPECT_THROW(runCoroutine(writes.write(std::move(ticket), entries({listRow("c1", "Alfa")}))),
                 quorv::QuorvError);
    // A failed write must still leave the queue; otherwise the answers after it would wait behind
    // it.
    EXPECT_TRUE(writes.isIdle());
}

}  // namespace
