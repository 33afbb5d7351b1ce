/*
 * Checks by a table of addresses which ones are accepted as a server's base URL, printing the
 * address of a row that fails.
 */
#include <gtest/gtest.h>

#include "services/core/server_address.h"
#include "support/gtest_printers.h"

namespace {

TEST(ServerAddress, TakesHttpsAnywhereAndPlainHttpOnlyOnLoopback) {
    const struct {
        const char* url;
        bool acceptable;
    } cases[] = {
        {"https://tenant.example.com", true},
        {"https://tenant.example.com:8443/api", true},
        {"HTTPS://Tenant.Example.com", true},
        {"http://127.0.0.1:8080", true},
        {"http://127.0.0.2", true},
        {"http://[::1]:8080", true},
        {"http://LOCALHOST:8080", true},
        {"http://localhost.example.com", false},
        {"http://10.0.0.1", false},
        {"https://user@example.com", false},
        {"https://example.com?x", false},
        {"https://", false},
        {"https:example.com", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ServerAddress::isAcceptable(QString::fromUtf8(c.url)), c.acceptable) << c.url;
    }
}

}  // namespace
