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

TEST_F(ScriptObjectTest, CapacityStartsAtFourAndDoublesOrCompacts) {
    withContent(7, [&](CorePlayer& player) {
        ScriptObject* object = player.newScriptObject(2);
        EXPECT_EQ(object->memberCapacity(), 4u);
        for (const char* name : {"a", "b", "c", "d"})
            setNamed(object, player, name, ScriptAtom::integer(1));
        EXPECT_EQ(object->memberCapacity(), 4u);
        setNamed(object, player, "e", ScriptAtom::integer(1));
        EXPECT_EQ(object->memberCapacity(), 8u) << "no holes: the 5th member doubles";

        // More than a quarter of holes (4 x named < 3 x capacity): the next
        // member compacts instead.
        for (const char* name : {"f", "g", "h"})
            setNamed(object, player, name, ScriptAtom::integer(1));
        ASSERT_EQ(object->memberCount(), 8u);
        for (const char* name : {"b", "d", "f"})
            EXPECT_EQ(object->deleteMember(nameOf(player, name)), 1);
        EXPECT_EQ(object->memberCount(), 8u) << "deletion leaves holes";
        setNamed(object, player, "i", ScriptAtom::integer(1));
        EXPECT_EQ(object->memberCapacity(), 8u);
        EXPECT_EQ(object->memberCount(), 6u);
        EXPECT_EQ(memberNames(object), (std::vector<std::string>{"a", "c", "e", "g", "h", "i"}));
        EXPECT_EQ(memberValue(object, player, "h"), ScriptAtom::integer(1));

        // Exactly a quarter of holes doubles.
        for (const char* name : {"a", "c"})
            EXPECT_EQ(object->deleteMember(nameOf(player, name)), 1);
        for (const char* name : {"j", "k"})
            setNamed(object, player, name, ScriptAtom::integer(1));
        ASSERT_EQ(object->memberCount(), 8u);
        setNamed(object, player, "l", ScriptAtom::integer(1));
        EXPECT_EQ(object->memberCapacity(), 16u);
        EXPECT_EQ(memberNames(object), (std::vector<std::string>{"e", "g", "h", "i", "j", "k", "l"}));
    });
}

TEST_F(ScriptObjectTest, TheEighthMemberMakesASixteenBucketIndex) {
    withContent(7, [&](CorePlayer& player) {
        ScriptObject* object = player.newScriptObject(0);
        const char* names[] = {"m0", "m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9"};
        for (int i = 0; i < 10; i++)
            setNamed(object, player, names[i], ScriptAtom::integer(i));
        for (int i = 0; i < 10; i++)
            EXPECT_EQ(memberValue(object, player, names[i]), ScriptAtom::integer(i)) << names[i];
        // Deleting and adding again works through the deleted buckets.
        for (int i = 0; i < 10; i += 2)
            EXPECT_EQ(object->deleteMember(nameOf(player, names[i])), 1);
        for (int i = 0; i < 10; i++)
            EXPECT_EQ(memberValue(object, player, names[i]),
                      i % 2 ? ScriptAtom::integer(i) : ScriptAtom::undefined());
        for (int i = 0; i < 10; i += 2)
            setNamed(object, player, names[i], ScriptAtom::integer(100 + i));
        for (int i = 0; i < 10; i++)
            EXPECT_EQ(memberValue(object, player, names[i]), ScriptAtom::integer(i % 2 ? i : 100 + i));
    });
}

TEST_F(ScriptObjectTest, IndexCreationAtTheEighthMember) {
    withContent(7, [&](CorePlayer& player) {
        ScriptObject* object = player.newScriptObject(0);
        const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
        for (int i = 0; i < 7; i++)
            setNamed(object, player, names[i], ScriptAtom::integer(i));
        EXPECT_EQ(object->memberIndex(), nullptr);
        setNamed(object, player, names[7], ScriptAtom::integer(7));
        ASSERT_NE(object->memberIndex(), nullptr);
        EXPECT_EQ(object->memberIndex()->capacity(), 16u);
        EXPECT_EQ(object->memberIndex()->usedCount(), 8u);
        EXPECT_NE(player.newScriptObject(8)->memberIndex(), nullptr) << "a large capacity indexes at once";
    });
}

