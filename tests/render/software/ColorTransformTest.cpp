#include "render/software/ColorTransform.h"

#include <gtest/gtest.h>

#include "memory/SystemMalloc.h"
#include "render/software/BlendLayerStack.h"
#include "render/software/ColorTransformTable.h"
#include "render/software/RasterAllocators.h"
#include "render/software/TransformRecord.h"

namespace {

ColorTransform transformOfRed(int16_t multiplier, int16_t offset) {
    ColorTransform t;
    t.redMultiplier = multiplier;
    t.redOffset = offset;
    t.classify();
    return t;
}

TEST(ColorTransformTest, TheKindWordSaysWhichTermsThereAre) {
    EXPECT_EQ(transformOfRed(256, 0).kind, ColorTransform::kIdentity);
    EXPECT_EQ(transformOfRed(128, 0).kind, ColorTransform::kMultiply);
    EXPECT_EQ(transformOfRed(256, -4).kind, ColorTransform::kAdd);
    EXPECT_EQ(transformOfRed(0, 1).kind, ColorTransform::kMultiplyAdd);
    EXPECT_FALSE(ColorTransform{}.hasTerms());
}

TEST(ColorTransformTest, ConcatAppliesTheOtherTransformFirst) {
    // Halving red after adding 100 to it: multiplier 128, offset 50.
    ColorTransform halve = transformOfRed(128, 0);
    halve.concat(transformOfRed(256, 100));
    EXPECT_EQ(halve.redMultiplier, 128);
    EXPECT_EQ(halve.redOffset, 50);
    EXPECT_EQ(halve.kind, ColorTransform::kMultiplyAdd);
    EXPECT_EQ(halve.greenMultiplier, 256);
    // The other way round: add after halving.
    ColorTransform add = transformOfRed(256, 100);
    add.concat(transformOfRed(128, 0));
    EXPECT_EQ(add.redMultiplier, 128);
    EXPECT_EQ(add.redOffset, 100);
    // Identities on either side copy the other.
    ColorTransform identity;
    identity.concat(transformOfRed(300, 7));
    EXPECT_EQ(identity.redMultiplier, 300);
    EXPECT_EQ(identity.redOffset, 7);
    ColorTransform out;
    ColorTransform::combine(out, transformOfRed(90, 3), ColorTransform{});
    EXPECT_EQ(out.redMultiplier, 90);
    ColorTransform::combine(out, transformOfRed(128, 0), transformOfRed(256, 100));
    EXPECT_EQ(out.redOffset, 50);
}

TEST(ColorTransformTest, ChannelsAreClampedToBytes) {
    struct Case {
        int16_t multiplier, offset;
        uint16_t in, out;
    } cases[] = {
        {512, 0, 200, 255},        // 400
        {256, -300, 200, 0},       // -100
        {-256, 0, 10, 0},          // negative products
        {256, 55, 200, 255},       // an offset alone
        {32767, 32767, 255, 255},  // beyond 16 bits: still saturates
        {128, 1, 255, 128},        // 127 + 1
    };
    for (const Case& c : cases) {
        ColorTransform t = transformOfRed(c.multiplier, c.offset);
        SpanPixel p{{7, 7, c.in, 255}};
        t.applyToChannels(p.lane, 1);
        EXPECT_EQ(p.lane[kLaneRed], c.out) << c.multiplier << " " << c.offset << " " << c.in;
        EXPECT_EQ(p.lane[kLaneBlue], 7);
    }
    // Offsets alone ignore multipliers that the kind word does not announce.
    ColorTransform addOnly = transformOfRed(256, 10);
    addOnly.alphaMultiplier = 0;
    SpanPixel p{{0, 0, 100, 255}};
    addOnly.applyToChannels(p.lane, 1);
    EXPECT_EQ(p.lane[kLaneRed], 110);
    EXPECT_EQ(p.lane[kLaneAlpha], 255);
}

TEST(BlendLayerStackTest, CopyingKeepsAtMostTwentyFourLevels) {
    BlendLayerStack source;
    source.count = 30;
    source.cursor = 0x83;
    for (int level = 0; level < BlendLayerStack::kMaxLevels; level++) {
        source.layerIds[level] = uint16_t(100 + level);
        source.blendModes[level] = uint8_t(1 + level % 14);
    }
    source.setTransform(23, transformOfRed(64, 0), nullptr);
    BlendLayerStack copy;
    copy.copyFrom(source, nullptr);
    EXPECT_EQ(copy.count, 24);
    EXPECT_EQ(copy.cursor, 0x83);
    EXPECT_EQ(copy.layerIds[23], 123);
    EXPECT_EQ(copy.blendModes[13], 14);
    ASSERT_NE(copy.transforms[23], nullptr);
    EXPECT_NE(copy.transforms[23], source.transforms[23]);  // a record of its own
    EXPECT_EQ(copy.transforms[23]->transform.redMultiplier, 64);
    EXPECT_EQ(copy.transforms[0], nullptr);
}

TEST(BlendLayerStackTest, RecordsAreReusedReleasedAndForgetStaleTables) {
    BlendLayerStack stack;
    stack.count = 2;
    stack.setTransform(1, transformOfRed(64, 0), nullptr);
    LayerTransform* record = stack.transforms[1];
    // A table built for the old transform goes when the transform changes.
    record->table = static_cast<ColorTransformTable*>(TXgc::systemMalloc(64));
    stack.setTransform(1, transformOfRed(32, 0), nullptr);
    EXPECT_EQ(stack.transforms[1], record);
    EXPECT_EQ(record->table, nullptr);
    stack.resetTransform(1, nullptr);
    EXPECT_FALSE(record->transform.hasTerms());
    EXPECT_EQ(record->transform.redMultiplier, 256);
    // A source level without transform releases the copy's.
    BlendLayerStack source;
    source.count = 2;
    stack.copyFrom(source, nullptr);
    EXPECT_EQ(stack.transforms[1], nullptr);
    stack.releaseTransform(1);  // nothing left: nothing happens
}

TEST(BlendLayerStackTest, ArenaRecordsGoWithTheArena) {
    TempAlloc arena;
    BlendLayerStack source;
    source.count = 1;
    source.setTransform(0, transformOfRed(10, 0), nullptr);
    {
        BlendLayerStack threadCopy;
        threadCopy.copyFrom(source, &arena);
        ASSERT_NE(threadCopy.transforms[0], nullptr);
        EXPECT_TRUE(threadCopy.inArena(0));
        EXPECT_FALSE(source.inArena(0));
        // The arena may be reset before the stack goes: clearing the stack
        // then touches none of its memory.
        arena.reset();
    }
}

TEST(TransformRecordTest, ANodeIsConcatenatedBeforeItsParent) {
    TransformRecord parent(MatrixForm::Fixed);
    parent.matrix.setFixedScale(2 * 65536, 2 * 65536);
    parent.matrix.tx = 100;
    parent.colorTransform = transformOfRed(128, 0);
    parent.flags = 5;
    MATRIX node;
    node.setTranslation(10, 20, MatrixForm::Fixed);
    ColorTransform add = transformOfRed(256, 100);
    TransformRecord child(MatrixForm::Fixed);
    TransformRecord::concat(child, parent, node, &add);
    SPOINT origin{0, 0}, mapped;
    child.matrix.transformPoint(origin, mapped);
    EXPECT_EQ(mapped.x, 120);  // translated, then scaled and moved by the parent
    EXPECT_EQ(mapped.y, 40);
    EXPECT_EQ(child.colorTransform.redMultiplier, 128);
    EXPECT_EQ(child.colorTransform.redOffset, 50);
    EXPECT_EQ(child.flags, 0u);
    // Without a colour transform the parent's is kept; in place works too.
    parent.concatInPlace(node, nullptr);
    parent.matrix.transformPoint(origin, mapped);
    EXPECT_EQ(mapped.x, 120);
    EXPECT_EQ(parent.colorTransform.redOffset, 0);
    EXPECT_EQ(parent.flags, 0u);
}

TEST(TransformRecordTest, CopiesDuplicateTheLayerStack) {
    TransformRecord source(MatrixForm::Float);
    source.layerStack.count = 1;
    source.layerStack.blendModes[0] = 3;
    source.layerStack.setTransform(0, transformOfRed(20, 0), nullptr);
    TransformRecord copy(MatrixForm::Fixed);
    copy.copyFrom(source, nullptr);
    EXPECT_EQ(copy.matrix.isFloat, 1u);
    EXPECT_EQ(copy.layerStack.blendModes[0], 3);
    ASSERT_NE(copy.layerStack.transforms[0], nullptr);
    EXPECT_NE(copy.layerStack.transforms[0], source.layerStack.transforms[0]);
}

}  // namespace

