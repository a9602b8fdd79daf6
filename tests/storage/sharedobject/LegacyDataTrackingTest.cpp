// Changes legacy content makes to a shared object's data through the
// object model itself (plain member stores and deletes, at any depth) are
// noticed and flushed.
#include "legacy/natives/NativeDispatchers.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/storage/sharedobject/SharedObjectTestSupport.h"

using legacy_testing::memberValue;
using legacy_testing::nameOf;
using legacy_testing::numberOf;

class LegacyDataTrackingTest : public shared_object_testing::SharedObjectTest {
protected:
    static ScriptMember* store(CorePlayer& player, ScriptObject* object, const char* name, ScriptAtom value) {
        return object->setMember(nameOf(player, name), value, 0);
    }
    static ScriptAtom nested(CorePlayer& player, ScriptObject* data, const char* outer, const char* inner) {
        ScriptObject* holder = memberValue(data, player, outer).objectValue();
        return holder != nullptr ? memberValue(holder, player, inner) : ScriptAtom::undefined();
    }
};

TEST_F(LegacyDataTrackingTest, PlainStoresAndDeletesAtAnyDepthAreFlushed) {
    withStore("app:/Game.swf", [](CorePlayer& player) {
        PlayerSharedObject* object = getLocal(player, "tracked");
        ASSERT_NE(object, nullptr);
        ScriptObject* data = object->dataObject();
        EXPECT_FALSE(object->modified);
        store(player, data, "x", numberOf(player, 1));
        EXPECT_TRUE(object->modified);
        ScriptObject* inner = legacy_testing::newKeptObject(player);
        // A cycle inside the tree is linked once.
        store(player, inner, "self", ScriptAtom::ofObject(inner));
        store(player, data, "o", ScriptAtom::ofObject(inner));
        store(player, data, "gone", numberOf(player, 3));
        ASSERT_TRUE(flushObject(player, object));
        EXPECT_FALSE(object->modified);

        // Below "data": the member that leads to the object is changed.
        store(player, inner, "y", numberOf(player, 2));
        EXPECT_TRUE(object->modified);
        ASSERT_TRUE(flushObject(player, object));
        EXPECT_EQ(data->deleteMember(nameOf(player, "gone")), 1);
        EXPECT_TRUE(object->modified) << "a delete is a change";
        EXPECT_EQ(data->findMember(nameOf(player, "gone"), true), nullptr)
            << "a local object's data loses the member";
        ASSERT_TRUE(flushObject(player, object));
    });
    withStore("app:/Game.swf", [](CorePlayer& player) {
        PlayerSharedObject* object = getLocal(player, "tracked");
        ASSERT_NE(object, nullptr);
        ScriptObject* data = object->dataObject();
        EXPECT_EQ(memberValue(data, player, "x").getNumber(), 1);
        EXPECT_EQ(nested(player, data, "o", "y").getNumber(), 2);
        EXPECT_TRUE(memberValue(data, player, "gone").isUndefined());
        EXPECT_FALSE(object->modified) << "reading the file is no change";

        // What was read is linked too.
        ScriptObject* inner = memberValue(data, player, "o").objectValue();
        ASSERT_NE(inner, nullptr);
        store(player, inner, "y", numberOf(player, 5));
        EXPECT_TRUE(object->modified);
        ASSERT_TRUE(flushObject(player, object));

        // An object taken out of the tree no longer reaches it.
        EXPECT_EQ(data->deleteMember(nameOf(player, "o")), 1);
        ASSERT_TRUE(flushObject(player, object));
        store(player, inner, "y", numberOf(player, 6));
        EXPECT_FALSE(object->modified);
    });
}

// The Array methods that may change an array report it to the owners of the
// data first, whatever they then change; those that only read do not.
TEST_F(LegacyDataTrackingTest, ArrayMethodsThatChangeAnArrayInTheDataMarkItChanged) {
    withStore("app:/Game.swf", [](CorePlayer& player) {
        PlayerSharedObject* object = getLocal(player, "arrays");
        ASSERT_NE(object, nullptr);
        ScriptObject* data = object->dataObject();
        ScriptObject* list = player.newArray(0);
        store(player, data, "list", ScriptAtom::ofObject(list));
        ASSERT_TRUE(flushObject(player, object));
        struct Case {
            intptr_t method;  // the Array dispatcher's index
            bool changes;
        };
        // pop, shift, sort, reverse and sortOn of an empty array change
        // nothing in it; slice, join and toString never do.
        for (const Case c : {Case{2, true}, Case{4, true}, Case{10, true}, Case{11, true}, Case{12, true},
                             Case{6, false}, Case{7, false}, Case{9, false}}) {
            legacy_testing::callNative(player, &ArrayNatives::dispatch, c.method, ScriptAtom::ofObject(list),
                                       {});
            EXPECT_EQ(bool(object->modified), c.changes) << "method " << c.method;
            ASSERT_TRUE(flushObject(player, object));
        }
        // A reordered array reaches the file.
        for (const double value : {3, 1, 2})
            list->pushElement(numberOf(player, value), 0);
        ASSERT_TRUE(flushObject(player, object));
        legacy_testing::callNative(player, &ArrayNatives::dispatch, 10, ScriptAtom::ofObject(list), {});
        EXPECT_TRUE(object->modified);
        ASSERT_TRUE(flushObject(player, object));
    });
    withStore("app:/Game.swf", [](CorePlayer& player) {
        PlayerSharedObject* object = getLocal(player, "arrays");
        ASSERT_NE(object, nullptr);
        ScriptObject* list = memberValue(object->dataObject(), player, "list").objectValue();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->getArrayLength(), 3);
        for (int32_t i = 0; i < 3; i++) {
            ScriptAtom element = ScriptAtom::undefined();
            list->getElement(i, &element);
            EXPECT_EQ(element.getNumber(), i + 1);
        }
    });
}
