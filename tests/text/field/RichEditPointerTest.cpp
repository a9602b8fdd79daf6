// The pointer in a field: clicks, shift-clicks, drag selection with its
// auto-scroll, and releases on links.
#include <gtest/gtest.h>

#include <string>

#include "platform/ios/system/PlatformClock.h"
#include "platform/ioskit/TextInputController.h"
#include "platform/ioskit/VirtualClock.h"
#include "player/url/URLRequest.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/RichEdit.h"

namespace text_testing {
namespace {

using RichEditPointerTest = TextFieldTest;

// Inside a character of the box font, nearer its left edge, in field
// twips.
SPOINT pointerAtChar(int32_t line, int32_t column) {
    return {kViewLeft + column * kBoxChar + kBoxChar / 4, kViewTop + line * 240 + 120};
}

void pointerEvent(RichEdit* field, SPOINT at, int32_t kind, int32_t clicks = 1, bool shift = false) {
    field->handleMouse(at, {at.x / 20, at.y / 20}, kind, clicks, shift);
}

void clickAt(RichEdit* field, SPOINT at, int32_t clicks, bool shift = false) {
    pointerEvent(field, at, RichEdit::kPointerDown, clicks, shift);
    pointerEvent(field, at, RichEdit::kPointerUp, clicks, shift);
}

TEST_F(RichEditPointerTest, ClicksSelectCharactersWordsAndParagraphsAndShiftExtends) {
    const struct {
        SPOINT first;   // a single click
        SPOINT second;  // then this one
        int32_t clicks;
        bool shift;
        int32_t start, end;
    } cases[] = {
        {pointerAtChar(0, 4), pointerAtChar(0, 4), 1, false, 4, 4},
        // Without its following space.
        {pointerAtChar(0, 3), pointerAtChar(0, 3), 2, false, 3, 5},
        // Through the paragraph's line break.
        {pointerAtChar(0, 4), pointerAtChar(0, 4), 3, false, 0, 9},
        {pointerAtChar(0, 1), pointerAtChar(0, 6), 1, true, 1, 6},
        {pointerAtChar(0, 6), pointerAtChar(0, 1), 1, true, 1, 6},
    };
    for (const auto& c : cases) {
        withMovie(10, [&](CorePlayer& player, ScriptPlayer* movie) {
            RichEdit* field = makeField(player, movie, {.flags = RichEdit::kMultiline});
            insertText(field, u"ab cd ef\rgh ij");
            clickAt(field, c.first, 1);
            clickAt(field, c.second, c.clicks, c.shift);
            EXPECT_EQ(std::min(field->selectionStart(), field->selectionEnd()), c.start) << c.clicks;
            EXPECT_EQ(std::max(field->selectionStart(), field->selectionEnd()), c.end) << c.clicks;
            EXPECT_FALSE(field->dragSelecting()) << "the release ends it";
        });
    }
}

TEST_F(RichEditPointerTest, ADragBelowTheViewScrollsALinePer100MsAndExtendsTheSelection) {
    ioskit::VirtualClock clock{getStartupTimestamp()};
    ioskit::Clock* previous = ioskit::installClock(&clock);
    withMovie(10, [&](CorePlayer& player, ScriptPlayer* movie) {
        // Four 240-twip lines show of ten.
        RichEdit* field = makeField(player, movie,
                                    {.flags = RichEdit::kMultiline, .view = {kViewLeft, 2040, kViewTop, 1000}});
        insertText(field, u"a0\ra1\ra2\ra3\ra4\ra5\ra6\ra7\ra8\ra9");
        field->setSelection(0, 0, false, false, false, false);
        ASSERT_EQ(field->scrollV(), 0);
        ioskit::TextInputController input;
        input.setActive(true);
        field->setTextInput(&input);
        clock.advanceMilliseconds(1000);

        pointerEvent(field, pointerAtChar(0, 0), RichEdit::kPointerDown);
        pointerEvent(field, {kViewLeft + 30, 1500}, RichEdit::kPointerMove);
        ASSERT_TRUE(field->dragSelecting());
        const int32_t endBefore = field->selectionEnd();
        field->autoScrollTick();
        EXPECT_EQ(field->scrollV(), 1);
        EXPECT_GT(field->selectionEnd(), endBefore) << "the selection follows";
        EXPECT_EQ(field->selectionStart(), 0);
        clock.advanceMilliseconds(99);
        field->autoScrollTick();
        EXPECT_EQ(field->scrollV(), 1) << "not before 100 ms";
        clock.advanceMilliseconds(1);
        field->autoScrollTick();
        EXPECT_EQ(field->scrollV(), 2);

        pointerEvent(field, {kViewLeft + 30, 1500}, RichEdit::kPointerUp);
        EXPECT_FALSE(field->dragSelecting());
        field->autoScrollTick();
        EXPECT_EQ(field->scrollV(), 2) << "no drag, no scroll";
    });
    ioskit::installClock(previous);
}

TEST_F(RichEditPointerTest, AReleaseOnALinkRequestsItsUrlUnlessThePointerMovedFurtherThan4Pixels) {
    const struct {
        const char* html;
        int32_t releaseShift;  // twips right of the press
        const char* url;       // null: nothing requested
        const char* target;
    } cases[] = {
        {"<a href='http://x.invalid/a'>abcdefgh</a>", 0, "http://x.invalid/a", "_self"},
        {"<a href='http://x.invalid/a' target='_top'>abcdefgh</a>", 80, "http://x.invalid/a", "_top"},
        {"<a href='http://x.invalid/a'>abcdefgh</a>", 100, nullptr, nullptr},
        {"abcdefgh", 0, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        withMovie(10, [&](CorePlayer& player, ScriptPlayer* movie) {
            RichEdit* field = makeField(player, movie);
            field->setText(c.html, true);
            const SPOINT press = pointerAtChar(0, 2);
            pointerEvent(field, press, RichEdit::kPointerDown);
            pointerEvent(field, {press.x + c.releaseShift, press.y}, RichEdit::kPointerUp);
            URLRequest* request = player.firstQueuedUrlRequest();
            if (c.url == nullptr) {
                EXPECT_EQ(request, nullptr) << c.html << " " << c.releaseShift;
            } else {
                ASSERT_NE(request, nullptr) << c.html;
                EXPECT_STREQ(request->url, c.url);
                EXPECT_STREQ(request->target, c.target);
                EXPECT_TRUE(request->userInitiated);
            }
            player.processURLRequests(true);
        });
    }
}

TEST_F(RichEditPointerTest, OnlyHtmlFieldsReportLinks) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie);
        field->setText("<a href='u' target='w'>abc</a>", true);
        const SPOINT at = pointerAtChar(0, 1);
        ZarvoString target;
        EXPECT_STREQ(field->linkAtPoint(at.x, at.y, &target, true).c_str(), "u");
        EXPECT_STREQ(target.c_str(), "w");
        field->setFlags(field->flags() & ~RichEdit::kHtml);
        EXPECT_EQ(field->linkAtPoint(at.x, at.y, nullptr, true).c_str(), nullptr);
    });
}

}  // namespace
}  // namespace text_testing
