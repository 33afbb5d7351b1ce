/*
 * Runs the same expectations against the in-memory store and the keychain store, then checks
 * behaviour particular to each. The fixture builds a store per test, probes the keychain with a
 * read to decide between running, failing and skipping, and empties the entries afterwards. Tests
 * write through one object and read through sameEntries(), so in the keychain runs a second object
 * over the same service has to see what the first one wrote.
 */
#include "platform/secure_store.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

#include "platform/keychain_secure_store.h"
#include "platform/memory_secure_store.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"

namespace {

enum class SecureStoreKind { Memory, Keychain };

// The keyring of the session (Secret Service on Linux). Where there is none the
// tests of the real store are skipped, unless the run says it provides one.
bool keyringRequired() {
    // Presence alone counts: a variable set to 0 or to nothing also turns the skip into a failure.
    return qEnvironmentVariableIsSet("VELKORA_REQUIRE_SECRET_SERVICE");
}

// The process id keeps test runs that share a keyring apart, while repeated calls in one process
// give the same name, so that a second store finds the entries of the first.
QString keyringService() {
    return QStringLiteral("velkora-tests-%1").arg(QCoreApplication::applicationPid());
}

// A missing entry still counts as reachable, because just SecureStoreError means no. Other
// exceptions pass through to the test.
bool keyringReachable(SecureStore& store) {
    try {
        runCoroutine(store.read("probe"));
        return true;
    } catch (const SecureStoreError&) {
        return false;
    }
}

class SecureStores : public ::testing::TestWithParam<SecureStoreKind> {
protected:
    void SetUp() override {
        store = make();
        if (GetParam() == SecureStoreKind::Keychain && !keyringReachable(*store)) {
            if (keyringRequired()) {
                FAIL() << "no Secret Service reachable";
            }
            GTEST_SKIP() << "no Secret Service reachable";
        }
    }
    void TearDown() override {
        // A skipped keychain test has no keyring to clean. Otherwise the empty list means that
        // nothing is kept, which matters because keyring entries can outlive the process.
        if (store && !IsSkipped()) {
            runCoroutine(store->deleteAll({}));
        }
    }

    // A second store over the same entries (the same keyring service).
    std::unique_ptr<SecureStore> make() {
        if (GetParam() == SecureStoreKind::Memory) {
            return std::make_unique<MemorySecureStore>();
        }
        return std::make_unique<KeychainSecureStore>(keyringService());
    }
    // For Memory the store itself is returned, since make() would give a new object. For Keychain
    // the second object is made on first use and kept for the rest of the test.
    SecureStore& sameEntries() {
        if (GetParam() == SecureStoreKind::Memory) {
            return *store;
        }
        if (!second) {
            second = make();
        }
        return *second;
    }

    std::unique_ptr<SecureStore> store;
    std::unique_ptr<SecureStore> second;
};

TEST_P(SecureStores, ReadBackWhatWasWrittenAndNothingForOtherKeys) {
    EXPECT_EQ(runCoroutine(store->read("access_token")), std::nullopt);
    // The non-ASCII letters check that text survives its encoding in both directions.
    runCoroutine(store->write("access_token", "eyJ.ş.ğ"));
    runCoroutine(store->write("quorv_financial_box_key", "k"));
    EXPECT_EQ(runCoroutine(sameEntries().read("access_token")), QString("eyJ.ş.ğ"));
    runCoroutine(store->write("access_token", "new"));
    EXPECT_EQ(runCoroutine(sameEntries().read("access_token")), QString("new"));
    runCoroutine(store->remove("access_token"));
    // Removing a key that was never written must pass without an exception.
    runCoroutine(store->remove("never_written"));
    EXPECT_EQ(runCoroutine(sameEntries().read("access_token")), std::nullopt);
    EXPECT_EQ(runCoroutine(sameEntries().read("quorv_financial_box_key")), QString("k"));
}

TEST_P(SecureStores, DeleteAllKeepsOnlyTheNamedEntries) {
    for (const char* key :
         {"access_token", "refresh_token", "id_token", "quorv_financial_box_key"}) {
        runCoroutine(store->write(key, QString("v-") + key));
    }
    // Deleting through the other object shows that it can find keys it did not write itself.
    runCoroutine(sameEntries().deleteAll({"quorv_financial_box_key"}));
    for (const char* key : {"access_token", "refresh_token", "id_token"}) {
        EXPECT_EQ(runCoroutine(store->read(key)), std::nullopt) << key;
    }
    EXPECT_EQ(runCoroutine(store->read("quorv_financial_box_key")),
              QString("v-quorv_financial_box_key"));
    runCoroutine(store->deleteAll({}));
    EXPECT_EQ(runCoroutine(store->read("quorv_financial_box_key")), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(SecureStore, SecureStores,
                         ::testing::Values(SecureStoreKind::Memory, SecureStoreKind::Keychain),
                         [](const auto& param) {
                             return param.param == SecureStoreKind::Memory ? "Memory" : "Keychain";
                         });

TEST(KeychainSecureStore, WithoutAKeyringFailsInsteadOfKeepingPlainText) {
    KeychainSecureStore store(keyringService());
    // The reverse of the fixture's skip: this test needs a machine where the probe fails.
    if (keyringReachable(store)) {
        GTEST_SKIP() << "a Secret Service is reachable here";
    }
    EXPECT_THROW(runCoroutine(store.write("access_token", "secret")), SecureStoreError);
    // Nothing was kept anywhere a second store could read it from.
    KeychainSecureStore again(keyringService());
    EXPECT_THROW(runCoroutine(again.read("access_token")), SecureStoreError);
}

TEST(KeychainSecureStore, RefusesItsOwnIndexAsAKey) {
    KeychainSecureStore store(keyringService());
    // There is no skip here, so the key has to be refused with std::invalid_argument whether or
    // not a keyring answers.
    EXPECT_THROW(runCoroutine(store.write(KeychainSecureStore::kIndexKey, "x")),
                 std::invalid_argument);
    EXPECT_THROW(runCoroutine(store.read(KeychainSecureStore::kIndexKey)), std::invalid_argument);
}

TEST(MemorySecureStore, CanBeMadeUnreachable) {
    MemorySecureStore store;
    store.setReachable(false);
    EXPECT_THROW(runCoroutine(store.read("x")), SecureStoreError);
}

}  // namespace
