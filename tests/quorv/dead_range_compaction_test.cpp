// Compaction copies the data file without the byte ranges of dead frames:
// every dead frame must be on that list (or a deleted key comes back from a
// put frame left behind), and no live frame may be.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "store_fixture.h"

namespace quorv {
namespace {


class DeadRangeTest : public test::StoreTest {
protected:
    // The size of a file holding each entry once: what a compaction of a
    // box with these contents must come to.
    std::uintmax_t leanSize(const test::Contents& contents) {
        const auto lean = store->openBox("lean");
        lean->clear();
        std::vector<std::pair<Key, Value>> entries;
        for (const auto& [key, value] : contents) {
            entries.emplace_back(key, value);
        }
        lean->putAll(std::move(entries));
        return sizeOf("lean.quorv");
    }
};

enum class Compaction { OnTheCaller, Background };

struct DeadRangeCase {
    const char* name;
    void (*write)(Box&);
    bool reopenFirst;  // the dead frames are those the opening found
};

class DeadRanges : public DeadRangeTest,
                   public testing::WithParamInterface<std::tuple<DeadRangeCase, Compaction>> {};

TEST_P(DeadRanges, TheCompactedFileHoldsEachLiveFrameOnceAndReadsTheSame) {
    const auto& [scenario, compaction] = GetParam();
    auto box = store->openBox("b");
    scenario.write(*box);
    if (scenario.reopenFirst) {
        box = reopenedBox(*box);
    }
    const test::Contents expected = test::contentsOf(*box);

    if (compaction == Compaction::OnTheCaller) {
        box->compact();
    } else {
        const Box::CompactionHold hold(box);
        const std::function<void()> copy = box->beginCompaction();
        ASSERT_TRUE(copy);
        copy();
        box->finishCompaction();
    }

    EXPECT_EQ(test::contentsOf(*box), expected);
    EXPECT_EQ(sizeOf("b.quorv"), expected.empty() ? 0u : leanSize(expected));
    EXPECT_EQ(test::contentsOf(*reopenedBox(*box)), expected);
    EXPECT_TRUE(console.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeadRanges,
    testing::Combine(
        testing::Values(
            DeadRangeCase{"overwritten",
                          [](Box& b) {
                              for (int round = 0; round < 3; ++round) {
                                  for (int i = 0; i < 50; ++i) {
                                      b.put("k" + std::to_string(i), round * 100 + i);
                                  }
                              }
                          },
                          false},
            DeadRangeCase{"deleted",
                          [](Box& b) {
                              for (int i = 0; i < 50; ++i) {
                                  b.put("k" + std::to_string(i), std::string(i * 7, 'v'));
                              }
                              for (int i = 0; i < 50; i += 2) {
                                  b.deleteKey("k" + std::to_string(i));
                              }
                          },
                          false},
            // The first frame of the batch dies inside it: left behind, it
            // would outlive the delete frame and bring the key back.
            DeadRangeCase{"same_key_twice_in_a_batch_then_deleted",
                          [](Box& b) {
                              b.putAll({{"k", 1}, {"k", 2}, {"other", 3}});
                              b.deleteKey("k");
                          },
                          false},
            DeadRangeCase{"everything_deleted",
                          [](Box& b) {
                              b.putAll({{"a", 1}, {"b", 2}});
                              b.deleteAll({"a", "b"});
                          },
                          false},
            DeadRangeCase{"put_again_after_a_delete",
                          [](Box& b) {
                              b.put("k", 1);
                              b.deleteKey("k");
                              b.put("k", 2);
                              b.put("k", 3);
                          },
                          false},
            DeadRangeCase{"found_at_opening",
                          [](Box& b) {
                              b.putAll({{"k", 1}, {"k", 2}, {"gone", 3}});
                              b.put("k", std::string(300, 'x'));
                              b.deleteKey("gone");
                              b.put("kept", 4);
                          },
                          true}),
        testing::Values(Compaction::OnTheCaller, Compaction::Background)),
    [](const auto& testInfo) {
        return std::string(std::get<0>(testInfo.param).name) +
               (std::get<1>(testInfo.param) == Compaction::OnTheCaller ? "_on_the_caller"
                                                                       : "_background");
    });

// Random writes with background compactions begun, copied and finished at
// random points among them, and reopenings: the box always reads as a plain
// map would, and compacted at the end it holds each live frame once.
TEST_F(DeadRangeTest, RandomWritesAcrossCompactionsAndReopenings) {
    std::mt19937 random(20261215);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto key = [&] { return "k" + std::to_string(pick(40)); };
    const auto value = [&]() -> Value {
        if (pick(3) == 0) {
            return static_cast<std::int64_t>(pick(1000));
        }
        return std::string(static_cast<std::size_t>(pick(400)), static_cast<char>('a' + pick(26)));
    };

    test::Contents model;
    auto box = store->openBox("b");
    std::optional<Box::CompactionHold> hold(std::in_place, box);
    std::function<void()> copy;
    bool copied = false;
    int compactions = 0;
    for (int step = 0; step < 4000; ++step) {
        const int action = pick(100);
        if (action < 40) {
            const std::string k = key();
            const Value v = value();
            box->put(k, v);
            model[k] = v;
        } else if (action < 60) {
            std::vector<std::pair<Key, Value>> entries;
            for (int n = 1 + pick(5); n > 0; --n) {
                const std::string k = key();  // repeats within a batch too
                const Value v = value();
                entries.emplace_back(k, v);
                model[k] = v;
            }
            box->putAll(std::move(entries));
        } else if (action < 80) {
            std::vector<Key> keys;
            for (int n = 1 + pick(3); n > 0; --n) {
                const std::string k = key();
                keys.emplace_back(k);
                model.erase(k);
            }
            box->deleteAll(keys);
        } else if (action < 88) {
            if (!copy && box->compactionDue()) {
                copy = box->beginCompaction();
                copied = false;
            } else if (copy && !copied) {
                copy();
                copied = true;
            } else if (copy) {
                box->finishCompaction();
                copy = {};
                ++compactions;
            }
        } else if (action < 90) {
            box->compact();  // gives a background one up, if any
            copy = {};
        } else if (action < 91) {
            hold.reset();
            copy = {};
            box = reopenedBox(*box);
            hold.emplace(box);
            ASSERT_EQ(test::contentsOf(*box), model) << "after step " << step;
        }
        ASSERT_EQ(test::contentsOf(*box), model) << "after step " << step;
    }
    EXPECT_GT(compactions, 5) << "the walk must cover finished background compactions";

    hold.reset();
    box->compact();
    EXPECT_EQ(sizeOf("b.quorv"), model.empty() ? 0u : leanSize(model));
    EXPECT_EQ(test::contentsOf(*reopenedBox(*box)), model);
    EXPECT_TRUE(console.empty());
}

// A background compaction's finish leaves the offsets of the frames it copied
// to be moved a piece at a time. Whatever the box does between the pieces,
// on keys the walk has passed or not, the dead bytes it records must be where
// they are in the new file: compacted at the end, the file holds each live
// frame once and reads the same.
struct BetweenPieces {
    const char* name;
    // Called once per piece with the piece's number and a key to write.
    void (*act)(Box& box, test::Faults& faults, int piece, const std::string& key);
};

void PrintTo(const BetweenPieces& between, std::ostream* out) {
    *out << between.name;
}

class UnsettledOffsets : public DeadRangeTest, public testing::WithParamInterface<BetweenPieces> {
protected:
    static std::string keyOf(int i) { return "c" + std::to_string(10000 + i); }
};

TEST_P(UnsettledOffsets, WritesBetweenThePiecesLeaveALeanFileThatReadsTheSame) {
    constexpr int kKeys = 6000;
    auto box = store->openBox("b");
    std::optional<Box::CompactionHold> hold(std::in_place, box);
    for (int round = 0; round < 2; ++round) {
        std::vector<std::pair<Key, Value>> entries;
        for (int i = 0; i < kKeys; ++i) {
            entries.emplace_back(keyOf(i), static_cast<std::int64_t>(round * kKeys + i));
        }
        box->putAll(std::move(entries));
    }
    const std::function<void()> copy = box->beginCompaction();
    ASSERT_TRUE(copy);
    copy();
    box->put(keyOf(5), "during the copy");  // its old frame dies in the copied file
    box->finishCompaction();
    ASSERT_FALSE(box->offsetsSettled());

    // A deadline already past: one piece per call. The keys written alternate
    // between the front and the back of the index.
    std::vector<std::string> written;
    int piece = 0;
    while (!box->settleOffsets({})) {
        const int at = (piece * 977) % kKeys;
        written.push_back(keyOf(piece % 2 == 0 ? at : kKeys - 1 - at));
        GetParam().act(*box, faults, piece, written.back());
        ++piece;
    }
    EXPECT_GT(piece, 5) << "the walk must take several pieces";
    EXPECT_TRUE(box->offsetsSettled());
    // Every frame written or restored above dies now.
    for (const std::string& key : written) {
        box->put(key, "last");
    }
    const test::Contents expected = test::contentsOf(*box);

    hold.reset();
    box->compact();
    EXPECT_EQ(test::contentsOf(*box), expected);
    EXPECT_EQ(sizeOf("b.quorv"), leanSize(expected));
    EXPECT_EQ(test::contentsOf(*reopenedBox(*box)), expected);
    EXPECT_TRUE(console.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnsettledOffsets,
    testing::Values(
        BetweenPieces{"put",
                      [](Box& box, test::Faults&, int piece, const std::string& key) {
                          box.put(key, std::string(static_cast<std::size_t>(piece), 'p'));
                      }},
        BetweenPieces{"delete",
                      [](Box& box, test::Faults&, int, const std::string& key) {
                          box.deleteAll({Key(key)});
                      }},
        // The undo puts the replaced frame back, with its offset in the
        // copied file.
        BetweenPieces{"failed_put",
                      [](Box& box, test::Faults& faults, int, const std::string& key) {
                          faults.failWritesAfter(0);
                          EXPECT_THROW(box.put(key, "lost"), std::filesystem::filesystem_error);
                          faults.heal();
                      }},
        // The next compaction moves what is left before it copies.
        BetweenPieces{"next_compaction",
                      [](Box& box, test::Faults&, int piece, const std::string& key) {
                          box.put(key, "before the next");
                          if (piece == 2) {
                              const std::function<void()> next = box.beginCompaction();
                              ASSERT_TRUE(next);
                              next();
                              box.finishCompaction();
                          }
                      }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The frames a pending batch replaced are recorded dead at its commit; a copy
// begun before that would keep their bytes and then have them listed, in
// offsets of a file that no longer holds them.
TEST_F(DeadRangeTest, NoBackgroundCompactionBeginsWhileABatchIsPending) {
    auto box = store->openBox("b");
    const Box::CompactionHold hold(box);
    for (int i = 0; i < 100; ++i) {
        box->put("k", i);
    }
    const std::vector<FramePtr> batch{Frame::put("k", "pending")};
    const BinaryWriterImpl encoded = box->backend().encode(batch);
    ASSERT_TRUE(box->keystore().beginTransaction(batch));
    EXPECT_FALSE(box->beginCompaction());

    box->backend().append(encoded, batch);
    box->backend().markDead(box->keystore().commitTransaction());
    const std::function<void()> copy = box->beginCompaction();
    ASSERT_TRUE(copy);
    copy();
    box->finishCompaction();
    EXPECT_EQ(sizeOf("b.quorv"), leanSize({{"k", Value("pending")}}));
    EXPECT_EQ(test::contentsOf(*reopenedBox(*box)), (test::Contents{{"k", Value("pending")}}));
}

}  // namespace
}  // namespace quorv
