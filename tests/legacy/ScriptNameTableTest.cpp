#include "legacy/ScriptNameTable.h"

#include <gtest/gtest.h>

#include "legacy/VariableBox.h"
#include "tests/legacy/LegacyHostTestSupport.h"

namespace {

using legacy_testing::LegacyHostTest;
using legacy_testing::nameOf;
using legacy_testing::TestLegacyHost;

class ScriptNameTableTest : public LegacyHostTest {};

TEST_F(ScriptNameTableTest, FindsByRecordOrByTwin) {
    withContent(6, [&](TestLegacyHost& host) {
        HeapScriptNameHashTable* holder = HeapScriptNameHashTable::create(host.gc(), 3);
        ScriptNameTable& table = holder->table();
        EXPECT_EQ(table.capacity(), 4u);
        StringRep16* upper = nameOf(host, "Name").stringRecord();
        StringRep16* lower = nameOf(host, "name").stringRecord();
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
    withContent(7, [&](TestLegacyHost& host) {
        HeapScriptNameHashTable* holder = HeapScriptNameHashTable::create(host.gc(), 16);
        ScriptNameTable& table = holder->table();
        const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"};
        int values[13];
        for (int i = 0; i < 13; i++) {
            table.insert(nameOf(host, names[i]).stringRecord(), &values[i], true);
            // count x 5 + 5 >= capacity x 4 before the insert: 12 entries.
            EXPECT_EQ(table.capacity(), i < 12 ? 16u : 32u) << names[i];
        }
        for (int i = 0; i < 13; i++) {
            void* found = nullptr;
            ASSERT_EQ(table.get(nameOf(host, names[i]).stringRecord(), &found, true), 1);
            EXPECT_EQ(found, &values[i]);
        }
    });
}

TEST_F(ScriptNameTableTest, ACountingTableHoldsItsBoxes) {
    withContent(7, [&](TestLegacyHost& host) {
        HeapScriptNameHashTable* holder = HeapScriptNameHashTable::create(host.gc(), 16, true);
        const ScriptAtom path = nameOf(host, "_level0:v");
        VariableBox* box = VariableBox::create(&host, path, ScriptAtom::integer(1));
        holder->table().insert(path.stringRecord(), box, true);
        EXPECT_EQ(box->refCount(), 1u);
        holder->table().remove(path.stringRecord(), true);
        EXPECT_EQ(box->refCount(), 0u);
    });
}

}  // namespace
