#include "render/software/GlyphImage.h"

#include <cstdlib>
#include <cstring>

#include "render/bitmap/SBitmapCore.h"

namespace {

uint32_t imageBytes(uint16_t kind, uint16_t width, uint16_t height, uint16_t extraWordCount) {
    const uint32_t pixelBytes = kind == GlyphImage::kCoverage ? 1 : 4;
    return uint32_t(sizeof(GlyphImage)) + 4u * extraWordCount + uint32_t(width) * height * pixelBytes;
}

}  // namespace

GlyphImage* GlyphImage::create(uint16_t kind, uint16_t width, uint16_t height, uint16_t extraWordCount) {
    if (kind > kPremultiplied || width > kMaxSide || height > kMaxSide)
        return nullptr;
    auto* image =
        static_cast<GlyphImage*>(std::malloc(imageBytes(kind, width, height, extraWordCount) + kReadSlack));
    if (image == nullptr)
        return nullptr;
    image->kind = kind;
    image->width = width;
    image->height = height;
    image->extraWordCount = extraWordCount;
    image->left = 0;
    image->top = 0;
    image->extraWords = reinterpret_cast<uint32_t*>(image + 1);
    image->pixels = reinterpret_cast<uint8_t*>(image->extraWords + extraWordCount);
    image->refCount = 0;
    image->bitmap = nullptr;
    std::memset(image->pixels + size_t(width) * height * image->bytesPerPixel(), 0, kReadSlack);
    return image;
}

void GlyphImage::release(GlyphImage* image) {
    if (image == nullptr)
        return;
    if (image->refCount <= 1) {
        if (image->bitmap != nullptr)
            SBitmapCoreHandle::release(image->bitmap, false);
        std::free(image);
        return;
    }
    image->refCount--;
}

uint32_t GlyphImage::byteSize() const {
    return imageBytes(kind, width, height, extraWordCount);
}
