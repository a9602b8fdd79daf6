// The sampler package in a VM without a sampler: every function answers its
// neutral value, and a NewObjectSample reads what the sampler recorded.
#include <cstdlib>
#include <set>
#include <string>

#include "PlayerLibraryConstants.h"
#include "player/script/PlayerSamplerLabels.h"
#include "player/script/system/NewObjectSampleObject.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/exec/CallStackRecord.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/sampler/Sampler.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

class SamplerTest : public EventTest {
protected:
    // zarvo.sampler.<name>(args...) as content code calls it.
    static TaggedValue callSampler(EventScene& scene, const char* name,
                                   std::initializer_list<TaggedValue> args) {
        const std::string qualified = std::string("zarvo.sampler::") + name;
        const TaggedValue function = scene.toplevel->getDefinitionByNameInDomain(
            scene.toplevel->playerDomainEnv(), scene.core.internCString(qualified.c_str()));
        TaggedValue argv[4] = {Nerith::kNullObjectValue};
        uint32_t argc = 0;
        for (TaggedValue arg : args)
            argv[++argc] = arg;
        return scene.toplevel->callValue(function, argc, argv);
    }
};

TEST_F(SamplerTest, WithoutASamplerEveryFunctionAnswersItsNeutralValue) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        PlayerAvmCore& core = scene.core;
        ScriptInstance* object = scene.newLog();
        const TaggedValue function = scene.property(object, "push");
        Nerith::ClassClosure* qnameClass = scene.toplevel->builtinClass(Nerith::kBuiltinClassQName);
        TaggedValue qnameArgs[] = {qnameClass->toValue(), scene.string("push")};
        const TaggedValue qname = qnameClass->construct(1, qnameArgs);
        const TaggedValue minusOne = core.doubleToValue(-1);
        const struct {
            const char* name;
            std::initializer_list<TaggedValue> args;
            TaggedValue expected;
        } cases[] = {
            {"startSampling", {}, Nerith::kUndefinedValue},
            {"pauseSampling", {}, Nerith::kUndefinedValue},
            {"stopSampling", {}, Nerith::kUndefinedValue},
            {"clearSamples", {}, Nerith::kUndefinedValue},
            {"sampleInternalAllocs", {Nerith::kTrueValue}, Nerith::kUndefinedValue},
            {"setSamplerCallback", {function}, Nerith::kUndefinedValue},
            {"setSamplerCallback", {Nerith::kNullObjectValue}, Nerith::kUndefinedValue},
            {"getSampleCount", {}, minusOne},
            {"getSamples", {}, Nerith::kUndefinedValue},
            {"getSize", {core.doubleToValue(1.5)}, core.doubleToValue(0)},
            {"getSize", {Nerith::kNullObjectValue}, core.doubleToValue(0)},
            {"getMemberNames", {object->toValue(), Nerith::kTrueValue}, Nerith::kUndefinedValue},
            {"getInvocationCount", {object->toValue(), qname}, minusOne},
            {"getGetterInvocationCount", {object->toValue(), qname}, minusOne},
            {"getSetterInvocationCount", {object->toValue(), qname}, minusOne},
            // No error for a primitive or a null name: there is no sampler
            // to ask first.
            {"isGetterSetter", {core.intToValue(3), Nerith::kNullObjectValue}, Nerith::kFalseValue},
            {"getLexicalScopes", {function}, Nerith::kNullObjectValue},
            {"getSavedThis", {function}, Nerith::kUndefinedValue},
            {"getMasterString", {scene.string("abc")}, Nerith::kNullStringValue},
        };
        for (const auto& c : cases)
            EXPECT_EQ(callSampler(scene, c.name, c.args), c.expected) << c.name;
    });
}

// The runtime samples only when switched on: its core then owns a sampler,
// which the package's functions find.
TEST_F(SamplerTest, TheSamplingSwitchGivesTheCoreItsSampler) {
    for (const bool on : {false, true}) {
        if (on)
            setenv(PlayerAvmCore::kSamplingVariable, "1", 1);
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            EXPECT_EQ(scene.core.sampler() != nullptr, on);
            EXPECT_EQ(callSampler(scene, "getSampleCount", {}), scene.core.doubleToValue(on ? 0 : -1));
        });
        unsetenv(PlayerAvmCore::kSamplingVariable);
    }
}

