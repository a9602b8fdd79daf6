// The engine side of the zarvo.display3D.textures classes: each texture
// holds a counted reference on its device texture (null for a TextureBase
// made by script, and once disposed) and the memory its creation counted.
// Only a context makes Texture, CubeTexture and RectangleTexture (script's
// `new` raises ArgumentError 2012). Their uploads (TextureUploads.cpp) take
// levels from a BitmapData or a ByteArray into the 32-bit and the packed
// 16-bit formats; compressed uploads raise Error 1001.
#pragma once

#include <cstdint>
#include <vector>

#include "player/script/events/EventDispatcherObject.h"
#include "render/3d/core/Context3DTextures.h"
#include "render/3d/script/ContextMadeClass.h"

class Context3DDevice;

namespace PlayerScript {

class Texture3DObject;
class TextureCube3DObject;
class TextureRectangle3DObject;

class TextureBase3DObject : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;

    Context3DTextureBase* resource() const { return m_texture.get(); }
    // The memory the creation counted, given back when the texture goes.
    void setCountedMemory(uint64_t bytes);

    // ---- Natives ----
    // A second dispose does nothing.
    void dispose();

protected:
    // Takes over the creator's reference; Error 3684 for no texture, an
    // invalid one or one the device cannot hold.
    void adopt(Context3DTextureBase* texture);
    // Error 1001 naming the operation.
    [[noreturn]] void notBuilt(const char* operation);
    // The device texture an upload of level `level` goes to (sides of
    // level 0 given): none once disposed; Error 3694 once its context is;
    // Error 1001 for a compressed format; RangeError 3669 for a level past
    // the chain.
    Context3DTextureBase* uploadTarget(const char* operation, uint32_t level, int32_t width, int32_t height);
    // The bitmap's pixels, top row first, as 32-bit BGRA; ArgumentError
    // 2015 for a disposed bitmap, RangeError 3669 for another size.
    void readBitmapPixels(Nerith::ScriptInstance* source, int32_t width, int32_t height,
                          std::vector<uint8_t>& pixels);
    // The level's pixels from the offset as 32-bit BGRA: width × height × 4
    // bytes, or × 2 bytes of 16-bit values for a packed format; RangeError
    // 3669 when fewer follow it.
    void readBytePixels(Nerith::ScriptInstance* data, uint32_t byteArrayOffset, int32_t width, int32_t height,
                        std::vector<uint8_t>& pixels);

private:
    Context3DRef<Context3DTextureBase> m_texture;
};

class TextureBase3DClass final : public Nerith::ClassClosure {
public:
    explicit TextureBase3DClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class Texture3DObject final : public TextureBase3DObject {
public:
    using TextureBase3DObject::TextureBase3DObject;
    void init(Context3DDevice* device, int32_t width, int32_t height, uint32_t format, bool optimize,
              uint32_t streamingLevels);

    // Level miplevel from a bitmap of exactly its size.
    void uploadFromBitmapData(Nerith::ScriptInstance* source, uint32_t miplevel);
    void uploadFromByteArray(Nerith::ScriptInstance* data, uint32_t byteArrayOffset, uint32_t miplevel);
    // No container format for compressed textures exists here.
    void uploadCompressedTextureFromByteArray(Nerith::ScriptInstance*, uint32_t, bool) {
        notBuilt("Texture.uploadCompressedTextureFromByteArray");
    }
};

class Texture3DClass final : public ContextMadeClass<Texture3DObject> {
public:
    using ContextMadeClass::ContextMadeClass;
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class TextureCube3DObject final : public TextureBase3DObject {
public:
    using TextureBase3DObject::TextureBase3DObject;
    void init(Context3DDevice* device, int32_t size, uint32_t format, bool optimize,
              uint32_t streamingLevels);

    // Error 2004 for a side past 5.
    void uploadFromBitmapData(Nerith::ScriptInstance* source, uint32_t side, uint32_t miplevel);
    void uploadFromByteArray(Nerith::ScriptInstance* data, uint32_t byteArrayOffset, uint32_t side,
                             uint32_t miplevel);
    void uploadCompressedTextureFromByteArray(Nerith::ScriptInstance*, uint32_t, bool) {
        notBuilt("CubeTexture.uploadCompressedTextureFromByteArray");
    }
};

class TextureCube3DClass final : public ContextMadeClass<TextureCube3DObject> {
public:
    using ContextMadeClass::ContextMadeClass;
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class TextureRectangle3DObject final : public TextureBase3DObject {
public:
    using TextureBase3DObject::TextureBase3DObject;
    void init(Context3DDevice* device, int32_t width, int32_t height, uint32_t format, bool optimize);

    void uploadFromBitmapData(Nerith::ScriptInstance* source);
    void uploadFromByteArray(Nerith::ScriptInstance* data, uint32_t byteArrayOffset);
};

class TextureRectangle3DClass final : public ContextMadeClass<TextureRectangle3DObject> {
public:
    using ContextMadeClass::ContextMadeClass;
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

}  // namespace PlayerScript
