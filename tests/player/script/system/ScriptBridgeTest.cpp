// Values crossing between script and the legacy object model, and the calls
// of a bound dispatcher into its legacy peer and back from it.
#include <cmath>
#include <vector>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/DateObject.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/system/BoundEventDispatcherObject.h"
#include "player/script/system/ScriptAtomConversions.h"
#include "tests/player/script/ConsoleText.h"
#include "tests/player/script/system/SystemCallerSupport.h"
#include "vm/core/Toplevel.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/dates/DateClass.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace player_script_testing {
namespace {

using Nerith::TaggedValue;
namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace CoreAbc = Nerith::CoreLibraryAbc;
using PlayerScript::atomToScriptAtom;
using PlayerScript::atomToScriptAtomDeep;
using PlayerScript::scriptAtomToAtom;
using PlayerScript::scriptAtomToAtomDeep;

Nerith::ScriptInstance* bridgeNewObject(SystemCaller& caller) {
    return caller.toplevel->objectClass()->constructNoArguments();
}

TaggedValue bridgeProperty(SystemCaller& caller, TaggedValue object, const char* name) {
    return caller.toplevel->getPublicProperty(object, caller.core.internCString(name));
}

void bridgeSet(SystemCaller& caller, TaggedValue object, const char* name, TaggedValue value) {
    caller.toplevel->setPublicProperty(object, caller.core.internCString(name), value);
}

ScriptAtom legacyMember(ScriptObject* object, const char* name) {
    ScriptMember* member = object->findMemberByName(name);
    return member != nullptr ? member->value.atom() : ScriptAtom::undefined();
}

Nerith::ScriptInstance* newPlayerInstance(SystemCaller& caller, uint32_t classId) {
    return caller.toplevel->playerClass(classId)->constructNoArguments();
}

using ScriptBridgeTest = SystemCallerTest;

TEST_F(ScriptBridgeTest, ASelfReferencingObjectCopiesDeeplyToOneSelfReferencingLegacyObjectAndBack) {
    asContentOf(5, [](SystemCaller& caller) {
        Nerith::ScriptInstance* object = bridgeNewObject(caller);
        bridgeSet(caller, object->toValue(), "self", object->toValue());
        bridgeSet(caller, object->toValue(), "n", caller.core.intToValue(7));
        ScriptAtom legacy;
        atomToScriptAtomDeep(&legacy, caller.toplevel, object->toValue());
        ScriptObject* copy = legacy.objectValue();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy->kind(), kObjectKindVmValue) << "a deep conversion copies";
        EXPECT_EQ(legacyMember(copy, "self").objectValue(), copy);
        EXPECT_EQ(legacyMember(copy, "n").integerValue(), 7);

        const TaggedValue back = scriptAtomToAtomDeep(caller.toplevel, legacy);
        ASSERT_TRUE(Nerith::isObjectValue(back) && !Nerith::isNull(back));
        EXPECT_NE(back, object->toValue());
        EXPECT_EQ(bridgeProperty(caller, back, "self"), back);
        EXPECT_EQ(bridgeProperty(caller, back, "n"), caller.core.intToValue(7));
    });
}

// Objects that share member names keep their own values both ways, also
// for a name of bytes beyond ASCII (each name is converted once per
// conversion).
TEST_F(ScriptBridgeTest, SharedMemberNamesKeepEachObjectsOwnValuesBothWays) {
    asContentOf(10, [](SystemCaller& caller) {
        Nerith::ScriptInstance* root = bridgeNewObject(caller);
        const char* const kWide = "\xC3\xBC";  // u with diaeresis
        for (int i = 0; i < 3; i++) {
            Nerith::ScriptInstance* child = bridgeNewObject(caller);
            bridgeSet(caller, child->toValue(), "k", caller.core.intToValue(i));
            bridgeSet(caller, child->toValue(), kWide, caller.core.intToValue(10 + i));
            bridgeSet(caller, root->toValue(), i == 0 ? "a" : i == 1 ? "b" : "c", child->toValue());
        }
        ScriptAtom legacy;
        atomToScriptAtomDeep(&legacy, caller.toplevel, root->toValue());
        ASSERT_NE(legacy.objectValue(), nullptr);
        ScriptObject* second = legacyMember(legacy.objectValue(), "b").objectValue();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(legacyMember(second, "k").integerValue(), 1);

        const TaggedValue back = scriptAtomToAtomDeep(caller.toplevel, legacy);
        for (int i = 0; i < 3; i++) {
            const TaggedValue child = bridgeProperty(caller, back, i == 0 ? "a" : i == 1 ? "b" : "c");
            EXPECT_EQ(bridgeProperty(caller, child, "k"), caller.core.intToValue(i)) << i;
            EXPECT_EQ(bridgeProperty(caller, child, kWide), caller.core.intToValue(10 + i)) << i;
        }
    });
}