// The player's sampler knows the player's labels, in their order, before
// anything samples; a toplevel made while sampling is work of "[builtins]".
TEST_F(SamplerTest, ThePlayersSamplerKnowsItsLabelsAndMakesToplevelsUnderBuiltins) {
    setenv(PlayerAvmCore::kSamplingVariable, "1", 1);
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PlayerAvmCore& core = scene.core;
        Nerith::Sampler* sampler = core.sampler();
        ASSERT_NE(sampler, nullptr);
        ASSERT_EQ(sampler->names().length(), PlayerScript::kPlayerSamplerLabelCount);
        for (uint32_t i = 0; i < PlayerScript::kPlayerSamplerLabelCount; i++)
            EXPECT_EQ(sampler->names().get(i), core.internCString(PlayerScript::kPlayerSamplerLabels[i])) << i;

        sampler->startSampling();
        core.getToplevelForScriptPlayer(newContent(scene.player, newSandboxDomain(scene.player)));
        sampler->pauseSampling();
        const uintptr_t builtins = reinterpret_cast<uintptr_t>(core.internCString("[builtins]"));
        uint32_t underBuiltins = 0;
        const uint8_t* position = sampler->firstRecord();
        Nerith::Sampler::Sample sample;
        while (sampler->readSample(position, sample)) {
            for (uint64_t i = 0; i < sample.depth; i++)
                underBuiltins += sample.stack[i].words[2] == builtins ? 1 : 0;
        }
        EXPECT_GT(underBuiltins, 0u);
        sampler->stopSampling();
    });
    unsetenv(PlayerAvmCore::kSamplingVariable);
}

TEST_F(SamplerTest, ANewObjectSampleReadsTheRecordedObjectAndSize) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PlayerAvmCore& core = scene.core;
        auto* sample = static_cast<PlayerScript::NewObjectSampleObject*>(
            scene.construct(Abc::NewObjectSample::kClassId, {}));
        EXPECT_EQ(scene.property(sample, "object"), Nerith::kUndefinedValue);
        EXPECT_EQ(scene.property(sample, "size"), core.doubleToValue(4));

        ScriptInstance* sampled = scene.newLog();
        sample->recordSampledObject(sampled, 0);
        EXPECT_EQ(scene.property(sample, "object"), sampled->toValue());
        EXPECT_EQ(scene.property(sample, "size"), core.doubleToValue(double(sampled->memorySize())));
        sample->recordSampledObject(sampled, 48);
        EXPECT_EQ(scene.property(sample, "size"), core.doubleToValue(48));

        // The script fields of the base and of the class sit beside the
        // engine side.
        scene.toplevel->setPublicProperty(sample->toValue(), core.internCString("time"),
                                          core.doubleToValue(7));
        scene.toplevel->setPublicProperty(sample->toValue(), core.internCString("id"), core.doubleToValue(9));
        EXPECT_EQ(scene.property(sample, "time"), core.doubleToValue(7));
        EXPECT_EQ(scene.property(sample, "id"), core.doubleToValue(9));
        EXPECT_EQ(scene.property(sample, "object"), sampled->toValue());
    });
}

