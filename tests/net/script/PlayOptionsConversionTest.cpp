// The options of play2 and preloadEmbeddedData as the legacy object the
// stream engine takes: declared public variables, then dynamic properties;
// an object met again is the same legacy object; a non-object is undefined.
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "net/script/PlayOptionsConversion.h"
#include "player/script/system/ScriptAtomConversions.h"
#include "tests/net/script/NetScriptTestSupport.h"

namespace net_script_testing {
namespace {

using PlayOptionsConversionTest = NetScriptTest;

int memberCount(ScriptObject* object) {
    int count = 0;
    for (uint32_t i = 0; i < object->memberCount(); i++) {
        ScriptMember* member = object->memberAt(i);
        if (member != nullptr && !member->isEmpty())
            count++;
    }
    return count;
}

TEST_F(PlayOptionsConversionTest, AFreshOptionsObjectGivesItsSixVariables) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* options = make(toplevel, Abc::NetStreamPlayOptions::kClassId, {});
        ScriptAtom atom;
        PlayerScript::playOptionsToScriptAtom(&atom, toplevel, options->toValue());
        ASSERT_TRUE(atom.isObject());
        EXPECT_EQ(memberCount(atom.objectValue()), 6);
        const Nerith::TaggedValue back = PlayerScript::scriptAtomToAtomDeep(toplevel, atom);
        for (const char* name : {"streamName", "oldStreamName", "transition"})
            EXPECT_TRUE(Nerith::isNull(get(toplevel, back, name))) << name;
        EXPECT_EQ(core.valueToNumber(get(toplevel, back, "start")), -2);
        EXPECT_EQ(core.valueToNumber(get(toplevel, back, "len")), -1);
        EXPECT_EQ(core.valueToNumber(get(toplevel, back, "offset")), -1);
    });
}

TEST_F(PlayOptionsConversionTest, AddedPropertiesFollowAndTheOptionsInsideThemselvesAreTheSameObject) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* options = make(toplevel, Abc::NetStreamPlayOptions::kClassId, {});
        set(toplevel, options->toValue(), "streamName", textValue(core, "clip"));
        set(toplevel, options->toValue(), "extra", textValue(core, "x"));
        set(toplevel, options->toValue(), "self", options->toValue());
        ScriptAtom atom;
        PlayerScript::playOptionsToScriptAtom(&atom, toplevel, options->toValue());
        ASSERT_TRUE(atom.isObject());
        ScriptObject* legacy = atom.objectValue();
        EXPECT_EQ(memberCount(legacy), 8);
        ScriptMember* self = legacy->findMemberByNameSensitive("self");
        ASSERT_NE(self, nullptr);
        EXPECT_EQ(self->value.atom().objectValue(), legacy);
        const Nerith::TaggedValue back = PlayerScript::scriptAtomToAtomDeep(toplevel, atom);
        EXPECT_EQ(textOf(core, get(toplevel, back, "streamName")), "clip");
        EXPECT_EQ(textOf(core, get(toplevel, back, "extra")), "x");
    });
}

TEST_F(PlayOptionsConversionTest, AStringIsUndefinedAndNullIsNull) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        ScriptAtom atom;
        PlayerScript::playOptionsToScriptAtom(&atom, toplevel, textValue(core, "clip"));
        EXPECT_TRUE(atom.isUndefined());
        PlayerScript::playOptionsToScriptAtom(&atom, toplevel, Nerith::kNullObjectValue);
        EXPECT_TRUE(atom.isNull());
    });
}

}  // namespace
}  // namespace net_script_testing