TEST_F(ScriptBridgeTest, WithoutAMapAnObjectRoundTripsToItselfAndPeersCrossAsTheirPeer) {
    asContentOf(5, [](SystemCaller& caller) {
        Nerith::ScriptInstance* object = bridgeNewObject(caller);
        ScriptAtom legacy;
        atomToScriptAtom(&legacy, caller.toplevel, object->toValue(), nullptr);
        ASSERT_NE(legacy.objectValue(), nullptr);
        EXPECT_EQ(legacy.objectValue()->kind(), kObjectKindVmValue);
        EXPECT_EQ(scriptAtomToAtomDeep(caller.toplevel, legacy), object->toValue());
        EXPECT_EQ(scriptAtomToAtom(&caller.core, legacy), Nerith::kUndefinedValue) << "shallow: no objects";

        auto* shared = static_cast<PlayerScript::BoundEventDispatcherObject*>(
            newPlayerInstance(caller, Abc::SharedObject::kClassId));
        atomToScriptAtom(&legacy, caller.toplevel, shared->toValue(), nullptr);
        EXPECT_TRUE(legacy.isUndefined()) << "no peer yet";
        ScriptObject* peer = caller.player.newScriptObject(0);
        shared->setLegacyPeer(peer);
        atomToScriptAtom(&legacy, caller.toplevel, shared->toValue(), nullptr);
        EXPECT_EQ(legacy.objectValue(), peer);
    });
}

TEST_F(ScriptBridgeTest, ASpriteBecomesAMovieClipShallowAndDeep) {
    asContentOf(5, [](SystemCaller& caller) {
        Nerith::ScriptInstance* sprite = newPlayerInstance(caller, Abc::Sprite::kClassId);
        ScriptAtom shallow;
        atomToScriptAtom(&shallow, caller.toplevel, sprite->toValue(), nullptr);
        EXPECT_TRUE(shallow.isUndefined()) << "a sprite of no timeline yet";
        // Placed under the content's root, the sprite's node is of its timeline.
        static_cast<PlayerScript::DisplayObject*>(sprite)->node()->setThread(caller.content);
        atomToScriptAtom(&shallow, caller.toplevel, sprite->toValue(), nullptr);
        ASSERT_TRUE(shallow.isMovieClip());
        EXPECT_EQ(shallow.getScriptThread(), static_cast<ScriptThread*>(caller.content));
        Nerith::ScriptInstance* holder = bridgeNewObject(caller);
        bridgeSet(caller, holder->toValue(), "clip", sprite->toValue());
        ScriptAtom deep;
        atomToScriptAtomDeep(&deep, caller.toplevel, holder->toValue());
        const ScriptAtom clip = legacyMember(deep.objectValue(), "clip");
        EXPECT_TRUE(clip.isMovieClip());
        EXPECT_EQ(clip.getScriptThread(), shallow.getScriptThread());
        EXPECT_EQ(scriptAtomToAtomDeep(caller.toplevel, clip), Nerith::kUndefinedValue);
    });
}

