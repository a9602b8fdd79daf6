// What the tests of the sound classes share: the test block of sound
// classes and listeners, a scene over it (construct, call, read and write
// as content code does), and a fixture whose player's mixer plays into the
// capture device on the virtual clock.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "SoundTestsConstants.h"
#include "SoundTestsGlue.h"
#include "media/audio/SoundMix.h"
#include "media/audio/script/SoundChannelObject.h"
#include "media/audio/script/SoundObject.h"
#include "platform/ioskit/AudioCapture.h"
#include "player/CorePlayer.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

namespace SoundsBlock = MediaTests::Sounds;
namespace SoundGlobals = SoundsBlock::Script_SoundsTest::Global::Name;
namespace Library = PlayerScript::PlayerLibraryAbc;
using PlayerScript::SoundChannelObject;
using PlayerScript::SoundObject;

const Nerith::AotAbcDescriptor* const kSoundTestBlocks[] = {&SoundsBlock::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kSoundTestBlockTable{kSoundTestBlocks, 1};

// One block of the mixer lasts a little over 23.2 ms.
constexpr uint64_t kSoundBlockMicroseconds = 23220;

// The loaded sounds block and what tests do with it.
class SoundScene {
public:
    SoundScene(CTPlayer& player, PlayerAvmCore& core, ContentBlock& block)
        : player(player), core(core), block(block) {}

    Nerith::TaggedValue string(const char* text) const {
        return Nerith::stringValue(core.internCString(text));
    }
    Nerith::TaggedValue number(double value) const { return core.doubleToValue(value); }

    Nerith::ScriptInstance* keep(Nerith::TaggedValue value) {
        Nerith::scriptObjectOf(global(SoundGlobals::kept))->asArrayObject()->push(&value, 1);
        return Nerith::scriptObjectOf(value);
    }
    Nerith::TaggedValue global(uint32_t name) {
        const Nerith::TaggedValue object = block.global->toValue();
        return block.toplevel->getProperty(object, &block.block->pool->buildNameTable()->at(name),
                                           block.toplevel->dispatchTableOfValue(object));
    }
    Nerith::ScriptInstance* construct(Nerith::TaggedValue cls,
                                      std::initializer_list<Nerith::TaggedValue> args = {}) {
        Nerith::TaggedValue argv[8] = {cls};
        uint32_t argc = 0;
        for (Nerith::TaggedValue arg : args)
            argv[++argc] = arg;
        return keep(block.toplevel->constructValue(cls, argc, argv));
    }
    Nerith::ScriptInstance* constructPlayerClass(uint32_t classId,
                                                 std::initializer_list<Nerith::TaggedValue> args = {}) {
        return construct(block.toplevel->playerClass(classId)->toValue(), args);
    }
    Nerith::ScriptInstance* newBoundSound() { return construct(global(SoundGlobals::BoundSound)); }

    Nerith::TaggedValue get(Nerith::TaggedValue object, const char* name) {
        return block.toplevel->getPublicProperty(object, core.internCString(name));
    }
    Nerith::TaggedValue get(Nerith::ScriptInstance* object, const char* name) {
        return get(object->toValue(), name);
    }
    void set(Nerith::TaggedValue object, const char* name, Nerith::TaggedValue value) {
        block.toplevel->setPublicProperty(object, core.internCString(name), value);
    }
    void set(Nerith::ScriptInstance* object, const char* name, Nerith::TaggedValue value) {
        set(object->toValue(), name, value);
    }
    double numberOf(Nerith::TaggedValue object, const char* name) {
        return core.valueToNumber(get(object, name));
    }
    double numberOf(Nerith::ScriptInstance* object, const char* name) {
        return numberOf(object->toValue(), name);
    }
    Nerith::TaggedValue call(Nerith::TaggedValue object, const char* name,
                             std::initializer_list<Nerith::TaggedValue> args = {}) {
        Nerith::TaggedValue argv[8] = {object};
        uint32_t argc = 0;
        for (Nerith::TaggedValue arg : args)
            argv[++argc] = arg;
        return block.toplevel->callValue(get(object, name), argc, argv);
    }
    Nerith::TaggedValue call(Nerith::ScriptInstance* object, const char* name,
                             std::initializer_list<Nerith::TaggedValue> args = {}) {
        return call(object->toValue(), name, args);
    }
    Nerith::TaggedValue soundMixer() {
        return block.toplevel->playerClass(Library::SoundMixer::kClassId)->toValue();
    }
    // sound.play(args...) as a channel (null when refused).
    SoundChannelObject* play(Nerith::ScriptInstance* sound,
                             std::initializer_list<Nerith::TaggedValue> args = {}) {
        const Nerith::TaggedValue channel = call(sound, "play", args);
        return Nerith::isObjectValue(channel) ? static_cast<SoundChannelObject*>(keep(channel)) : nullptr;
    }

    CTPlayer& player;
    PlayerAvmCore& core;
    ContentBlock& block;
};

class SoundClassesTest : public PlayerScriptTest {
protected:
    void SetUp() override {
        PlayerScriptTest::SetUp();
        m_previousProvider = ioskit::installAudioOutputProvider(&capture);
    }
    void TearDown() override {
        // The mixer lives as long as the globals: its output goes now, while
        // the capture it plays into still does.
        if (SoundMix* mix = globals.soundMixIfMade())
            mix->close(false);
        ioskit::installAudioOutputProvider(m_previousProvider);
        PlayerScriptTest::TearDown();
    }

    template <class Body>
    void withSounds(Body&& body) {
        withContentBlock(Debugger::kNone, kSoundTestBlockTable, SoundsBlock::aotAbcDescriptor,
                         [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
                             SoundScene scene(player, core, loaded);
                             body(scene);
                         });
    }

    // Lets the output play `microseconds` more, then runs the player's idle
    // pass of sounds.
    void playFor(CTPlayer& player, uint64_t microseconds) {
        for (uint64_t played = 0; played < microseconds; played += kSoundBlockMicroseconds) {
            capture.settle();
            clock.advanceMicroseconds(kSoundBlockMicroseconds);
            capture.settle();
            player.serviceSounds();
        }
    }
    // The samples played so far, once the output has caught up with the
    // clock. The clock may have jumped before (a stop that polls with sleeps
    // moves it), and the output plays that time on its own thread: read
    // unsettled, the count would fall anywhere inside that catch-up.
    size_t samplesPlayedSoFar() {
        capture.settle();
        return capture.samples().size();
    }
    // The left sample of the last frame played.
    int16_t lastLeft() {
        const std::vector<int16_t> samples = capture.samples();
        return samples.empty() ? 0 : samples[samples.size() - 2];
    }

    ioskit::AudioCapture capture;

private:
    ioskit::AudioOutputProvider* m_previousProvider = nullptr;
};

}  // namespace
}  // namespace player_script_testing
