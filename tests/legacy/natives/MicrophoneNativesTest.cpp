// The legacy Microphone through its dispatcher: getMicrophone answers one
// object per instance (of the player's one stand-in device), its settings
// reach the microphone and its readable properties come from it; an index
// past the devices answers null.
#include <gtest/gtest.h>

#include "legacy/AuxiliaryData.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/natives/NativeDispatchers.h"
#include "media/audio/CoreMicrophone.h"
#include "media/audio/MicrophoneInstance.h"
#include "memory/GC.h"
#include "memory/GCWeakRef.h"
#include "memory/ZeroCountTable.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace natives_testing {
namespace {

using legacy_testing::numberOf;
using legacy_testing::stringOf;
using MicrophoneNativesTest = NativeTest;

ScriptAtom microphoneCall(CorePlayer& player, intptr_t method, ScriptAtom self,
                          std::initializer_list<ScriptAtom> arguments) {
    return legacy_testing::callNative(player, &MicrophoneNatives::dispatch, method, self, arguments).result;
}

TEST_F(MicrophoneNativesTest, OneObjectPerInstanceWithItsSettings) {
    withNatives(10, [](CorePlayer& player) {
        const ScriptAtom none = ScriptAtom::undefined();
        const ScriptAtom first = microphoneCall(player, 200, none, {numberOf(player, 0)});
        ASSERT_TRUE(first.isObject());
        EXPECT_EQ(microphoneCall(player, 200, none, {numberOf(player, 0)}), first);
        const ScriptAtom byDefault = microphoneCall(player, 200, none, {});
        ASSERT_TRUE(byDefault.isObject());
        EXPECT_NE(byDefault, first);
        EXPECT_TRUE(microphoneCall(player, 200, none, {numberOf(player, 1)}).isNull());

        auto* instance = static_cast<MicrophoneInstance*>(first.objectValue()->auxiliaryData()->nativeData());
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->legacyObject(), first.objectValue());

        microphoneCall(player, 2, first, {numberOf(player, 75)});
        EXPECT_EQ(instance->microphone()->gain(), 75);
        EXPECT_EQ(legacy_testing::numberValueOf(microphoneCall(player, 106, first, {})), 75);
        microphoneCall(player, 4, first, {stringOf(player, "Speex")});
        EXPECT_EQ(legacy_testing::textOf(microphoneCall(player, 109, first, {})), "speex");
        microphoneCall(player, 4, first, {stringOf(player, "nothing")});
        EXPECT_EQ(instance->microphone()->codec(), "speex");
        EXPECT_EQ(microphoneCall(player, 108, first, {}), ScriptAtom::boolean(false));
        EXPECT_EQ(legacy_testing::numberValueOf(microphoneCall(player, 100, first, {})), 0);

        const ScriptAtom names = microphoneCall(player, 201, none, {});
        ASSERT_TRUE(names.isObject());
        EXPECT_EQ(names.objectValue()->getArrayLength(), 1);
    });
}

// Nothing but the instance holds the object: a reap that ignores the stack
// must leave it, since getMicrophone answers it again.
TEST_F(MicrophoneNativesTest, InstanceKeepsItsObjectThroughAReap) {
    withNatives(10, [](CorePlayer& player) {
        const ScriptAtom object = microphoneCall(player, 200, ScriptAtom::undefined(), {numberOf(player, 0)});
        ASSERT_TRUE(object.isObject());
        TXgc::GCWeakRef* weak = player.gc()->getWeakRef(object.objectValue());
        player.gc()->zct().reap(false);
        EXPECT_EQ(weak->get(), object.objectValue());
    });
}

}  // namespace
}  // namespace natives_testing
