// Values crossing between the script worlds of two sandboxes: copies made
// through AMF3, functions as proxies, errors as the receiving side's, and
// the bridge object that stands for an object of the other side.
#include <vector>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "player/script/system/SandboxBridge.h"
#include "player/script/system/SandboxBridgeObjects.h"
#include "tests/player/script/system/SystemCallerSupport.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "vm/names/Multiname.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

using Nerith::TaggedValue;
namespace Bridge = PlayerScript::SandboxBridge;

// Two sandboxes' worlds: `caller` runs (an application content), `other`
// is a remote content's.
struct BridgeWorlds {
    SystemCaller& caller;
    PlayerToplevel* other;

    Nerith::ScriptInstance* newObject(Nerith::Toplevel* world) const {
        return world->objectClass()->constructNoArguments();
    }
    Nerith::ArrayObject* newArray(Nerith::Toplevel* world, std::initializer_list<TaggedValue> values) const {
        std::vector<TaggedValue> copy(values);
        return Nerith::ArrayClass::ofToplevel(world)->newArrayFromValues(copy.data(), uint32_t(copy.size()));
    }
    // Array.prototype.push of a world: a function whose receiver matters.
    TaggedValue push(Nerith::Toplevel* world) const {
        Nerith::ClassClosure* array = world->builtinClass(Nerith::kBuiltinClassArray);
        return world->getPublicProperty(array->prototype()->toValue(), caller.core.internCString("push"));
    }
    bool belongsTo(TaggedValue value, Nerith::Toplevel* world) const {
        return Nerith::isObjectValue(value) && !Nerith::isNull(value) &&
               Nerith::scriptObjectOf(value)->toplevel() == world;
    }
    bool isFunction(TaggedValue value, Nerith::Toplevel* world) const {
        return belongsTo(value, world) && world->builtinClass(Nerith::kBuiltinClassFunction)->isInstance(value);
    }
};

class SandboxBridgeTest : public SystemCallerTest {
protected:
    // Both worlds are made before the caller's code runs, as contents get
    // their toplevels when they load.
    template <class Body>
    void withWorlds(Body&& body) {
        withCore(Debugger::kNone, [&](CTPlayer& player, PlayerAvmCore& core) {
            ScriptPlayer* application = newContent(player, newSandboxDomain(player, kApplicationSandbox));
            ScriptPlayer* remote = newContent(player, newSandboxDomain(player, kRemoteSandbox));
            const Raised escaped = raised(core, [&] {
                SystemCaller caller{player, core, core.getToplevelForScriptPlayer(application), application};
                BridgeWorlds worlds{caller, core.getToplevelForScriptPlayer(remote)};
                ASSERT_NE(static_cast<Nerith::Toplevel*>(worlds.other), caller.toplevel);
                runAsContent(caller, [&] { body(worlds); });
            });
            EXPECT_EQ(escaped.name, "") << "the test raised " << escaped.id << " " << escaped.message;
        });
    }
};

TEST_F(SandboxBridgeTest, AnObjectAFunctionAndANumberCrossAsACopyAProxyAndTheNumber) {
    withWorlds([](BridgeWorlds& worlds) {
        PlayerToplevel* other = worlds.other;
        PlayerToplevel* mine = worlds.caller.toplevel;
        Nerith::ScriptInstance* object = worlds.newObject(other);
        other->setPublicProperty(object->toValue(), worlds.caller.core.internCString("n"),
                                 worlds.caller.core.intToValue(7));
        const TaggedValue function = worlds.push(other);
        Nerith::ArrayObject* values =
            worlds.newArray(other, {object->toValue(), function, worlds.caller.core.intToValue(3)});

        Nerith::ArrayObject* copies = Bridge::duplicate(other, mine, values);
        EXPECT_TRUE(worlds.belongsTo(copies->toValue(), mine));
        const TaggedValue copy = copies->getIndexedProperty(0);
        EXPECT_TRUE(worlds.belongsTo(copy, mine));
        EXPECT_NE(copy, object->toValue());
        EXPECT_EQ(worlds.caller.textOf(mine->getPublicProperty(copy, worlds.caller.core.internCString("n"))), "7");
        EXPECT_TRUE(worlds.isFunction(copies->getIndexedProperty(1), mine)) << "a proxy of the caller's world";
        EXPECT_NE(copies->getIndexedProperty(1), function);
        EXPECT_EQ(worlds.caller.textOf(copies->getIndexedProperty(2)), "3");
    });
}