TEST_F(SamplerTest, WithASamplerTheFunctionsDriveIt) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PlayerAvmCore& core = scene.core;
        Nerith::Sampler sampler(&core);
        auto sampleCount = [&] { return Nerith::aotToNumber(callSampler(scene, "getSampleCount", {})); };
        EXPECT_EQ(sampleCount(), 0);
        callSampler(scene, "startSampling", {});
        EXPECT_TRUE(sampler.sampling());
        scene.newLog();
        const uint32_t before = sampler.sampleCount();
        EXPECT_GT(before, 0u);
        // The call itself allocates, and so adds samples.
        const double count = sampleCount();
        EXPECT_GE(count, double(before));
        EXPECT_LE(count, double(sampler.sampleCount()));
        callSampler(scene, "pauseSampling", {});
        EXPECT_FALSE(sampler.sampling());
        EXPECT_TRUE(sampler.hasBuffer());
        callSampler(scene, "clearSamples", {});
        // Paused, only the release of a sampled object is still recorded
        // (a collection may run in the call).
        const uint8_t* position = sampler.firstRecord();
        Nerith::Sampler::Sample sample;
        while (sampler.readSample(position, sample))
            EXPECT_EQ(sample.kind, uint64_t(Nerith::Sampler::kDelete));
        const double afterClear = sampleCount();
        EXPECT_LE(afterClear, double(sampler.sampleCount()));
        callSampler(scene, "startSampling", {});
        callSampler(scene, "stopSampling", {});
        EXPECT_FALSE(sampler.sampling());
        EXPECT_FALSE(sampler.hasBuffer());
        EXPECT_FALSE(sampler.tickThreadRunning());
    });
}

// With a sampler the counts read the method a question names: a function
// itself, a method, an accessor's getter or setter, a dynamic property's
// function, a global function. Library code is compiled and never counted
// (0); a name that gives no method answers -1.
TEST_F(SamplerTest, InvocationCountsReadTheMethodTheQuestionNames) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        PlayerAvmCore& core = scene.core;
        Nerith::Sampler sampler(&core);
        ScriptInstance* log = scene.newLog();
        Nerith::ClassClosure* qnameClass = scene.toplevel->builtinClass(Nerith::kBuiltinClassQName);
        auto qname = [&](const char* name, const char* uri = nullptr) {
            TaggedValue args[] = {qnameClass->toValue(), scene.string(uri != nullptr ? uri : name),
                                  scene.string(name)};
            return qnameClass->construct(uri != nullptr ? 2 : 1, args);
        };
        const TaggedValue logger = scene.newLogger(log)->toValue();
        const struct {
            const char* function;
            TaggedValue object;
            TaggedValue name;
            double expected;
        } cases[] = {
            {"getInvocationCount", logger, Nerith::kNullObjectValue, 0},
            {"getInvocationCount", log->toValue(), Nerith::kNullObjectValue, -1},
            {"getInvocationCount", log->toValue(), qname("length"), -1},
            {"getGetterInvocationCount", log->toValue(), qname("length"), 0},
            {"getSetterInvocationCount", log->toValue(), qname("length"), 0},
            {"getInvocationCount", log->toValue(), qname("push"), 0},
            {"getInvocationCount", log->toValue(), qname("noSuchMember"), -1},
            {"getInvocationCount", Nerith::kNullObjectValue, qname("getSize", "zarvo.sampler"), 0},
            {"getInvocationCount", Nerith::kNullObjectValue, qname("noSuchDefinition"), -1},
        };
        for (const auto& c : cases) {
            const TaggedValue count = callSampler(scene, c.function, {c.object, c.name});
            EXPECT_EQ(Nerith::aotToNumber(count), c.expected)
                << c.function << ", case " << (&c - cases);
        }
    });
}

