// The name table: one value per text, integer names, the rebuild rule, and
// the weak hold on its records.
#include <cstdio>
#include <cstring>
#include <string>

#include "memory/GC.h"
#include "player/util/StringRep16.h"
#include "tests/player/PlayerTestSupport.h"

namespace player_testing {
namespace {

using NameTableTest = PlayerTest;

ScriptAtom internText(CorePlayer& player, const char* text) {
    return player.internName(player.newStringAtom(text).stringRecord());
}

TEST_F(NameTableTest, OneTextInternedTwiceGivesOneValue) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        const ScriptAtom first = internText(player, "somename");
        const ScriptAtom second = internText(player, "somename");
        EXPECT_EQ(first, second);
        EXPECT_EQ(first.tag(), ScriptAtom::kTagName);
        EXPECT_EQ(player.internString(u"somename"), first) << "UTF-16 text finds the same entry";
        EXPECT_NE(internText(player, "SomeName"), first) << "names are compared exactly";
        EXPECT_EQ(first.stringRecord()->folded(), first.stringRecord())
            << "a lower-case name is its own twin";
        EXPECT_EQ(internText(player, "SomeName").stringRecord()->folded(), first.stringRecord());
    }));
}

TEST_F(NameTableTest, ADecimalIntegerNameKeepsItsNumber) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        const struct {
            const char* text;
            bool hasIndex;
            int32_t index;
        } cases[] = {
            {"12", true, 12}, {"0", true, 0}, {"-7", true, -7}, {"12abc", false, 0}, {"x12", false, 0}};
        for (const auto& c : cases) {
            StringRep16* record = internText(player, c.text).stringRecord();
            EXPECT_EQ(record->hasArrayIndex(), c.hasIndex) << c.text;
            if (c.hasIndex) {
                EXPECT_EQ(record->arrayIndex(), c.index) << c.text;
            }
        }
    }));
}

TEST_F(NameTableTest, A1024SlotTableRebuildsWhenCountAndDeletedReach819) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        NameTable& table = player.nameTable();
        ASSERT_EQ(table.capacity(), 1024u);
        // The new names stay reachable, so no collection deletes them.
        auto* kept = new TXgc::testing::TestRoot<1024>(&gc);
        char text[32];
        int next = 0;
        while (table.count() + table.deletedCount() < 819) {
            std::snprintf(text, sizeof text, "name%d", next);
            kept->slots[next++] = internText(player, text).stringRecord();
        }
        EXPECT_EQ(table.capacity(), 1024u) << "the rebuild waits for the next lookup";
        std::snprintf(text, sizeof text, "name%d", next);
        kept->slots[next++] = internText(player, text).stringRecord();
        EXPECT_EQ(table.capacity(), 2048u) << "4 x 1024 < 5 x 819 + 5, and 1024 < 2 x count";
        EXPECT_EQ(table.deletedCount(), 0u);
        for (int i = 0; i < next; i++) {
            std::snprintf(text, sizeof text, "name%d", i);
            ASSERT_EQ(internText(player, text).stringRecord(), kept->slots[i]) << "re-inserted: " << text;
        }
        delete kept;
    }));
}

// Names sharing a long prefix, as generated member names do, entered
// through the UTF-16 path (whose miss keeps its slot across making the
// record) and through records (a fresh probe): each text has one entry
// whichever path meets it first, before and after the table grows, and
// after a sweep has left deleted slots on the probe chains.
TEST_F(NameTableTest, EveryPathFindsTheOneEntryOfEachText) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        constexpr int kHeld = 3000;
        NameTable& table = player.nameTable();
        auto* held = new TXgc::testing::TestRoot<kHeld>(&gc);
        const auto text = [](const char* prefix, int i) {
            char units[48];
            std::snprintf(units, sizeof units, "%s%d_%d", prefix, i % 7, i * 7919 % 100003);
            return std::u16string(units, units + std::strlen(units));
        };
        TXgc::testing::scrubStack();
        gc.collect(false);
        const uint32_t before = table.count();
        for (int i = 0; i < kHeld; i++) {
            const std::u16string name = text("member", i);
            StringRep16* entry =
                i % 2 == 0 ? table.internUTF16(name.c_str())
                           : table.intern(StringRep16::fromUTF16(table, name.c_str(), player.getContentVersion()));
            held->slots[i] = entry;
            EXPECT_EQ(std::u16string(entry->getUTF16()), name);
            // A short-lived neighbour of the same shape, for the sweep.
            table.internUTF16(text("memberX", i).c_str());
        }
        EXPECT_GT(table.capacity(), 1024u) << "the table grew while the names went in";
        TXgc::testing::scrubStack();
        gc.collect(false);
        EXPECT_EQ(table.count(), before + kHeld) << "each held text has one entry";
        EXPECT_GT(table.deletedCount(), 0u);
        for (int i = 0; i < kHeld; i++) {
            const std::u16string name = text("member", i);
            ASSERT_EQ(table.internUTF16(name.c_str()), held->slots[i]) << "UTF-16 path, name " << i;
            ASSERT_EQ(table.intern(StringRep16::fromUTF16(table, name.c_str(), player.getContentVersion())),
                      held->slots[i])
                << "record path, name " << i;
        }
        EXPECT_EQ(table.count(), before + kHeld);
        delete held;
    }));
}

