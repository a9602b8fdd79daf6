#include "legacy/ScriptObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "legacy/ScriptMemberIndex.h"
#include "player/util/ZarvoString.h"
#include "tests/legacy/LegacyTestSupport.h"

namespace {

using legacy_testing::LegacyTest;
using legacy_testing::memberValue;
using legacy_testing::nameOf;
using legacy_testing::stringOf;

class ScriptObjectTest : public LegacyTest {
protected:
    static void setNamed(ScriptObject* object, CorePlayer& player, const char* name, ScriptAtom value,
                         uint32_t flags = 0) {
        ASSERT_NE(object->setMember(nameOf(player, name), value, flags), nullptr) << name;
    }

    // The names of the named slots in slot order.
    static std::vector<std::string> memberNames(ScriptObject* object) {
        std::vector<std::string> names;
        ScriptMemberIterator members(object, false);
        while (ScriptMember* slot = members.next())
            names.push_back(legacy_testing::takeText(slot->getName().toCStringCopy()));
        return names;
    }

    static ScriptObject* newArray(CorePlayer& player, int length) {
        ScriptObject* array = player.newArray(0);
        for (int i = 0; i < length; i++)
            array->pushElement(ScriptAtom::integer(i * 10), 0);
        return array;
    }
};

TEST_F(ScriptObjectTest, MemberFlagsBeyondTwoBitsGoIndirect) {
    withContent(7, [&](CorePlayer& player) {
        ScriptObject* object = legacy_testing::newKeptObject(player);
        setNamed(object, player, "m", ScriptAtom::integer(1), kMemberDontEnum);
        ScriptMember* slot = object->findMember(nameOf(player, "m"), true);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->getFlags(), uint32_t(kMemberDontEnum));
        slot->setFlags(kMemberSwf7 | kMemberDontDelete);
        EXPECT_EQ(slot->getFlags(), uint32_t(kMemberDontEnum | kMemberSwf7 | kMemberDontDelete));
        EXPECT_EQ(slot->getName(), nameOf(player, "m"));
        slot->clearFlags(kMemberDontEnum | kMemberSwf7);
        EXPECT_EQ(slot->getFlags(), uint32_t(kMemberDontDelete));
        EXPECT_EQ(slot->getSyncState(), 0);
        slot->markSyncChanged();
        EXPECT_TRUE(slot->isSyncChanged());
        EXPECT_FALSE(slot->isSyncPending());
    });
}

TEST_F(ScriptObjectTest, PushPopAndElementAccess) {
    withContent(7, [&](CorePlayer& player) {
        ScriptObject* array = newArray(player, 2);
        ScriptAtom out = ScriptAtom::null();
        array->getElement(5, &out);
        EXPECT_TRUE(out.isNull()) << "out of range leaves the output";
        array->getElement(1, &out);
        EXPECT_EQ(out, ScriptAtom::integer(10));
        array->popElement(&out);
        EXPECT_EQ(out, ScriptAtom::integer(10));
        EXPECT_EQ(array->getArrayLength(), 1);
        array->setElement(0, stringOf(player, "x"));
        array->getElement(0, &out);
        EXPECT_EQ(legacy_testing::takeText(player.atomToCString(out)), "x");

        // A plain object keeps a "length" of its own as elements are pushed.
        ScriptObject* object = player.newScriptObject(0);
        object->pushElement(ScriptAtom::integer(7), 0);
        object->pushElement(ScriptAtom::integer(8), 0);
        EXPECT_EQ(object->getArrayLength(), 2);
        object->moveElement(1, 0);
        EXPECT_EQ(memberValue(object, player, "0"), ScriptAtom::integer(8));
    });
}

