#include <gtest/gtest.h>

#include "platform/memory_secure_store.h"
#include "services/core/token_store.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "support/signal_gate.h"

namespace {

// A secure store that does each call at once but, when asked, holds back the
// answer of the next call until the test lets it go: the answer of a keyring
// that is slow to reply.
class AuthSlowSecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        std::optional<QString> value = co_await inner.read(key);
        co_await answer();
        co_return value;
    }
    QCoro::Task<> write(QString key, QString value) override {
        co_await inner.write(key, value);
        co_await answer();
    }
    QCoro::Task<> remove(QString key) override {
        co_await inner.remove(key);
        co_await answer();
    }
    QCoro::Task<> deleteAll(QStringList keep) override {
        co_await inner.deleteAll(keep);
        co_await answer();
    }

    MemorySecureStore inner;
    SignalGate gate;
    bool holdNext = false;

private:
    QCoro::Task<> answer() {
        if (holdNext) {
            holdNext = false;
            co_await gate.wait();
        }
    }
};

QCoro::Task<> authReadIdToken(TokenStore* tokens) {
    co_await tokens->read(TokenStore::kIdToken);
}

QCoro::Task<> authWriteIdToken(TokenStore* tokens) {
    co_await tokens->write(TokenStore::kIdToken, u"new"_qs);
}

QCoro::Task<> authWipe(TokenStore* tokens) {
    co_await tokens->deleteAll({});
}

// A call whose answer comes late, and a change of the store asked for while it
// is awaited; afterwards the store's copy must say what the store holds.
struct LateAnswerCase {
    const char* name;
    QCoro::Task<> (*late)(TokenStore*);
    QCoro::Task<> (*meanwhile)(TokenStore*);
    std::optional<QString> afterwards;
};

class TokenStoreLateAnswers : public ::testing::TestWithParam<LateAnswerCase> {};

TEST_P(TokenStoreLateAnswers, NeverLeaveAnOlderValueInTheCopy) {
    const LateAnswerCase& c = GetParam();
    AuthSlowSecureStore store;
    runCoroutine(store.inner.write(TokenStore::kIdToken, u"old"_qs));
    TokenStore tokens(store);

    store.holdNext = true;
    QCoro::Task<> late = c.late(&tokens);
    runCoroutine(c.meanwhile(&tokens));
    store.gate.open(0);
    runCoroutine(std::move(late));

    EXPECT_EQ(store.inner.entries().contains(TokenStore::kIdToken), c.afterwards.has_value());
    EXPECT_EQ(runCoroutine(tokens.read(TokenStore::kIdToken)), c.afterwards);
}

INSTANTIATE_TEST_SUITE_P(TokenStore, TokenStoreLateAnswers,
                         ::testing::Values(LateAnswerCase{"read_across_a_wipe", authReadIdToken,
                                                          authWipe, std::nullopt},
                                           LateAnswerCase{"read_across_a_write", authReadIdToken,
                                                          authWriteIdToken, u"new"_qs},
                                           LateAnswerCase{"write_across_a_wipe", authWriteIdToken,
                                                          authWipe, std::nullopt}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
