// The native-class table and its cache, ASnative, the global object a
// security context gets, System.capabilities and the class registry.
#include <gtest/gtest.h>

#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/ScopeLink.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptNameTable.h"
#include "legacy/natives/GeometryObjects.h"
#include "render/software/ColorTransform.h"
#include "legacy/natives/NativeClassTable.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace natives_testing {
namespace {

using legacy_testing::memberValue;
using legacy_testing::nameOf;
using legacy_testing::numberOf;
using NativeClassTableTest = NativeTest;

NativeFunction tableDispatcherOf(int32_t classId) {
    for (size_t index = 0; index < nativeClassCount(); index++) {
        if (nativeClassEntries()[index].classId == classId)
            return nativeClassEntries()[index].dispatcher;
    }
    return nullptr;
}

TEST_F(NativeClassTableTest, UnknownIdsAreCachedAndKnownOnesCarryTheirMethodIndex) {
    withNatives(8, [](CorePlayer& player) {
        ASSERT_EQ(nativeClassCount(), 68u);
        ScriptAtom untouched = ScriptAtom::integer(17);
        const uint32_t scans = player.nativeClassScans();
        player.makeNativeFunction(9999, 0, false, &untouched);
        EXPECT_EQ(untouched, ScriptAtom::integer(17));
        EXPECT_EQ(player.nativeClassScans(), scans + 1);
        player.makeNativeFunction(9999, 0, false, &untouched);
        EXPECT_EQ(player.nativeClassScans(), scans + 1) << "the second call is answered by the cache";

        ScriptAtom date;
        player.makeNativeFunction(103, 5, false, &date);
        ScriptObject* function = date.objectValue();
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(intptr_t(function->auxiliaryData()->nativeData()), 5);
        EXPECT_EQ(function->auxiliaryData()->nativeFunction(), tableDispatcherOf(103));
        EXPECT_TRUE(memberValue(function, player, "prototype").isUndefined());

        ScriptAtom constructor;
        player.makeNativeFunction(101, 9, true, &constructor);
        ScriptObject* prototype = memberValue(constructor.objectValue(), player, "prototype").objectValue();
        ASSERT_NE(prototype, nullptr);
        EXPECT_EQ(memberValue(prototype, player, "constructor").objectValue(), constructor.objectValue());
    });
}

TEST_F(NativeClassTableTest, ASnativeMakesTableFunctionsFromExactlyTwoArguments) {
    withNatives(8, [](CorePlayer& player) {
        ScriptObject* global = player.getGlobalObject(true);
        ASSERT_NE(global, nullptr);
        const ScriptAtom asNative = memberValue(global, player, "ASnative");
        const ScriptAtom asConstructor = memberValue(global, player, "ASconstructor");
        const ScriptAtom made = callWith(player, asNative, global, {numberOf(player, 101), numberOf(player, 4.7)});
        ASSERT_NE(made.objectValue(), nullptr);
        EXPECT_EQ(intptr_t(made.objectValue()->auxiliaryData()->nativeData()), 4);
        EXPECT_TRUE(memberValue(made.objectValue(), player, "prototype").isUndefined());
        const ScriptAtom constructor = callWith(player, asConstructor, global, {numberOf(player, 101), numberOf(player, 9)});
        ASSERT_NE(constructor.objectValue(), nullptr);
        EXPECT_NE(memberValue(constructor.objectValue(), player, "prototype").objectValue(), nullptr);
        EXPECT_TRUE(callWith(player, asNative, global, {numberOf(player, 101)}).isUndefined());
        EXPECT_TRUE(callWith(player, asNative, global, {numberOf(player, 9999), numberOf(player, 0)}).isUndefined());
    });
}

TEST_F(NativeClassTableTest, AFreshGlobalObjectEnumeratesNothingAndHasNoGlobalLink) {
    withNatives(8, [](CorePlayer& player) {
        EXPECT_EQ(player.getGlobalObject(false), nullptr);
        ScriptObject* global = player.getGlobalObject(true);
        ASSERT_NE(global, nullptr);
        EXPECT_EQ(player.getGlobalObject(true), global) << "made once per security context";
        uint32_t enumerable = 0, members = 0;
        for (uint32_t position = 0; position < global->memberCapacity(); position++) {
            ScriptMember* member = global->memberAt(position);
            if (member == nullptr || member->isEmpty())
                continue;
            members++;
            if ((member->getFlags() & kMemberDontEnum) == 0)
                enumerable++;
        }
        EXPECT_EQ(enumerable, 0u);
        EXPECT_GT(members, 8u);
        EXPECT_EQ(global->findMemberByName("_global"), nullptr);
        for (const char* name :
             {"Object", "Function", "Date", "System", "NetConnection", "SharedObject", "XMLNode", "XML"})
            EXPECT_NE(memberValue(global, player, name).objectValue(), nullptr) << name;
        ScriptObject* objectClass = memberValue(global, player, "Object").objectValue();
        ScriptObject* functionClass = memberValue(global, player, "Function").objectValue();
        ScriptObject* functionPrototype = memberValue(functionClass, player, "prototype").objectValue();
        ASSERT_NE(objectClass->prototypeCache(), nullptr);
        EXPECT_EQ(objectClass->prototypeCache(), functionPrototype);
        ScriptMember* functionSlot = global->findMemberByName("Function");
        EXPECT_NE(functionSlot->getFlags() & kMemberSwf6, 0u) << "SWF 5 code does not see Function";

        player.setCurrentSecurityContext(nullptr);
        EXPECT_EQ(player.getGlobalObject(true), nullptr);
    });
}

TEST_F(NativeClassTableTest, AGlobalObjectGetsAHiddenContentAtTheGlobalLayer) {
    withNatives(8, [](CorePlayer& player) {
        EXPECT_EQ(player.findContentByLayer(CorePlayer::kGlobalLayer), nullptr);
        EXPECT_EQ(player.findContentByLayer(0), player.rootPlayer());
        const int32_t stageChildren = player.displayList()->root()->childCount();
        ASSERT_NE(player.getGlobalObject(true), nullptr);

        ScriptPlayer* hidden = player.findContentByLayer(CorePlayer::kGlobalLayer);
        ASSERT_NE(hidden, nullptr);
        EXPECT_NE(hidden, player.rootPlayer());
        EXPECT_EQ(hidden->displayList(), player.displayList());
        EXPECT_EQ(hidden->rootNode(), nullptr) << "never placed on the stage";
        EXPECT_EQ(player.displayList()->root()->childCount(), stageChildren);
        ScriptObject* hiddenObject = hidden->legacyObject();
        ASSERT_NE(hiddenObject, nullptr);
        EXPECT_EQ(hiddenObject->securityContext(), player.currentSecurityContext());
        EXPECT_TRUE(player.isGlobalContent(hidden));

        // Scope links pass over the global object's timeline.
        ScopeLink* links = player.rootPlayer()->legacyObject()->newScopeLink(nullptr, 0, 0);
        links = hiddenObject->newScopeLink(links, 0, 0);
        EXPECT_EQ(links->findTimeline(), player.rootPlayer());

        player.getGlobalObject(true);
        EXPECT_EQ(player.globalContents(), hidden);
        EXPECT_EQ(hidden->nextLevel(), nullptr) << "one hidden content per global object";
    });
}

TEST_F(NativeClassTableTest, CapabilitiesAfterTheQuery) {
    withNatives(8, [](CorePlayer& player) {
        ScriptObject* global = player.getGlobalObject(true);
        ScriptObject* system = memberValue(global, player, "System").objectValue();
        ASSERT_NE(system, nullptr);
        ScriptObject* capabilities = memberValue(system, player, "capabilities").objectValue();
        ASSERT_NE(capabilities, nullptr);
        EXPECT_EQ(memberValue(capabilities, player, "hasAccessibility"), ScriptAtom::boolean(false));
        EXPECT_EQ(memberValue(capabilities, player, "hasTLS"), ScriptAtom::boolean(true));
        EXPECT_EQ(capabilities->findMemberByName("Query"), nullptr);
        EXPECT_EQ(textOf(memberValue(capabilities, player, "version")), "IOS 12,0,0,62");
        EXPECT_NE(memberValue(capabilities, player, "languages").objectValue(), nullptr);
        const std::string server = textOf(memberValue(capabilities, player, "serverString"));
        EXPECT_NE(server.find("&V=IOS%2012%2C0%2C0%2C62"), std::string::npos) << server;
        ScriptAtom privateBytes;
        EXPECT_EQ(player.getMemberByName(system, "privateBytes", &privateBytes, 0, nullptr), 1);
        EXPECT_GT(privateBytes.getNumber(), 0);
    });
}

TEST_F(NativeClassTableTest, RegisteringReplacesAndNullRemovesWithTheLinkageText) {
    withNatives(8, [](CorePlayer& player) {
        ScriptObject* first = legacy_testing::newKeptObject(player);
        ScriptObject* second = legacy_testing::newKeptObject(player);
        EXPECT_EQ(player.registerClass("Tile", first), 1);
        EXPECT_STREQ(first->auxiliaryData()->linkageName(), "Tile");
        EXPECT_EQ(player.registerClass("Tile", second), 1);
        EXPECT_EQ(first->auxiliaryData()->linkageName(), nullptr);
        EXPECT_STREQ(second->auxiliaryData()->linkageName(), "Tile");
        void* found = nullptr;
        StringRep16* name = nameOf(player, "Tile").stringRecord();
        EXPECT_EQ(player.getClassRegistry()->table().get(name, &found, true), 1);
        EXPECT_EQ(found, second);
        EXPECT_EQ(player.registerClass("Tile", nullptr), 1);
        EXPECT_EQ(second->auxiliaryData()->linkageName(), nullptr);
        EXPECT_EQ(player.getClassRegistry()->table().get(name, &found, true), 0);
        player.setCurrentSecurityContext(nullptr);
        EXPECT_EQ(player.registerClass("Tile", first), 0) << "no registry without a security context";
    });
}

TEST_F(NativeClassTableTest, ASnativeOfNetConnectionIsAPlainFunctionAndASconstructorItsOwnConstructor) {
    withNatives(8, [](CorePlayer& player) {
        ScriptObject* global = player.getGlobalObject(true);
        ASSERT_NE(global, nullptr);
        const ScriptAtom asNative = memberValue(global, player, "ASnative");
        const ScriptAtom asConstructor = memberValue(global, player, "ASconstructor");
        const ScriptAtom plain = callWith(player, asNative, global, {numberOf(player, 2100), numberOf(player, 1)});
        ASSERT_NE(plain.objectValue(), nullptr);
        EXPECT_EQ(intptr_t(plain.objectValue()->auxiliaryData()->nativeData()), 1);
        EXPECT_EQ(plain.objectValue()->auxiliaryData()->nativeFunction(), tableDispatcherOf(2100));
        EXPECT_TRUE(memberValue(plain.objectValue(), player, "prototype").isUndefined());
        const ScriptAtom made = callWith(player, asConstructor, global, {numberOf(player, 2100), numberOf(player, 1)});
        ScriptObject* prototype = memberValue(made.objectValue(), player, "prototype").objectValue();
        ASSERT_NE(prototype, nullptr);
        EXPECT_EQ(memberValue(prototype, player, "constructor").objectValue(), made.objectValue());
        EXPECT_TRUE(callWith(player, asConstructor, global, {numberOf(player, 9999), numberOf(player, 0)}).isUndefined());
    });
}

TEST(LegacyColourNumbers, MultipliersScaleBy256AndTheKindFollowsWhatDiffers) {
    struct Case {
        LegacyColorValues values;
        uint32_t kind;
        int16_t redMultiplier;
    };
    const Case cases[] = {
        {{1, 0, 1, 0, 1, 0, 1, 0}, 0, 256},
        {{0.5, 0, 1, 0, 1, 0, 1, 0}, 1, 128},
        {{1, 10, 1, 0, 1, 0, 1, 0}, 2, 256},
        {{0.5, 10, 1, 0, 1, 0, 1, 0}, 3, 128},
    };
    for (const Case& c : cases) {
        const ColorTransform transform = colorTransformFromValues(c.values);
        EXPECT_EQ(transform.kind, c.kind);
        EXPECT_EQ(transform.redMultiplier, c.redMultiplier);
    }
}

TEST_F(NativeClassTableTest, RedrawRegionsTakeTheOpaqueColourOnlyForMethodOne) {
    withNatives(8, [](CorePlayer& player) {
        ScriptObject* self = legacy_testing::newKeptObject(player);
        DisplayList* list = player.displayList();
        callNative(player, 1021, 1, self, {ScriptAtom::boolean(true), numberOf(player, 0x00FF00)});
        EXPECT_TRUE(list->showRedrawRegions());
        EXPECT_EQ(list->outlineColour(), 0xFF00FF00u);
        callNative(player, 1021, 2, self, {ScriptAtom::boolean(false), numberOf(player, 0x0000FF)});
        EXPECT_TRUE(list->showRedrawRegions());
        EXPECT_EQ(list->outlineColour(), 0xFF00FF00u);
        callNative(player, 1021, 1, self, {ScriptAtom::boolean(true)});
        EXPECT_EQ(list->outlineColour(), 0xFFFF0000u);
        player.setRedrawRegionsAllowed(false);
        callNative(player, 1021, 1, self, {ScriptAtom::boolean(false)});
        EXPECT_TRUE(list->showRedrawRegions()) << "the player's setting forbids the switch";
    });
}

TEST_F(NativeClassTableTest, AClassNotBuiltSaysSoOnceAndAnswersNothing) {
    withNatives(8, [](CorePlayer& player) {
        ScriptObject* self = legacy_testing::newKeptObject(player);
        testing::internal::CaptureStderr();
        const ScriptAtom first = callNative(player, 2150, 0, self, {});
        const ScriptAtom second = callNative(player, 2150, 3, self, {});
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(first.isUndefined());
        EXPECT_TRUE(second.isUndefined());
        EXPECT_EQ(printed, "not built yet: legacy native class 2150\n");
    });
}

}  // namespace
}  // namespace natives_testing
