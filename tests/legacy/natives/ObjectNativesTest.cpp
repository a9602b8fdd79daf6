// Object and Function (class 101), the member-flag setter (1), the native
// binder (4) and the construction test (2).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptMember.h"
#include "player/ActionContext.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace natives_testing {
namespace {

using legacy_testing::memberValue;
using legacy_testing::nameOf;
using legacy_testing::newKeptObject;
using legacy_testing::numberOf;
using legacy_testing::stringOf;
using ObjectNativesTest = NativeTest;

enum ObjectIndex : int32_t {
    kObjectToString = 4,
    kObjectHasOwn = 5,
    kObjectIsPrototypeOf = 6,
    kObjectIsEnumerable = 7,
    kObjectRegisterClass = 8,
    kObjectConstructor = 9,
    kObjectCall = 10,
    kObjectApply = 11,
    kObjectBroadcast = 12,
};

// What the recording listeners and callees heard.
struct ObjectCallLog {
    std::vector<intptr_t> called;
    std::vector<int32_t> argcs;
    std::vector<int32_t> firstArguments;
    ScriptObject* receiver = nullptr;
    ScriptObject* listeners = nullptr;
};
ObjectCallLog* g_objectCallLog = nullptr;

void recordObjectCall(NativeCallInfo* call) {
    g_objectCallLog->called.push_back(call->methodIndex);
    g_objectCallLog->argcs.push_back(call->argc);
    g_objectCallLog->firstArguments.push_back(call->argument(0).integerValue());
    g_objectCallLog->receiver = call->thisAtom.objectValue();
    call->result = ScriptAtom::integer(call->argc);
}

// A listener that leaves the list (the first element) when it hears.
void leaveListeners(NativeCallInfo* call) {
    recordObjectCall(call);
    ScriptObject* listeners = g_objectCallLog->listeners;
    const int32_t length = listeners->getArrayLength();
    for (int32_t index = 1; index < length; index++) {
        ScriptAtom element;
        listeners->getElement(index, &element);
        listeners->setElement(index - 1, element);
    }
    listeners->setArrayLength(length - 1, false);
}

ScriptObject* functionObject(CorePlayer& player, NativeFunction native, intptr_t data) {
    ScriptObject* function = newKeptObject(player);
    function->setNativeFunction(native);
    function->setNativeData(reinterpret_cast<void*>(data));
    return function;
}

TEST_F(ObjectNativesTest, ToStringAndOwnMemberTests) {
    withNatives(8, [](CorePlayer& player) {
        ScriptObject* plain = newKeptObject(player);
        ScriptObject* function = nativeFunction(player, 101, 4).objectValue();
        EXPECT_EQ(textOf(callNative(player, 101, kObjectToString, plain, {})), "[object Object]");
        EXPECT_EQ(textOf(callNative(player, 101, kObjectToString, function, {})), "[type Function]");

        ScriptObject* parent = newKeptObject(player);
        parent->setMemberByName("inherited", ScriptAtom::integer(1), 0);
        plain->setProto(ScriptAtom::ofObject(parent), 0);
        plain->setMemberByName("visible", ScriptAtom::integer(1), 0);
        plain->setMemberByName("hidden", ScriptAtom::integer(1), 0);
        plain->findMemberByName("hidden")->setFlags(kMemberSwf5Only);  // a store clears it
        plain->setMemberByName("quiet", ScriptAtom::integer(1), kMemberDontEnum);
        const struct {
            const char* name;
            bool own;
            bool enumerable;
        } cases[] = {
            {"visible", true, true},
            {"hidden", false, true},
            {"quiet", true, false},
            {"inherited", false, false},
            {"absent", false, false},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(callNative(player, 101, kObjectHasOwn, plain, {stringOf(player, c.name)}),
                      ScriptAtom::boolean(c.own))
                << c.name;
            EXPECT_EQ(callNative(player, 101, kObjectIsEnumerable, plain, {stringOf(player, c.name)}),
                      ScriptAtom::boolean(c.enumerable))
                << c.name;
        }
        EXPECT_EQ(callNative(player, 101, kObjectIsPrototypeOf, parent, {ScriptAtom::ofObject(plain)}),
                  ScriptAtom::boolean(true));
        EXPECT_EQ(callNative(player, 101, kObjectIsPrototypeOf, plain, {ScriptAtom::ofObject(plain)}),
                  ScriptAtom::boolean(false))
            << "the walk starts at the prototype";
        EXPECT_TRUE(callNative(player, 101, kObjectHasOwn, plain, {}).isUndefined());
    });
}

TEST_F(ObjectNativesTest, TheObjectConstructorAndClassRegistration) {
    withNatives(8, [](CorePlayer& player) {
        const ScriptAtom made = callNative(player, 101, kObjectConstructor, nullptr, {});
        ASSERT_NE(made.objectValue(), nullptr);
        const ScriptAtom wrapped = callNative(player, 101, kObjectConstructor, nullptr, {numberOf(player, 2.5)});
        ASSERT_NE(wrapped.objectValue(), nullptr);
        EXPECT_EQ(wrapped.objectValue()->kind(), 4) << "a number wrapper";
        EXPECT_EQ(*static_cast<double*>(wrapped.objectValue()->auxiliaryData()->nativeData()), 2.5);
        ScriptObject* plain = newKeptObject(player);
        EXPECT_EQ(callNative(player, 101, kObjectConstructor, nullptr, {ScriptAtom::ofObject(plain)}).objectValue(),
                  plain);

        ScriptObject* function = nativeFunction(player, 101, 4).objectValue();
        EXPECT_EQ(callNative(player, 101, kObjectRegisterClass, plain,
                             {stringOf(player, "Tile"), ScriptAtom::ofObject(plain)}),
                  ScriptAtom::boolean(false))
            << "a constructor must be a function";
        EXPECT_EQ(callNative(player, 101, kObjectRegisterClass, plain,
                             {stringOf(player, "Tile"), ScriptAtom::ofObject(function)}),
                  ScriptAtom::boolean(true));
        EXPECT_STREQ(function->auxiliaryData()->linkageName(), "Tile");
        EXPECT_EQ(callNative(player, 101, kObjectRegisterClass, plain, {stringOf(player, "Tile"), ScriptAtom::null()}),
                  ScriptAtom::boolean(true));
        EXPECT_EQ(function->auxiliaryData()->linkageName(), nullptr);
    });
}

TEST_F(ObjectNativesTest, CallAndApplyPassTheirArgumentsInOrder) {
    withNatives(8, [](CorePlayer& player) {
        ObjectCallLog log;
        g_objectCallLog = &log;
        ScriptObject* callee = functionObject(player, &recordObjectCall, 7);
        ScriptObject* receiver = newKeptObject(player);
        EXPECT_EQ(callNative(player, 101, kObjectCall, callee, {ScriptAtom::ofObject(receiver)}),
                  ScriptAtom::integer(0));
        EXPECT_EQ(log.receiver, receiver);
        EXPECT_EQ(callNative(player, 101, kObjectCall, callee,
                             {ScriptAtom::ofObject(receiver), ScriptAtom::integer(4), ScriptAtom::integer(5)}),
                  ScriptAtom::integer(2));
        EXPECT_EQ(log.firstArguments.back(), 4);

        ScriptObject* list = player.newArray(0);
        for (int32_t value : {1, 2, 3})
            list->pushElement(ScriptAtom::integer(value), 0);
        EXPECT_EQ(callNative(player, 101, kObjectApply, callee, {ScriptAtom::null(), ScriptAtom::ofObject(list)}),
                  ScriptAtom::integer(3));
        EXPECT_EQ(log.firstArguments.back(), 1) << "element 0 is the first argument";
        EXPECT_EQ(log.receiver, player.getGlobalObject(false)) << "null receiver: the global object";

        const size_t calls = log.called.size();
        list->setMemberByName("length", numberOf(player, 2147483647.0), 0);
        EXPECT_TRUE(callNative(player, 101, kObjectApply, callee, {ScriptAtom::null(), ScriptAtom::ofObject(list)})
                        .isUndefined());
        EXPECT_EQ(log.called.size(), calls) << "a length the stack cannot hold calls nothing";

        ScriptObject* plain = newKeptObject(player);
        EXPECT_TRUE(callNative(player, 101, kObjectCall, plain, {}).isUndefined()) << "this must be a function";
        g_objectCallLog = nullptr;
    });
}

TEST_F(ObjectNativesTest, BroadcastFollowsTheCopyFromSwf7AndTheLiveListBefore) {
    const struct {
        int version;
        std::vector<intptr_t> heard;
    } cases[] = {
        {7, {1, 2, 3}},
        {6, {1, 3}},
    };
    for (const auto& c : cases) {
        withNatives(c.version, [&](CorePlayer& player) {
            ObjectCallLog log;
            g_objectCallLog = &log;
            ScriptObject* source = newKeptObject(player);
            ScriptObject* listeners = player.newArray(0);
            log.listeners = listeners;
            source->setMemberByName("_listeners", ScriptAtom::ofObject(listeners), 0);
            for (intptr_t id : {1, 2, 3}) {
                ScriptObject* listener = player.newScriptObject(0);
                player.defineNativeFunction(listener, "onTick", id == 1 ? &leaveListeners : &recordObjectCall, id);
                listeners->pushElement(ScriptAtom::ofObject(listener), 0);
            }
            EXPECT_EQ(callNative(player, 101, kObjectBroadcast, source, {stringOf(player, "onTick"), ScriptAtom::integer(9)}),
                      ScriptAtom::boolean(true));
            EXPECT_EQ(log.called, c.heard) << "SWF " << c.version;
            EXPECT_EQ(log.firstArguments.front(), 9);
            EXPECT_TRUE(callNative(player, 101, kObjectBroadcast, player.newArray(0), {stringOf(player, "onTick")})
                            .isUndefined());
            g_objectCallLog = nullptr;
        });
    }
}

TEST_F(ObjectNativesTest, MemberFlagsAndTheBinder) {
    withNatives(8, [](CorePlayer& player) {
        ScriptObject* list = player.newArray(0);
        for (int32_t value : {1, 2, 3})
            list->pushElement(ScriptAtom::integer(value), 0);
        callNative(player, 1, 0, nullptr, {ScriptAtom::ofObject(list), ScriptAtom::null(), ScriptAtom::integer(0),
                                           ScriptAtom::integer(0)});
        EXPECT_EQ(list->getArrayLength(), 0) << "flags 0 and 0 empty an array";

        ScriptObject* object = newKeptObject(player);
        object->setMemberByName("a", ScriptAtom::integer(1), kMemberDontEnum);
        object->setMemberByName("b", ScriptAtom::integer(1), 0);
        callNative(player, 1, 0, nullptr, {ScriptAtom::ofObject(object), stringOf(player, "a,b,none"),
                                           ScriptAtom::integer(kMemberReadOnly), ScriptAtom::integer(kMemberDontEnum)});
        EXPECT_EQ(object->findMemberByName("a")->getFlags(), uint32_t(kMemberReadOnly));
        EXPECT_EQ(object->findMemberByName("b")->getFlags(), uint32_t(kMemberReadOnly));
        callNative(player, 1, 0, nullptr, {ScriptAtom::ofObject(object), ScriptAtom::null(),
                                           ScriptAtom::integer(kMemberDontEnum)});
        EXPECT_EQ(object->findMemberByName("a")->getFlags(), uint32_t(kMemberReadOnly | kMemberDontEnum));

        ScriptObject* bound = newKeptObject(player);
        callNative(player, 4, 0, nullptr,
                   {ScriptAtom::ofObject(bound), ScriptAtom::integer(103), stringOf(player, "7a,b,10c,1d"),
                    ScriptAtom::integer(5)});
        const struct {
            const char* name;
            uint32_t flags;
            intptr_t index;
        } cases[] = {{"a", kMemberSwf7, 5}, {"b", 0, 6}, {"c", kMemberSwf10, 7}, {"d", 0, 8}};
        for (const auto& c : cases) {
            ScriptMember* member = bound->findMemberByName(c.name);
            ASSERT_NE(member, nullptr) << c.name;
            EXPECT_EQ(member->getFlags(), c.flags) << c.name;
            ScriptObject* function = member->value.atom().objectValue();
            ASSERT_NE(function, nullptr);
            EXPECT_EQ(intptr_t(function->auxiliaryData()->nativeData()), c.index) << c.name;
        }
    });
}

TEST_F(ObjectNativesTest, TheConstructionTestReadsTheRunningContext) {
    withNatives(8, [](CorePlayer& player) {
        EXPECT_EQ(callNative(player, 2, 0, nullptr, {}), ScriptAtom::boolean(false));
        for (uint8_t kind : {ActionContext::kPlainCall, ActionContext::kConstructCall}) {
            ActionContext context;
            context.callKind = kind;
            player.pushActionContext(&context);
            EXPECT_EQ(callNative(player, 2, 0, nullptr, {}), ScriptAtom::boolean(kind == ActionContext::kConstructCall));
            player.popActionContext(&context);
        }
    });
}

}  // namespace
}  // namespace natives_testing
