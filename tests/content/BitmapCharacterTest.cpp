// Bitmap characters of a SWF timeline get cores that know their size at
// definition and decode their pixels on the first lock; DefineBits decodes
// with the content's JPEGTables.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "player/CorePlayer.h"
#include "render/bitmap/SBitmapCore.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/content/images/JpegTestBytes.h"
#include "tests/player/PlayerTestSupport.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"

namespace {

using namespace SwfGen;
using content_testing::feedSwf;

class BitmapCharacterTest : public player_testing::PlayerTest {};

std::vector<uint8_t> deflated(const std::vector<uint8_t>& raw) {
    uLongf length = compressBound(raw.size());
    std::vector<uint8_t> out(length);
    compress(out.data(), &length, raw.data(), raw.size());
    out.resize(length);
    return out;
}

uint32_t lockedWord(SBitmapCore& core, int32_t x, int32_t y) {
    uint32_t word = 0;
    std::memcpy(&word, core.lockedBits() + int64_t(y) * core.rowBytes() + 4 * x, 4);
    return word;
}

TEST_F(BitmapCharacterTest, CoresKnowTheirSizeAtDefinitionAndDecodeOnFirstLock) {
    SwfTimelineWriter timeline;
    // Lossless2, format 5: 2 x 1 premultiplied ARGB, big-endian.
    SwfBuffer lossless;
    lossless.ui16(2);
    lossless.append({5, 2, 0, 1, 0});
    lossless.append(deflated({0x80, 0x40, 0x20, 0x10, 0xFF, 1, 2, 3}));
    timeline.defineTag(2, 36, lossless);
    // JPEGTables, then a DefineBits that needs them.
    JpegTestImage image;
    image.fill({10, 200, 30});
    image.tablesOnly = true;
    SwfBuffer tables;
    tables.append(image.encode());
    timeline.tag(8, tables);
    image.tablesOnly = false;
    image.withoutTables = true;
    SwfBuffer bits;
    bits.ui16(3);
    bits.append(image.encode());
    timeline.defineTag(3, 6, bits);
    timeline.showFrame();
    timeline.end();

    SwfHeader header;
    const std::vector<uint8_t> file = writeSwfFile(header, timeline.tags(), SwfCompression::None);
    ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
        ScriptPlayer* root = player.rootPlayer();
        feedSwf(root, file);
        ASSERT_EQ(root->status(), 0);
        root->advanceFrame(1, false);
        SCharacter* argb = root->findCharacter(2);
        ASSERT_NE(argb, nullptr);
        SBitmapCore* core = argb->bitmapCore();
        ASSERT_NE(core, nullptr);
        EXPECT_EQ(core->width(), 2);
        EXPECT_TRUE(core->alphaPresent());
        EXPECT_EQ(core->bits(), nullptr);
        core->lockBits(false);
        ASSERT_NE(core->lockedBits(), nullptr);
        EXPECT_EQ(lockedWord(*core, 0, 0), 0x80402010u);
        core->unlockBits();

        SCharacter* jpeg = root->findCharacter(3);
        ASSERT_NE(jpeg, nullptr);
        ASSERT_NE(jpeg->bitmapCore(), nullptr);
        EXPECT_EQ(jpeg->bitmapCore()->width(), 16);
        jpeg->bitmapCore()->lockBits(false);
        ASSERT_NE(jpeg->bitmapCore()->lockedBits(), nullptr);
        EXPECT_NEAR(double((lockedWord(*jpeg->bitmapCore(), 4, 4) >> 8) & 0xFF), 200, 3);
        jpeg->bitmapCore()->unlockBits();
    }));
}

}  // namespace
