// Bitmaps and clips in the legacy natives: a clip made of an exported
// bitmap lends its pixels wherever bitmap data is asked for, attachBitmap
// shows a record at a script depth, and the node's option bit 0x8.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataUse.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/natives/LegacyBitmaps.h"
#include "legacy/natives/NativeDispatchers.h"
#include "render/bitmap/SBitmapCore.h"
#include "tests/legacy/natives/GraphicsNativeTestSupport.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace natives_testing {
namespace {

using legacy_testing::numberOf;
using legacy_testing::stringOf;
using ClipBitmapNativesTest = NativeTest;

constexpr intptr_t kClipBitmapAttachMovie = 0;
constexpr intptr_t kClipBitmapAttachBitmap = 25;
constexpr intptr_t kClipBitmapOptionBit = 503;
constexpr intptr_t kBitmapGetPixel32 = 10;
constexpr intptr_t kBitmapCopyPixels = 4;
constexpr uint32_t kClipBitmapTeal = 0xFF336699u;

ScriptAtom clipBitmapRoot(CorePlayer& player) {
    ScriptAtom clip;
    clip.setMovieClip(player.rootPlayer());
    return clip;
}

ScriptAtom clipBitmapCall(CorePlayer& player, NativeFunction dispatcher, ScriptAtom self, intptr_t method,
                          std::initializer_list<ScriptAtom> arguments) {
    return legacy_testing::callNative(player, dispatcher, method, self, arguments).result;
}

// The exported bitmap "pic": 3 × 2 opaque pixels, (2, 1) teal, the rest
// black.
void exportPicture(CorePlayer& player) {
    auto core = std::make_unique<SBitmapCore>();
    ASSERT_TRUE(core->setup(bm32Bit, 3, 2, nullptr, false, false));
    for (int32_t y = 0; y < 2; y++) {
        auto* row = reinterpret_cast<uint32_t*>(core->bits() + int64_t(y) * core->rowBytes());
        for (int32_t x = 0; x < 3; x++)
            row[x] = x == 2 && y == 1 ? kClipBitmapTeal : 0xFF000000u;
    }
    core->setAlphaPresent(false);
    SCharacter* bitmap = SCharacter::create(player.rootPlayer(), 60, SCharacter::kBitmap, 20);
    bitmap->bounds = SRECT{0, 60, 0, 40};
    bitmap->setBitmapCore(std::move(core));
    player.rootPlayer()->fonts().addExport("pic", bitmap);
}

SObject* childAtDepth(CorePlayer& player, int32_t depth) {
    for (SObject* child = player.rootPlayer()->rootNode()->firstChild(); child; child = child->nextSibling())
        if (child->depth() == depth)
            return child;
    return nullptr;
}

TEST_F(ClipBitmapNativesTest, ClipOfABitmapLendsOneRecordOfItsPixels) {
    withNatives(8, [](CorePlayer& player) {
        exportPicture(player);
        const ScriptAtom clip = clipBitmapCall(
            player, &MovieClipNatives::dispatch, clipBitmapRoot(player), kClipBitmapAttachMovie,
            {stringOf(player, "pic"), stringOf(player, "p"), numberOf(player, 1)});
        ASSERT_TRUE(clip.isMovieClip());
        SObject* node = clip.getScriptThread()->rootNode();
        EXPECT_EQ(node->ownBitmapUse(), nullptr);

        // Copied from twice: one record, made once over the character's
        // pixels. (No target path reaches a clip of a bitmap: paths name
        // sprites, buttons and text fields only.)
        ScriptObject* area = legacy_testing::newKeptObject(player);
        for (const char* member : {"x", "y"})
            area->setMemberByName(member, numberOf(player, 0), 0);
        area->setMemberByName("width", numberOf(player, 3), 0);
        area->setMemberByName("height", numberOf(player, 2), 0);
        for (int copies = 0; copies < 2; copies++) {
            ScriptObject* copy = graphics_testing::constructWith(player, &BitmapDataNatives::dispatch,
                                                                 {numberOf(player, 3), numberOf(player, 2)});
            ASSERT_NE(copy, nullptr);
            const ScriptAtom status = clipBitmapCall(
                player, &BitmapDataNatives::dispatch, ScriptAtom::ofObject(copy), kBitmapCopyPixels,
                {clip, ScriptAtom::ofObject(area), ScriptAtom::ofObject(area)});
            EXPECT_EQ(player.atomToNumber(status, 1), 0);
            const ScriptAtom read =
                clipBitmapCall(player, &BitmapDataNatives::dispatch, ScriptAtom::ofObject(copy),
                               kBitmapGetPixel32, {numberOf(player, 2), numberOf(player, 1)});
            EXPECT_EQ(player.atomToNumber(read, 1), double(kClipBitmapTeal));
        }
        ASSERT_NE(node->ownBitmapUse(), nullptr);
        NativeCallInfo call{};
        call.player = &player;
        EXPECT_EQ(legacyBitmapOf(&call, clip, false), node->ownBitmapUse()->impl);
        EXPECT_EQ(node->ownBitmapUse()->displayObject, node);

        // A clip of a shape shows no bitmap.
        SCharacter* sprite = SCharacter::create(player.rootPlayer(), 61, SCharacter::kSprite, 39);
        player.rootPlayer()->fonts().addExport("holder", sprite);
        const ScriptAtom holder = clipBitmapCall(
            player, &MovieClipNatives::dispatch, clipBitmapRoot(player), kClipBitmapAttachMovie,
            {stringOf(player, "holder"), stringOf(player, "h"), numberOf(player, 2)});
        EXPECT_EQ(legacyBitmapOf(&call, holder, false), nullptr);
    });
}

TEST_F(ClipBitmapNativesTest, AttachBitmapShowsTheRecordAtTheScriptDepth) {
    withNatives(8, [](CorePlayer& player) {
        ScriptObject* bitmap = graphics_testing::constructWith(player, &BitmapDataNatives::dispatch,
                                                               {numberOf(player, 4), numberOf(player, 3)});
        ASSERT_NE(bitmap, nullptr);
        NativeCallInfo call{};
        call.player = &player;
        BitmapDataImpl* impl = legacyBitmapOf(&call, ScriptAtom::ofObject(bitmap), false);
        struct Case {
            const char* snapping;  // null: neither snapping nor smoothing given
            bool smoothing;
            int32_t storedSnapping;
        };
        int32_t depth = 2;
        for (const Case& c : {Case{nullptr, false, 2}, Case{"always", true, 1}, Case{"never", false, 0},
                              Case{"auto", false, 2}, Case{"ALWAYS", true, 2}}) {
            ScriptAtom argv[4] = {ScriptAtom::ofObject(bitmap), numberOf(player, depth)};
            int32_t argc = 2;
            if (c.snapping != nullptr) {
                argv[argc++] = stringOf(player, c.snapping);
                argv[argc++] = ScriptAtom::boolean(c.smoothing);
            }
            NativeCallInfo attach{};
            attach.player = &player;
            attach.argc = argc;
            attach.argv = argv;
            attach.thisAtom = clipBitmapRoot(player);
            attach.methodIndex = kClipBitmapAttachBitmap;
            MovieClipNatives::dispatch(&attach);
            EXPECT_TRUE(attach.result.isUndefined());
            SObject* node = childAtDepth(player, 0x4000 + depth);
            ASSERT_NE(node, nullptr) << depth;
            ASSERT_EQ(node->character()->kind(), SCharacter::kBitmapShape);
            EXPECT_EQ(node->character()->bounds.xmax, 80);
            EXPECT_EQ(node->character()->bounds.ymax, 60);
            const BitmapDataUse* use = node->character()->bitmapUse();
            ASSERT_NE(use, nullptr);
            EXPECT_EQ(use->impl, impl);
            EXPECT_EQ(use->displayObject, node);
            EXPECT_EQ(use->pixelSnapping, c.storedSnapping) << depth;
            EXPECT_EQ(use->smoothing, c.smoothing) << depth;
            depth++;
        }

        // A second bitmap at a taken depth replaces the node there.
        SObject* first = childAtDepth(player, 0x4002);
        clipBitmapCall(player, &MovieClipNatives::dispatch, clipBitmapRoot(player), kClipBitmapAttachBitmap,
                       {ScriptAtom::ofObject(bitmap), numberOf(player, 2)});
        EXPECT_NE(childAtDepth(player, 0x4002), first);
        EXPECT_EQ(first->parent(), nullptr);

        // Below list depth 0, and without bitmap data, nothing is placed.
        const int32_t before = impl->refCount();
        clipBitmapCall(player, &MovieClipNatives::dispatch, clipBitmapRoot(player), kClipBitmapAttachBitmap,
                       {ScriptAtom::ofObject(bitmap), numberOf(player, -16385)});
        clipBitmapCall(player, &MovieClipNatives::dispatch, clipBitmapRoot(player), kClipBitmapAttachBitmap,
                       {numberOf(player, 1), numberOf(player, 20)});
        EXPECT_EQ(impl->refCount(), before);
        EXPECT_EQ(childAtDepth(player, 0x4014), nullptr);
    });
}

TEST_F(ClipBitmapNativesTest, OptionBitEightFollowsItsArgument) {
    withNatives(8, [](CorePlayer& player) {
        SObject* node = player.rootPlayer()->rootNode();
        const int32_t others = node->aux().optionBits & ~0x8;
        for (bool on : {true, false, true}) {
            clipBitmapCall(player, &MovieClipNatives::dispatch, clipBitmapRoot(player), kClipBitmapOptionBit,
                           {ScriptAtom::boolean(on)});
            EXPECT_EQ(node->aux().optionBits, others | (on ? 0x8 : 0));
        }
        clipBitmapCall(player, &MovieClipNatives::dispatch, clipBitmapRoot(player), kClipBitmapOptionBit, {});
        EXPECT_EQ(node->aux().optionBits, others | 0x8);
    });
}

}  // namespace
}  // namespace natives_testing
