#include "media/audio/script/MicrophoneObject.h"

#include <algorithm>
#include <cmath>

#include "CoreLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "media/audio/CoreMicrophone.h"
#include "media/audio/MicrophoneInstance.h"
#include "media/audio/MicrophoneInstanceManager.h"
#include "media/audio/script/SoundTransformObject.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/ByteArray.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

MicrophoneInstanceManager* managerOf(Nerith::ScriptInstance* object) {
    return PlayerToplevel::of(object)->playerCore()->player()->microphoneManager();
}

// The security context of the running code, or null for the engine's calls.
SecurityContext* runningContextOf(Nerith::ScriptInstance* object) {
    PlayerCodeContext* context = PlayerToplevel::of(object)->currentPlayerContext();
    return context != nullptr ? context->securityContext() : nullptr;
}

// Asked before the instance is allocated, so a refusal leaves no partly
// built Microphone behind.
Nerith::ScriptInstance* createSupportedMicrophone(Nerith::ClassClosure* cls) {
    if (!static_cast<MicrophoneClass*>(cls)->get_isSupported())
        PlayerToplevel::of(cls)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                                         kErrorFeatureNotAvailable);
    return Nerith::createNativeInstance<MicrophoneObject>(cls);
}

}  // namespace

// ---- MicrophoneClass ----

MicrophoneClass::MicrophoneClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, createSupportedMicrophone) {}

Nerith::ClassClosure* MicrophoneClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<MicrophoneClass>(classTable);
}

Nerith::ScriptInstance* MicrophoneClass::getMicrophone(int32_t index) {
    MicrophoneInstanceManager* manager = managerOf(this);
    MicrophoneInstance* instance = manager != nullptr ? manager->getMicrophone(index, runningContextOf(this)) : nullptr;
    if (instance == nullptr)
        return nullptr;
    Nerith::TaggedValue argv[] = {toValue()};
    auto* object = static_cast<MicrophoneObject*>(Nerith::scriptObjectOf(construct(0, argv)));
    object->bindInstance(instance);
    return object;
}

Nerith::ScriptInstance* MicrophoneClass::get_names() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    Nerith::ArrayObject* names = Nerith::ArrayClass::ofToplevel(toplevel)->newArray();
    if (MicrophoneInstanceManager* manager = managerOf(this)) {
        for (const std::string& name : manager->names()) {
            const Nerith::TaggedValue value = Nerith::stringValue(core()->newStringUTF8(name.c_str()));
            names->push(&value, 1);
        }
    }
    return names;
}

// ---- MicrophoneObject ----

bool MicrophoneObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_sampleData.value());
    return more;
}

void MicrophoneObject::bindInstance(MicrophoneInstance* instance) {
    m_serial = instance->serial();
    instance->setScriptObject(this);
    instance->updateSampleData(false);
}

MicrophoneInstanceManager* MicrophoneObject::manager() {
    return managerOf(this);
}

MicrophoneInstance* MicrophoneObject::instance() {
    MicrophoneInstanceManager* manager = this->manager();
    return m_serial != 0 && manager != nullptr ? manager->findMicrophone(m_serial) : nullptr;
}

CoreMicrophone* MicrophoneObject::microphone() {
    MicrophoneInstance* instance = this->instance();
    return instance != nullptr ? instance->microphone() : nullptr;
}

Nerith::ByteArrayObject* MicrophoneObject::sampleDataBuffer() {
    if (!m_sampleData) {
        Nerith::ClassClosure* cls =
            PlayerToplevel::of(this)->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
        Nerith::TaggedValue argv[] = {cls->toValue()};
        auto* data = static_cast<Nerith::ByteArrayObject*>(Nerith::scriptObjectOf(cls->construct(0, argv)));
        m_sampleData.set(this, data);
    }
    return m_sampleData.value();
}

bool MicrophoneObject::hasSampleDataListener() {
    return hasListenersFor(playerCore()->playerString(kPlayerStringSampleData), false);
}

void MicrophoneObject::sampleDataListenersChanged(Nerith::String* type, bool removing) {
    if (core()->internString(type) != playerCore()->playerString(kPlayerStringSampleData))
        return;
    if (MicrophoneInstance* instance = this->instance())
        instance->updateSampleData(removing);
}

void MicrophoneObject::listenerAdded(Nerith::String* type) {
    sampleDataListenersChanged(type, false);
}

void MicrophoneObject::listenerRemoved(Nerith::String* type) {
    sampleDataListenersChanged(type, false);
}

// ---- Settings ----

double MicrophoneObject::get_gain() {
    CoreMicrophone* microphone = this->microphone();
    return microphone != nullptr ? microphone->gain() : 0;
}

void MicrophoneObject::set_gain(double gain) {
    if (CoreMicrophone* microphone = this->microphone())
        microphone->setGain(gain);
}

int32_t MicrophoneObject::get_rate() {
    CoreMicrophone* microphone = this->microphone();
    return microphone != nullptr ? microphone->rate() : 0;
}

void MicrophoneObject::set_rate(int32_t rate) {
    if (CoreMicrophone* microphone = this->microphone())
        microphone->setRate(rate);
}

