// CoreTextureInterface: what a bitmap core asks of a GPU renderer to bring
// its pixels into a texture. The renderer makes a TextureHolder for each
// core it draws; the core uploads through it, drops the uploaded copy when
// its pixels change and asks the renderer which texture features the
// core's format has. The GPU renderer sits above the bitmap store, so the
// store knows it only through these two bases.
#pragma once

#include <cstdint>
#include <memory>

class SBitmapCore;
class CoreTextureInterface;

// The texture holder the renderer made for one core.
class TextureHolder {
public:
    virtual ~TextureHolder() = default;

    // True when the texture holds the core's current pixels for the
    // interface.
    virtual bool isUploaded(CoreTextureInterface& ri) const = 0;
    // Forgets the uploaded copy; what the argument selects is the
    // renderer's.
    virtual void discard(CoreTextureInterface& ri, int32_t argument) = 0;
    // Readies the texture for drawing; the two values pass through.
    virtual bool bind(CoreTextureInterface& ri, int32_t a, int32_t b) = 0;
    // A rectangle of the pixels changed; the two values pass through.
    virtual void changed(int32_t a, int32_t b) = 0;
    // The core's pixels are about to be written in place.
    virtual void beginWrite(CoreTextureInterface& ri) = 0;
    virtual bool allocate(CoreTextureInterface& ri, int32_t width, int32_t height, int32_t formatCode) = 0;
    // Palette: 256 entries of the 32-bit pixel layout, or null.
    virtual bool upload(CoreTextureInterface& ri, int32_t x, int32_t y, int32_t width, int32_t height,
                        const uint8_t* pixels, int32_t rowBytes, int32_t formatCode,
                        const uint32_t* palette) = 0;
};

class CoreTextureInterface {
public:
    virtual ~CoreTextureInterface() = default;

    virtual std::unique_ptr<TextureHolder> createBacking(SBitmapCore& core) = 0;
    // The interface keeps its registered cores, so that it can take their
    // holders back before it goes (SBitmapCore::releaseTextureBacking).
    virtual void registerCore(SBitmapCore& core) = 0;
    virtual void unregisterCore(SBitmapCore& core) = 0;
    // Capability flags of a texture format code; 0x20 and 0x4 are the
    // core's own (SBitmapCore::textureFormatFlags).
    virtual uint32_t formatCaps(int32_t formatCode) const = 0;
    // The longest side a texture of the device may have; 0 when not known
    // yet.
    virtual int32_t maxTextureSide() const = 0;
};