// getMemberNames gives QNames of the traits and their bases: a Sample's
// "time" and "stack", a NewObjectSample's "id" besides them; of a class
// with instanceNames, its instances' names; of a primitive, undefined.
TEST_F(SamplerTest, MemberNamesAreTheTraitsNamesAsQNames) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PlayerAvmCore& core = scene.core;
        Nerith::Sampler sampler(&core);
        auto namesOf = [&](TaggedValue object, bool instanceNames) {
            std::set<std::string> names;
            const TaggedValue list =
                callSampler(scene, "getMemberNames", {object, instanceNames ? Nerith::kTrueValue : Nerith::kFalseValue});
            if (!Nerith::isObjectValue(list))
                return names;
            const uint32_t length = uint32_t(Nerith::aotToNumber(
                scene.toplevel->getPublicProperty(list, core.internCString("length"))));
            for (uint32_t i = 0; i < length; i++) {
                const TaggedValue name = scene.toplevel->getPublicProperty(list, core.internInt(int32_t(i)));
                names.insert(Nerith::UTF8Text(Nerith::stringOf(
                    scene.toplevel->getPublicProperty(name, core.internCString("localName")))).c_str());
            }
            return names;
        };
        const TaggedValue sampleClass = scene.toplevel->getDefinitionByNameInDomain(
            scene.toplevel->playerDomainEnv(), core.internCString("zarvo.sampler::NewObjectSample"));
        const std::set<std::string> instance = namesOf(sampleClass, true);
        for (const char* name : {"time", "stack", "id", "type", "object", "size"})
            EXPECT_EQ(instance.count(name), 1u) << name;
        auto* sample = scene.construct(Abc::NewObjectSample::kClassId, {});
        EXPECT_EQ(namesOf(sample->toValue(), false), instance);
        EXPECT_EQ(callSampler(scene, "getMemberNames", {core.intToValue(3)}), Nerith::kUndefinedValue);
        // isGetterSetter: NewObjectSample's size is a getter, its id a slot.
        Nerith::ClassClosure* qnameClass = scene.toplevel->builtinClass(Nerith::kBuiltinClassQName);
        auto qnameOf = [&](const char* local) {
            TaggedValue args[] = {qnameClass->toValue(), scene.string(local)};
            return qnameClass->construct(1, args);
        };
        EXPECT_EQ(callSampler(scene, "isGetterSetter", {sample->toValue(), qnameOf("size")}), Nerith::kTrueValue);
        EXPECT_EQ(callSampler(scene, "isGetterSetter", {sample->toValue(), qnameOf("id")}), Nerith::kFalseValue);
        // A method closure's receiver; a string that is no substring has
        // no master.
        ScriptInstance* recorder = scene.newRecorder("r", scene.newLog());
        ScriptInstance* closure = scene.method(recorder, "record");
        EXPECT_EQ(callSampler(scene, "getSavedThis", {closure->toValue()}), recorder->toValue());
        EXPECT_EQ(callSampler(scene, "getSavedThis", {scene.newLogger(scene.newLog())->toValue()}),
                  Nerith::kUndefinedValue);
        EXPECT_EQ(callSampler(scene, "getMasterString", {scene.string("whole")}), Nerith::kNullStringValue);
        // A function's scopes: at least its script's global.
        const TaggedValue scopes = callSampler(scene, "getLexicalScopes", {scene.newLogger(scene.newLog())->toValue()});
        ASSERT_TRUE(Nerith::isObjectValue(scopes) && !Nerith::isNull(scopes));
        EXPECT_GE(Nerith::aotToNumber(scene.toplevel->getPublicProperty(scopes, core.internCString("length"))), 1);
    });
}

// A script's callback runs when the buffer runs low: clearSamples as the
// callback keeps sampling going past many buffers' worth of records;
// without it the full buffer stops sampling.
TEST_F(SamplerTest, AScriptsCallbackKeepsSamplingGoing) {
    for (const bool withCallback : {true, false}) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            PlayerAvmCore& core = scene.core;
            Nerith::SamplerOptions options;
            options.bufferBytes = options.callbackBufferBytes = options.minimumBufferBytes = 1 << 14;
            Nerith::Sampler sampler(&core, options);
            if (withCallback) {
                const TaggedValue clear = scene.toplevel->getDefinitionByNameInDomain(
                    scene.toplevel->playerDomainEnv(), core.internCString("zarvo.sampler::clearSamples"));
                callSampler(scene, "setSamplerCallback", {clear});
            }
            callSampler(scene, "startSampling", {});
            // Stack samples of a pseudo frame, each tick, among allocations.
            Nerith::CallStackRecord frame;
            frame.enter(&core, reinterpret_cast<Nerith::PseudoName>(sampler.pseudoMethodName("[test]")));
            for (int i = 0; i < 2000 && sampler.sampling(); i++) {
                sampler.tickFlag() = 1;
                sampler.takeSample();
                scene.newLog();
            }
            frame.exit();
            EXPECT_EQ(sampler.sampling(), withCallback);
            callSampler(scene, "setSamplerCallback", {Nerith::kNullObjectValue});
            callSampler(scene, "stopSampling", {});
        });
    }
}