Nerith::String* MicrophoneObject::get_codec() {
    CoreMicrophone* microphone = this->microphone();
    return microphone != nullptr ? core()->newStringUTF8(microphone->codec().c_str()) : nullptr;
}

void MicrophoneObject::set_codec(Nerith::String* codec) {
    PlayerToplevel::checkObjectParameterNotNull(this, codec, "codecString");
    CoreMicrophone* microphone = this->microphone();
    if (microphone == nullptr)
        return;
    const Nerith::UTF8Text name(codec);
    if (microphone->setCodec(name.c_str()) == 0)
        return;
    dispatchErrorEvent(this, playerCore()->playerString(kPlayerStringError), false, false,
                       core()->newStringFromCString("The codec string was unknown."), 0);
}

int32_t MicrophoneObject::get_framesPerPacket() {
    CoreMicrophone* microphone = this->microphone();
    return microphone != nullptr ? microphone->framesPerPacket() : 0;
}

void MicrophoneObject::set_framesPerPacket(int32_t frames) {
    if (CoreMicrophone* microphone = this->microphone())
        microphone->setFramesPerPacket(frames);
}

int32_t MicrophoneObject::get_encodeQuality() {
    CoreMicrophone* microphone = this->microphone();
    return microphone != nullptr ? microphone->encodeQuality() : 0;
}

void MicrophoneObject::set_encodeQuality(int32_t quality) {
    if (CoreMicrophone* microphone = this->microphone())
        microphone->setEncodeQuality(quality);
}

int32_t MicrophoneObject::get_noiseSuppressionLevel() {
    CoreMicrophone* microphone = this->microphone();
    return microphone != nullptr ? microphone->noiseSuppressionLevel() : 0;
}

void MicrophoneObject::set_noiseSuppressionLevel(int32_t level) {
    if (CoreMicrophone* microphone = this->microphone())
        microphone->setNoiseSuppressionLevel(level);
}

bool MicrophoneObject::get_enableVAD() {
    CoreMicrophone* microphone = this->microphone();
    return microphone != nullptr && microphone->enableVAD() == 1;
}

void MicrophoneObject::set_enableVAD(bool enable) {
    if (CoreMicrophone* microphone = this->microphone())
        microphone->setEnableVAD(enable ? 1 : 0);
}

void MicrophoneObject::setSilenceLevel(double silenceLevel, int32_t timeout) {
    if (CoreMicrophone* microphone = this->microphone())
        microphone->setSilenceLevel(silenceLevel, timeout);
}

void MicrophoneObject::setUseEchoSuppression(bool useEchoSuppression) {
    if (CoreMicrophone* microphone = this->microphone())
        microphone->setUseEchoSuppression(useEchoSuppression, true);
}

double MicrophoneObject::get_activityLevel() {
    CoreMicrophone* microphone = this->microphone();
    return microphone != nullptr ? microphone->activityLevel() : 0;
}

int32_t MicrophoneObject::get_index() {
    CoreMicrophone* microphone = this->microphone();
    return microphone != nullptr ? microphone->index() : 0;
}

Nerith::String* MicrophoneObject::get_name() {
    CoreMicrophone* microphone = this->microphone();
    if (microphone == nullptr)
        return nullptr;
    return core()->newStringUTF8(manager()->name(microphone->index()).c_str());
}

double MicrophoneObject::get_silenceLevel() {
    CoreMicrophone* microphone = this->microphone();
    return microphone != nullptr ? microphone->silenceLevel() : 0;
}

int32_t MicrophoneObject::get_silenceTimeout() {
    CoreMicrophone* microphone = this->microphone();
    return microphone != nullptr ? microphone->silenceTimeout() : 0;
}

bool MicrophoneObject::get_useEchoSuppression() {
    CoreMicrophone* microphone = this->microphone();
    return microphone != nullptr && microphone->useEchoSuppression();
}

// ---- Loopback and transform ----

void MicrophoneObject::setLoopBack(bool state) {
    MicrophoneInstance* instance = this->instance();
    PlayerCodeContext* context = PlayerToplevel::of(this)->currentPlayerContext();
    ScriptPlayer* timeline = context != nullptr ? context->content() : nullptr;
    if (instance == nullptr || timeline == nullptr)
        return;
    if (!state) {
        instance->detachLoopback(timeline);
        return;
    }
    MicrophoneInstance* current = timeline->microphoneLoopback();
    if (current == instance)
        return;
    // A timeline plays one microphone back at a time.
    if (current != nullptr)
        current->detachLoopback(timeline);
    instance->attachLoopback(timeline, timeline->microphoneLoopbackLink());
}

Nerith::ScriptInstance* MicrophoneObject::get_soundTransform() {
    MicrophoneInstance* instance = this->instance();
    return SoundTransformObject::create(PlayerToplevel::of(this),
                                        instance != nullptr ? instance->soundXform() : SoundXform());
}

void MicrophoneObject::set_soundTransform(Nerith::ScriptInstance* sndTransform) {
    PlayerToplevel::checkObjectParameterNotNull(this, sndTransform, "sndTransform");
    if (MicrophoneInstance* instance = this->instance())
        instance->setSoundXform(static_cast<SoundTransformObject*>(sndTransform)->toXform());
}

}  // namespace PlayerScript
