// Flow messages: the 5-byte header, and which user control messages the
// flows act on (flow synchronisation, the server's keepalive settings,
// held to 5 s .. 300 s) rather than deliver.
#include <gtest/gtest.h>

#include <vector>

#include "net/p2p/connection/RtmfpFlowMessage.h"

namespace {

TEST(RtmfpFlowMessageTest, AMessageNeedsItsTypeAndTimeStamp) {
    const std::vector<uint8_t> four = {20, 0, 0, 0};
    RtmfpFlowMessage message;
    EXPECT_FALSE(message.parse(four.data(), uint32_t(four.size())));
    const std::vector<uint8_t> framed = RtmfpFlowMessage::frame(20, 0x01020304, four.data(), 3);
    EXPECT_EQ(framed, (std::vector<uint8_t>{20, 1, 2, 3, 4, 20, 0, 0}));
    ASSERT_TRUE(message.parse(framed.data(), uint32_t(framed.size())));
    EXPECT_EQ(message.type, 20);
    EXPECT_EQ(message.timestamp, 0x01020304u);
    EXPECT_EQ(message.length, 3u);
    EXPECT_EQ(message.payload, framed.data() + 5);
    ASSERT_TRUE(message.parse(framed.data(), 5));
    EXPECT_EQ(message.length, 0u);
}

TEST(RtmfpFlowMessageTest, OnlyWholeSyncAndSettingsEventsAreActedOn) {
    struct Case {
        uint8_t type;
        std::vector<uint8_t> payload;
        int kind;
        uint32_t first;
        uint32_t second;
    };
    const Case cases[] = {
        {4, {0, 0x22, 0, 0, 0, 7, 0, 0, 0, 3}, RtmfpFlowControl::kFlowSync, 7, 3},
        {4,
         {0, 0x29, 0, 0, 0x03, 0xE8, 0, 0x0D, 0xBB, 0xA0},
         RtmfpFlowControl::kServerSettings,
         1000,
         900000},
        {4,
         {0, 0x29, 0, 0, 0x03, 0xE8, 0, 0x0D, 0xBB, 0xA0, 9},
         RtmfpFlowControl::kServerSettings,
         1000,
         900000},
        // Nine bytes, another first byte, another event, another type.
        {4, {0, 0x29, 0, 0, 0x03, 0xE8, 0, 0x0D, 0xBB}, RtmfpFlowControl::kNone, 0, 0},
        {4, {1, 0x29, 0, 0, 0x03, 0xE8, 0, 0x0D, 0xBB, 0xA0}, RtmfpFlowControl::kNone, 0, 0},
        {4, {0, 0x07, 0, 0, 0x03, 0xE8, 0, 0x0D, 0xBB, 0xA0}, RtmfpFlowControl::kNone, 0, 0},
        {20, {0, 0x29, 0, 0, 0x03, 0xE8, 0, 0x0D, 0xBB, 0xA0}, RtmfpFlowControl::kNone, 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> framed =
            RtmfpFlowMessage::frame(c.type, 0, c.payload.data(), uint32_t(c.payload.size()));
        RtmfpFlowMessage message;
        ASSERT_TRUE(message.parse(framed.data(), uint32_t(framed.size())));
        const RtmfpFlowControl control = RtmfpFlowControl::of(message);
        EXPECT_EQ(control.kind, c.kind) << int(c.type) << " " << c.payload.size();
        EXPECT_EQ(control.first, c.first);
        EXPECT_EQ(control.second, c.second);
    }
    EXPECT_EQ(RtmfpFlowControl::clampKeepalive(1000), 5000u);
    EXPECT_EQ(RtmfpFlowControl::clampKeepalive(900000), 300000u);
    EXPECT_EQ(RtmfpFlowControl::clampKeepalive(60000), 60000u);
}

}  // namespace
