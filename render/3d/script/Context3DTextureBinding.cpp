// The Context3D calls that bind textures: to a sampler, or as the render
// target. The script methods setTextureAt and setRenderToTexture pick the
// typed native by the texture's class (Context3DBodies.cpp); these natives
// hand the texture's device resource (null for none, or once disposed) to
// the device and report the call.
#include <algorithm>

#include "player/script/PlayerToplevel.h"
#include "render/3d/core/Context3DDevice.h"
#include "render/3d/script/Context3DCallRecords.h"
#include "render/3d/script/Context3DObject.h"
#include "render/3d/script/PlayerContext3DToplevel.h"
#include "render/3d/script/TextureObjects.h"

namespace PlayerScript {

namespace {

using display3d::CallRecord;
using display3d::CallRecordKind;
using M = display3d::RecordMember;

constexpr int32_t kMostAntiAlias = 8;
constexpr int32_t kTarget2D = 1;
constexpr int32_t kTargetRectangle = 3;

Context3DTextureBase* resourceOf(Nerith::ScriptInstance* texture) {
    return texture != nullptr ? static_cast<TextureBase3DObject*>(texture)->resource() : nullptr;
}

}  // namespace

void Context3DObject::bindTexture(int32_t sampler, Nerith::ScriptInstance* texture) {
    PlayerContext3DToplevel raiser(playerToplevel());
    m_device->setTextureAt(sampler, resourceOf(texture), &raiser);
    if (recordsWanted())
        sendRecord(CallRecord(CallRecordKind::kSetTextureAt, {M::ofInt(sampler), M::ofId(texture)}));
}

void Context3DObject::setRenderToTextureInternal(Nerith::ScriptInstance* texture, int32_t targetType,
                                                 bool enableDepthAndStencil, int32_t antiAlias,
                                                 int32_t surfaceSelector, int32_t colorOutputIndex) {
    antiAlias = std::clamp(antiAlias, 0, kMostAntiAlias);
    if (texture != nullptr && (targetType < kTarget2D || targetType > kTargetRectangle))
        return;
    // A target the device refuses raises nothing.
    m_device->setRenderTarget(resourceOf(texture), enableDepthAndStencil, surfaceSelector, antiAlias,
                              colorOutputIndex);
    if (recordsWanted())
        sendRecord(CallRecord(CallRecordKind::kSetRenderToTexture,
                              {M::ofId(texture), M::ofBool(enableDepthAndStencil), M::ofUint(uint32_t(surfaceSelector)),
                               M::ofUint(uint32_t(antiAlias)), M::ofUint(uint32_t(colorOutputIndex))}));
}

}  // namespace PlayerScript
