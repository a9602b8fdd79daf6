// Changes legacy content makes to a shared object's data through the
// object model itself (plain member stores and deletes, at any depth) are
// noticed and flushed.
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
