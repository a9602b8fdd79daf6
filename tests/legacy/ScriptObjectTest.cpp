#include "legacy/ScriptObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "legacy/ScriptMemberIndex.h"
#include "player/util/ZarvoString.h"
#include "tests/legacy/LegacyHostTestSupport.h"

namespace {

using legacy_testing::LegacyHostTest;
using legacy_testing::memberValue;
using legacy_testing::nameOf;
using legacy_testing::stringOf;
using legacy_testing::TestLegacyHost;

class ScriptObjectTest : public LegacyHostTest {
protected:
    static void setNamed(ScriptObject* object, TestLegacyHost& host, const char* name, ScriptAtom value,
                         uint32_t flags = 0) {
        ASSERT_NE(object->setMember(nameOf(host, name), value, flags), nullptr) << name;
    }

    // The names of the named slots in slot order.
    static std::vector<std::string> memberNames(ScriptObject* object) {
        std::vector<std::string> names;
        ScriptMemberIterator members(object, false);
        while (ScriptMember* slot = members.next())
            names.push_back(legacy_testing::takeText(slot->getName().toCStringCopy()));
        return names;
    }

    static ScriptObject* newArray(TestLegacyHost& host, int length) {
        ScriptObject* array = host.newArray(0);
        for (int i = 0; i < length; i++)
            array->pushElement(ScriptAtom::integer(i * 10), 0);
        return array;
    }
};

TEST_F(ScriptObjectTest, CapacityStartsAtFourAndDoublesOrCompacts) {
    withContent(7, [&](TestLegacyHost& host) {
        ScriptObject* object = host.newScriptObject(2);
        EXPECT_EQ(object->memberCapacity(), 4u);
        for (const char* name : {"a", "b", "c", "d"})
            setNamed(object, host, name, ScriptAtom::integer(1));
        EXPECT_EQ(object->memberCapacity(), 4u);
        setNamed(object, host, "e", ScriptAtom::integer(1));
        EXPECT_EQ(object->memberCapacity(), 8u) << "no holes: the 5th member doubles";

        // More than a quarter of holes (4 x named < 3 x capacity): the next
        // member compacts instead.
        for (const char* name : {"f", "g", "h"})
            setNamed(object, host, name, ScriptAtom::integer(1));
        ASSERT_EQ(object->memberCount(), 8u);
        for (const char* name : {"b", "d", "f"})
            EXPECT_EQ(object->deleteMember(nameOf(host, name)), 1);
        EXPECT_EQ(object->memberCount(), 8u) << "deletion leaves holes";
        setNamed(object, host, "i", ScriptAtom::integer(1));
        EXPECT_EQ(object->memberCapacity(), 8u);
        EXPECT_EQ(object->memberCount(), 6u);
        EXPECT_EQ(memberNames(object), (std::vector<std::string>{"a", "c", "e", "g", "h", "i"}));
        EXPECT_EQ(memberValue(object, host, "h"), ScriptAtom::integer(1));

        // Exactly a quarter of holes doubles.
        for (const char* name : {"a", "c"})
            EXPECT_EQ(object->deleteMember(nameOf(host, name)), 1);
        for (const char* name : {"j", "k"})
            setNamed(object, host, name, ScriptAtom::integer(1));
        ASSERT_EQ(object->memberCount(), 8u);
        setNamed(object, host, "l", ScriptAtom::integer(1));
        EXPECT_EQ(object->memberCapacity(), 16u);
        EXPECT_EQ(memberNames(object), (std::vector<std::string>{"e", "g", "h", "i", "j", "k", "l"}));
    });
}

TEST_F(ScriptObjectTest, TheEighthMemberMakesASixteenBucketIndex) {
    withContent(7, [&](TestLegacyHost& host) {
        ScriptObject* object = host.newScriptObject(0);
        const char* names[] = {"m0", "m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9"};
        for (int i = 0; i < 10; i++)
            setNamed(object, host, names[i], ScriptAtom::integer(i));
        for (int i = 0; i < 10; i++)
            EXPECT_EQ(memberValue(object, host, names[i]), ScriptAtom::integer(i)) << names[i];
        // Deleting and adding again works through the deleted buckets.
        for (int i = 0; i < 10; i += 2)
            EXPECT_EQ(object->deleteMember(nameOf(host, names[i])), 1);
        for (int i = 0; i < 10; i++)
            EXPECT_EQ(memberValue(object, host, names[i]),
                      i % 2 ? ScriptAtom::integer(i) : ScriptAtom::undefined());
        for (int i = 0; i < 10; i += 2)
            setNamed(object, host, names[i], ScriptAtom::integer(100 + i));
        for (int i = 0; i < 10; i++)
            EXPECT_EQ(memberValue(object, host, names[i]), ScriptAtom::integer(i % 2 ? i : 100 + i));
    });
}

TEST_F(ScriptObjectTest, IndexCreationAtTheEighthMember) {
    withContent(7, [&](TestLegacyHost& host) {
        ScriptObject* object = host.newScriptObject(0);
        const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
        for (int i = 0; i < 7; i++)
            setNamed(object, host, names[i], ScriptAtom::integer(i));
        EXPECT_EQ(object->memberIndex(), nullptr);
        setNamed(object, host, names[7], ScriptAtom::integer(7));
        ASSERT_NE(object->memberIndex(), nullptr);
        EXPECT_EQ(object->memberIndex()->capacity(), 16u);
        EXPECT_EQ(object->memberIndex()->usedCount(), 8u);
        EXPECT_NE(host.newScriptObject(8)->memberIndex(), nullptr) << "a large capacity indexes at once";
    });
}

TEST_F(ScriptObjectTest, NamesDifferingInCaseByContentVersion) {
    struct Case {
        int version;
        uint32_t members;
    };
    for (const Case& c : {Case{6, 1}, Case{7, 2}}) {
        withContent(c.version, [&](TestLegacyHost& host) {
            ScriptObject* object = host.newScriptObject(0);
            setNamed(object, host, "Foo", ScriptAtom::integer(1));
            setNamed(object, host, "foo", ScriptAtom::integer(2));
            EXPECT_EQ(object->memberCount(), c.members) << "SWF " << c.version;
            EXPECT_EQ(memberValue(object, host, "Foo"), ScriptAtom::integer(c.members == 1 ? 2 : 1));
            // The same through the index.
            for (const char* name : {"p", "q", "r", "s", "t", "u", "v"})
                setNamed(object, host, name, ScriptAtom::integer(0));
            ASSERT_NE(object->memberIndex(), nullptr);
            setNamed(object, host, "FOO", ScriptAtom::integer(3));
            EXPECT_EQ(memberValue(object, host, "foo"), ScriptAtom::integer(c.members == 1 ? 3 : 2));
        });
    }
}

TEST_F(ScriptObjectTest, ArrayLengthFollowsElementsAndCutsThem) {
    for (int version : {6, 7}) {
        withContent(version, [&](TestLegacyHost& host) {
            ScriptObject* array = newArray(host, 3);
            EXPECT_EQ(array->getArrayLength(), 3);
            setNamed(array, host, "10", ScriptAtom::integer(5));
            EXPECT_EQ(array->getArrayLength(), 11);
            setNamed(array, host, "length", ScriptAtom::integer(1));
            EXPECT_EQ(array->getArrayLength(), 1);
            EXPECT_EQ(memberValue(array, host, "0"), ScriptAtom::integer(0));
            EXPECT_TRUE(memberValue(array, host, "1").isUndefined());
            EXPECT_TRUE(memberValue(array, host, "2").isUndefined());
            EXPECT_TRUE(memberValue(array, host, "10").isUndefined());
        });
    }
}

TEST_F(ScriptObjectTest, OldContentCountsLooseNumericNamesAsElements) {
    struct Case {
        int version;
        int32_t length;
    };
    for (const Case& c : {Case{6, 8}, Case{7, 3}}) {
        withContent(c.version, [&](TestLegacyHost& host) {
            ScriptObject* array = newArray(host, 3);
            setNamed(array, host, "7x", ScriptAtom::integer(1));
            EXPECT_EQ(array->getArrayLength(), c.length) << "SWF " << c.version;
        });
    }
}

TEST_F(ScriptObjectTest, ReadOnlyMembersNeedTheOverwriteFlag) {
    withContent(7, [&](TestLegacyHost& host) {
        ScriptObject* object = host.newScriptObject(0);
        setNamed(object, host, "fixed", ScriptAtom::integer(1), kMemberReadOnly);
        EXPECT_EQ(object->setMember(nameOf(host, "fixed"), ScriptAtom::integer(2), 0), nullptr);
        EXPECT_EQ(memberValue(object, host, "fixed"), ScriptAtom::integer(1));
        ScriptMember* slot =
            object->setMember(nameOf(host, "fixed"), ScriptAtom::integer(3), kMemberOverwrite);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(memberValue(object, host, "fixed"), ScriptAtom::integer(3));
        EXPECT_EQ(slot->getFlags() & kMemberOverwrite, 0u) << "an argument only";
        // Undeletable members stay.
        setNamed(object, host, "kept", ScriptAtom::integer(1), kMemberDontDelete);
        EXPECT_EQ(object->deleteMember(nameOf(host, "kept")), 0);
        EXPECT_EQ(object->deleteMember(nameOf(host, "absent")), 0);
    });
}

TEST_F(ScriptObjectTest, PrototypeVisibilityByContentVersion) {
    struct Case {
        int version;
        bool visible;
    };
    for (const Case& c : {Case{5, false}, Case{6, false}, Case{7, true}, Case{10, true}}) {
        withContent(c.version, [&](TestLegacyHost& host) {
            ScriptObject* object = host.newScriptObject(0);
            ScriptObject* prototype = host.newScriptObject(0);
            ASSERT_TRUE(object->setProto(ScriptAtom::ofObject(prototype), kMemberSwf7));
            EXPECT_EQ(object->prototypeCache(), prototype);
            EXPECT_EQ(object->getProto() != nullptr, c.visible) << "SWF " << c.version;
        });
    }
}

TEST_F(ScriptObjectTest, APrototypeChainOf300StopsAfter256) {
    withContent(7, [&](TestLegacyHost& host) {
        // object -> p1 -> ... -> p300.
        ScriptObject* object = host.newScriptObject(0);
        ScriptObject* last = object;
        for (int i = 1; i <= 300; i++) {
            ScriptObject* prototype = host.newScriptObject(0);
            ASSERT_TRUE(last->setProto(ScriptAtom::ofObject(prototype), 0));
            last = prototype;
        }
        EXPECT_FALSE(host.abortScripts());
        // The event mask walks the cached chain: one report, and the walk
        // stops.
        object->computeEventMask();
        EXPECT_TRUE(host.abortScripts());
        host.setAbortScripts(false);
        // A store looking for inherited setters walks the visible chain.
        setNamed(object, host, "fresh", ScriptAtom::integer(1));
        EXPECT_TRUE(host.abortScripts()) << "the walk met the 257th prototype";
    });
}

TEST_F(ScriptObjectTest, ElementsShiftBothWays) {
    withContent(7, [&](TestLegacyHost& host) {
        ScriptObject* array = newArray(host, 3);
        array->shiftElements(-1);
        EXPECT_EQ(array->getArrayLength(), 2);
        EXPECT_EQ(memberValue(array, host, "0"), ScriptAtom::integer(10));
        EXPECT_EQ(memberValue(array, host, "1"), ScriptAtom::integer(20));
        EXPECT_TRUE(memberValue(array, host, "2").isUndefined());

        ScriptObject* single = newArray(host, 1);
        single->shiftElements(2);
        EXPECT_EQ(single->getArrayLength(), 3);
        EXPECT_TRUE(memberValue(single, host, "0").isUndefined());
        EXPECT_NE(single->findMember(nameOf(host, "0"), true), nullptr);
        EXPECT_TRUE(memberValue(single, host, "1").isUndefined());
        EXPECT_EQ(memberValue(single, host, "2"), ScriptAtom::integer(0));
    });
}

TEST_F(ScriptObjectTest, ObjectsWithOwnersReportTheirStoresAndDeletes) {
    withContent(7, [&](TestLegacyHost& host) {
        ScriptObject* owner = host.newScriptObject(0);
        ScriptObject* object = host.newScriptObject(0);
        setNamed(object, host, "free", ScriptAtom::integer(1));
        EXPECT_TRUE(host.membersSet.empty()) << "an object without owners reports nothing";

        object->addOwnerLink(owner);
        object->addOwnerLink(owner);
        setNamed(object, host, "a", ScriptAtom::integer(2));
        ASSERT_EQ(host.membersSet.size(), 1u);
        EXPECT_EQ(host.membersSet[0], object->findMember(nameOf(host, "a"), true));

        // A hidden removal: the member stays, not enumerable, undefined.
        host.deletion = TestLegacyHost::MemberDeletion::kHide;
        EXPECT_EQ(object->deleteMember(nameOf(host, "a")), 1);
        ASSERT_EQ(host.membersDeleted.size(), 1u);
        ScriptMember* hidden = object->findMember(nameOf(host, "a"), true);
        ASSERT_NE(hidden, nullptr);
        EXPECT_TRUE(hidden->value.atom().isUndefined());
        EXPECT_NE(hidden->getFlags() & kMemberDontEnum, 0u);
        // Stored again, it shows again.
        setNamed(object, host, "a", ScriptAtom::integer(3));
        EXPECT_EQ(hidden->getFlags() & kMemberDontEnum, 0u);
        host.deletion = TestLegacyHost::MemberDeletion::kRemove;
        EXPECT_EQ(object->deleteMember(nameOf(host, "a")), 1);
        EXPECT_EQ(object->findMember(nameOf(host, "a"), true), nullptr);

        // One link goes per removal; the object reports until the last.
        EXPECT_TRUE(object->removeOwnerLink(owner));
        EXPECT_TRUE(object->hasOwnerLinks());
        EXPECT_TRUE(object->removeOwnerLink(owner));
        EXPECT_FALSE(object->removeOwnerLink(owner));
        const size_t reported = host.membersSet.size();
        setNamed(object, host, "b", ScriptAtom::integer(4));
        EXPECT_EQ(host.membersSet.size(), reported);
        object->addOwnerLink(owner);
        object->freeOwnerLinks();
        EXPECT_FALSE(object->hasOwnerLinks());
    });
}

TEST_F(ScriptObjectTest, LastFoundSlotSurvivesGrowthAndCompaction) {
    withContent(7, [&](TestLegacyHost& host) {
        ScriptObject* object = host.newScriptObject(0);
        for (const char* name : {"a", "b", "c", "d"})
            setNamed(object, host, name, ScriptAtom::integer(1));
        // "d" is the last found, in the first buffer.
        ASSERT_NE(object->findMember(nameOf(host, "d"), true), nullptr);
        setNamed(object, host, "e", ScriptAtom::integer(2));
        // The buffer was replaced: the remembered position still names "d".
        ScriptMember* slot = object->findMember(nameOf(host, "d"), true);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->getName(), nameOf(host, "d"));
        // After a compaction the old position holds another name.
        for (const char* name : {"f", "g", "h"})
            setNamed(object, host, name, ScriptAtom::integer(3));
        ASSERT_NE(object->findMember(nameOf(host, "h"), true), nullptr);
        object->deleteMember(nameOf(host, "a"));
        object->deleteMember(nameOf(host, "b"));
        setNamed(object, host, "i", ScriptAtom::integer(4));
        slot = object->findMember(nameOf(host, "h"), true);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->getName(), nameOf(host, "h"));
        EXPECT_EQ(slot->value.atom(), ScriptAtom::integer(3));
    });
}