// The proxy passes copies of exactly its arguments, with its target object
// as receiver, and answers a copy of the result.
TEST_F(SandboxBridgeTest, AProxyCallsItsTargetOnItsObjectWithCopiesOfItsArguments) {
    withWorlds([](BridgeWorlds& worlds) {
        PlayerToplevel* other = worlds.other;
        PlayerToplevel* mine = worlds.caller.toplevel;
        Nerith::ArrayObject* target = worlds.newArray(other, {});
        const TaggedValue proxy = Bridge::proxyFunction(other, mine, worlds.push(other), target->toValue());
        ASSERT_TRUE(worlds.isFunction(proxy, mine));
        Nerith::ScriptInstance* argument = worlds.newObject(mine);
        TaggedValue argv[] = {Nerith::kNullObjectValue, argument->toValue(), worlds.caller.string("b"),
                              worlds.caller.core.intToValue(9)};
        const TaggedValue result = mine->callValue(proxy, 3, argv);
        EXPECT_EQ(worlds.caller.textOf(result), "3") << "push answers the new length";
        ASSERT_EQ(target->getLength(), 3u);
        EXPECT_TRUE(worlds.belongsTo(target->getIndexedProperty(0), other)) << "a copy made for the target's world";
        EXPECT_EQ(worlds.caller.textOf(target->getIndexedProperty(1)), "b");
        EXPECT_EQ(worlds.caller.textOf(target->getIndexedProperty(2)), "9");
    });
}

TEST_F(SandboxBridgeTest, TheInputNativeRefusesWhatIsNoArgumentList) {
    withWorlds([](BridgeWorlds& worlds) {
        PlayerToplevel* other = worlds.other;
        const TaggedValue security = worlds.caller.classValue(PlayerScript::PlayerLibraryAbc::Security::kClassId);
        const auto duplicateInput = [&](TaggedValue toplevel, TaggedValue args) {
            TaggedValue argv[] = {security, toplevel, args};
            const TaggedValue native = worlds.caller.get(PlayerScript::PlayerLibraryAbc::Security::kClassId,
                                                         "duplicateSandboxBridgeInputArguments");
            return worlds.caller.toplevel->callValue(native, 2, argv);
        };
        EXPECT_TRUE(Nerith::isNull(duplicateInput(Bridge::toplevelValue(other), Nerith::kNullObjectValue)));
        EXPECT_TRUE(Nerith::isNull(duplicateInput(worlds.caller.core.intToValue(1),
                                                  worlds.newArray(worlds.caller.toplevel, {})->toValue())));
        const TaggedValue copies = duplicateInput(
            Bridge::toplevelValue(other),
            worlds.newArray(worlds.caller.toplevel, {worlds.newObject(worlds.caller.toplevel)->toValue()})->toValue());
        EXPECT_TRUE(worlds.belongsTo(copies, other));
        EXPECT_TRUE(worlds.belongsTo(Nerith::scriptObjectOf(copies)->asArrayObject()->getIndexedProperty(0), other));
    });
}