TEST_F(ScriptObjectTest, EventHandlerMembersSetTheirMaskBit) {
    withContent(7, [&](CorePlayer& player) {
        ScriptObject* object = player.newScriptObject(0);
        int bit = -1;
        for (int i = 0; i < kClipEventNameCount && bit < 0; i++) {
            if (!player.clipEventName(i).stringRecord()->isEmpty())
                bit = i;
        }
        ASSERT_GE(bit, 0);
        const ScriptAtom handler = player.clipEventName(bit);
        ASSERT_NE(object->setMember(handler, ScriptAtom::integer(1), 0), nullptr);
        EXPECT_EQ(object->eventMask(), 1u << bit);
        EXPECT_TRUE(player.hasInheritedHandlers());
        EXPECT_EQ(object->computeEventMask(), 1u << bit);

        ScriptObject* child = player.newScriptObject(0);
        ASSERT_TRUE(child->setProto(ScriptAtom::ofObject(object), 0));
        EXPECT_EQ(child->computeEventMask(), 1u << bit) << "inherited from the prototype";
        EXPECT_EQ(object->deleteMember(handler), 1);
        EXPECT_EQ(object->eventMask(), 0u);
    });
}

TEST_F(ScriptObjectTest, TheScopeValueLeadsToAnObjectOrAClip) {
    withContent(7, [&](CorePlayer& player) {
        ScriptObject* object = player.newScriptObject(0);
        EXPECT_EQ(object->getScopeObject(), nullptr);
        ScriptObject* scope = player.newScriptObject(0);
        object->setScopeValue(ScriptAtom::ofObject(scope));
        EXPECT_EQ(object->getScopeObject(), scope);
        ScriptAtom clip;
        clip.setMovieClip(player.rootPlayer());
        object->setScopeValue(clip);
        EXPECT_EQ(object->getScopeObject(), player.rootPlayer()->legacyObject());
    });
}

TEST_F(ScriptObjectTest, MembersKeepTheirValuesThroughCollections) {
    withContent(7, [&](CorePlayer& player) {
        ScriptObject* object = legacy_testing::newKeptObject(player);
        for (int i = 0; i < 40; i++) {
            ScriptObject* value = player.newScriptObject(0);
            value->setNumberMember("n", i);
            setNamed(object, player,
                     legacy_testing::takeText(player.atomToCString(ScriptAtom::integer(i))).c_str(),
                     ScriptAtom::ofObject(value));
        }
        // Only the global object holds the object (with a count): its
        // members keep the rest.
        player.legacyGlobal(0).objectValue()->setMember(nameOf(player, "kept"), ScriptAtom::ofObject(object),
                                                        0);
        player.gc()->collect(false);
        for (int i = 0; i < 40; i++) {
            const std::string name = legacy_testing::takeText(player.atomToCString(ScriptAtom::integer(i)));
            ScriptObject* value = memberValue(object, player, name.c_str()).objectValue();
            ASSERT_NE(value, nullptr) << name;
            EXPECT_EQ(memberValue(value, player, "n"), ScriptAtom::integer(i));
        }
    });
}

// Member buffers of many members are large objects of several pages: slots
// past the first page are stored into and given flags all the same.
TEST_F(ScriptObjectTest, SlotsPastTheFirstPageOfALargeBufferAreStoredInto) {
    withContent(10, [](CorePlayer& player) {
        ScriptObject* object = legacy_testing::newKeptObject(player);
        constexpr int kManyMembers = 600;
        for (int i = 0; i < kManyMembers; i++) {
            ZarvoString name("m");
            name.appendInt(i, 10);
            object->setMember(nameOf(player, name.c_str()), legacy_testing::numberOf(player, i), 0);
        }
        const ScriptAtom lastName = nameOf(player, "m599");
        object->setMember(lastName, stringOf(player, "again"), 0);
        EXPECT_EQ(legacy_testing::takeText(player.atomToCString(memberValue(object, player, "m599"))),
                  "again");
        ScriptMember* last = object->findMemberExact(lastName);
        ASSERT_NE(last, nullptr);
        last->setFlags(kMemberDontEnum | kMemberSwf7);
        last->setSyncState(1);
        EXPECT_EQ(last->getFlags() & kMemberSwf7, uint32_t(kMemberSwf7));
        EXPECT_EQ(last->getSyncState(), 1);
    });
}

}  // namespace
