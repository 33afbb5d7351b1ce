/*
 * Feeds raw frame text to NotificationMessage::fromFrame and checks either the title and body it
 * yields or the JsonError it throws. The rows pin down two layers of JSON: the frame is an object
 * whose jsonData member is a string, and that string has to parse as an object of its own. A
 * missing or null title or body reads as empty, while a title of the wrong type rejects the frame.
 */
#include "services/core/notification_message.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/gtest_printers.h"
#include "util/json_error.h"

namespace {

struct FrameCase {
    const char* name;
    const char* frame;
    std::optional<NotificationMessage> expected;  // nothing: undecodable
};

class NotificationFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(NotificationFrames, ReadTheTitleAndBodyInsideJsonData) {
    const auto& c = GetParam();
    const QString frame = QString::fromUtf8(c.frame);
    // A row without a message ends here, so the dereferences of c.expected below are reached just
    // by rows that hold one.
    if (!c.expected) {
        EXPECT_THROW(NotificationMessage::fromFrame(frame), JsonError);
        return;
    }
    const NotificationMessage message = NotificationMessage::fromFrame(frame);
    // QString's == treats null and empty strings as equal, which lets the both_empty row expect a
    // default message.
    EXPECT_EQ(message.title, c.expected->title);
    EXPECT_EQ(message.body, c.expected->body);
}

INSTANTIATE_TEST_SUITE_P(
    NotificationWs, NotificationFrames,
    ::testing::Values(
        FrameCase{"title_and_body",
                  R"({"jsonData":"{\"title\":\"Duyuru\",\"body\":\"Toplantı 15:00\"}"})",
                  NotificationMessage{u"Duyuru"_qs, u"Toplantı 15:00"_qs}},
        FrameCase{"only_body", R"({"jsonData":"{\"body\":\"Stok azaldı\"}"})",
                  NotificationMessage{QString(), u"Stok azaldı"_qs}},
        FrameCase{"null_title", R"({"jsonData":"{\"title\":null,\"body\":\"b\"}"})",
                  NotificationMessage{QString(), u"b"_qs}},
        FrameCase{"other_members_ignored",
                  R"({"id":7,"jsonData":"{\"title\":\"t\",\"icon\":3}","type":"x"})",
                  NotificationMessage{u"t"_qs, QString()}},
        FrameCase{"both_empty", R"({"jsonData":"{\"title\":\"\",\"body\":\"\"}"})",
                  NotificationMessage{}},
        FrameCase{"not_json", "merhaba", std::nullopt},
        FrameCase{"frame_a_list", "[1]", std::nullopt},
        FrameCase{"json_data_missing", R"({"title":"t"})", std::nullopt},
        FrameCase{"json_data_an_object", R"({"jsonData":{"title":"t"}})", std::nullopt},
        FrameCase{"json_data_not_json", R"({"jsonData":"title=t"})", std::nullopt},
        FrameCase{"json_data_a_list", R"({"jsonData":"[\"t\"]"})", std::nullopt},
        FrameCase{"title_a_number", R"({"jsonData":"{\"title\":5}"})", std::nullopt}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
