/*
 * Pins down which text apiErrorMessage() gives for a stored exception: an ApiException's own
 * message wins even over the caller's fallback, while the other exceptions tried here give the
 * fallback or, without one, a general Turkish sentence.
 */
#include "util/http/api_error_message.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/gtest_printers.h"
#include "util/http/api_exception.h"
#include "util/http/network_exception.h"

namespace {

TEST(ApiErrorMessage, ShowsOnlyAnApiExceptionsOwnMessage) {
    const auto forbidden =
        std::make_exception_ptr(ApiException(403, u"Bu işlem için yetkiniz bulunmuyor."_qs));
    EXPECT_EQ(apiErrorMessage(forbidden), u"Bu işlem için yetkiniz bulunmuyor.");
    EXPECT_EQ(apiErrorMessage(forbidden, u"Kaydedilemedi."_qs),
              u"Bu işlem için yetkiniz bulunmuyor.");

    // The text holds internal details, which must not turn up in either answer.
    const auto internal = std::make_exception_ptr(std::runtime_error("SQL state 42P01 at db-7"));
    EXPECT_EQ(apiErrorMessage(internal), u"Bir hata oluştu. Lütfen tekrar deneyin.");
    EXPECT_EQ(apiErrorMessage(internal, u"Kaydedilemedi."_qs), u"Kaydedilemedi.");
    const auto offline =
        std::make_exception_ptr(NetworkException(NetworkException::Kind::Socket, u"refused"_qs));
    EXPECT_EQ(apiErrorMessage(offline), u"Bir hata oluştu. Lütfen tekrar deneyin.");
    // An int has no std::exception base, so a handler for that type alone would miss it.
    EXPECT_EQ(apiErrorMessage(std::make_exception_ptr(42)),
              u"Bir hata oluştu. Lütfen tekrar deneyin.");
}

}  // namespace
