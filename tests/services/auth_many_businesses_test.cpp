// A user of many businesses signs in. Every box holds a descriptor while it is
// open, and a business has dozens of boxes: only the business in use has its
// boxes open, and the journals that hold commands, so that sign-in fits in
// the usual soft limit of 1024 open files a desktop session starts programs
// with, whatever the number of businesses.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "auth_fixture.h"
#include "models/core/local_command.h"
#include "support/run_coroutine.h"
#include "util/boxes/box_catalog.h"

namespace {

constexpr rlim_t kUsualSoftLimit = 1024;

QString manyBusinessesId(int i) {
    char id[16];
    std::snprintf(id, sizeof id, "b%03d", i);
    return QString::fromLatin1(id);
}

// The soft limit of open files, as a desktop session sets it, while it lives.
// Tests give it back before they assert or print anything.
class ScopedSoftFileLimit {
public:
    explicit ScopedSoftFileLimit(rlim_t soft) {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = std::min(soft, m_saved.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~ScopedSoftFileLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    ScopedSoftFileLimit(const ScopedSoftFileLimit&) = delete;
    ScopedSoftFileLimit& operator=(const ScopedSoftFileLimit&) = delete;

private:
    rlimit m_saved{};
};

class ManyBusinesses : public AuthFixture {
protected:
    void seedBusinesses(int count) {
        server.seed("/corporation", {{{"id", "c1"}, {"name", "Holding"}, {"passive", false}}});
        std::vector<Json> businesses;
        for (int i = 0; i < count; ++i) {
            const std::string id = manyBusinessesId(i).toStdString();
            businesses.push_back(
                {{"id", id}, {"name", id}, {"corporationId", "c1"}, {"passive", false}});
        }
        server.seed("/business", businesses);
        setUser({"offline_access", "Admin"}, Json::array());
    }

    // The descriptors of this process open on box files of the test's folder.
    std::size_t boxDescriptors() const {
        const std::filesystem::path home = folder.path().toStdString();
        std::size_t count = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
            const std::filesystem::path target = std::filesystem::read_symlink(entry, error);
            if (!error && target.parent_path() == home) {
                ++count;
            }
        }
        return count;
    }

    // Every box of a business: records, journal and errors.
    static std::vector<QString> baseNames() {
        std::vector<QString> names;
        for (const char* base : BoxCatalog::kBusinessPlainBoxes) {
            names.push_back(QLatin1String(base));
        }
        for (const char* base : BoxCatalog::kBusinessEncryptedBoxes) {
            names.push_back(QLatin1String(base));
        }
        names.push_back(QLatin1String(BoxCatalog::kJournal));
        names.push_back(QLatin1String(BoxCatalog::kErrors));
        return names;
    }
    std::size_t openBoxesOf(const QString& businessId) const {
        std::size_t open = 0;
        for (const QString& base : baseNames()) {
            open += boxes->store().isBoxOpen(businessBox(base.toLatin1().constData(), businessId)
                                                 .toStdString())
                        ? 1
                        : 0;
        }
        return open;
    }

    // A command of the signed-in user waiting in a business's journal, as an
    // earlier session left it.
    void leaveCommandIn(const QString& businessId, const QString& id) {
        runCoroutine(boxes->ensureBusinessBoxesOpen({businessId}));
        boxes->store()
            .box<LocalCommand>(businessBox(BoxCatalog::kJournal, businessId).toStdString())
            .add(LocalCommand::create({.id = id,
                                       .entityType = u"BusinessRevenueHour"_qs,
                                       .action = LocalCommand::kCreate,
                                       .data = {{"id", id.toStdString()}},
                                       .timestamp = DateTime::now(),
                                       .authorId = QLatin1String(kUserId)}));
    }
};

struct BusinessCount {
    const char* name;
    int businesses;
};

class SigningIn : public ManyBusinesses, public ::testing::WithParamInterface<BusinessCount> {};

TEST_P(SigningIn, OpensTheSameBoxesWhateverTheNumberOfBusinesses) {
    seedBusinesses(GetParam().businesses);
    const std::size_t before = boxDescriptors();  // "settings"
    bool signedIn = false;
    std::size_t during = 0;
    {
        ScopedSoftFileLimit desktop(kUsualSoftLimit);
        signedIn = signIn();
        during = boxDescriptors();
    }

    ASSERT_TRUE(signedIn) << console.lines().join(u'\n').toStdString();
    const std::size_t userBoxes = BoxCatalog::kUserPlainBoxes.size() +
                                  BoxCatalog::kUserEncryptedBoxes.size() + 2;
    EXPECT_EQ(during - before, userBoxes + baseNames().size());
    ASSERT_TRUE(auth->selectedBusinessId());
    EXPECT_EQ(openBoxesOf(*auth->selectedBusinessId()), baseNames().size());
    for (const Business& business : auth->businesses()) {
        if (business.id != auth->selectedBusinessId()) {
            EXPECT_EQ(openBoxesOf(*business.id), 0u) << business.id->toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, SigningIn,
                         ::testing::Values(BusinessCount{"One", 1},
                                           BusinessCount{"FiveHundred", 500}),
                         [](const auto& row) { return std::string(row.param.name); });

// Commands left in the journal of a business the user is not in: the journal
// opens with the list and the replay sends them; the rest of that business's
// boxes wait until it is selected.
TEST_F(ManyBusinesses, AJournalWithCommandsOpensAtSignInAndTheRestWhenItsBusinessIsSelected) {
    seedBusinesses(3);
    ASSERT_TRUE(signIn());
    ASSERT_EQ(auth->selectedBusinessId(), manyBusinessesId(0));
    leaveCommandIn(manyBusinessesId(2), u"h1"_qs);
    restartProgram();
    ASSERT_TRUE(auth->isLoggedIn());

    EXPECT_EQ(openBoxesOf(manyBusinessesId(1)), 0u);
    EXPECT_EQ(openBoxesOf(manyBusinessesId(2)), 1u) << "the journal alone";
    EXPECT_TRUE(boxes->store().isBoxOpen(
        businessBox(BoxCatalog::kJournal, manyBusinessesId(2)).toStdString()));
    sync->updatePendingCount();
    EXPECT_EQ(sync->pendingCount(), 1);

    runCoroutine(sync->synchronize());
    const auto sent = server.requestsTo("POST", "/business-revenue-hour");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().json().value("id", ""), "h1");
    sync->updatePendingCount();
    EXPECT_EQ(sync->pendingCount(), 0);

    for (const Business& business : auth->businesses()) {
        if (business.id == manyBusinessesId(2)) {
            auth->selectBusiness(business);
        }
    }
    EXPECT_EQ(openBoxesOf(manyBusinessesId(2)), baseNames().size());
    EXPECT_EQ(openBoxesOf(manyBusinessesId(1)), 0u);
}

}  // namespace