TEST_F(SandboxBridgeTest, ABridgeObjectReadsCopiesAndIgnoresWritesAndDeletes) {
    withWorlds([](BridgeWorlds& worlds) {
        PlayerToplevel* other = worlds.other;
        PlayerToplevel* mine = worlds.caller.toplevel;
        PlayerAvmCore& core = worlds.caller.core;
        Nerith::ScriptInstance* wrapped = worlds.newObject(other);
        Nerith::ScriptInstance* inner = worlds.newObject(other);
        other->setPublicProperty(wrapped->toValue(), core.internCString("n"), core.intToValue(1));
        other->setPublicProperty(wrapped->toValue(), core.internCString("inner"), inner->toValue());
        const TaggedValue bridge = PlayerScript::SandboxBridgeObject::create(mine, wrapped)->toValue();

        EXPECT_EQ(worlds.caller.textOf(mine->getPublicProperty(bridge, core.internCString("n"))), "1");
        const TaggedValue read = mine->getPublicProperty(bridge, core.internCString("inner"));
        EXPECT_TRUE(worlds.belongsTo(read, mine));
        EXPECT_NE(read, inner->toValue());
        EXPECT_TRUE(Nerith::scriptObjectOf(bridge)->hasNamedProperty(Nerith::stringValue(core.internCString("n"))));

        const Raised written = raised(core, [&] {
            mine->setPublicProperty(bridge, core.internCString("n"), core.intToValue(5));
            EXPECT_FALSE(Nerith::scriptObjectOf(bridge)->deleteNamedProperty(
                Nerith::stringValue(core.internCString("inner"))));
        });
        EXPECT_EQ(written.name, "");
        EXPECT_EQ(worlds.caller.textOf(other->getPublicProperty(wrapped->toValue(), core.internCString("n"))), "1");
        EXPECT_TRUE(other->getPublicProperty(wrapped->toValue(), core.internCString("inner")) == inner->toValue());

        // Enumeration reads copies too.
        Nerith::ScriptInstance* object = Nerith::scriptObjectOf(bridge);
        int32_t seen = 0;
        for (uint32_t index = object->nextNameIndex(0); index != 0; index = object->nextNameIndex(index)) {
            const TaggedValue value = object->nextValue(index);
            EXPECT_FALSE(value == inner->toValue());
            if (Nerith::isObjectValue(value)) {
                EXPECT_TRUE(worlds.belongsTo(value, mine));
            }
            seen++;
        }
        EXPECT_EQ(seen, 2);
    });
}

// What the other side raises arrives as an Error of the caller's world
// with the same message.
TEST_F(SandboxBridgeTest, AnErrorRaisedAcrossArrivesAsTheCallersError) {
    withWorlds([](BridgeWorlds& worlds) {
        PlayerToplevel* other = worlds.other;
        PlayerToplevel* mine = worlds.caller.toplevel;
        PlayerAvmCore& core = worlds.caller.core;
        const auto thrownBy = [&](auto&& work) {
            return Nerith::tryCatch(
                &core, Nerith::TryFrame::kCatchAll,
                [&] {
                    work();
                    return Nerith::kUndefinedValue;
                },
                [](Nerith::Exception* exception) { return exception->value(); });
        };
        // decodeURI of a cut escape raises a URIError on its own side.
        const TaggedValue decode =
            other->getDefinitionByNameInDomain(other->playerDomainEnv(), core.internCString("decodeURI"));
        Nerith::ScriptInstance* wrapped = worlds.newObject(other);
        other->setPublicProperty(wrapped->toValue(), core.internCString("f"), decode);
        TaggedValue direct[] = {Nerith::kNullObjectValue, worlds.caller.string("%")};
        const TaggedValue original = thrownBy([&] { other->callValue(decode, 1, direct); });
        ASSERT_TRUE(worlds.belongsTo(original, other));

        Nerith::ScriptInstance* bridge = PlayerScript::SandboxBridgeObject::create(mine, wrapped);
        Nerith::Multiname f(core.publicNamespace(), core.internCString("f"));
        TaggedValue argv[] = {bridge->toValue(), worlds.caller.string("%")};
        const TaggedValue thrown = thrownBy([&] { bridge->callProperty(&f, 1, argv); });
        EXPECT_TRUE(worlds.belongsTo(thrown, mine));
        EXPECT_TRUE(mine->builtinClass(Nerith::kBuiltinClassError)->isInstance(thrown));
        const Raised copy = raisedOf(core, thrown);
        const Raised source = raisedOf(core, original);
        EXPECT_EQ(copy.message, source.message);
        EXPECT_NE(copy.message, "");
    });
}

}  // namespace
}  // namespace player_script_testing
