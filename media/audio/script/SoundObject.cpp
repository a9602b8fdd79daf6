#include "media/audio/script/SoundObject.h"

#include "PlayerLibraryConstants.h"
#include "content/RefCountedBuffer.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "media/audio/SoundFormat.h"
#include "media/audio/CharacterSound.h"
#include "media/audio/script/SoundChannelObject.h"
#include "memory/GCBase.h"
#include "net/SecurityContext.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

SoundClass::SoundClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<SoundObject>) {}

Nerith::ClassClosure* SoundClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<SoundClass>(classTable);
}

SoundObject::SoundObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : EventDispatcherObject(vtable, delegate) {
    m_sound.sampleCount = SoundRecord::kUnknownSampleCount;
    if (PlayerCodeContext* context = PlayerToplevel::of(this)->currentPlayerContext())
        m_contentContext.set(TXgc::GCBase::of(this), this, context->securityContext());
}

SoundObject::~SoundObject() {
    RefCountedBuffer::release(m_dataBuffer);
}

bool SoundObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_contentContext.get());
    return more;
}

void SoundObject::bindEmbeddedSound(const SoundRecord& sound, RefCountedBuffer* buffer,
                                    SecurityContext* context) {
    RefCountedBuffer::release(m_dataBuffer);
    m_dataBuffer = buffer;
    m_sound = sound;
    m_sound.complete = 1;
    m_bytesLoaded = m_bytesTotal = uint32_t(sound.dataLength);
    m_contentContext.set(TXgc::GCBase::of(this), this, context);
}

void SoundObject::notBuilt(const char* what) {
    PlayerToplevel::of(this)->throwError(Nerith::kErrorNotImplemented, core()->newStringFromCString(what));
}

void SoundObject::_load(Nerith::ScriptInstance* stream, bool, double) {
    if (hasData())
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                                          kErrorCalledInWrongSequence);
    if (stream != nullptr)
        notBuilt("Sound.load from a URL");
    SCharacter* character = PlayerToplevel::of(this)->findCharacterForTraits(traits(), SCharacter::kSound);
    SoundRecord sound;
    RefCountedBuffer* buffer = nullptr;
    // A character too short for its header leaves the Sound empty.
    if (character != nullptr && readSoundCharacter(character, sound, &buffer))
        bindEmbeddedSound(sound, buffer, character->movie()->securityContext());
}

Nerith::ScriptInstance* SoundObject::play(double startTime, int32_t loops,
                                          Nerith::ScriptInstance* sndTransform) {
    if (!hasData()) {
        if (hasListenersFor(playerCore()->playerString(kPlayerStringSampleData), false))
            notBuilt("Sound.play of a sound generated through \"sampleData\"");
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                                          kErrorInvalidSound);
    }
    SoundChannelObject* channel = SoundChannelObject::create(PlayerToplevel::of(this));
    if (!channel->start(this, loops, startTime))
        return nullptr;
    if (sndTransform != nullptr)
        channel->set_soundTransform(sndTransform);
    return channel;
}

double SoundObject::extract(Nerith::ScriptInstance*, double, double) {
    notBuilt("Sound.extract");
}

void SoundObject::loadCompressedDataFromByteArray(Nerith::ScriptInstance*, uint32_t) {
    notBuilt("Sound.loadCompressedDataFromByteArray");
}

void SoundObject::loadPCMFromByteArray(Nerith::ScriptInstance*, uint32_t, Nerith::String*, bool, double) {
    notBuilt("Sound.loadPCMFromByteArray");
}

void SoundObject::close() {
    PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, kErrorStreamNotOpen);
}

bool SoundObject::get_isURLInaccessible() {
    // Without redirects (no URL loads yet) a Sound's URL is inaccessible
    // only when its data has no context.
    return !m_contentContext;
}

Nerith::String* SoundObject::get_url() {
    // No data came from a URL: null, or the empty scheme and host.
    return get_isURLInaccessible() ? core()->emptyString() : nullptr;
}

double SoundObject::get_length() {
    // Only loads, which are not built, leave the count unknown.
    if (m_sound.sampleCount == SoundRecord::kUnknownSampleCount)
        return 0;
    const int64_t samples44 = int64_t(m_sound.sampleCount)
                              << soundformat::rateShift(uint32_t(m_sound.format));
    return double(samples44) / 44.1;
}

Nerith::ScriptInstance* SoundObject::get_id3() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    Nerith::ClassClosure* cls = toplevel->playerClass(PlayerLibraryAbc::ID3Info::kClassId);
    Nerith::TaggedValue argv[] = {cls->toValue()};
    Nerith::ScriptInstance* info = Nerith::scriptObjectOf(cls->construct(0, argv));
    PlayerCodeContext* caller = toplevel->currentPlayerContext();
    SecurityContext* callerContext = caller != nullptr ? caller->securityContext() : nullptr;
    if (callerContext != nullptr && callerContext != m_contentContext &&
        !callerContext->canAccess(m_contentContext, 0)) {
        toplevel->throwPlayerErrorOfClass(
            Nerith::kBuiltinClassSecurityError, kErrorSandboxAccessDenied,
            {toplevel->errorArg("Sound.id3"), toplevel->errorArg(callerContext->getUrl()),
             toplevel->errorArg(m_contentContext ? m_contentContext->getUrl() : "")});
    }
    // Tags are read from loaded MP3 data only (ID3v1 at its end, ID3v2 at
    // its start), which loads bring: an embedded sound has none.
    return info;
}

}  // namespace PlayerScript