TEST_F(ScriptBridgeTest, ScalarsCrossBothWays) {
    asContentOf(5, [](SystemCaller& caller) {
        Nerith::AvmCore& core = caller.core;
        const struct {
            TaggedValue value;
            uintptr_t legacyKind;
            TaggedValue back;
        } cases[] = {
            {Nerith::kNullObjectValue, ScriptAtom::kKindNull, Nerith::kNullObjectValue},
            {Nerith::kNullStringValue, ScriptAtom::kKindNull, Nerith::kNullObjectValue},
            {Nerith::kUndefinedValue, ScriptAtom::kKindUndefined, Nerith::kUndefinedValue},
            {Nerith::kTrueValue, ScriptAtom::kKindBoolean, Nerith::kTrueValue},
            {Nerith::kFalseValue, ScriptAtom::kKindBoolean, Nerith::kFalseValue},
            {core.intToValue(-5), ScriptAtom::kKindInteger, core.intToValue(-5)},
            {core.doubleToValue(2.5), ScriptAtom::kKindNumber, core.doubleToValue(2.5)},
            {core.doubleToValue(268435456.0), ScriptAtom::kKindNumber, core.doubleToValue(268435456.0)},
            {core.doubleToValue(4.0), ScriptAtom::kKindInteger, core.intToValue(4)},
        };
        for (const auto& c : cases) {
            ScriptAtom legacy;
            atomToScriptAtom(&legacy, caller.toplevel, c.value, nullptr);
            EXPECT_EQ(legacy.kind(), c.legacyKind) << c.value;
            const TaggedValue back = scriptAtomToAtom(&core, legacy);
            EXPECT_EQ(caller.textOf(back), caller.textOf(c.back)) << c.value;
            EXPECT_EQ(Nerith::kindOf(back), Nerith::kindOf(c.back)) << c.value;
        }
        ScriptAtom text;
        atomToScriptAtom(&text, caller.toplevel, Nerith::stringValue(core.newStringUTF8("a\u00fc")), nullptr);
        ASSERT_TRUE(text.isString());
        EXPECT_EQ(caller.textOf(scriptAtomToAtom(&core, text)), "a\u00fc");
        ScriptAtom clipless = ScriptAtom::undefined();
        EXPECT_EQ(scriptAtomToAtomDeep(caller.toplevel, clipless), Nerith::kUndefinedValue);
    });
}

TEST_F(ScriptBridgeTest, LegacyDatesBecomeWholeMillisecondsWithinTheirRange) {
    asContentOf(5, [](SystemCaller& caller) {
        const struct {
            double legacy;
            double expected;  // NaN for an invalid date
        } cases[] = {
            {8.64e15, 8.64e15}, {8.64e15 + 1, NAN}, {-8.64e15 - 1, NAN}, {-0.0, 0.0},
            {1.7, 1},           {-1.7, -1},         {NAN, NAN},          {INFINITY, NAN},
        };
        for (const auto& c : cases) {
            ScriptObject* date = caller.player.newScriptObject(0);
            ASSERT_TRUE(adoptDateTime(date, c.legacy));
            const TaggedValue back = scriptAtomToAtomDeep(caller.toplevel, ScriptAtom::ofObject(date));
            ASSERT_TRUE(caller.toplevel->builtinClass(CoreAbc::Date::kClassId)->isInstance(back));
            const double time = static_cast<Nerith::DateObject*>(Nerith::scriptObjectOf(back))->timeValue();
            if (std::isnan(c.expected)) {
                EXPECT_TRUE(std::isnan(time)) << c.legacy;
            } else {
                EXPECT_EQ(time, c.expected) << c.legacy;
                EXPECT_FALSE(std::signbit(time) && time == 0) << "-0 becomes +0";
            }
        }
    });
}

