// The natives of the sampler package over the core's sampler. Without one
// (the runtime was started without sampling) each function answers its
// neutral value before it would check its arguments.
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/core/NotBuiltYet.h"
#include "vm/sampler/Sampler.h"

namespace PlayerScript {

namespace {

constexpr double kNoCount = -1;

Nerith::Sampler* samplerOf(const PlayerToplevel& toplevel) {
    return toplevel.core()->sampler();
}

}  // namespace

void PlayerToplevel::startSampling() {
    if (Nerith::Sampler* sampler = samplerOf(*this))
        sampler->startSampling();
}

void PlayerToplevel::stopSampling() {
    if (Nerith::Sampler* sampler = samplerOf(*this))
        sampler->stopSampling();
}

void PlayerToplevel::pauseSampling() {
    if (Nerith::Sampler* sampler = samplerOf(*this))
        sampler->pauseSampling();
}

void PlayerToplevel::clearSamples() {
    if (Nerith::Sampler* sampler = samplerOf(*this))
        sampler->clearSamples();
}

void PlayerToplevel::sampleInternalAllocs(bool) {
    if (samplerOf(*this) != nullptr)
        Nerith::notBuiltYet("sampling the VM's internal allocations");
}

void PlayerToplevel::setSamplerCallbackNative(Nerith::ScriptInstance*) {
    if (samplerOf(*this) != nullptr)
        Nerith::notBuiltYet("a script's sampler callback");
}

double PlayerToplevel::getSampleCount() {
    Nerith::Sampler* sampler = samplerOf(*this);
    return sampler != nullptr ? double(sampler->sampleCount()) : kNoCount;
}

Nerith::TaggedValue PlayerToplevel::getSamplesNative(Nerith::ScriptInstance*) {
    if (samplerOf(*this) != nullptr)
        Nerith::notBuiltYet("reading the sampler's samples from script");
    return Nerith::kUndefinedValue;
}

double PlayerToplevel::getSize(Nerith::TaggedValue) {
    if (samplerOf(*this) != nullptr)
        Nerith::notBuiltYet("the sampler's size of a value");
    return 0;
}

Nerith::TaggedValue PlayerToplevel::getMemberNames(Nerith::TaggedValue, bool) {
    if (samplerOf(*this) != nullptr)
        Nerith::notBuiltYet("the sampler's member names");
    return Nerith::kUndefinedValue;
}

double PlayerToplevel::getInvocationCountNative(Nerith::TaggedValue, Nerith::ScriptInstance*, uint32_t) {
    if (samplerOf(*this) != nullptr)
        Nerith::notBuiltYet("the sampler's invocation counts");
    return kNoCount;
}

bool PlayerToplevel::isGetterSetter(Nerith::TaggedValue, Nerith::ScriptInstance*) {
    if (samplerOf(*this) != nullptr)
        Nerith::notBuiltYet("the sampler's accessor test");
    return false;
}

Nerith::ScriptInstance* PlayerToplevel::getLexicalScopes(Nerith::ScriptInstance*) {
    if (samplerOf(*this) != nullptr)
        Nerith::notBuiltYet("the sampler's view of a closure's scopes");
    return nullptr;
}

Nerith::TaggedValue PlayerToplevel::getSavedThis(Nerith::ScriptInstance*) {
    if (samplerOf(*this) != nullptr)
        Nerith::notBuiltYet("the sampler's view of a closure's this");
    return Nerith::kUndefinedValue;
}

Nerith::String* PlayerToplevel::getMasterString(Nerith::String*) {
    if (samplerOf(*this) != nullptr)
        Nerith::notBuiltYet("the sampler's view of a string's master");
    return nullptr;
}

}  // namespace PlayerScript
