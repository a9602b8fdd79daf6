// A discovery message read and written again keeps its layout: the 240
// fixed bytes, then each option as tag, length and data, pad and end as
// their tag alone.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "net/socket/ZpadMessage.h"

TEST(ZpadMessageLayout, OptionsFiftyThreeAndEndSerialiseTo244Bytes) {
    std::vector<uint8_t> bytes(240, 0);
    bytes[0] = ZpadMessage::kReplyOp;
    const uint8_t cookie[4] = {0x63, 0x82, 0x53, 0x63};
    std::copy(cookie, cookie + 4, bytes.begin() + 236);
    bytes.insert(bytes.end(), {53, 1, 5, 255});
    ZpadMessage message;
    ASSERT_TRUE(message.parse(bytes.data(), bytes.size()));
    ASSERT_NE(message.findOption(53), nullptr);
    EXPECT_EQ(message.findOption(53)->data, std::vector<uint8_t>{5});
    EXPECT_EQ(message.serialize(), bytes);
}
