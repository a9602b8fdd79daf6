// Proxy auto-discovery messages: the request's layout and vendor text, which
// replies are accepted, what a reply's response text gives, and the choice
// of the lowest affinity.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/socket/ZpadMessage.h"

namespace net_socket_testing {
namespace {

struct RawOption {
    uint8_t code;
    std::string data;
};

// A reply as a proxy would send it, byte by byte.
std::vector<uint8_t> rawReply(uint8_t op, const std::vector<RawOption>& options) {
    std::vector<uint8_t> bytes(ZpadMessage::kHeaderLength, 0);
    bytes[0] = op;
    const uint8_t cookie[] = {0x63, 0x82, 0x53, 0x63};
    std::memcpy(bytes.data() + 236, cookie, 4);
    for (const RawOption& option : options) {
        bytes.push_back(option.code);
        bytes.push_back(uint8_t(option.data.size()));
        bytes.insert(bytes.end(), option.data.begin(), option.data.end());
    }
    bytes.push_back(255);
    return bytes;
}

const std::string kGoodText = "tag=zpadresp;proxyinfo=10.0.0.1:8080;affinity=5;region=eu;rack=7";

std::vector<uint8_t> goodReply(const std::string& text = kGoodText) {
    return rawReply(2, {{43, text}, {53, "\x05"}, {60, ZpadMessage::kBanner}});
}

TEST(ZpadMessage, ARequestCarriesItsVendorTextAndItsLayout) {
    const std::string uri = "rtmfp://example.test/app";
    const std::vector<uint8_t> request = buildZpadRequest(42, 1234, 7, uri);
    const std::string text = "tag=zpadreq;timestamp=1234;zone=7;uri=" + uri;
    EXPECT_EQ(request.size(), 240 + (2 + text.size()) + 3 + 3 + 34 + 1);
    ZpadMessage parsed;
    ASSERT_TRUE(parsed.parse(request.data(), request.size()));
    const ZpadOption* vendor = parsed.findOption(43);
    ASSERT_NE(vendor, nullptr);
    EXPECT_EQ(std::string(vendor->data.begin(), vendor->data.end()), text);
    EXPECT_EQ(parsed.op(), ZpadMessage::kRequestOp);

    const std::vector<uint8_t> longer = buildZpadRequest(42, 1234, 7, std::string(400, 'u'));
    ZpadMessage cut;
    ASSERT_TRUE(cut.parse(longer.data(), longer.size()));
    EXPECT_EQ(cut.findOption(43)->data.size(), 255u);
}

TEST(ZpadMessage, OnlyAProxysAcknowledgementWithItsBannerAndTagIsAccepted) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool accepted;
    };
    std::vector<uint8_t> short239 = goodReply();
    short239.resize(239);
    const Case cases[] = {
        {"good", goodReply(), true},
        {"op 1", rawReply(1, {{43, kGoodText}, {53, "\x05"}, {60, ZpadMessage::kBanner}}), false},
        {"type 6", rawReply(2, {{43, kGoodText}, {53, "\x06"}, {60, ZpadMessage::kBanner}}), false},
        {"request tag", goodReply("tag=zpadreq;proxyinfo=10.0.0.1:8080"), false},
        {"five-byte banner", rawReply(2, {{43, kGoodText}, {53, "\x05"}, {60, "Korva"}}), false},
        {"other banner", rawReply(2, {{43, kGoodText}, {53, "\x05"}, {60, ZpadMessage::kOtherBanner}}), true},
        {"239 bytes", short239, false},
        {"empty option", rawReply(2, {{43, kGoodText}, {53, "\x05"}, {60, ZpadMessage::kBanner}, {12, ""}}),
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(acceptZpadReply(c.bytes.data(), c.bytes.size()).has_value(), c.accepted) << c.what;
}

TEST(ZpadMessage, TheResponseTextGivesTheProxyItsAffinityAndTheOtherFieldsInOrder) {
    const std::vector<uint8_t> reply = goodReply();
    const auto response = acceptZpadReply(reply.data(), reply.size());
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->proxyHost, "10.0.0.1");
    EXPECT_EQ(response->proxyPort, 8080);
    EXPECT_EQ(response->affinity, 5);
    ASSERT_EQ(response->extras.size(), 2u);
    EXPECT_EQ(response->extras[0], (std::pair<std::string, std::string>{"region", "eu"}));
    EXPECT_EQ(response->extras[1], (std::pair<std::string, std::string>{"rack", "7"}));

    const auto noPort = parseZpadResponseText("proxyinfo=10.0.0.1");
    ASSERT_TRUE(noPort.has_value());
    EXPECT_EQ(noPort->proxyPort, -1);
    EXPECT_FALSE(parseZpadResponseText("proxyinfo=10.0.0.1:").has_value()) << "port 0 goes";
}

TEST(ZpadMessage, TheLowestAffinityIsChosenInEitherOrder) {
    ZpadResponse five;
    five.affinity = 5;
    ZpadResponse three;
    three.affinity = 3;
    for (const auto& responses :
         {std::vector<ZpadResponse>{five, three}, std::vector<ZpadResponse>{three, five}}) {
        const ZpadResponse* chosen = chooseZpadResponse(responses, [] { return true; });
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->affinity, 3);
    }
    EXPECT_EQ(chooseZpadResponse({}, [] { return true; }), nullptr);
}

}  // namespace
}  // namespace net_socket_testing
