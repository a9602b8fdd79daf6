#include "media/picker/MediaBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "media/picker/PickedFileImage.h"

namespace {

std::shared_ptr<const ioskit::PickedImage> pickedImage(bool hasAlpha) {
    auto image = std::make_shared<ioskit::PickedImage>();
    image->width = 16;
    image->height = 8;
    image->hasAlphaChannel = hasAlpha;
    image->bgra.resize(16 * 8 * 4);
    // Half transparent with an alpha channel (colours premultiplied).
    const uint8_t alpha = hasAlpha ? 128 : 255;
    for (size_t i = 0; i < image->bgra.size(); i++)
        image->bgra[i] = uint8_t(i % 4 == 3 ? alpha : i * 7 % alpha);
    return image;
}

TEST(MediaBufferTest, OpaqueImagesEncodeAsJpegAndOthersAsPng) {
    struct Case {
        bool hasAlpha;
        std::vector<uint8_t> signature;
    } cases[] = {
        {false, {0xFF, 0xD8, 0xFF}},
        {true, {0x89, 'P', 'N', 'G'}},
    };
    for (const Case& c : cases) {
        MediaBuffer buffer(pickedImage(c.hasAlpha));
        EXPECT_FALSE(buffer.isBufferLoaded());
        EXPECT_EQ(buffer.availableSize(), 0u);
        ASSERT_TRUE(buffer.loadDataBuffer());
        ASSERT_TRUE(buffer.isBufferLoaded());
        ASSERT_GT(buffer.availableSize(), c.signature.size());
        std::vector<uint8_t> head(c.signature.size());
        ASSERT_TRUE(buffer.readBufferTo(head.data(), uint32_t(head.size()), 0));
        EXPECT_EQ(head, c.signature) << "alpha " << c.hasAlpha;
    }
}

TEST(MediaBufferTest, SecondLoadKeepsTheEncodingAndReadsStopAtTheEnd) {
    MediaBuffer buffer(pickedImage(true));
    ASSERT_TRUE(buffer.loadDataBuffer());
    const uint32_t size = buffer.availableSize();
    std::vector<uint8_t> first(size);
    ASSERT_TRUE(buffer.readBufferTo(first.data(), size, 0));
    ASSERT_TRUE(buffer.loadDataBuffer());
    std::vector<uint8_t> second(size);
    ASSERT_TRUE(buffer.readBufferTo(second.data(), size, 0));
    EXPECT_EQ(first, second);

    uint8_t byte = 0xAA;
    EXPECT_TRUE(buffer.readBufferTo(&byte, 0, size));
    EXPECT_EQ(byte, 0xAA);
    EXPECT_FALSE(buffer.readBufferTo(&byte, 1, size));
    EXPECT_FALSE(buffer.readBufferTo(&byte, 2, size - 1));
    EXPECT_FALSE(buffer.readBufferTo(&byte, 1, 0xFFFFFFFFu));
    EXPECT_EQ(byte, 0xAA);
}

TEST(MediaBufferTest, WithoutAnImageNothingLoads) {
    MediaBuffer buffer;
    EXPECT_FALSE(buffer.loadDataBuffer());
    EXPECT_FALSE(buffer.isBufferLoaded());

    PlatformMediaBuffer empty;
    uint8_t byte = 0;
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_FALSE(empty.isLoaded());
    EXPECT_FALSE(empty.load());
    EXPECT_FALSE(empty.read(&byte, 0, 0));

    PlatformMediaBuffer noImage;
    noImage.setImage(nullptr);
    EXPECT_FALSE(noImage.load());
    EXPECT_FALSE(noImage.isLoaded());
}

TEST(MediaBufferTest, TheHolderReadsFromAnOffset) {
    PlatformMediaBuffer holder;
    holder.setImage(pickedImage(false));
    EXPECT_FALSE(holder.isLoaded());
    EXPECT_EQ(holder.size(), 0u);
    ASSERT_TRUE(holder.load());
    ASSERT_GT(holder.size(), 3u);
    uint8_t bytes[2] = {};
    ASSERT_TRUE(holder.read(bytes, 1, 2));
    EXPECT_EQ(bytes[0], 0xD8);  // the JPEG signature's second byte
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_FALSE(holder.read(bytes, holder.size() - 1, 2));
}

TEST(MediaBufferTest, AnImageTheEncoderRefusesLoadsEmpty) {
    auto image = std::make_shared<ioskit::PickedImage>();
    image->width = 4;
    image->height = 4;  // no pixels behind it
    PlatformMediaBuffer buffer;
    buffer.setImage(image);
    ASSERT_TRUE(buffer.load());
    EXPECT_TRUE(buffer.isLoaded());
    EXPECT_EQ(buffer.size(), 0u);
    uint8_t byte = 0;
    EXPECT_FALSE(buffer.read(&byte, 0, 1));
}

// A picked file decodes into the picker's image, and its encoding decodes
// back to the same size and alpha kind.
TEST(MediaBufferTest, PickedFilesRoundTripThroughTheEncoding) {
    for (bool hasAlpha : {false, true}) {
        MediaBuffer first(pickedImage(hasAlpha));
        ASSERT_TRUE(first.loadDataBuffer());
        std::vector<uint8_t> file(first.availableSize());
        ASSERT_TRUE(first.readBufferTo(file.data(), uint32_t(file.size()), 0));
        auto picked = media_picker::pickedImageFromFile(file.data(), file.size());
        ASSERT_NE(picked, nullptr) << hasAlpha;
        EXPECT_EQ(picked->width, 16);
        EXPECT_EQ(picked->height, 8);
        EXPECT_EQ(picked->hasAlphaChannel, hasAlpha);
        EXPECT_EQ(picked->bgra.size(), 16u * 8 * 4);
    }
    const uint8_t notAnImage[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    EXPECT_EQ(media_picker::pickedImageFromFile(notAnImage, sizeof notAnImage), nullptr);
    EXPECT_EQ(media_picker::pickedImageFromFile(nullptr, 0), nullptr);
}

}  // namespace
