// An administrator of many businesses signs in: every loaded business brings
// its boxes, each holding a descriptor, far past the usual soft limit of 1024
// open files that a desktop session starts programs with.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>

#include "auth_fixture.h"
#include "services/core/session_lists.h"
#include "util/boxes/box_catalog.h"
#include "util/open_file_limit.h"

namespace {

constexpr int kBusinessCount = 200;
constexpr rlim_t kUsualSoftLimit = 1024;

// The soft limit of open files, as a desktop session sets it, for one test.
class ScopedSoftFileLimit {
public:
    explicit ScopedSoftFileLimit(rlim_t soft) {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = soft;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~ScopedSoftFileLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    ScopedSoftFileLimit(const ScopedSoftFileLimit&) = delete;
    ScopedSoftFileLimit& operator=(const ScopedSoftFileLimit&) = delete;

    rlim_t hard() const { return m_saved.rlim_max; }

private:
    rlimit m_saved{};
};

class ManyBusinesses : public AuthFixture {
protected:
    ManyBusinesses() {
        server.seed("/corporation", {{{"id", "c1"}, {"name", "Holding"}, {"passive", false}}});
        std::vector<Json> businesses;
        for (int i = 0; i < kBusinessCount; ++i) {
            char id[16];
            std::snprintf(id, sizeof id, "b%03d", i);
            businesses.push_back(
                {{"id", id}, {"name", id}, {"corporationId", "c1"}, {"passive", false}});
        }
        server.seed("/business", businesses);
        setUser({"offline_access", "Admin"}, Json::array());
    }

    // Every box of the business: records, journal and errors.
    std::vector<QString> boxesOf(const QString& businessId) const {
        std::vector<QString> names;
        for (const char* base : BoxCatalog::kBusinessPlainBoxes) {
            names.push_back(businessBox(base, businessId));
        }
        for (const char* base : BoxCatalog::kBusinessEncryptedBoxes) {
            names.push_back(businessBox(base, businessId));
        }
        names.push_back(businessBox(BoxCatalog::kJournal, businessId));
        names.push_back(businessBox(BoxCatalog::kErrors, businessId));
        return names;
    }
};

TEST_F(ManyBusinesses, AnAdministratorOfTwoHundredSignsInOnceTheProgramRaisedItsLimit) {
    ScopedSoftFileLimit desktop(kUsualSoftLimit);
    if (desktop.hard() < 8 * kUsualSoftLimit) {
        GTEST_SKIP() << "this machine's hard limit of open files is " << desktop.hard();
    }
    ASSERT_TRUE(OpenFileLimit::raiseToHard().has_value());  // what the program does first

    ASSERT_TRUE(signIn());

    // One page of businesses, the session's page size.
    ASSERT_EQ(auth->businesses().size(), size_t(SessionLists::kBusinessPageSize));
    size_t open = 0;
    for (const Business& business : auth->businesses()) {
        for (const QString& name : boxesOf(*business.id)) {
            open += boxes->store().isBoxOpen(name.toStdString()) ? 1 : 0;
        }
    }
    EXPECT_EQ(open, SessionLists::kBusinessPageSize * boxesOf(u"x"_qs).size());
    EXPECT_TRUE(console.linesStartingWith(u"Token decode error"_qs).isEmpty());
}

// Without room for the boxes the session does not open, and its error says
// which limit stopped it.
TEST_F(ManyBusinesses, UnderTheUsualLimitTheErrorNamesIt) {
    ScopedSoftFileLimit desktop(kUsualSoftLimit);

    EXPECT_FALSE(signIn());

    const QStringList errors = console.linesStartingWith(u"Token decode error"_qs);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().contains(u"open-file limit of 1024"_qs))
        << errors.front().toStdString();
}

}  // namespace
