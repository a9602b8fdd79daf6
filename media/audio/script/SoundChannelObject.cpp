#include "media/audio/script/SoundChannelObject.h"

#include "PlayerLibraryConstants.h"
#include "media/audio/CSoundChannel.h"
#include "media/audio/SoundFormat.h"
#include "media/audio/SoundMix.h"
#include "media/audio/SoundRecord.h"
#include "media/audio/script/SampleDataSource.h"
#include "media/audio/script/SoundObject.h"
#include "media/audio/script/SoundTransformObject.h"
#include "memory/GCBase.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/UncaughtErrors.h"
#include "player/script/events/EngineEventDispatch.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/numbers/MathUtils.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

namespace {

constexpr double kSamplesPerMs = 44.1;
// Peaks are kept in 1/65536 steps.
constexpr double kPeakScale = 1.0 / 65536;
// What a "sampleData" listener may write: whole stereo float frames, at
// most 8192 of them.
constexpr uint32_t kSampleFrameBytes = 8;
constexpr uint32_t kMaxSampleBlockBytes = 65536;

}  // namespace

SoundChannelClass::SoundChannelClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<SoundChannelObject>) {}

Nerith::ClassClosure* SoundChannelClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<SoundChannelClass>(classTable);
}

SoundChannelObject::~SoundChannelObject() {
    // The mixer let go of the channel already (a listed channel holds this
    // object): only this object's count is left.
    if (m_channel != nullptr)
        m_channel->release();
}

bool SoundChannelObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_sound.value());
    return more;
}

SoundChannelObject* SoundChannelObject::create(PlayerToplevel* toplevel) {
    Nerith::ClassClosure* cls = toplevel->playerClass(PlayerLibraryAbc::SoundChannel::kClassId);
    Nerith::TaggedValue argv[] = {cls->toValue()};
    return static_cast<SoundChannelObject*>(Nerith::scriptObjectOf(cls->construct(0, argv)));
}

bool SoundChannelObject::start(SoundObject* sound, int32_t loops, double startTime) {
    m_sound.set(this, sound);
    CorePlayer* player = playerCore()->player();
    auto* channel = new CSoundChannel(player, sound->getCreatorSecurityContext());
    channel->addRef();
    channel->setContentContext(sound->contentContext());
    channel->setCreatorContent(sound->creatorContent());
    channel->sound = &sound->record();
    channel->setChannelObject(this);
    channel->loops = loops;
    channel->inPoint = Nerith::saturatingDoubleToInt32(startTime * kSamplesPerMs);
    SoundMix* mix = player->globals()->getSoundMix();
    if (soundformat::codec(uint32_t(sound->record().format)) == soundformat::kDynamicSamples) {
        channel->decoder = new SampleDataSource(mix->blockSamples44() * mix->bufferCount());
        channel->requestData = &SoundChannelObject::requestSampleData;
    }
    m_channel = channel;
    if (mix->addChannel(channel, player->getContentVersion()))
        return true;
    releaseChannel();
    m_sound.set(this, nullptr);
    return false;
}

SampleDataSource* SoundChannelObject::sampleSource() const {
    if (m_channel == nullptr || m_channel->requestData == nullptr)
        return nullptr;
    return static_cast<SampleDataSource*>(m_channel->decoder);
}

void SoundChannelObject::releaseChannel() {
    if (SampleDataSource* source = sampleSource())
        source->setEnded();
    CSoundChannel* channel = m_channel;
    m_channel = nullptr;
    channel->stop();
    channel->dropChannelObject();
    channel->release();
}

// The output thread keeps the channel's counts and peaks as it mixes: they
// are read under the sound lock.
double SoundChannelObject::get_position() {
    if (m_channel != nullptr) {
        CriticalSectionHolder hold(&playerCore()->player()->globals()->soundLock);
        m_lastPosition = (double(m_channel->inPoint) + m_channel->playedSamples) / kSamplesPerMs;
    }
    return m_lastPosition;
}

double SoundChannelObject::peak(bool left) {
    if (m_channel == nullptr)
        return 0;
    CriticalSectionHolder hold(&playerCore()->player()->globals()->soundLock);
    m_channel->trackPeaks = 1;
    return (left ? m_channel->leftPeak : m_channel->rightPeak) * kPeakScale;
}

Nerith::ScriptInstance* SoundChannelObject::get_soundTransform() {
    if (m_channel != nullptr && m_channel->transform != nullptr)
        m_transform = *m_channel->transform;
    return SoundTransformObject::create(PlayerToplevel::of(this), m_transform);
}

void SoundChannelObject::set_soundTransform(Nerith::ScriptInstance* sndTransform) {
    PlayerToplevel::checkObjectParameterNotNull(this, sndTransform, "soundChannel");
    m_transform = static_cast<SoundTransformObject*>(sndTransform)->toXform();
    if (m_channel != nullptr) {
        CriticalSectionHolder hold(&playerCore()->player()->globals()->soundLock);
        m_channel->setTransform(m_transform);
    }
}

void SoundChannelObject::stop() {
    {
        CriticalSectionHolder hold(&playerCore()->player()->globals()->soundLock);
        if (m_channel != nullptr)
            releaseChannel();
    }
    m_sound.set(this, nullptr);
}

// ---- Samples that script generates ----

void SoundChannelObject::requestSampleData(TXgc::RCObject* channelObject) {
    static_cast<SoundChannelObject*>(channelObject)->fillSampleData();
}

void SoundChannelObject::fillSampleData() {
    SoundObject* sound = m_sound.value();
    SampleDataSource* source = sampleSource();
    if (sound == nullptr || source == nullptr || source->isEnded())
        return;
    // Listeners may stop the channel: its source lives while this call does.
    CSoundChannel* channel = m_channel;
    channel->addRef();
    PlayerAvmCore* core = playerCore();
    Nerith::tryCatch(
        core, Nerith::TryFrame::kReportUncaught, [&] { fillSampleDataUnprotected(sound, source); },
        [&](Nerith::Exception* exception) {
            reportUncaughtException(core, exception, sound->contentContext(), PlayerToplevel::of(this));
        });
    channel->release();
}

void SoundChannelObject::fillSampleDataUnprotected(SoundObject* sound, SampleDataSource* source) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    Nerith::ByteArrayObject* data = sound->sampleData();
    Nerith::String* type = playerCore()->playerString(kPlayerStringSampleData);
    while (source->wantsMore()) {
        Nerith::ByteArray& bytes = data->store();
        bytes.setPosition(0);
        dispatchEventOfClass(sound, PlayerLibraryAbc::SampleDataEvent::kClassId, type, false, false,
                             {playerCore()->doubleToValue(source->position()), data->toValue()});
        if (m_sound.value() != sound)
            return;
        const uint32_t written = bytes.position();
        if (written % kSampleFrameBytes != 0 || bytes.length() > kMaxSampleBlockBytes) {
            source->setEnded();
            toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassRangeError,
                                              Nerith::kErrorInvalidParameter);
        }
        if (written == 0) {
            source->setEnded();
            return;
        }
        const int32_t frames = source->write(bytes);
        {
            CriticalSectionHolder hold(&playerCore()->player()->globals()->soundLock);
            sound->record().starved = 0;
        }
        if (frames < SampleDataSource::kMinBlockFrames) {
            source->setEnded();
            return;
        }
    }
}

}  // namespace PlayerScript
