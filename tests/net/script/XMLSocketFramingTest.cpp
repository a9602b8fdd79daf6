// The framing of XML socket messages: zero bytes end messages across
// deliveries, and each message's byte-order mark or the code-page setting
// chooses how it becomes text.
#include "net/XMLSocketFraming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> framedMessages(XMLSocketFraming& framing, const std::string& bytes,
                                        bool useCodePage = false) {
    std::vector<std::string> messages;
    framing.receive(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), useCodePage,
                    [&](const std::string& message) { messages.push_back(message); });
    return messages;
}

TEST(XMLSocketFraming, ZeroBytesEndMessagesAcrossDeliveries) {
    XMLSocketFraming framing;
    const std::string first("a\0bc\0d", 6);
    EXPECT_EQ(framedMessages(framing, first), (std::vector<std::string>{"a", "bc"}));
    EXPECT_EQ(framing.pendingBytes(), 1u) << "d waits";
    EXPECT_EQ(framedMessages(framing, std::string("\0\0", 2)), (std::vector<std::string>{"d", ""}));
    // Every split of one stream gives the messages of the whole.
    const std::string stream("<a/>\0\xFE\xFF\x4E\x2D\0x\0", 12);
    for (size_t split = 0; split <= stream.size(); split++) {
        XMLSocketFraming parts;
        std::vector<std::string> messages = framedMessages(parts, stream.substr(0, split));
        for (const std::string& message : framedMessages(parts, stream.substr(split)))
            messages.push_back(message);
        EXPECT_EQ(messages, (std::vector<std::string>{"<a/>", "\xE4\xB8\xAD", "x"})) << split;
    }
}

TEST(XMLSocketFraming, MarksAndTheCodePageChooseTheText) {
    const struct {
        std::string bytes;
        bool useCodePage;
        std::string text;
    } cases[] = {
        {"\xFE\xFF\x4E\x2D", false, "\xE4\xB8\xAD"},
        {"\xFF\xFE\x2D\x4E", false, "\xE4\xB8\xAD"},
        {"\xFE\xFF\x4E\x2D\x41", false, "\xE4\xB8\xAD"},  // the odd byte is dropped
        {"\xFF\xFE\x41", false, ""},
        {"\xFE\xFF", false, ""},
        {"\xEF\xBB\xBF" "abc", true, "abc"},
        {"\x80", true, "\xC3\x84"},  // Mac Roman 80 is U+00C4
        {"\x80", false, "\x80"},
        {"plain", true, "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XMLSocketFraming::decodeMessage(c.bytes, c.useCodePage), c.text) << c.bytes;
}

}  // namespace