TEST_F(ScriptBridgeTest, HiddenAndFunctionMembersStayBehindAndArraysKeepTheirElements) {
    asContentOf(5, [](SystemCaller& caller) {
        CTPlayer& player = caller.player;
        ScriptObject* object = player.newScriptObject(0);
        object->setNumberMember("shown", 1);
        object->setMemberByName("hidden", ScriptAtom::integer(2), kMemberDontEnum);
        player.defineNativeFunction(object, "method", [](NativeCallInfo*) {}, 0);
        ScriptObject* array = player.newArray(0);
        array->pushElement(ScriptAtom::integer(10), 0);
        array->pushElement(ScriptAtom::null(), 0);
        object->setMemberByName("list", ScriptAtom::ofObject(array), 0);

        const TaggedValue back = scriptAtomToAtomDeep(caller.toplevel, ScriptAtom::ofObject(object));
        EXPECT_EQ(bridgeProperty(caller, back, "shown"), caller.core.intToValue(1));
        EXPECT_EQ(bridgeProperty(caller, back, "hidden"), Nerith::kUndefinedValue);
        EXPECT_EQ(bridgeProperty(caller, back, "method"), Nerith::kUndefinedValue);
        const TaggedValue list = bridgeProperty(caller, back, "list");
        ASSERT_TRUE(Nerith::ArrayClass::ofToplevel(caller.toplevel)->isInstance(list));
        auto* elements = static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(list));
        EXPECT_EQ(elements->getLength(), 2u);
        EXPECT_EQ(elements->getIndexedProperty(0), caller.core.intToValue(10));
        EXPECT_EQ(elements->getIndexedProperty(1), Nerith::kNullObjectValue);
    });
}

// Chains longer than the stack holds end in the VM's stack-overflow error
// in both directions, and the player goes on.
TEST_F(ScriptBridgeTest, GraphsNestedPastTheStackRaiseTheStackOverflowError) {
    asContentOf(5, [](SystemCaller& caller) {
        // A stack limit 512 KiB below here is reached after a few thousand
        // levels: the whole stack would take hundreds of thousands, and
        // every collection on the way scans all of it.
        const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        const uintptr_t formerLimit = caller.core.stackLimit();
        caller.core.setStackBoundary(here - 512 * 1024);
        constexpr int kDepth = 20000;
        Nerith::ScriptInstance* head = bridgeNewObject(caller);
        Nerith::ScriptInstance* tail = head;
        for (int i = 0; i < kDepth; i++) {
            Nerith::ScriptInstance* next = bridgeNewObject(caller);
            bridgeSet(caller, tail->toValue(), "next", next->toValue());
            tail = next;
        }
        const Raised toLegacy = raised(caller.core, [&] {
            ScriptAtom legacy;
            atomToScriptAtomDeep(&legacy, caller.toplevel, head->toValue());
        });
        EXPECT_EQ(toLegacy.id, 1023);

        ScriptObject* legacyHead = caller.player.newScriptObject(0);
        ScriptObject* legacyTail = legacyHead;
        for (int i = 0; i < kDepth; i++) {
            ScriptObject* next = caller.player.newScriptObject(0);
            legacyTail->setMemberByName("next", ScriptAtom::ofObject(next), 0);
            legacyTail = next;
        }
        const Raised toScript =
            raised(caller.core, [&] { scriptAtomToAtomDeep(caller.toplevel, ScriptAtom::ofObject(legacyHead)); });
        EXPECT_EQ(toScript.id, 1023);
        caller.core.setStackBoundary(formerLimit);
    });
}

// ---- Calls back from the legacy layer ----

struct CallbackScene {
    SystemCaller& caller;
    PlayerScript::BoundEventDispatcherObject* dispatcher;
    Nerith::ScriptInstance* client;

    TaggedValue classMethod(uint32_t classId, const char* name) const {
        return bridgeProperty(caller, caller.toplevel->builtinClass(classId)->toValue(), name);
    }
    TaggedValue prototypeMethod(uint32_t classId, const char* name) const {
        return bridgeProperty(caller, caller.toplevel->builtinClass(classId)->prototype()->toValue(), name);
    }
};

class ScriptBridgeCallbackTest : public SystemCallerTest {
protected:
    template <class Body>
    void withCallbacks(Body&& body) {
        // With a debugger the reported messages carry their texts.
        asContentOf(5, Debugger::kAttached, [&](SystemCaller& caller) {
            ConsoleText console;
            caller.core.setConsoleStream(&console);
            auto* dispatcher = static_cast<PlayerScript::BoundEventDispatcherObject*>(
                newPlayerInstance(caller, Abc::SharedObject::kClassId));
            CallbackScene scene{caller, dispatcher, bridgeNewObject(caller)};
            body(scene, console);
            caller.core.setConsoleStream(nullptr);
        });
    }
};

