// Texture uploads from script: a BitmapData of exactly the level's size, or
// the level's pixels from a ByteArray (32-bit BGRA, or the 16-bit values of
// a packed format, widened here), go to the device texture as 32-bit BGRA
// (the GL device keeps them in the texture's format; the empty one only
// marks the level present). A disposed texture takes nothing; one whose
// context was disposed raises Error 3694. Sizes that do not match the
// level, levels past the chain and byte arrays too short raise RangeError
// 3669; compressed formats are not uploaded (Error 1001).
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "player/script/PlayerToplevel.h"
#include "render/3d/core/Context3DTextures.h"
#include "render/3d/core/TexturePixels.h"
#include "render/3d/script/TextureObjects.h"
#include "render/software/Canvas.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/data/ByteArrayClass.h"

namespace PlayerScript {

namespace {

constexpr int32_t kUploadBadSize = 3669;
constexpr int32_t kUploadDisposed = 3694;
constexpr int32_t kUploadInvalidBitmapData = 2015;
constexpr int32_t kUploadBadSide = 2004;
constexpr uint32_t kFormatBgra = 1;
constexpr uint32_t kFormatPacked565 = 9;
constexpr uint32_t kFormatPacked4444 = 10;

bool isPacked(uint32_t format) {
    return format == kFormatPacked565 || format == kFormatPacked4444;
}

int32_t levelSize(int32_t size, uint32_t level) {
    return std::max(size >> level, 1);
}

}  // namespace

Context3DTextureBase* TextureBase3DObject::uploadTarget(const char* operation, uint32_t level, int32_t width,
                                                        int32_t height) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    Context3DTextureBase* texture = m_texture.get();
    if (texture == nullptr)
        return nullptr;
    if (texture->owner() == nullptr)
        toplevel->throwError(kUploadDisposed);
    if (texture->format != kFormatBgra && !isPacked(texture->format))
        notBuilt((std::string(operation) + " into a compressed format").c_str());
    if (level >= mipLevelCount(uint32_t(width), uint32_t(height), 0))
        toplevel->throwRangeError(kUploadBadSize);
    return texture;
}

void TextureBase3DObject::readBitmapPixels(Nerith::ScriptInstance* source, int32_t width, int32_t height,
                                           std::vector<uint8_t>& pixels) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    BitmapDataImpl* impl = static_cast<BitmapDataObject*>(source)->impl();
    if (impl == nullptr)
        toplevel->throwArgumentError(kUploadInvalidBitmapData);
    impl->resolvePendingSource();
    Canvas* canvas = impl->canvas();
    if (canvas == nullptr)
        toplevel->throwArgumentError(kUploadInvalidBitmapData);
    if (canvas->width() != width || canvas->height() != height)
        toplevel->throwRangeError(kUploadBadSize);
    const int32_t format = canvas->pixelFormat();
    if (format != kCanvasFormat8888 && format != kCanvasFormatOpaque8888)
        toplevel->throwArgumentError(kUploadInvalidBitmapData);
    pixels.resize(size_t(width) * size_t(height) * 4);
    if (!canvas->lock(nullptr, 0))
        toplevel->throwArgumentError(kUploadInvalidBitmapData);
    const size_t rowBytes = size_t(width) * 4;
    for (int32_t y = 0; y < height; y++) {
        // The top row first, however the canvas keeps its rows.
        const int32_t row = canvas->isFlipped() ? height - 1 - y : y;
        std::memcpy(pixels.data() + size_t(y) * rowBytes, canvas->bits() + size_t(row) * canvas->rowBytes(),
                    rowBytes);
    }
    canvas->unlock(0);
    // An opaque canvas leaves its alpha bytes unset.
    if (format == kCanvasFormatOpaque8888)
        for (size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = 0xFF;
}

void TextureBase3DObject::readBytePixels(Nerith::ScriptInstance* data, uint32_t byteArrayOffset, int32_t width,
                                         int32_t height, std::vector<uint8_t>& pixels) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    auto* bytes = static_cast<Nerith::ByteArrayObject*>(data);
    const uint32_t format = m_texture->format;
    const uint32_t bytesPerPixel = isPacked(format) ? 2 : 4;
    const uint64_t length = bytes->store().length();
    const uint64_t wanted = uint64_t(width) * uint64_t(height) * bytesPerPixel;
    if (uint64_t(byteArrayOffset) > length || length - byteArrayOffset < wanted)
        toplevel->throwRangeError(kUploadBadSize);
    const uint8_t* start = bytes->store().bytes() + byteArrayOffset;
    if (!isPacked(format)) {
        pixels.assign(start, start + wanted);
        return;
    }
    int32_t rowBytes = 0;
    const std::unique_ptr<uint8_t[]> wide = convertPixelsForUpload(
        *m_texture.get(), start, int32_t(format), width * 2, width, height, kFormatBgra, rowBytes);
    pixels.assign(wide.get(), wide.get() + size_t(width) * size_t(height) * 4);
}

