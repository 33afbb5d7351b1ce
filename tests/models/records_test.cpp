/*
 * Checks the corporation, business and user records: the defaults that creation fills in, the JSON
 * forms they read and write, corporation equality and hashing, and finding a business name in a
 * list. Tests that create records use the Records fixture, which registers a session and stops the
 * clock, because create and User::fromJwt draw authors, times or ids from outside their arguments.
 * Plain reading through fromJson needs neither, so those tests stand alone. One test relies on the
 * session being absent and must stay outside the fixture.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "models/core/business.h"
#include "models/core/corporation.h"
#include "models/core/user.h"
#include "support/fake_session.h"
#include "support/gtest_printers.h"
#include "util/clock.h"
#include "util/json_error.h"
#include "util/registry.h"

namespace {

// Members are built from top to bottom and destroyed in reverse, so the override and the scoped
// clock are gone before the objects they point to.
class Records : public ::testing::Test {
protected:
    Records() { session.username = u"ayse"_qs; }

    FakeSession session;
    Registry::ScopedOverride<SessionContext> scopedSession{session};
    ManualClock clock{DateTime::utc(2024, 3, 15, 6, 30).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
};

TEST_F(Records, NewRecordsGetTheDefaults) {
    const Corporation corporation = Corporation::create({.name = u"Anadolu"_qs});
    ASSERT_TRUE(corporation.id.has_value());
    EXPECT_EQ(corporation.id->size(), 36);
    EXPECT_EQ(corporation.passive, false);
    // The clock stands at 06:30 UTC and 09:30 local is expected, so this holds where the local
    // zone is three hours ahead of UTC on that day. Creation times are local, not UTC.
    EXPECT_EQ(corporation.createTime, DateTime::local(2024, 3, 15, 9, 30));
    EXPECT_FALSE(corporation.createTime->isUtc());
    EXPECT_EQ(corporation.updateTime, corporation.createTime);
    EXPECT_EQ(corporation.createdBy, u"ayse"_qs);
    EXPECT_EQ(corporation.updatedBy, u"ayse"_qs);

    // A value the caller gives wins over the default, field by field: createdBy stays "ali" while
    // the missing updatedBy still becomes the signed-in user.
    const Business given =
        Business::create({.id = u"b1"_qs, .passive = true, .createdBy = u"ali"_qs});
    EXPECT_EQ(given.id, u"b1"_qs);
    EXPECT_EQ(given.passive, true);
    EXPECT_EQ(given.createdBy, u"ali"_qs);
    EXPECT_EQ(given.updatedBy, u"ayse"_qs);
}

TEST_F(Records, WithNobodySignedInTheAuthorsAreEmpty) {
    session.username.reset();
    // Empty text is expected here, whereas an employee created with nobody signed in has no author
    // at all.
    EXPECT_EQ(User::create({}).createdBy, QString());
}

TEST(RecordDefaults, NeedTheSessionRegistered) {
    // Works because this test uses no fixture: with no session registered, create raises instead
    // of leaving the authors out. It also depends on earlier overrides having been undone when
    // their fixtures ended.
    EXPECT_THROW(Corporation::create({}), RegistryError);
}

TEST_F(Records, AUserWrittenLocallyReadsBackWhole) {
    User user = User::create({.username = u"ayse"_qs,
                              .name = u"Ayşe"_qs,
                              .lastName = u"Yılmaz"_qs,
                              .email = u"ayse@example.com"_qs,
                              .picture = u"https://cdn/p.png"_qs,
                              .baseUrl = u"https://api.example.com"_qs});
    // Set after creation to show that the local form carries the password and its flag, so
    // whatever toJson returns has to be handled as sensitive.
    user.password = u"s3cret"_qs;
    user.temporaryPassword = true;
    user.aiProcessed = false;

    const Json written = user.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items()) {
        keys.push_back(key);
    }
    // The false in aiProcessed still earns its key: a field is left out for being unset, not for
    // being false.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "username", "name", "lastName", "email",
                                              "password", "temporaryPassword", "picture", "baseUrl",
                                              "passive", "createTime", "updateTime", "createdBy",
                                              "updatedBy", "aiProcessed"}));

    const User read = User::fromJson(written);
    // Compares the written forms, which covers every key at once and leaves the meaning of User's
    // own equality out of it.
    EXPECT_EQ(read.toJson(), written);
    EXPECT_EQ(read.name, u"Ayşe"_qs);
    EXPECT_EQ(read.picture, u"https://cdn/p.png"_qs);
    EXPECT_EQ(read.temporaryPassword, true);
}

// The server's form differs from the local one: the name comes as firstName, and picture and
// baseUrl sit as lists under attributes. fromJson has to accept both forms.
TEST(User, ReadsTheServersFormWithAttributeLists) {
    const Json rest = {
        {"id", "u1"},
        {"username", "ayse"},
        {"firstName", "Ayşe"},
        {"attributes",
         {{"picture", {"https://cdn/1.png", "https://cdn/2.png"}}, {"baseUrl", Json::array()}}},
        {"createTime", "2024-03-15T06:30:00Z"}};
    const User user = User::fromJson(rest);
    EXPECT_EQ(user.name, u"Ayşe"_qs);
    // The first entry of the list counts and the second is ignored. An empty list, as for baseUrl,
    // reads as none.
    EXPECT_EQ(user.picture, u"https://cdn/1.png"_qs);
    EXPECT_FALSE(user.baseUrl.has_value());
    // Reading adds no defaults: a user made by create or fromJwt has passive false, while one read
    // without the key has it unset.
    EXPECT_FALSE(user.passive.has_value());
    EXPECT_TRUE(user.createTime->isUtc());
    // The input has no fraction, but milliseconds are written out. The instant and its UTC mark
    // stay the same.
    EXPECT_EQ(user.toJson()["createTime"], "2024-03-15T06:30:00.000Z");
    EXPECT_FALSE(User::fromJson({{"id", "u2"}}).picture.has_value());
}

TEST(User, AValueOfTheWrongKindFailsTheRead) {
    // The last case is a plain text where attributes must hold a list. The same text is valid for
    // picture at the top level, as the local form has it.
    for (const Json& bad :
         {Json{{"id", 5}}, Json{{"passive", "yes"}}, Json{{"createTime", "dün"}},
          Json{{"createTime", 1700000000}}, Json{{"attributes", {{"picture", "x"}}}}}) {
        EXPECT_THROW(User::fromJson(bad), JsonError) << bad.dump();
    }
}

TEST_F(Records, FromTheIdentityTokensClaims) {
    // The token's sub becomes the id and preferred_username the username. passive is not a claim
    // here and gets the default of a new record.
    const User user = User::fromJwt({{"sub", "kc-1"},
                                     {"preferred_username", "ayse"},
                                     {"name", "Ayşe"},
                                     {"lastName", "Yılmaz"},
                                     {"picture", "p"},
                                     {"baseUrl", "https://api"}});
    EXPECT_EQ(user.id, u"kc-1"_qs);
    EXPECT_EQ(user.username, u"ayse"_qs);
    EXPECT_EQ(user.baseUrl, u"https://api"_qs);
    EXPECT_EQ(user.passive, false);

    // Without sub an id is generated, so two reads of such claims cannot be expected to give the
    // same user.
    const User withoutSub = User::fromJwt({{"preferred_username", "x"}});
    ASSERT_TRUE(withoutSub.id.has_value());
    EXPECT_EQ(withoutSub.id->size(), 36);
    EXPECT_THROW(User::fromJwt({{"email", 42}}), JsonError);
}

TEST(Corporation, RoundTripsAndLeavesOutWhatIsNotSet) {
    const Json json = {{"id", "c1"},
                       {"passive", false},
                       {"createTime", "2024-01-05T09:00:00.000"},
                       {"updateTime", "2024-01-05T09:00:00.123456Z"},
                       {"createdBy", "admin"},
                       {"name", "Anadolu"},
                       {"aiProcessed", true},
                       {"disabledScreens", {"CMS", "POS"}}};
    const Corporation corporation = Corporation::fromJson(json);
    EXPECT_EQ(corporation.disabledScreens, (QStringList{u"CMS"_qs, u"POS"_qs}));
    // The six-digit fraction in updateTime must come back unchanged, while createTime keeps its
    // three digits and stays without a zone.
    EXPECT_EQ(corporation.toJson(), json);

    const Corporation bare = Corporation::fromJson({{"id", "c2"}});
    EXPECT_FALSE(bare.disabledScreens.has_value());
    // Unset fields are left out completely, even passive, whereas an employee writes null for most
    // of them and false for passive.
    EXPECT_EQ(bare.toJson().dump(), R"({"id":"c2"})");
    // One wrong element fails the read; it is not skipped to save the rest of the list.
    EXPECT_THROW(Corporation::fromJson({{"disabledScreens", {"CMS", 3}}}), JsonError);
}

TEST(Corporation, EqualsByIdAndWithoutIdOnlyItself) {
    const Corporation a{.id = u"c1"_qs, .name = u"A"_qs};
    const Corporation b{.id = u"c1"_qs, .name = u"B"_qs};
    // Identical in content but without ids. Such records are equal only when they are the same
    // object, so a copy does not equal its source.
    const Corporation noId1{.name = u"A"_qs};
    const Corporation noId2{.name = u"A"_qs};
    EXPECT_TRUE(a == b);
    // Equal records must hash alike, or hashed containers would hold both. The name therefore must
    // not enter the hash.
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_TRUE(noId1 == noId1);
    EXPECT_FALSE(noId1 == noId2);
    // Records without an id share one hash value, that of the text "-1". They collide without
    // being equal, which a hash container allows.
    EXPECT_EQ(qHash(noId1), qHash(QStringLiteral("-1")));
    // a and b share an id, so the second insertion is dropped although the names differ.
    const std::unordered_set<Corporation> set{a, b};
    EXPECT_EQ(set.size(), 1u);
}

TEST(Business, RoundTripsEveryField) {
    const Json json = {{"id", "b1"},
                       {"passive", true},
                       {"createTime", "2024-03-15T09:30:05.000"},
                       {"updateTime", "2024-03-16T09:30:05.000Z"},
                       {"createdBy", "a"},
                       {"updatedBy", "b"},
                       {"name", "Kadıköy"},
                       {"email", "k@example.com"},
                       {"corporationId", "c1"},
                       {"taxNumber", "1234567890"},
                       {"legalName", "Kadıköy Gıda Ltd."},
                       {"taxOffice", "Kadıköy"},
                       {"address", "Moda"},
                       {"aiDescription", "d"},
                       {"aiComment", "c"},
                       {"aiDecision", "x"},
                       {"aiProcessed", false}};
    EXPECT_EQ(Business::fromJson(json).toJson(), json);
    // The tax number is text: the same digits without quotes are refused, not converted.
    EXPECT_THROW(Business::fromJson({{"taxNumber", 1234567890}}), JsonError);
}

TEST(Business, NameInAListIsEmptyWithoutANameAndNothingWhenNotListed) {
    const std::vector<Business> businesses{{.id = u"b1"_qs, .name = u"Kadıköy"_qs},
                                           {.id = u"b2"_qs},
                                           {.name = u"Moda"_qs}};
    // Three outcomes must stay apart: the name, an empty text for a listed business that has none,
    // and nullopt for an id that is not listed. The entry without an id must not get in the way of
    // the search.
    EXPECT_EQ(businessNameIn(businesses, u"b1"_qs), u"Kadıköy"_qs);
    EXPECT_EQ(businessNameIn(businesses, u"b2"_qs), QString());
    EXPECT_EQ(businessNameIn(businesses, u"b3"_qs), std::nullopt);
    EXPECT_EQ(businessNameIn({}, u"b1"_qs), std::nullopt);
}

}  // namespace