TEST_F(ScriptObjectTest, NamesDifferingInCaseByContentVersion) {
    struct Case {
        int version;
        uint32_t members;
    };
    for (const Case& c : {Case{6, 1}, Case{7, 2}}) {
        withContent(c.version, [&](CorePlayer& player) {
            ScriptObject* object = player.newScriptObject(0);
            setNamed(object, player, "Foo", ScriptAtom::integer(1));
            setNamed(object, player, "foo", ScriptAtom::integer(2));
            EXPECT_EQ(object->memberCount(), c.members) << "SWF " << c.version;
            EXPECT_EQ(memberValue(object, player, "Foo"), ScriptAtom::integer(c.members == 1 ? 2 : 1));
            // The same through the index.
            for (const char* name : {"p", "q", "r", "s", "t", "u", "v"})
                setNamed(object, player, name, ScriptAtom::integer(0));
            ASSERT_NE(object->memberIndex(), nullptr);
            setNamed(object, player, "FOO", ScriptAtom::integer(3));
            EXPECT_EQ(memberValue(object, player, "foo"), ScriptAtom::integer(c.members == 1 ? 3 : 2));
        });
    }
}

TEST_F(ScriptObjectTest, ArrayLengthFollowsElementsAndCutsThem) {
    for (int version : {6, 7}) {
        withContent(version, [&](CorePlayer& player) {
            ScriptObject* array = newArray(player, 3);
            EXPECT_EQ(array->getArrayLength(), 3);
            setNamed(array, player, "10", ScriptAtom::integer(5));
            EXPECT_EQ(array->getArrayLength(), 11);
            setNamed(array, player, "length", ScriptAtom::integer(1));
            EXPECT_EQ(array->getArrayLength(), 1);
            EXPECT_EQ(memberValue(array, player, "0"), ScriptAtom::integer(0));
            EXPECT_TRUE(memberValue(array, player, "1").isUndefined());
            EXPECT_TRUE(memberValue(array, player, "2").isUndefined());
            EXPECT_TRUE(memberValue(array, player, "10").isUndefined());
        });
    }
}

TEST_F(ScriptObjectTest, OldContentCountsLooseNumericNamesAsElements) {
    struct Case {
        int version;
        int32_t length;
    };
    for (const Case& c : {Case{6, 8}, Case{7, 3}}) {
        withContent(c.version, [&](CorePlayer& player) {
            ScriptObject* array = newArray(player, 3);
            setNamed(array, player, "7x", ScriptAtom::integer(1));
            EXPECT_EQ(array->getArrayLength(), c.length) << "SWF " << c.version;
        });
    }
}

TEST_F(ScriptObjectTest, ReadOnlyMembersNeedTheOverwriteFlag) {
    withContent(7, [&](CorePlayer& player) {
        ScriptObject* object = player.newScriptObject(0);
        setNamed(object, player, "fixed", ScriptAtom::integer(1), kMemberReadOnly);
        EXPECT_EQ(object->setMember(nameOf(player, "fixed"), ScriptAtom::integer(2), 0), nullptr);
        EXPECT_EQ(memberValue(object, player, "fixed"), ScriptAtom::integer(1));
        ScriptMember* slot =
            object->setMember(nameOf(player, "fixed"), ScriptAtom::integer(3), kMemberOverwrite);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(memberValue(object, player, "fixed"), ScriptAtom::integer(3));
        EXPECT_EQ(slot->getFlags() & kMemberOverwrite, 0u) << "an argument only";
        // Undeletable members stay.
        setNamed(object, player, "kept", ScriptAtom::integer(1), kMemberDontDelete);
        EXPECT_EQ(object->deleteMember(nameOf(player, "kept")), 0);
        EXPECT_EQ(object->deleteMember(nameOf(player, "absent")), 0);
    });
}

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

TEST_F(ScriptObjectTest, PrototypeVisibilityByContentVersion) {
    struct Case {
        int version;
        bool visible;
    };
    for (const Case& c : {Case{5, false}, Case{6, false}, Case{7, true}, Case{10, true}}) {
        withContent(c.version, [&](CorePlayer& player) {
            ScriptObject* object = player.newScriptObject(0);
            ScriptObject* prototype = player.newScriptObject(0);
            ASSERT_TRUE(object->setProto(ScriptAtom::ofObject(prototype), kMemberSwf7));
            EXPECT_EQ(object->prototypeCache(), prototype);
            EXPECT_EQ(object->getProto() != nullptr, c.visible) << "SWF " << c.version;
        });
    }
}

TEST_F(ScriptObjectTest, APrototypeChainOf300StopsAfter256) {
    withContent(7, [&](CorePlayer& player) {
        // object -> p1 -> ... -> p300.
        ScriptObject* object = player.newScriptObject(0);
        ScriptObject* last = object;
        for (int i = 1; i <= 300; i++) {
            ScriptObject* prototype = player.newScriptObject(0);
            ASSERT_TRUE(last->setProto(ScriptAtom::ofObject(prototype), 0));
            last = prototype;
        }
        EXPECT_FALSE(player.abortScripts());
        // The event mask walks the cached chain: one report, and the walk
        // stops.
        object->computeEventMask();
        EXPECT_TRUE(player.abortScripts());
        player.setAbortScripts(false);
        // A store looking for inherited setters walks the visible chain.
        setNamed(object, player, "fresh", ScriptAtom::integer(1));
        EXPECT_TRUE(player.abortScripts()) << "the walk met the 257th prototype";
    });
}

