#include "media/video/script/VideoObject.h"

#include <algorithm>

#include "PlayerLibraryConstants.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/images/BitmapSizeLimit.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "media/camera/CameraInstance.h"
#include "media/camera/CameraInstanceManager.h"
#include "media/video/VideoFrameSource.h"
#include "net/SecurityContext.h"
#include "net/script/NetStreamObject.h"
#include "net/stream/NetStreamEngine.h"
#include "player/CorePlayer.h"
#include "player/script/ContentScripts.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "render/bitmap/SBitmapCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

namespace {

constexpr int32_t kPixelTwips = 20;
constexpr int32_t kDefaultWidth = 320;
constexpr int32_t kDefaultHeight = 240;
// The character's flag byte: smoothing in bit 0, deblocking in bits 1 to 3.
constexpr uint8_t kSmoothingBit = 0x1;
constexpr int32_t kDeblockingShift = 1;
constexpr int32_t kDeblockingMask = 0x7;
// From this content version each Video made by script has its own
// character.
constexpr int kOwnCharacterVersion = 10;

}  // namespace

VideoClass::VideoClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<VideoObject>) {}

Nerith::ClassClosure* VideoClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<VideoClass>(classTable);
}

VideoObject::~VideoObject() {
    m_record.node = nullptr;
    m_record.detachSource();
    m_width = 0;
    m_height = 0;
}

bool VideoObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = DisplayObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_attachedSource.value());
    return more;
}

void VideoObject::ctor(int32_t width, int32_t height) {
    CorePlayer* player = playerCore()->player();
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    const int version = player != nullptr ? player->getContentVersion() : ScriptPlayer::kUnknownSwfVersion;
    if (!isBitmapSizeAllowed(version, width, height))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassRangeError, Nerith::kErrorIndexOutOfBounds);
    SObject* own = node();
    if (width != 0 && height != 0) {
        m_width = width;
        m_height = height;
    } else if (own != nullptr && own->character() != nullptr) {
        m_width = own->character()->bounds.xmax / kPixelTwips;
        m_height = own->character()->bounds.ymax / kPixelTwips;
    } else {
        m_width = m_width == 0 ? kDefaultWidth : m_width;
        m_height = m_height == 0 ? kDefaultHeight : m_height;
    }
    if (own == nullptr) {
        own = createOwnNode();
        if (own == nullptr)
            return;
    }
    m_record.node = own;
    SCharacter* character = own->character();
    if (character != nullptr && character->kind() == SCharacter::kVideoStream)
        return;
    // A Video class bound to a node of another kind: the content is invalid.
    if (character != nullptr)
        character->setKind(SCharacter::kVideoStream);
    own->setCharacter(character);
    if (player != nullptr)
        player->setContentError();
    PlayerCodeContext* context = toplevel->currentPlayerContext();
    const char* url = context != nullptr && context->securityContext() != nullptr
                          ? context->securityContext()->getUrl()
                          : "";
    playerCore()->throwPlayerError(toplevel->playerClass(PlayerLibraryAbc::InvalidSWFError::kClassId),
                                   kErrorInvalidSwf, {toplevel->errorArg(url)});
}

SObject* VideoObject::createOwnNode() {
    CorePlayer* player = playerCore()->player();
    if (player == nullptr)
        return nullptr;
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    ScriptPlayer* content = runningContent(toplevel);
    if (content == nullptr)
        return nullptr;
    const int version = player->getContentVersion();
    SCharacter* character = version < kOwnCharacterVersion ? content->findCharacter(kScriptVideoId) : nullptr;
    if (character == nullptr) {
        character = content->createCharacter(kScriptVideoId);
        if (character == nullptr)
            return nullptr;
        character->setKind(SCharacter::kVideoStream);
        character->setData(0, 0, 0);
        character->bounds = {0, m_width * kPixelTwips, 0, m_height * kPixelTwips};
        character->edgeBounds = character->bounds;
        if (version >= kOwnCharacterVersion)
            character->setId(SCharacter::kRetiredId);
    }
    return createDisplayNode(playerCore(), this, character, nullptr, toplevel);
}

