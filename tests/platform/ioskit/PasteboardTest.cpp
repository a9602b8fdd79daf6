// The pasteboard stand-in: text items and others, unique names and their
// removal, the repair of text that is not UTF-8, and the general pasteboard
// as the desktop's clipboard in a window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/ioskit/Pasteboard.h"
#include "platform/ioskit/Utf8.h"
#include "tests/platform/window/XvfbServer.h"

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

// SDL's video start-up opens a D-Bus connection whose read buffer D-Bus
// never frees (as the window tests' suppressions say): not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

// In a window (SDL's video running on an X server of the test's own), the
// general pasteboard's text is the desktop's clipboard, both ways.
TEST(PasteboardWindowTest, TheGeneralPasteboardIsTheDesktopsClipboard) {
    std::string error;
    const auto server = window_testing::XvfbServer::start(320, 240, error);
    if (server == nullptr)
        GTEST_SKIP() << error;
    const char* previous = std::getenv("DISPLAY");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("DISPLAY", server->display().c_str(), 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    auto general = ioskit::Pasteboard::generalPasteboard();
    general->setString("from the phone");
    char* desktop = SDL_GetClipboardText();
    EXPECT_STREQ(desktop, "from the phone");
    SDL_free(desktop);
    SDL_SetClipboardText("from the desk\xC3\xBC");
    EXPECT_EQ(general->string().value_or("(none)"), "from the desk\xC3\xBC");
    EXPECT_TRUE(general->containsPasteboardTypes(ioskit::kPasteboardTypeListString));
    // A private pasteboard stays in the process.
    auto own = ioskit::Pasteboard::pasteboardWithUniqueName();
    own->setString("mine");
    EXPECT_EQ(general->string().value_or("(none)"), "from the desk\xC3\xBC");
    ioskit::Pasteboard::removePasteboardWithName(own->name());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (previous != nullptr)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

}  // namespace