namespace {

struct TableCase {
    int32_t contentVersion;
    ColorTransform transform;
    uint8_t mode;
    SpanPixel result;  // of the pixel blue 64, green 0, red 128, alpha 128
};

ColorTransform halvingAlpha(int16_t blueMultiplier) {
    ColorTransform t;
    t.alphaMultiplier = 128;
    t.blueMultiplier = blueMultiplier;
    t.classify();
    return t;
}

TEST(ColorTransformTest, TablesScaleAlphaOnlyTransformsAndLookUpUnpremultipliedColours) {
    const TableCase cases[] = {
        // Alpha only, current content: every lane scaled.
        {7, halvingAlpha(256), ColorTransformTable::kAlphaScale, {{32, 0, 64, 64}}},
        // Older content looks alpha-only transforms up too: red 128 of alpha
        // 128 is 255 unpremultiplied, 64 again under the new alpha.
        {6, halvingAlpha(256), ColorTransformTable::kUnpremultiplied, {{32, 0, 64, 64}}},
        // Blue multiplied by 0.
        {7, halvingAlpha(0), ColorTransformTable::kUnpremultiplied, {{0, 0, 64, 64}}},
    };
    for (const TableCase& c : cases) {
        ASSERT_TRUE(ColorTransformTable::isNeeded(c.transform, c.contentVersion));
        ColorTransformTable table;
        table.build(c.transform, c.contentVersion, false);
        EXPECT_EQ(table.mode, c.mode);
        SpanPixel pixel{{64, 0, 128, 128}};
        table.apply(&pixel, 1);
        for (int k = 0; k < 4; k++) {
            EXPECT_EQ(pixel.lane[k], c.result.lane[k]) << c.contentVersion << " lane " << k;
        }
    }
    ColorTransform alphaOne = halvingAlpha(256);
    alphaOne.alphaMultiplier = 256;
    alphaOne.classify();
    EXPECT_FALSE(ColorTransformTable::isNeeded(alphaOne, 7));
    EXPECT_FALSE(ColorTransformTable::isNeeded(ColorTransform{}, 5));
    // Entry i = (offset · 256 + i · multiplier) >> 8, clamped; alpha 0
    // stays 0.
    ColorTransformTable offsets;
    ColorTransform t;
    t.redMultiplier = 128;
    t.redOffset = 100;
    t.alphaOffset = 50;
    t.classify();
    offsets.build(t, 7, false);
    EXPECT_EQ(offsets.red[0], 100);
    EXPECT_EQ(offsets.red[255], 227);
    EXPECT_EQ(offsets.alpha[0], 0);
    EXPECT_EQ(offsets.alpha[200], 250);
    EXPECT_EQ(offsets.alpha[220], 255);
}

}  // namespace
