#include "legacy/ScriptNameTable.h"

#include <gtest/gtest.h>

#include "legacy/VariableBox.h"
#include "tests/legacy/LegacyTestSupport.h"

namespace {

using legacy_testing::LegacyTest;
using legacy_testing::nameOf;

class ScriptNameTableTest : public LegacyTest {};

TEST_F(ScriptNameTableTest, FindsByRecordOrByTwin) {
    withContent(6, [&](CorePlayer& player) {
        HeapScriptNameHashTable* holder = HeapScriptNameHashTable::create(player.gc(), 3);
        ScriptNameTable& table = holder->table();
        EXPECT_EQ(table.capacity(), 4u);
        StringRep16* upper = nameOf(player, "Name").stringRecord();
        StringRep16* lower = nameOf(player, "name").stringRecord();
        ASSERT_NE(upper, lower);
        int value = 0;
        EXPECT_EQ(table.insert(upper, &value, true), 1);
        void* found = nullptr;
        EXPECT_EQ(table.get(upper, &found, true), 1);
        EXPECT_EQ(found, &value);
        EXPECT_EQ(table.get(lower, &found, true), 0);
        EXPECT_EQ(table.get(lower, &found, false), 1);
        EXPECT_EQ(table.remove(lower, true), 0);
        EXPECT_EQ(table.remove(lower, false), 1);
        EXPECT_EQ(table.get(upper, &found, true), 0);
        EXPECT_EQ(table.deletedCount(), 1u);
    });
}

TEST_F(ScriptNameTableTest, GrowsWhenFourFifthsFull) {
    withContent(7, [&](CorePlayer& player) {
        HeapScriptNameHashTable* holder = HeapScriptNameHashTable::create(player.gc(), 16);
        ScriptNameTable& table = holder->table();
        const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"};
        int values[13];
        for (int i = 0; i < 13; i++) {
            table.insert(nameOf(player, names[i]).stringRecord(), &values[i], true);
            // count x 5 + 5 >= capacity x 4 before the insert: 12 entries.
            EXPECT_EQ(table.capacity(), i < 12 ? 16u : 32u) << names[i];
        }
        for (int i = 0; i < 13; i++) {
            void* found = nullptr;
            ASSERT_EQ(table.get(nameOf(player, names[i]).stringRecord(), &found, true), 1);
            EXPECT_EQ(found, &values[i]);
        }
    });
}

TEST_F(ScriptNameTableTest, ACountingTableHoldsItsBoxes) {
    withContent(7, [&](CorePlayer& player) {
        HeapScriptNameHashTable* holder = HeapScriptNameHashTable::create(player.gc(), 16, true);
        const ScriptAtom path = nameOf(player, "_level0:v");
        VariableBox* box = VariableBox::create(&player, path, ScriptAtom::integer(1));
        holder->table().insert(path.stringRecord(), box, true);
        EXPECT_EQ(box->refCount(), 1u);
        holder->table().remove(path.stringRecord(), true);
        EXPECT_EQ(box->refCount(), 0u);
    });
}

}  // namespace
