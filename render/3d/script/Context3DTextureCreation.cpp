// The Context3D calls that make textures: the format first, then the
// sizes against the fixed limits and the device's, the profile, the
// streaming levels, the budget; then the texture object and its device
// texture, the record, and the memory the texture gives back when it goes.
#include <bit>
#include <string>

#include "PlayerLibraryConstants.h"
#include "player/script/PlayerToplevel.h"
#include "render/3d/core/Context3DDevice.h"
#include "render/3d/core/TextureFormatTable.h"
#include "render/3d/script/Context3DCallRecords.h"
#include "render/3d/script/Context3DObject.h"
#include "render/3d/script/Display3DCodes.h"
#include "render/3d/script/TextureObjects.h"

namespace PlayerScript {

namespace {

using display3d::CallRecord;
using display3d::CallRecordKind;
using M = display3d::RecordMember;

constexpr int32_t kTextureInvalidParameter = 2004;
constexpr int32_t kTextureSizeZero = 3681;
constexpr int32_t kTextureNotPowerOfTwo = 3682;
constexpr int32_t kTextureTooBig = 3683;
constexpr int32_t kTextureResourceLimit = 3691;
constexpr int32_t kCubeTextureTooBig = 3705;
constexpr int32_t kStreamingLevelsTooLarge = 3711;
constexpr int32_t kCompressedTextureTooSmall = 3745;
constexpr int32_t kFormatNotInProfile = 3759;
constexpr int32_t kRectangleFormatRefused = 3762;
constexpr int32_t kRectangleNeedsBaseline = 3765;
constexpr int32_t kRectangleTextureTooBig = 3766;
constexpr int32_t kLargestCubeEdge = 1024;
constexpr uint32_t kFormatBgrPacked565 = 9;
constexpr uint32_t kFormatBgraPacked4444 = 10;

bool isPowerOfTwo(int32_t value) {
    return std::has_single_bit(uint32_t(value));
}

// The mip levels of a side: its bit length (1 for 1, 9 for 256).
int32_t mipLevels(int32_t side) {
    return int32_t(std::bit_width(uint32_t(side)));
}

}  // namespace

int32_t Context3DObject::checkTextureFormatAndSquare(Nerith::String* format, int32_t width, int32_t height,
                                                     int32_t largest, int32_t tooBigId,
                                                     int32_t streamingLevels) {
    PlayerToplevel* toplevel = playerToplevel();
    const int32_t code = toplevel->lookupEnumConstant(display3d::kTextureFormats, "textureFormat", format);
    if (width < 1 || height < 1)
        toplevel->throwArgumentError(kTextureSizeZero);
    if (!isPowerOfTwo(width) || !isPowerOfTwo(height))
        toplevel->throwArgumentError(kTextureNotPowerOfTwo);
    if (width > largest || height > largest) {
        if (tooBigId == kTextureTooBig)
            toplevel->throwArgumentError(tooBigId, toplevel->errorArg(std::to_string(largest).c_str()));
        toplevel->throwArgumentError(tooBigId);
    }
    const TextureFormatInfo& info = ::kTextureFormats[code];
    if (m_device->checksTextureReadModes() &&
        (uint32_t(width) < info.blockEdge || uint32_t(height) < info.blockEdge))
        toplevel->throwArgumentError(kCompressedTextureTooSmall);
    if (int32_t(info.minimumProfile) > m_device->profile())
        toplevel->throwArgumentError(kFormatNotInProfile);
    if (streamingLevels < 0)
        toplevel->throwError(kTextureInvalidParameter);
    if (streamingLevels >= mipLevels(std::max(width, height)))
        toplevel->throwArgumentError(kStreamingLevelsTooLarge);
    return code;
}

Nerith::ScriptInstance* Context3DObject::createTexture(int32_t width, int32_t height, Nerith::String* format,
                                                       bool optimizeForRenderToTexture,
                                                       int32_t streamingLevels) {
    PlayerToplevel* toplevel = playerToplevel();
    checkLive(false);
    const int32_t code = checkTextureFormatAndSquare(format, width, height, m_device->maxTextureDimension(),
                                                     kTextureTooBig, streamingLevels);
    const uint64_t memory =
        Context3DDevice::textureMemorySize(uint32_t(width), uint32_t(height), uint32_t(code), false);
    if (!m_device->reserveResource(kContext3DTexture, memory))
        toplevel->throwError(kTextureResourceLimit);
    if (isCompressedStatisticsFormat(uint32_t(code)))
        m_device->addCompressedStatistics(0, uint32_t(memory));
    const bool optimize =
        optimizeForRenderToTexture && streamingLevels == 0 && ::kTextureFormats[code].renderable != 0;
    auto* cls = static_cast<Texture3DClass*>(toplevel->playerClass(PlayerLibraryAbc::Texture::kClassId));
    Texture3DObject* texture = cls->makeInstance();
    texture->init(m_device.get(), width, height, uint32_t(code), optimize, uint32_t(streamingLevels));
    if (recordsWanted())
        sendRecord(CallRecord(CallRecordKind::kCreateTexture,
                              {M::ofInt(width), M::ofInt(height), M::ofInt(code), M::ofBool(optimize),
                               M::ofUint(uint32_t(streamingLevels)), M::ofId(texture)}));
    texture->setCountedMemory(memory);
    return texture;
}

Nerith::ScriptInstance* Context3DObject::createCubeTexture(int32_t size, Nerith::String* format,
                                                           bool optimizeForRenderToTexture,
                                                           int32_t streamingLevels) {
    PlayerToplevel* toplevel = playerToplevel();
    checkLive(false);
    const int32_t code = checkTextureFormatAndSquare(format, size, size, kLargestCubeEdge, kCubeTextureTooBig,
                                                     streamingLevels);
    const uint64_t memory =
        6 * Context3DDevice::textureMemorySize(uint32_t(size), uint32_t(size), uint32_t(code), false);
    if (!m_device->reserveResource(kContext3DCubeTexture, memory))
        toplevel->throwError(kTextureResourceLimit);
    if (isCompressedStatisticsFormat(uint32_t(code)))
        m_device->addCompressedStatistics(1, uint32_t(memory));
    const bool optimize =
        optimizeForRenderToTexture && streamingLevels == 0 && ::kTextureFormats[code].renderable != 0;
    auto* cls =
        static_cast<TextureCube3DClass*>(toplevel->playerClass(PlayerLibraryAbc::CubeTexture::kClassId));
    TextureCube3DObject* texture = cls->makeInstance();
    texture->init(m_device.get(), size, uint32_t(code), optimize, uint32_t(streamingLevels));
    if (recordsWanted())
        sendRecord(CallRecord(CallRecordKind::kCreateCubeTexture,
                              {M::ofInt(size), M::ofInt(code), M::ofBool(optimize),
                               M::ofUint(uint32_t(streamingLevels)), M::ofId(texture)}));
    texture->setCountedMemory(memory);
    return texture;
}

Nerith::ScriptInstance* Context3DObject::createRectangleTexture(int32_t width, int32_t height,
                                                                Nerith::String* format,
                                                                bool optimizeForRenderToTexture) {
    PlayerToplevel* toplevel = playerToplevel();
    checkLive(false);
    const int32_t code = toplevel->lookupEnumConstant(display3d::kTextureFormats, "textureFormat", format);
    if (width < 1 || height < 1)
        toplevel->throwArgumentError(kTextureSizeZero);
    if (m_device->profile() != kBaseline && m_device->profile() != kBaselineExtended)
        toplevel->throwError(kRectangleNeedsBaseline);
    const TextureFormatInfo& info = ::kTextureFormats[code];
    if (int32_t(info.minimumProfile) > m_device->profile())
        toplevel->throwArgumentError(kFormatNotInProfile);
    bool optimize = optimizeForRenderToTexture;
    if (info.renderable == 0) {
        optimize = false;
        if (uint32_t(code) != kFormatBgrPacked565 && uint32_t(code) != kFormatBgraPacked4444)
            toplevel->throwArgumentError(kRectangleFormatRefused);
    }
    const int32_t largestTexture = m_device->maxTextureDimension();
    const int32_t largestBackBuffer = m_device->maxBackBufferDimension();
    if ((width > largestTexture && width > largestBackBuffer) ||
        (height > largestTexture && height > largestBackBuffer))
        toplevel->throwArgumentError(kRectangleTextureTooBig,
                                     toplevel->errorArg(std::to_string(largestTexture).c_str()));
    const uint64_t memory =
        Context3DDevice::textureMemorySize(uint32_t(width), uint32_t(height), uint32_t(code), true);
    if (!m_device->reserveResource(kContext3DRectangleTexture, memory))
        toplevel->throwError(kTextureResourceLimit);
    auto* cls = static_cast<TextureRectangle3DClass*>(
        toplevel->playerClass(PlayerLibraryAbc::RectangleTexture::kClassId));
    TextureRectangle3DObject* texture = cls->makeInstance();
    texture->init(m_device.get(), width, height, uint32_t(code), optimize);
    if (recordsWanted())
        sendRecord(CallRecord(
            CallRecordKind::kCreateRectangleTexture,
            {M::ofInt(width), M::ofInt(height), M::ofInt(code), M::ofBool(optimize), M::ofId(texture)}));
    texture->setCountedMemory(memory);
    return texture;
}

}  // namespace PlayerScript
