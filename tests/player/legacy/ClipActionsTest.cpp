// Clip-action fields: event widths by SWF version, key-press records, the
// format errors of impossible sizes, and the event-bit and number helpers.
#include <cmath>
#include <vector>

#include "content/ScriptPlayer.h"
#include "player/ActionList.h"
#include "player/CorePlayer.h"
#include "player/legacy/ClipActionList.h"
#include "player/legacy/ClipEvents.h"
#include "tests/player/PlayerTestSupport.h"

namespace player_testing {
namespace {

using ClipActionsTest = PlayerTest;

// A clip-action field: AllEventFlags, then records {flags, size, [key],
// actions}, then flags 0; flags are 2 or 4 bytes by version.
struct ClipFieldRecord {
    uint32_t events;
    int key;  // -1: none
    std::vector<uint8_t> actions;
    int64_t sizeOverride = -1;
};

std::vector<uint8_t> clipField(int version, const std::vector<ClipFieldRecord>& records) {
    std::vector<uint8_t> out;
    auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; i++)
            out.push_back(uint8_t(value >> (8 * i)));
    };
    const int flagBytes = version >= 6 ? 4 : 2;
    uint32_t all = 0;
    for (const ClipFieldRecord& r : records)
        all |= r.events;
    put(all, flagBytes);
    for (const ClipFieldRecord& r : records) {
        put(r.events, flagBytes);
        const uint32_t size = uint32_t(r.actions.size()) + (r.key >= 0 ? 1 : 0);
        put(r.sizeOverride >= 0 ? uint32_t(r.sizeOverride) : size, 4);
        if (r.key >= 0)
            out.push_back(uint8_t(r.key));
        out.insert(out.end(), r.actions.begin(), r.actions.end());
    }
    put(0, flagBytes);
    return out;
}

struct ClipDispatchCase {
    const char* name;
    int version;
    std::vector<ClipFieldRecord> records;
    uint32_t mask;
    int key;
    uint32_t queued;
    bool contentError;
};

TEST_F(ClipActionsTest, DispatchQueuesTheRecordsAnEventReaches) {
    const std::vector<ClipDispatchCase> cases = {
        {"SWF 5 reads 16-bit flags", 5, {{0x2, -1, {7, 0}}, {0x80, -1, {7, 0}}}, 0x2, 0, 1, false},
        {"SWF 6 reads 32-bit flags", 6, {{0x2, -1, {7, 0}}, {0x40000, -1, {7, 0}}}, 0x40000, 0, 1, false},
        {"key press for another key", 6, {{0x20000, 13, {7, 0}}}, 0x20000, 65, 0, false},
        {"key press for its key", 6, {{0x20000, 13, {7, 0}}}, 0x20000, 13, 1, false},
        {"key press of size 0", 6, {{0x20000, -1, {}, 0}}, 0x20000, 13, 0, true},
        {"size with its top bit", 6, {{0x2, -1, {7, 0}, 0x80000002}}, 0x2, 0, 0, true},
        {"size past the field", 6, {{0x2, -1, {7, 0}, 40}}, 0x2, 0, 0, true},
    };
    for (const ClipDispatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
            ScriptPlayer* content = ScriptPlayer::create(&player);
            content->setSwfVersion(c.version);
            const std::vector<uint8_t> field = clipField(c.version, c.records);
            ClipActionList* list = ClipActionList::create(&gc);
            list->addBlock(field.data(), int32_t(field.size()), 0, c.version);
            EXPECT_EQ(list->allEventFlags(), 0u) << "no block without an owner";
            list->setOwner(content);
            list->addBlock(field.data(), int32_t(field.size()), 0, c.version);
            ActionList* queue = player.actionQueue(ClipActionList::kNormalQueue);
            const bool matched = list->dispatch(c.mask, c.key, 0, nullptr);
            EXPECT_EQ(queue->count(), c.queued);
            EXPECT_EQ(matched, c.queued > 0);
            EXPECT_EQ(player.isQuitRequested(), c.contentError);
            if (c.queued > 0) {
                EXPECT_EQ(queue->head()->code[queue->head()->codeOffset], 7);
            }
        }));
    }
}

TEST_F(ClipActionsTest, ConstructAndInitEventsGoToTheirQueuesAndLoadRecordsAreFound) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        ScriptPlayer* content = ScriptPlayer::create(&player);
        content->setSwfVersion(7);
        const std::vector<uint8_t> field = clipField(7, {{0x200, -1, {7, 0}}, {0x1, -1, {6, 0}}});
        ClipActionList* list = ClipActionList::create(&gc);
        list->setOwner(content);
        list->addBlock(field.data(), int32_t(field.size()), 0, 7);
        EXPECT_TRUE(list->dispatch(0x200, 0, 0, nullptr));
        EXPECT_TRUE(list->dispatch(0x1, 0, ClipActionList::kInitKind, nullptr));
        EXPECT_EQ(player.actionQueue(ClipActionList::kConstructQueue)->count(), 1u);
        EXPECT_EQ(player.actionQueue(ClipActionList::kInitQueue)->count(), 1u);
        const uint8_t* loadActions = player.actionQueue(ClipActionList::kInitQueue)->head()->code +
                                     player.actionQueue(ClipActionList::kInitQueue)->head()->codeOffset;
        EXPECT_TRUE(list->hasActionAt(loadActions, -1));
        EXPECT_FALSE(list->hasActionAt(loadActions + 1, -1));
        EXPECT_TRUE(list->hasActionAt(nullptr, 2));
        EXPECT_FALSE(list->hasActionAt(loadActions, 1));
    }));
}

TEST(ClipEventHelpersTest, BitIndexMatchingAndPrefixes) {
    const struct {
        uint32_t flag;
        int32_t index;
    } bits[] = {{0x1, 0}, {0x200000, 21}, {0x400000, -1}, {0x3, -1}, {0, -1}};
    for (const auto& b : bits)
        EXPECT_EQ(clipEventBitIndex(b.flag), b.index) << std::hex << b.flag;
    EXPECT_TRUE(clipEventMatches(0x2, 0x2));
    EXPECT_FALSE(clipEventMatches(0x1, 0x2));
    EXPECT_TRUE(clipEventMatches(0, 0x400000)) << "an event outside both groups";
    EXPECT_FALSE(clipEventMatches(0xFFFFFFFF, 0x8));
    uint32_t mask = 1;
    addClipEventBits(mask, 6);
    EXPECT_EQ(mask, 7u);
    EXPECT_TRUE(hasHexPrefix("-0X1f"));
    EXPECT_FALSE(hasHexPrefix("x0"));
    EXPECT_TRUE(isOctalText("0"));
    EXPECT_TRUE(isOctalText("+017"));
    EXPECT_FALSE(isOctalText("08"));
}

TEST(ClipEventHelpersTest, RadixParse) {
    const struct {
        const char* text;
        int32_t radix;
        double value;  // NaN: no number
    } cases[] = {
        {"  -ff", 16, -255}, {"12z", 10, 12}, {"z", 10, NAN}, {"10", 37, NAN}, {"10", 1, NAN},
        {"\t\r\n+Zz", 36, 35 * 36 + 35}, {"-", 10, NAN}, {"101", 2, 5},
        {"4294967296", 10, 4294967296.0},
    };
    for (const auto& c : cases) {
        const double got = parseRadixNumber(c.text, c.radix);
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(got)) << c.text;
        else
            EXPECT_EQ(got, c.value) << c.text;
    }
}

}  // namespace
}  // namespace player_testing
