#include "util/observable.h"

#include <gtest/gtest.h>

#include <QObject>

#include <memory>
#include <string>
#include <vector>

namespace {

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
    receiver.reset();
    value.set(QStringLiteral("b"));
    EXPECT_EQ(calls, 1);
}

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

// Compared by id alone, as some records are.
struct ObservableIdRecord {
    int id;
    std::string name;
    bool operator==(const ObservableIdRecord& other) const { return id == other.id; }
};

struct ObservableUncomparable {
    int value;
};

TEST(Rx, ReplaceStoresAndNotifiesWhatCompareEqual) {
    Rx<ObservableIdRecord> value(ObservableIdRecord{1, "old"});
    RxList<ObservableIdRecord> list(std::vector<ObservableIdRecord>{{1, "old"}});
    QObject receiver;
    int calls = 0;
    value.subscribe(&receiver, [&] { ++calls; });
    list.subscribe(&receiver, [&] { ++calls; });

    value.set({1, "set"});
    list.set({{1, "set"}});
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(value().name, "old") << "set keeps what compares equal";

    value.replace({1, "new"});
    list.replaceAll({{1, "new"}});
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(value().name, "new");
    EXPECT_EQ(list.at(0).name, "new");
}

TEST(RxList, OfItemsWithoutEqualityNotifiesEverySet) {
    RxList<ObservableUncomparable> list;
    QObject receiver;
    int calls = 0;
    list.subscribe(&receiver, [&] { ++calls; });
    list.set({{1}});
    list.set({{1}});
    EXPECT_EQ(calls, 2);
}

}  // namespace