TEST_F(ScriptObjectTest, FindNameOfValueAndResolve) {
    withContent(7, [&](TestLegacyHost& host) {
        ScriptObject* object = host.newScriptObject(0);
        ScriptObject* target = host.newScriptObject(0);
        setNamed(object, host, "first", ScriptAtom::integer(1));
        setNamed(object, host, "second", ScriptAtom::ofObject(target));
        EXPECT_EQ(object->findNameOfValue(ScriptAtom::ofObject(target)), nameOf(host, "second"));
        EXPECT_TRUE(object->findNameOfValue(ScriptAtom::integer(9)).isUndefined());
        EXPECT_EQ(object->objectFlags() & kObjectHasResolveObject, 0);
        setNamed(object, host, "__resolve", ScriptAtom::ofObject(target));
        EXPECT_NE(object->objectFlags() & kObjectHasResolveObject, 0);
        EXPECT_NE(object->findResolveMember(), nullptr);
        EXPECT_EQ(object->deleteMember(nameOf(host, "__resolve")), 1);
        EXPECT_EQ(object->objectFlags() & kObjectHasResolveObject, 0);
    });
}

TEST_F(ScriptObjectTest, IterationSkipsHolesBothWaysAndSlotsCanBeRenamed) {
    withContent(7, [&](TestLegacyHost& host) {
        ScriptObject* object = host.newScriptObject(0);
        for (const char* name : {"a", "b", "c"})
            setNamed(object, host, name, ScriptAtom::integer(1));
        object->deleteMember(nameOf(host, "b"));
        std::vector<std::string> backward;
        ScriptMemberIterator members(object, true);
        while (ScriptMember* slot = members.next())
            backward.push_back(legacy_testing::takeText(slot->getName().toCStringCopy()));
        EXPECT_EQ(backward, (std::vector<std::string>{"c", "a"}));
        object->setSlotName(object->memberAt(2), nameOf(host, "z"));
        EXPECT_EQ(memberNames(object), (std::vector<std::string>{"a", "z"}));
    });
}

}  // namespace
