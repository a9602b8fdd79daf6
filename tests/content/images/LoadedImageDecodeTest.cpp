#include "content/images/LoadedImageDecode.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/content/images/ImageTestBytes.h"

namespace {

// A 256 x 256 RGB PNG whose pixel (x, y) is 0xFF00yyxx.
ImageBytes rampPng() {
    Bytes rows;
    for (int y = 0; y < 256; y++) {
        rows.push_back(0);
        for (int x = 0; x < 256; x++) {
            rows.insert(rows.end(), {0, uint8_t(y), uint8_t(x)});
        }
    }
    return std::make_shared<const Bytes>(PngBytes().header(256, 256, 8, 2).imageData(rows).end().bytes);
}

void expectRamp(SBitmapCore& core) {
    ASSERT_NE(core.lockedBits(), nullptr);
    EXPECT_EQ(core.width(), 256);
    EXPECT_EQ(coreWordAt(core, 17, 200), 0xFF00C811u);
}

struct LoadedImage {
    explicit LoadedImage(ImageBytes bytes) : item(new LoadedImageItem(nullptr, core, std::move(bytes), {})) {
        core.setRebuildItem(item);
    }
    SBitmapCore core;
    LoadedImageItem* item;  // owned by the core
};

TEST(LoadedImageDecode, ALockWaitsForTheWorkerAndTakesItsPixels) {
    LoadedImage image(rampPng());
    ASSERT_TRUE(image.item->startBackgroundDecode());
    EXPECT_FALSE(image.item->startBackgroundDecode());
    image.core.lockBits(false);
    expectRamp(image.core);
    EXPECT_EQ(image.core.lockCount(), 1u);
    image.core.unlockBits();
    EXPECT_FALSE(image.item->decodePending());
}

TEST(LoadedImageDecode, TheMainThreadCollectsAFinishedDecode) {
    LoadedImage image(rampPng());
    ASSERT_TRUE(image.item->startBackgroundDecode());
    ImageDecodeError error = ImageDecodeError::unrecognised;
    while (!image.item->collect(error)) {
        std::this_thread::yield();
    }
    EXPECT_EQ(error, ImageDecodeError::none);
    ASSERT_NE(image.core.bits(), nullptr);
    image.core.lockBits(false);
    expectRamp(image.core);
    image.core.unlockBits();
}

TEST(LoadedImageDecode, ACancelledDecodeLeavesThePixelsToTheNextLock) {
    LoadedImage image(rampPng());
    ASSERT_TRUE(image.item->startBackgroundDecode());
    image.item->cancel();
    EXPECT_FALSE(image.item->decodePending());
    EXPECT_EQ(image.core.bits(), nullptr);
    image.core.lockBits(false);
    expectRamp(image.core);
    image.core.unlockBits();
}

TEST(LoadedImageDecode, APurgeDuringTheDecodeLosesNothing) {
    LoadedImage image(rampPng());
    ASSERT_TRUE(image.item->startBackgroundDecode());
    image.core.purge(true);
    image.core.lockBits(false);
    expectRamp(image.core);
    image.core.unlockBits();
    image.item->purge();
    EXPECT_EQ(image.core.bits(), nullptr);
}

TEST(LoadedImageDecode, ACorruptImageFailsAndKeepsWhatDecoded) {
    // A GIF whose first row decodes before a code names a table entry
    // never set.
    std::vector<int> codes = {4, 1, 1, 1, 1, 14, 5};
    Bytes gif = GifBytes(4, 4, 1, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}).image(0, 0, 4, 4, 2, codes).bytes;
    LoadedImage image(std::make_shared<const Bytes>(gif));
    ASSERT_TRUE(image.item->startBackgroundDecode());
    ImageDecodeError error = ImageDecodeError::none;
    while (!image.item->collect(error)) {
        std::this_thread::yield();
    }
    EXPECT_EQ(error, ImageDecodeError::corruptData);
    ASSERT_NE(image.core.bits(), nullptr);
    EXPECT_EQ(image.core.bits()[0], 1);
}

}  // namespace
