// The pasteboard stand-in without a window: text items and others, unique
// names and their removal, and the repair of text that is not UTF-8.
#include <gtest/gtest.h>

#include "platform/ioskit/Pasteboard.h"
#include "platform/ioskit/Utf8.h"

namespace {

TEST(PasteboardTest, TextReplacesEveryItemAndOtherItemsCarryNoText) {
    auto pasteboard = ioskit::Pasteboard::pasteboardWithUniqueName();
    EXPECT_FALSE(pasteboard->containsPasteboardTypes(ioskit::kPasteboardTypeListString));
    EXPECT_FALSE(pasteboard->string().has_value());
    pasteboard->setItems({{{ioskit::kPasteboardTypePng, "png"}}, {{ioskit::kPasteboardTypeUrl, "http://a/"}}});
    EXPECT_FALSE(pasteboard->containsPasteboardTypes(ioskit::kPasteboardTypeListString));
    EXPECT_TRUE(pasteboard->containsPasteboardTypes({ioskit::kPasteboardTypePng}));
    pasteboard->setString("text");
    EXPECT_EQ(pasteboard->string().value_or(""), "text");
    EXPECT_FALSE(pasteboard->containsPasteboardTypes({ioskit::kPasteboardTypePng}));
    ioskit::Pasteboard::removePasteboardWithName(pasteboard->name());
}

TEST(PasteboardTest, UniqueNamesDifferAndARemovedNameIsGone) {
    auto first = ioskit::Pasteboard::pasteboardWithUniqueName();
    auto second = ioskit::Pasteboard::pasteboardWithUniqueName();
    EXPECT_NE(first->name(), second->name());
    EXPECT_EQ(ioskit::Pasteboard::pasteboardWithName(first->name()), first);
    ioskit::Pasteboard::removePasteboardWithName(first->name());
    EXPECT_EQ(ioskit::Pasteboard::pasteboardWithName(first->name()), nullptr);
    EXPECT_EQ(ioskit::Pasteboard::pasteboardWithName(second->name()), second);
    ioskit::Pasteboard::removePasteboardWithName(second->name());
    EXPECT_TRUE(ioskit::Pasteboard::generalPasteboard()->isGeneral());
    EXPECT_EQ(ioskit::Pasteboard::generalPasteboard(), ioskit::Pasteboard::generalPasteboard());
}

TEST(PasteboardTest, EveryByteThatStartsNoSequenceBecomesTheReplacementCharacter) {
    const struct {
        std::string in;
        std::string out;
    } kCases[] = {
        {"plain", "plain"},
        {"b\xC3\xBC" "cher", "b\xC3\xBC" "cher"},
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},          // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},            // cut short
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(ioskit::toValidUtf8(c.in), c.out) << c.in;
        EXPECT_TRUE(ioskit::isValidUtf8(ioskit::toValidUtf8(c.in)));
    }
}

}  // namespace
