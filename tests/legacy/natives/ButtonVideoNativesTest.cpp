// The button and video natives over placed nodes: a button's tab index,
// depth and nine-slice grid by version; a video's smoothing and
// deblocking bits in its character's flag byte, and clearing its picture.
#include <gtest/gtest.h>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "legacy/natives/NativeDispatchers.h"
#include "media/video/VideoFrameSource.h"
#include "render/bitmap/SBitmapCore.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace natives_testing {
namespace {

using legacy_testing::newKeptObject;
using legacy_testing::placedObject;
using legacy_testing::numberOf;
using legacy_testing::numberValueOf;
using ButtonVideoNativesTest = NativeTest;

TEST_F(ButtonVideoNativesTest, ButtonTabIndexDepthAndGridByVersion) {
    for (const int version : {7, 8}) {
        withNatives(version, [&](CorePlayer& player) {
            const ScriptAtom button =
                placedObject(player, SCharacter::kButton, 60, 0x4003, &ButtonNatives::dispatch);
            const auto call = [&](intptr_t method, std::initializer_list<ScriptAtom> arguments) {
                return legacy_testing::callNative(player, &ButtonNatives::dispatch, method, button, arguments)
                    .result;
            };
            EXPECT_TRUE(call(1, {}).isUndefined());
            call(2, {numberOf(player, 4)});
            EXPECT_EQ(numberValueOf(call(1, {})), 4);
            call(2, {ScriptAtom::null()});
            EXPECT_TRUE(call(1, {}).isUndefined());
            EXPECT_EQ(numberValueOf(call(3, {})), 3);

            ScriptObject* grid = newKeptObject(player);
            for (const char* name : {"x", "y", "width", "height"})
                grid->setMemberByName(name, numberOf(player, 10), 0);
            const ScriptAtom answer = call(5, {ScriptAtom::ofObject(grid)});
            SObject* node = button.objectValue()->getScriptThread()->rootNode();
            EXPECT_EQ(node->aux().scale9Grid.isEmpty(), version < 8) << "SWF " << version;
            EXPECT_EQ(answer.isUndefined(), version < 8) << "SWF " << version;
        });
    }
}

TEST_F(ButtonVideoNativesTest, VideoSmoothingAndDeblockingShareTheFlagByte) {
    withNatives(8, [](CorePlayer& player) {
        const ScriptAtom video =
            placedObject(player, SCharacter::kVideoStream, 61, 1, &VideoNatives::dispatch);
        SCharacter* character = video.objectValue()->getScriptThread()->rootNode()->character();
        character->videoDeblocking = 0x1;
        const auto call = [&](intptr_t method, std::initializer_list<ScriptAtom> arguments) {
            return legacy_testing::callNative(player, &VideoNatives::dispatch, method, video, arguments)
                .result;
        };
        EXPECT_EQ(call(36, {}), ScriptAtom::boolean(true));
        call(37, {ScriptAtom::boolean(false)});
        EXPECT_EQ(character->videoDeblocking, 0);
        call(37, {ScriptAtom::boolean(true)});
        EXPECT_EQ(character->videoDeblocking, 1);
        struct Case {
            double written;
            double read;
        };
        for (const Case& c : {Case{3.9, 3}, Case{-2, 0}, Case{40, 7}}) {
            call(39, {numberOf(player, c.written)});
            EXPECT_EQ(numberValueOf(call(38, {})), c.read) << c.written;
            EXPECT_EQ(character->videoDeblocking & 1, 1) << "smoothing kept";
        }
        // No decoded pictures yet: no size to answer.
        EXPECT_TRUE(call(32, {}).isUndefined());
    });
}

TEST_F(ButtonVideoNativesTest, VideoClearDropsThePictureUntilTheNextFrame) {
    withNatives(8, [](CorePlayer& player) {
        const ScriptAtom video =
            placedObject(player, SCharacter::kVideoStream, 62, 2, &VideoNatives::dispatch);
        SObject* node = video.objectValue()->getScriptThread()->rootNode();
        SBitmapCore picture;
        ASSERT_TRUE(picture.setup(bm32Bit, 4, 3, nullptr, false, false));
        VideoFrameSource source;
        source.pixels = &picture;
        node->setVideoSource(&source);
        node->setFlag(SObject::kNeedsRedraw, false);
        EXPECT_EQ(
            numberValueOf(legacy_testing::callNative(player, &VideoNatives::dispatch, 32, video, {}).result),
            4);
        legacy_testing::callNative(player, &VideoNatives::dispatch, 2, video, {});
        EXPECT_EQ(picture.bits(), nullptr);
        EXPECT_TRUE(node->hasFlag(SObject::kNeedsRedraw));
        node->setVideoSource(nullptr);
    });
}

}  // namespace
}  // namespace natives_testing