TEST_F(NameTableTest, NamesNothingHoldsAreForgottenAtTheNextSweep) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        NameTable& table = player.nameTable();
        TXgc::testing::scrubStack();
        gc.collect(false);
        const uint32_t held = table.count();
        const uint32_t sweeps = player.sweepCount();
        for (int i = 0; i < 50; i++) {
            char text[32];
            std::snprintf(text, sizeof text, "transient%d", i);
            internText(player, text);
        }
        EXPECT_GT(table.count() + table.deletedCount(), held);
        TXgc::testing::scrubStack();
        gc.collect(false);
        EXPECT_GT(player.sweepCount(), sweeps);
        EXPECT_EQ(table.count(), held) << "the transient names died, the held ones stayed";
        EXPECT_EQ(internText(player, "$version"), player.internedName(kNameVersion));
    }));
}

// A stopped player is still torn down by its deletion, which interns names
// (a closing connection's status): those the stopped player made and let go
// are forgotten at the next sweep as well, not left in the table freed.
TEST_F(NameTableTest, NamesAStoppedPlayerLetsGoAreForgottenToo) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        player.stop();
        NameTable& table = player.nameTable();
        TXgc::testing::scrubStack();
        gc.collect(false);
        const uint32_t held = table.count();
        for (int i = 0; i < 50; i++) {
            char text[32];
            std::snprintf(text, sizeof text, "afterStop%d", i);
            internText(player, text);
        }
        EXPECT_GT(table.count(), held);
        TXgc::testing::scrubStack();
        gc.collect(false);
        EXPECT_EQ(table.count(), held);
    }));
}

// The probe's comparison against the records' own: every pair of texts
// (embedded NULs, prefixes, non-ASCII units, the empty text) in every pair
// of legacy marks gives compareUTF16's answer.
TEST_F(NameTableTest, TheProbesComparisonIsTheRecordsComparison) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        using namespace std::string_literals;
        const std::u16string texts[] = {u""s,    u"a"s,         u"ab"s,         u"abc"s,       u"abd"s,
                                        u"b"s,   u"member1_7"s, u"member1_70"s, u"caf\u00e9"s, u"caf\u00e8"s,
                                        u"x\0"s, u"ab\0c"s,     u"ab\0d"s,      u"\0"s};
        for (int recordVersion : {5, 6}) {
            for (const std::u16string& recordText : texts) {
                StringRep16* record = StringRep16::fromUTF16N(player.nameTable(), recordText.c_str(),
                                                              int32_t(recordText.size()), recordVersion);
                for (bool legacy : {true, false}) {
                    for (const std::u16string& text : texts) {
                        const int32_t textLength = int32_t(std::char_traits<char16_t>::length(text.c_str()));
                        EXPECT_EQ(NameTable::holdsText(record, text.c_str(), textLength, legacy),
                                  StringRep16::compareUTF16(record, text.c_str(), legacy) == 0)
                            << "record of version " << recordVersion << " length " << recordText.size()
                            << ", text length " << text.size() << ", legacy " << legacy;
                    }
                    EXPECT_TRUE(NameTable::holdsText(
                        record, record->getUTF16(),
                        int32_t(std::char_traits<char16_t>::length(record->getUTF16())), legacy));
                }
            }
        }
    }));
}

}  // namespace
}  // namespace player_testing
