#include "content/ScriptPlayer.h"

#include <cstring>
#include <new>

#include "content/MpegStreamWrapper.h"
#include "content/SCharacter.h"
#include "content/parsing/SwfDecompressor.h"
#include "display/LoaderObject.h"
#include "display/SObject.h"
#include "legacy/ScriptObject.h"
#include "media/audio/SoundMix.h"
#include "memory/SystemMalloc.h"
#include "net/SecurityContext.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"

void ScriptPlayerHandle::release(ScriptPlayerHandle* handle) {
    if (handle != nullptr && --handle->count <= 0)
        delete handle;
}

ScriptPlayer* ScriptPlayer::create(CorePlayer* player) {
    return new (player->gc(), kAllocFlags) ScriptPlayer(player);
}

ScriptPlayer::ScriptPlayer(CorePlayer* player) : ScriptThread(player, this) {
    m_stageRect = SRECT{0, 1440, 0, 1440};
}

ScriptPlayer::~ScriptPlayer() {
    // The finalizer touches no collected field: what they point to is
    // dying in the same sweep or lives on without this content.
    freeDecompressor();
    endLoopback();
    if (m_handle != nullptr) {
        m_handle->content = nullptr;
        ScriptPlayerHandle::release(m_handle);
        m_handle = nullptr;
    }
    setUrl(nullptr);
}

void ScriptPlayer::attachToPlayer() {
    m_playersOwn = true;
    m_levelNumber = 0;
}

void ScriptPlayer::releaseContent() {
    player()->closeNetConnectionsOf(this);
    // The content's sounds go with it.
    if (SoundMix* mix = player()->globals()->soundMixIfMade())
        mix->stopChannelsOfContent(this);
    endLoopback();
    if (SObject* node = rootNode()) {
        node->removeFromParent();
        setRootNode(nullptr);
    }
    reset();
    setUrl(nullptr);
    m_swfVersion = 0;
    setLegacyObject(nullptr);
    attachDisplayList(nullptr, false);
}

void ScriptPlayer::reset() {
    for (TXgc::GCMember<SCharacter>& bucket : m_dictionary)
        bucket = nullptr;
    m_retired = nullptr;
    freeDecompressor();
    ScriptThread::reset();
    if (ScriptObject* object = legacyObject())
        object->clearAll();
    m_headerTailRead = false;
    m_scanDebuggerTags = true;
    m_debugScanPosition = 0;
    m_debugInfo.reset();
    m_attributesProcessed = false;
    m_fileAttributes = 0;
    m_headerCollected = 0;
    m_declaredLength = -1;
    m_framesLoaded = -1;
    m_frameScanPosition = 0;
    m_rootStarted = false;
    m_contentKind = 0;
    m_intakeBuffer.release();
    m_totalReceived = 0;
    m_expectedTotal = -1;
    m_streamOpened = false;
    m_bufferingFailed = false;
    m_refused = false;
    m_loadCompleted = false;
    m_streamEnded = false;
    m_deferMode = 0;
    m_completionPending = false;
    std::vector<uint8_t>().swap(m_deferredBytes);
    std::vector<uint8_t>().swap(m_pendingImportBody);
    m_pendingImportLevel = -1;
    m_importedFrom = nullptr;
    m_mpegStream.reset();
    m_rawCapacity = 0;
    m_legacySound = nullptr;
    m_soundFilePosition.reset();
}

ScriptPlayerHandle* ScriptPlayer::getScriptPlayerHandle() {
    if (m_handle == nullptr)
        m_handle = new ScriptPlayerHandle{this, 1};
    return m_handle;
}

void ScriptPlayer::setUrl(const char* url) {
    TXgc::systemFree(m_url);
    m_url = nullptr;
    if (url != nullptr) {
        const size_t size = std::strlen(url) + 1;
        m_url = static_cast<char*>(TXgc::systemMalloc(size, 0));
        std::memcpy(m_url, url, size);
    }
}

void ScriptPlayer::setSecurityContext(SecurityContext* context) {
    m_securityContext = context;
    if (context != nullptr)
        context->setScriptPlayer(this);
}

PlayerScript::PlayerToplevel* ScriptPlayer::getToplevel() {
    CorePlayer* owner = player();
    auto* core = static_cast<PlayerScript::PlayerAvmCore*>(owner->avmCore());
    if (core == nullptr)
        core = PlayerScript::PlayerAvmCore::create(owner, false);
    return core->getToplevelForScriptPlayer(this);
}

// ---- The dictionary ------------------------------------------------------------

SCharacter* ScriptPlayer::createCharacter(uint16_t id) {
    TXgc::GCMember<SCharacter>& bucket = m_dictionary[id & (kDictionaryBuckets - 1)];
    for (SCharacter* c = bucket; c != nullptr; c = c->next()) {
        if (c->id() == id)
            return nullptr;
    }
    SCharacter* character = SCharacter::create(this, id, SCharacter::kShape, 0);
    character->setNext(bucket);
    bucket = character;
    return character;
}

SCharacter* ScriptPlayer::findCharacter(uint16_t id) const {
    SCharacter* found = nullptr;
    for (SCharacter* c = m_dictionary[id & (kDictionaryBuckets - 1)]; c != nullptr; c = c->next()) {
        if (c->id() == id) {
            found = c;
            break;
        }
    }
    // A forwarder chain of an import cycle must not loop: it cannot be
    // longer than the ids there are.
    for (int steps = 0; found != nullptr && found->kind() == SCharacter::kImportForwarder; steps++) {
        if (steps > 0xFFFF)
            return nullptr;
        found = found->forwardTarget();
    }
    return found;
}

SCharacter* ScriptPlayer::rootMovieCharacter() {
    SCharacter* character = findCharacter(kRootMovieId);
    if (character == nullptr) {
        // A record of the id that leads nowhere (a forwarder cycle) gives
        // way to a real one.
        removeCharacter(kRootMovieId, false);
        character = createCharacter(kRootMovieId);
        character->setKind(kRootMovieKind);
        character->setFlags(SCharacter::kEngineMade);
    }
    return character;
}

void ScriptPlayer::removeCharacter(uint16_t id, bool destroy) {
    TXgc::GCMember<SCharacter>* link = &m_dictionary[id & (kDictionaryBuckets - 1)];
    while (SCharacter* c = *link) {
        if (c->id() != id) {
            link = &c->nextLink();
            continue;
        }
        *link = c->next();
        if (destroy) {
            c->setNext(nullptr);
        } else {
            // Nodes that still show the record keep it alive.
            c->setId(SCharacter::kRetiredId);
            c->setNext(m_retired);
            m_retired = c;
        }
    }
}

void ScriptPlayer::becomePlayable() {
    CorePlayer* owner = player();
    if (owner->rootPlayer() != this)
        return;
    owner->setContentReady(true);
    owner->startFrameTiming();
}
