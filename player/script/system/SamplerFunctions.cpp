// The natives of the sampler package. The VM keeps no sampler, so there is
// no sample buffer to read, no size to report and no call to count: each
// function answers as it does whenever the runtime was started without one,
// before it would check its arguments.
#include "player/script/PlayerToplevel.h"

namespace PlayerScript {

namespace {

constexpr double kNoCount = -1;

}  // namespace

void PlayerToplevel::startSampling() {}

void PlayerToplevel::stopSampling() {}

void PlayerToplevel::pauseSampling() {}

void PlayerToplevel::clearSamples() {}

void PlayerToplevel::sampleInternalAllocs(bool) {}

void PlayerToplevel::setSamplerCallbackNative(Nerith::ScriptInstance*) {}

double PlayerToplevel::getSampleCount() {
    return kNoCount;
}

Nerith::TaggedValue PlayerToplevel::getSamplesNative(Nerith::ScriptInstance*) {
    return Nerith::kUndefinedValue;
}

double PlayerToplevel::getSize(Nerith::TaggedValue) {
    return 0;
}

Nerith::TaggedValue PlayerToplevel::getMemberNames(Nerith::TaggedValue, bool) {
    return Nerith::kUndefinedValue;
}

double PlayerToplevel::getInvocationCountNative(Nerith::TaggedValue, Nerith::ScriptInstance*, uint32_t) {
    return kNoCount;
}

bool PlayerToplevel::isGetterSetter(Nerith::TaggedValue, Nerith::ScriptInstance*) {
    return false;
}

Nerith::ScriptInstance* PlayerToplevel::getLexicalScopes(Nerith::ScriptInstance*) {
    return nullptr;
}

Nerith::TaggedValue PlayerToplevel::getSavedThis(Nerith::ScriptInstance*) {
    return Nerith::kUndefinedValue;
}

Nerith::String* PlayerToplevel::getMasterString(Nerith::String*) {
    return nullptr;
}

}  // namespace PlayerScript