TEST_F(ScriptObjectTest, ElementsShiftBothWays) {
    withContent(7, [&](CorePlayer& player) {
        ScriptObject* array = newArray(player, 3);
        array->shiftElements(-1);
        EXPECT_EQ(array->getArrayLength(), 2);
        EXPECT_EQ(memberValue(array, player, "0"), ScriptAtom::integer(10));
        EXPECT_EQ(memberValue(array, player, "1"), ScriptAtom::integer(20));
        EXPECT_TRUE(memberValue(array, player, "2").isUndefined());

        ScriptObject* single = newArray(player, 1);
        single->shiftElements(2);
        EXPECT_EQ(single->getArrayLength(), 3);
        EXPECT_TRUE(memberValue(single, player, "0").isUndefined());
        EXPECT_NE(single->findMember(nameOf(player, "0"), true), nullptr);
        EXPECT_TRUE(memberValue(single, player, "1").isUndefined());
        EXPECT_EQ(memberValue(single, player, "2"), ScriptAtom::integer(0));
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

TEST_F(ScriptObjectTest, LastFoundSlotSurvivesGrowthAndCompaction) {
    withContent(7, [&](CorePlayer& player) {
        ScriptObject* object = player.newScriptObject(0);
        for (const char* name : {"a", "b", "c", "d"})
            setNamed(object, player, name, ScriptAtom::integer(1));
        // "d" is the last found, in the first buffer.
        ASSERT_NE(object->findMember(nameOf(player, "d"), true), nullptr);
        setNamed(object, player, "e", ScriptAtom::integer(2));
        // The buffer was replaced: the remembered position still names "d".
        ScriptMember* slot = object->findMember(nameOf(player, "d"), true);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->getName(), nameOf(player, "d"));
        // After a compaction the old position holds another name.
        for (const char* name : {"f", "g", "h"})
            setNamed(object, player, name, ScriptAtom::integer(3));
        ASSERT_NE(object->findMember(nameOf(player, "h"), true), nullptr);
        object->deleteMember(nameOf(player, "a"));
        object->deleteMember(nameOf(player, "b"));
        setNamed(object, player, "i", ScriptAtom::integer(4));
        slot = object->findMember(nameOf(player, "h"), true);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->getName(), nameOf(player, "h"));
        EXPECT_EQ(slot->value.atom(), ScriptAtom::integer(3));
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

TEST_F(ScriptObjectTest, FindNameOfValueAndResolve) {
    withContent(7, [&](CorePlayer& player) {
        ScriptObject* object = player.newScriptObject(0);
        ScriptObject* target = player.newScriptObject(0);
        setNamed(object, player, "first", ScriptAtom::integer(1));
        setNamed(object, player, "second", ScriptAtom::ofObject(target));
        EXPECT_EQ(object->findNameOfValue(ScriptAtom::ofObject(target)), nameOf(player, "second"));
        EXPECT_TRUE(object->findNameOfValue(ScriptAtom::integer(9)).isUndefined());
        EXPECT_EQ(object->objectFlags() & kObjectHasResolveObject, 0);
        setNamed(object, player, "__resolve", ScriptAtom::ofObject(target));
        EXPECT_NE(object->objectFlags() & kObjectHasResolveObject, 0);
        EXPECT_NE(object->findResolveMember(), nullptr);
        EXPECT_EQ(object->deleteMember(nameOf(player, "__resolve")), 1);
        EXPECT_EQ(object->objectFlags() & kObjectHasResolveObject, 0);
    });
}

TEST_F(ScriptObjectTest, IterationSkipsHolesBothWaysAndSlotsCanBeRenamed) {
    withContent(7, [&](CorePlayer& player) {
        ScriptObject* object = player.newScriptObject(0);
        for (const char* name : {"a", "b", "c"})
            setNamed(object, player, name, ScriptAtom::integer(1));
        object->deleteMember(nameOf(player, "b"));
        std::vector<std::string> backward;
        ScriptMemberIterator members(object, true);
        while (ScriptMember* slot = members.next())
            backward.push_back(legacy_testing::takeText(slot->getName().toCStringCopy()));
        EXPECT_EQ(backward, (std::vector<std::string>{"c", "a"}));
        object->setSlotName(object->memberAt(2), nameOf(player, "z"));
        EXPECT_EQ(memberNames(object), (std::vector<std::string>{"a", "z"}));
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
