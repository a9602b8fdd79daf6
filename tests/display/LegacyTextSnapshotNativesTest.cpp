// Legacy TextSnapshot objects over a container of static texts: a range's
// end argument is one past its last character, argument counts are exact,
// and the object answers what the snapshot record answers.
#include <gtest/gtest.h>

#include <string>

#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/NativeDispatchers.h"
#include "player/CorePlayer.h"
#include "tests/display/support/StaticTextScene.h"

namespace {

using namespace SwfGen;

class LegacyTextSnapshotNativesTest : public display_testing::StaticTextTest {};

TextDefinition snapshotLine(const std::vector<uint32_t>& glyphs) {
    TextDefinition text;
    StaticTextRecord record;
    record.fontId = display_testing::kTextFontId;
    record.height = display_testing::kTextHeight;
    record.argb = 0xFF000000;
    record.x = 40;
    record.y = 500;
    for (uint32_t glyph : glyphs)
        record.glyphs.push_back({glyph, 400});
    text.records = {record};
    return text;
}

// Calls the dispatcher as script would, with the content's root as the
// calling timeline.
struct SnapshotCall {
    ScriptAtom argv[4];
    NativeCallInfo info{};

    SnapshotCall(CorePlayer& player, ScriptThread* calling, ScriptObject* self, intptr_t method,
                 std::initializer_list<ScriptAtom> arguments, bool construct = false) {
        for (ScriptAtom argument : arguments)
            argv[info.argc++] = argument;
        info.player = &player;
        info.timeline = calling;
        info.argv = argv;
        info.construct = construct;
        info.result = ScriptAtom::undefined();
        info.thisAtom = ScriptAtom::ofObject(self);
        info.methodIndex = method;
        TextSnapshotNatives::dispatch(&info);
    }
};

std::string snapshotText(ScriptAtom value) {
    if (!value.isString())
        return "<not a string>";
    char* text = value.stringRecord()->toUTF8Copy();
    std::string copy = text != nullptr ? text : "";
    TXgc::systemFree(text);
    return copy;
}

TEST_F(LegacyTextSnapshotNativesTest, RangesEndOnePastTheirLastCharacter) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        StaticTextFrame frame(player, list, 8);
        display_testing::readFontTag(frame.content, display_testing::squareGlyphFont(), FontTag::DefineFont2);
        SObject* container = frame.place(30, SCharacter::kSprite, 39, {});
        frame.placeText(31, snapshotLine({0, 1, 2, 3, 0, 1}), TextTag::DefineText2, container);
        ScriptThread* own = ScriptThread::create(&player, frame.content);
        own->setRootNode(container);
        container->setThread(own);
        player.clipObjectOf(frame.content);
        ScriptAtom clip;
        clip.setMovieClip(own);

        ScriptObject* snapshot = player.newScriptObject(0);
        SnapshotCall(player, frame.content, snapshot, 0, {clip}, true);
        ASSERT_EQ(snapshot->kind(), 26);
        const auto number = [&](intptr_t method, std::initializer_list<ScriptAtom> arguments) {
            const ScriptAtom result =
                SnapshotCall(player, frame.content, snapshot, method, arguments).info.result;
            return result.isNumber() ? player.atomToNumber(result, 0) : -12345;
        };
        const auto atom = [&](double value) {
            ScriptAtom out;
            out.setDouble(&player, value);
            return out;
        };
        EXPECT_EQ(number(1, {}), 6);
        EXPECT_EQ(number(1, {atom(1)}), -12345) << "counts are exact";
        EXPECT_EQ(
            snapshotText(SnapshotCall(player, frame.content, snapshot, 4, {atom(2), atom(5)}).info.result),
            "CDA");
        SnapshotCall(player, frame.content, snapshot, 2, {atom(1), atom(3), ScriptAtom::boolean(true)});
        EXPECT_EQ(SnapshotCall(player, frame.content, snapshot, 3, {atom(3), atom(4)}).info.result,
                  ScriptAtom::boolean(false));
        EXPECT_EQ(snapshotText(SnapshotCall(player, frame.content, snapshot, 5, {}).info.result), "BC");
        ScriptAtom pattern;
        pattern.setCString(&player, "da", 8);
        EXPECT_EQ(number(7, {atom(0), pattern, ScriptAtom::boolean(false)}), 3);
    });
}

}  // namespace