TEST_F(ScriptBridgeCallbackTest, AMissingMethodIsNotHandledAndSendsNothing) {
    withCallbacks([](CallbackScene& scene, ConsoleText& console) {
        ScriptAtom result = ScriptAtom::null();
        EXPECT_FALSE(scene.dispatcher->bridgeCallback("absent", nullptr, 0, scene.client, &result));
        EXPECT_TRUE(result.isUndefined());
        EXPECT_EQ(console.text(), "");
    });
}

TEST_F(ScriptBridgeCallbackTest, AThrowingCallbackSendsAsyncError2095NamingTheMethod) {
    withCallbacks([](CallbackScene& scene, ConsoleText& console) {
        // Date's getTime on a plain object throws.
        bridgeSet(scene.caller, scene.client->toValue(), "onStatus",
                  scene.prototypeMethod(CoreAbc::Date::kClassId, "getTime"));
        ScriptAtom result = ScriptAtom::null();
        EXPECT_FALSE(scene.dispatcher->bridgeCallback("onStatus", nullptr, 0, scene.client, &result));
        EXPECT_TRUE(result.isUndefined());
        EXPECT_NE(console.text().find("AsyncErrorEvent"), std::string::npos) << console.text();
        EXPECT_NE(console.text().find("Error #2095: zarvo.net.SharedObject was unable to invoke callback onStatus."),
                  std::string::npos)
            << console.text();
    });
}

TEST_F(ScriptBridgeCallbackTest, AThousandArgumentsReachTheMethodAndTheResultComesBack) {
    withCallbacks([](CallbackScene& scene, ConsoleText&) {
        bridgeSet(scene.caller, scene.client->toValue(), "largest",
                  scene.classMethod(CoreAbc::Math::kClassId, "max"));
        std::vector<ScriptAtom> args;
        for (int i = 0; i < 1000; i++)
            args.push_back(ScriptAtom::integer(i == 617 ? 5000 : i));
        ScriptAtom result;
        EXPECT_TRUE(scene.dispatcher->bridgeCallback("largest", args.data(), uint32_t(args.size()), scene.client,
                                                     &result));
        EXPECT_EQ(result.kind(), ScriptAtom::kKindInteger);
        EXPECT_EQ(result.integerValue(), 5000);
    });
}

// ---- Calls into the peer ----

TEST_F(ScriptBridgeCallbackTest, CallsWithoutAPeerOrWithAnUnknownClassAnswerUndefined) {
    withCallbacks([](CallbackScene& scene, ConsoleText&) {
        Nerith::ArrayObject* empty = Nerith::ArrayClass::ofToplevel(scene.caller.toplevel)->newArray();
        EXPECT_EQ(scene.dispatcher->invokeWithArgsArray(0, empty), Nerith::kUndefinedValue);
        {
            // A peer of the content's own context, as createLegacyPeer makes.
            CurrentSecurityContextScope context(&scene.caller.player,
                                                scene.caller.toplevel->getCurrentSecurityContext());
            scene.dispatcher->setLegacyPeer(scene.caller.player.newScriptObject(0));
        }
        scene.dispatcher->setLegacyClassNumber(987654);
        std::vector<TaggedValue> many(2000, scene.caller.core.intToValue(1));
        Nerith::ArrayObject* huge =
            Nerith::ArrayClass::ofToplevel(scene.caller.toplevel)->newArrayFromValues(many.data(), 2000);
        EXPECT_EQ(scene.dispatcher->invokeWithArgsArray(3, huge), Nerith::kUndefinedValue);
        scene.dispatcher->setPeerMember("level", scene.caller.string("up"));
        EXPECT_TRUE(legacyMember(scene.dispatcher->legacyPeer(), "level").isString());
    });
}

}  // namespace
}  // namespace player_script_testing