int32_t VideoObject::get_videoWidth() {
    SObject* own = node();
    if (own == nullptr)
        return 0;
    if (NetStreamEngine* engine = m_record.streamEngine) {
        if (engine->videoWidth() == 0)
            engine->refreshVideoSize();
        return engine->videoWidth();
    }
    // The frame the node's source decoded; no source crops its frames or
    // scales their pixels yet.
    const VideoFrameSource* source = own->aux().videoSource;
    return source != nullptr && source->pixels != nullptr ? source->pixels->width() : 0;
}

int32_t VideoObject::get_videoHeight() {
    SObject* own = node();
    if (own == nullptr)
        return 0;
    if (NetStreamEngine* engine = m_record.streamEngine) {
        if (engine->videoHeight() == 0)
            engine->refreshVideoSize();
        return engine->videoHeight();
    }
    const VideoFrameSource* source = own->aux().videoSource;
    return source != nullptr && source->pixels != nullptr ? source->pixels->height() : 0;
}

uint8_t* VideoObject::optionByte() {
    SObject* own = node();
    SCharacter* character = own != nullptr ? own->character() : nullptr;
    return character != nullptr ? &character->videoDeblocking : nullptr;
}

int32_t VideoObject::get_deblocking() {
    const uint8_t* flags = optionByte();
    return flags != nullptr ? (*flags >> kDeblockingShift) & kDeblockingMask : 0;
}

void VideoObject::set_deblocking(int32_t value) {
    uint8_t* flags = optionByte();
    if (flags == nullptr)
        return;
    *flags = uint8_t(*flags & ~(kDeblockingMask << kDeblockingShift));
    if (value >= 0)
        *flags = uint8_t(*flags | (std::min(value, kDeblockingMask) << kDeblockingShift));
}

bool VideoObject::get_smoothing() {
    const uint8_t* flags = optionByte();
    return flags != nullptr && (*flags & kSmoothingBit) != 0;
}

void VideoObject::set_smoothing(bool value) {
    if (uint8_t* flags = optionByte())
        *flags = value ? uint8_t(*flags | kSmoothingBit) : uint8_t(*flags & ~kSmoothingBit);
}

void VideoObject::clear() {
    SObject* own = node();
    NetStreamEngine* engine = m_record.streamEngine;
    if (own == nullptr || engine == nullptr)
        return;
    // Frames never go to a hardware sink here: the decoded frame is the
    // node's pixels, and dropping it leaves the Video without a picture
    // until the stream decodes the next.
    if (NetStreamVideoOutput* output = engine->videoOutput())
        output->dropCurrentFrame();
    own->setDirty(SObject::kNeedsRedraw);
}

void VideoObject::attachNetStream(Nerith::ScriptInstance* stream) {
    m_attachedSource = stream;
    if (node() == nullptr)
        return;
    if (stream == nullptr) {
        m_record.detachSource();
        return;
    }
    if (VideoSourceLink* source = netStreamVideoSource(stream))
        m_record.attachSource(source, node(), true);
}

void VideoObject::attachCamera(Nerith::TaggedValue value) {
    Nerith::ScriptInstance* camera =
        Nerith::isObjectValue(value) && !Nerith::isNull(value) ? Nerith::scriptObjectOf(value) : nullptr;
    m_attachedSource = camera;
    if (node() == nullptr)
        return;
    if (camera == nullptr) {
        m_record.detachSource();
        return;
    }
    if (CameraInstance* device = cameraDeviceOf(playerCore(), camera))
        m_record.attachSource(device, node(), false);
}

VideoSourceLink* netStreamVideoSource(Nerith::ScriptInstance* stream) {
    NetStreamEngine* engine = static_cast<NetStreamObject*>(stream)->engine();
    NetStreamVideoOutput* output = engine != nullptr ? engine->videoOutput() : nullptr;
    return output != nullptr ? &output->sourceLink() : nullptr;
}

CameraInstance* cameraDeviceOf(PlayerAvmCore* core, Nerith::ScriptInstance* camera) {
    CorePlayer* player = core->player();
    CameraInstanceManager* cameras = player != nullptr ? player->cameraManager() : nullptr;
    return cameras != nullptr ? cameras->findCamera(camera) : nullptr;
}

}  // namespace PlayerScript
