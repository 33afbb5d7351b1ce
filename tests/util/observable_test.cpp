/*
 * Exercises observable values and lists: who is told of a change, when, and until when. Each test
 * subscribes a callback on behalf of a QObject, changes the value and then looks at what the
 * callback recorded. Setting an equal value is silent, so what counts as a change depends on the
 * element type's own comparison. A subscription lasts only as long as its receiver.
 */
#include "util/observable.h"

#include <gtest/gtest.h>

#include <QObject>

#include <memory>
#include <string>
#include <vector>

namespace {

// Subscribing does not report the current value: the first entry seen is 2, not the initial 1.
TEST(Rx, NotifiesOnlyWhenTheValueReallyChanges) {
    Rx<int> value(1);
    QObject receiver;
    std::vector<int> seen;
    value.subscribe(&receiver, [&](const int& v) { seen.push_back(v); });

    value.set(1);
    value.set(2);
    value.set(2);
    value.set(3);

    EXPECT_EQ(seen, (std::vector<int>{2, 3}));
    EXPECT_EQ(value.get(), 3);
}

TEST(Rx, SubscriptionEndsWithItsReceiver) {
    Rx<QString> value;
    int calls = 0;
    auto receiver = std::make_unique<QObject>();
    value.subscribe(receiver.get(), [&] { ++calls; });
    value.set(QStringLiteral("a"));
    // Destroying the receiver is the only way of unsubscribing used here; the second set must find
    // no callback left.
    receiver.reset();
    value.set(QStringLiteral("b"));
    EXPECT_EQ(calls, 1);
}

// The first set reaches both receivers. The second comes after the inner block has destroyed one
// of them, leaving counts of 2 and 1.
TEST(Rx, EachReceiverHasItsOwnSubscription) {
    Rx<bool> flag(true);
    QObject kept;
    int keptCalls = 0;
    int droppedCalls = 0;
    flag.subscribe(&kept, [&] { ++keptCalls; });
    {
        QObject dropped;
        flag.subscribe(&dropped, [&] { ++droppedCalls; });
        flag.set(false);
    }
    flag.set(true);
    EXPECT_EQ(keptCalls, 2);
    EXPECT_EQ(droppedCalls, 1);
}

// The list goes from a, b to a, b, c, then z, b, c, then z, c and finally c: five notices.
// Removing at index 5 throws instead of being ignored.
TEST(RxList, NotifiesForEveryRealChangeAndNotForNoOps) {
    RxList<std::string> list;
    QObject receiver;
    int calls = 0;
    list.subscribe(&receiver, [&](const std::vector<std::string>&) { ++calls; });

    list.clear();                                                     // already empty
    list.set({"a", "b"});                                             // change
    list.set({"a", "b"});                                             // same content
    list.append("c");                                                 // change
    list.replaceAt(0, "a");                                           // same element
    list.replaceAt(0, "z");                                           // change
    list.removeIf([](const std::string& s) { return s == "none"; });  // nothing removed
    list.removeIf([](const std::string& s) { return s == "b"; });     // change
    list.removeAt(0);                                                 // change

    EXPECT_EQ(calls, 5);
    EXPECT_EQ(list.items(), (std::vector<std::string>{"c"}));
    EXPECT_THROW(list.removeAt(5), std::out_of_range);
}

// Equal by id only, like the records that identify themselves that way.
struct ObservableIdRecord {
    std::string id;
    std::string name;
    // Two records with one id and different names are equal, so a comparison can't notice the new
    // name.
    bool operator==(const ObservableIdRecord& other) const { return id == other.id; }
};

// Shows why there are two ways to store a list: set drops a list that compares equal, whereas
// replaceAll stores it and notifies regardless. Use replaceAll where equality covers only part of
// a record.
TEST(RxList, ReplaceAllNotifiesWhenItemsOnlyCompareEqual) {
    RxList<ObservableIdRecord> list;
    list.set({{"c1", "Eski"}});
    QObject receiver;
    std::vector<std::string> seen;
    list.subscribe(&receiver, [&](const std::vector<ObservableIdRecord>& items) {
        seen.push_back(items.front().name);
    });

    list.set({{"c1", "Yeni"}});  // compares equal: no notice, the old content stays
    EXPECT_EQ(list.at(0).name, "Eski");
    list.replaceAll({{"c1", "Yeni"}});
    EXPECT_EQ(seen, std::vector<std::string>{"Yeni"});
}

}  // namespace