// getSize by the value's kind; getSamples gives a NewObjectSample naming a
// live object with its size and class, and DeleteObjectSamples for the
// sampled objects a collection freed.
TEST_F(SamplerTest, SamplesAndSizesAreReadFromScript) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PlayerAvmCore& core = scene.core;
        Nerith::Sampler sampler(&core);
        EXPECT_EQ(callSampler(scene, "getSize", {core.doubleToValue(1.5)}), core.doubleToValue(8));
        EXPECT_EQ(callSampler(scene, "getSize", {Nerith::kTrueValue}), core.doubleToValue(4));
        EXPECT_EQ(callSampler(scene, "getSize", {Nerith::kNullObjectValue}), core.doubleToValue(4));
        callSampler(scene, "startSampling", {});
        ScriptInstance* kept = scene.newLog();
        EXPECT_NE(core.makeStringLatin1("sampled", 7), nullptr);
        for (int i = 0; i < 200; i++)
            scene.newLog();
        core.gc()->collect();
        callSampler(scene, "pauseSampling", {});
        auto get = [&](TaggedValue object, const char* name) {
            return scene.toplevel->getPublicProperty(object, core.internCString(name));
        };
        // Allocations that never told their type (the VM's own) show only
        // when asked for.
        const double typedOnly = Nerith::aotToNumber(get(callSampler(scene, "getSamples", {}), "length"));
        callSampler(scene, "sampleInternalAllocs", {Nerith::kTrueValue});
        const TaggedValue samples = callSampler(scene, "getSamples", {});
        ASSERT_TRUE(Nerith::isObjectValue(samples));
        EXPECT_GT(Nerith::aotToNumber(get(samples, "length")), typedOnly);
        const TaggedValue deleteClass = scene.toplevel->getDefinitionByNameInDomain(
            scene.toplevel->playerDomainEnv(), core.internCString("zarvo.sampler::DeleteObjectSample"));
        const uint32_t length = uint32_t(Nerith::aotToNumber(get(samples, "length")));
        std::set<double> newIds;
        bool keptSeen = false;
        bool textSeen = false;
        size_t deletesOfSampled = 0;
        for (uint32_t i = 0; i < length; i++) {
            const TaggedValue sample = scene.toplevel->getPublicProperty(samples, core.internInt(int32_t(i)));
            if (dynamic_cast<PlayerScript::NewObjectSampleObject*>(Nerith::scriptObjectOf(sample)) != nullptr) {
                newIds.insert(Nerith::aotToNumber(get(sample, "id")));
                if (get(sample, "object") == kept->toValue()) {
                    keptSeen = true;
                    EXPECT_GT(Nerith::aotToNumber(get(sample, "size")), 0);
                    // A plain object's sample names its class.
                    EXPECT_EQ(get(sample, "type"), scene.toplevel->builtinClass(Nerith::kBuiltinClassArray)->toValue());
                }
                // A string's sample names its class, not the string.
                if (get(sample, "type") == scene.toplevel->builtinClass(Nerith::kBuiltinClassString)->toValue())
                    textSeen = get(sample, "object") == Nerith::kUndefinedValue || textSeen;
            } else if (Nerith::scriptObjectOf(sample)->traits() ==
                           Nerith::scriptObjectOf(deleteClass)->asClassClosure()->instanceTraits() &&
                       newIds.count(Nerith::aotToNumber(get(sample, "id"))) != 0) {
                deletesOfSampled++;
            }
        }
        EXPECT_TRUE(keptSeen);
        EXPECT_TRUE(textSeen);
        EXPECT_GT(deletesOfSampled, 0u);

        callSampler(scene, "stopSampling", {});
    });
}

}  // namespace
}  // namespace player_script_testing
