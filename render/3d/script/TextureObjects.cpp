#include "render/3d/script/TextureObjects.h"

#include "player/script/PlayerToplevel.h"
#include "render/3d/core/Context3DDevice.h"
#include "vm/errors/ErrorIds.h"

namespace PlayerScript {

namespace {

constexpr int32_t kTextureCreationFailed = 3684;

}  // namespace

TextureBase3DClass::TextureBase3DClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<TextureBase3DObject>) {}

Nerith::ClassClosure* TextureBase3DClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<TextureBase3DClass>(classTable);
}

Nerith::ClassClosure* Texture3DClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<Texture3DClass>(classTable);
}

Nerith::ClassClosure* TextureCube3DClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<TextureCube3DClass>(classTable);
}

Nerith::ClassClosure* TextureRectangle3DClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<TextureRectangle3DClass>(classTable);
}

void TextureBase3DObject::adopt(Context3DTextureBase* texture) {
    if (texture == nullptr)
        PlayerToplevel::of(this)->throwError(kTextureCreationFailed);
    m_texture.reset(texture);
    texture->release();
    if (!texture->isValid() || !texture->fitsDevice())
        PlayerToplevel::of(this)->throwError(kTextureCreationFailed);
}

void TextureBase3DObject::setCountedMemory(uint64_t bytes) {
    if (m_texture)
        m_texture->accountedBytes = uint32_t(bytes);
}

void TextureBase3DObject::dispose() {
    m_texture.reset(nullptr);
}

void TextureBase3DObject::notBuilt(const char* operation) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->throwError(Nerith::kErrorNotImplemented, toplevel->errorArg(operation));
}

void Texture3DObject::init(Context3DDevice* device, int32_t width, int32_t height, uint32_t format,
                           bool optimize, uint32_t streamingLevels) {
    Context3DTexture* texture = device->createTexture(width, height, format, optimize, streamingLevels);
    if (texture != nullptr)
        texture->requestedFormat = format;
    adopt(texture);
}

void TextureCube3DObject::init(Context3DDevice* device, int32_t size, uint32_t format, bool optimize,
                               uint32_t streamingLevels) {
    Context3DCubeTexture* texture = device->createCubeTexture(size, format, optimize, streamingLevels);
    if (texture != nullptr)
        texture->requestedFormat = format;
    adopt(texture);
}

void TextureRectangle3DObject::init(Context3DDevice* device, int32_t width, int32_t height, uint32_t format,
                                    bool optimize) {
    Context3DRectangleTexture* texture = device->createRectangleTexture(width, height, format, optimize);
    if (texture != nullptr)
        texture->requestedFormat = format;
    adopt(texture);
}

}  // namespace PlayerScript