void Texture3DObject::uploadFromBitmapData(Nerith::ScriptInstance* source, uint32_t miplevel) {
    PlayerToplevel::of(this)->checkNullParameter(source, "source");
    auto* texture = static_cast<Context3DTexture*>(resource());
    if (texture == nullptr ||
        !uploadTarget("Texture.uploadFromBitmapData", miplevel, texture->width(), texture->height()))
        return;
    const int32_t width = levelSize(texture->width(), miplevel);
    const int32_t height = levelSize(texture->height(), miplevel);
    std::vector<uint8_t> pixels;
    readBitmapPixels(source, width, height, pixels);
    texture->uploadLevel(miplevel, pixels.data(), width * 4);
    texture->renewResourceId();
}

void Texture3DObject::uploadFromByteArray(Nerith::ScriptInstance* data, uint32_t byteArrayOffset,
                                          uint32_t miplevel) {
    PlayerToplevel::of(this)->checkNullParameter(data, "data");
    auto* texture = static_cast<Context3DTexture*>(resource());
    if (texture == nullptr ||
        !uploadTarget("Texture.uploadFromByteArray", miplevel, texture->width(), texture->height()))
        return;
    const int32_t width = levelSize(texture->width(), miplevel);
    const int32_t height = levelSize(texture->height(), miplevel);
    std::vector<uint8_t> pixels;
    readBytePixels(data, byteArrayOffset, width, height, pixels);
    texture->uploadLevel(miplevel, pixels.data(), width * 4);
    texture->renewResourceId();
}

void TextureCube3DObject::uploadFromBitmapData(Nerith::ScriptInstance* source, uint32_t side, uint32_t miplevel) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(source, "source");
    auto* texture = static_cast<Context3DCubeTexture*>(resource());
    if (texture == nullptr ||
        !uploadTarget("CubeTexture.uploadFromBitmapData", miplevel, texture->edge(), texture->edge()))
        return;
    if (side > 5)
        toplevel->throwError(kUploadBadSide);
    const int32_t size = levelSize(texture->edge(), miplevel);
    std::vector<uint8_t> pixels;
    readBitmapPixels(source, size, size, pixels);
    texture->uploadFace(side, miplevel, pixels.data(), size * 4);
    texture->renewResourceId();
}

void TextureCube3DObject::uploadFromByteArray(Nerith::ScriptInstance* data, uint32_t byteArrayOffset, uint32_t side,
                                              uint32_t miplevel) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(data, "data");
    auto* texture = static_cast<Context3DCubeTexture*>(resource());
    if (texture == nullptr ||
        !uploadTarget("CubeTexture.uploadFromByteArray", miplevel, texture->edge(), texture->edge()))
        return;
    if (side > 5)
        toplevel->throwError(kUploadBadSide);
    const int32_t size = levelSize(texture->edge(), miplevel);
    std::vector<uint8_t> pixels;
    readBytePixels(data, byteArrayOffset, size, size, pixels);
    texture->uploadFace(side, miplevel, pixels.data(), size * 4);
    texture->renewResourceId();
}

void TextureRectangle3DObject::uploadFromBitmapData(Nerith::ScriptInstance* source) {
    PlayerToplevel::of(this)->checkNullParameter(source, "source");
    auto* texture = static_cast<Context3DRectangleTexture*>(resource());
    if (texture == nullptr ||
        !uploadTarget("RectangleTexture.uploadFromBitmapData", 0, texture->width(), texture->height()))
        return;
    std::vector<uint8_t> pixels;
    readBitmapPixels(source, texture->width(), texture->height(), pixels);
    texture->upload(pixels.data(), texture->width() * 4);
    texture->renewResourceId();
}

void TextureRectangle3DObject::uploadFromByteArray(Nerith::ScriptInstance* data, uint32_t byteArrayOffset) {
    PlayerToplevel::of(this)->checkNullParameter(data, "data");
    auto* texture = static_cast<Context3DRectangleTexture*>(resource());
    if (texture == nullptr ||
        !uploadTarget("RectangleTexture.uploadFromByteArray", 0, texture->width(), texture->height()))
        return;
    std::vector<uint8_t> pixels;
    readBytePixels(data, byteArrayOffset, texture->width(), texture->height(), pixels);
    texture->upload(pixels.data(), texture->width() * 4);
    texture->renewResourceId();
}

}  // namespace PlayerScript
