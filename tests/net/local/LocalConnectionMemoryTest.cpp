// The block local connections meet in: listener entries byte for byte,
// sandbox matching, the one-message mailbox and its expiry, and two
// memories of one kind sharing a segment.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/local/PlatformLocalConnectionMemory.h"
#include "net/local/SharedMemorySegments.h"

namespace net_local_testing {
namespace {

using Memory = PlatformLocalConnectionMemory;

std::string listBytes(const Memory& memory, size_t count) {
    return std::string(reinterpret_cast<const char*>(memory.block()) + Memory::kListOffset, count);
}

// An AMF0 string value: the message's target name comes first.
std::string messageFor(const std::string& target) {
    return std::string("\x02\x00", 2) + char(target.size()) + target + "\x05";
}

int32_t post(Memory& memory, const std::string& message, int32_t senderVersion = 8,
             int32_t expectedVersion = 3, int32_t sandboxType = 0) {
    return memory.postMessage(reinterpret_cast<const uint8_t*>(message.data()), int32_t(message.size()),
                              senderVersion, expectedVersion, sandboxType);
}

TEST(LocalConnectionMemory, AnEntryIsItsNameThenItsVersionAndSandboxFields) {
    Memory memory(false);
    ASSERT_TRUE(memory.isUsable());
    ASSERT_TRUE(memory.addListener("_x", 0, 0, '3'));
    EXPECT_EQ(listBytes(memory, 12), std::string("_x\0::3\0::1\0\0", 12));
    EXPECT_FALSE(memory.addListener("_X", 0, 0, '3')) << "names ignore case";
    EXPECT_EQ(memory.listenerVersion("_X", 0), 3);

    // An older writer's entry has no fields.
    std::memcpy(memory.block() + Memory::kListOffset, "old\0\0", 5);
    EXPECT_EQ(memory.listenerVersion("old", 1), 1);
    EXPECT_EQ(memory.listenerVersion("none", 0), 0);
    ASSERT_TRUE(memory.removeListener("old", 0));
    EXPECT_EQ(memory.block()[Memory::kListOffset], 0) << "the last entry gone, one NUL is left";
}

TEST(LocalConnectionMemory, SandboxesSeeTheEntriesTheirTypeMatches) {
    Memory memory(false);
    ASSERT_TRUE(memory.addListener("a", 0, 1, '3'));  // local-with-file
    ASSERT_TRUE(memory.addListener("b", 0, 0, '3'));  // remote
    struct Case {
        const char* name;
        int32_t searcher;
        bool seen;
    };
    const Case cases[] = {{"a", 1, true},  {"a", 0, false}, {"a", 2, false}, {"a", 3, true},
                          {"b", 1, false}, {"b", 2, true},  {"b", 5, true}};
    for (const Case& c : cases)
        EXPECT_EQ(memory.listenerVersion(c.name, c.searcher) != 0, c.seen) << c.name << " " << c.searcher;
    const auto names = memory.listListeners(nullptr, nullptr);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_STREQ(names[0], "a");
}

TEST(LocalConnectionMemory, AnEntryMustFitTheListWithItsEmptyString) {
    Memory memory(false);
    const int32_t room = Memory::kBlockSize - Memory::kListOffset;
    // Fills the list up to `left` bytes before the block's end.
    const std::string filler(size_t(room - 40), 'f');
    ASSERT_TRUE(memory.addListener(filler.c_str(), 0, 0, '3'));
    const int32_t left = room - int32_t(filler.size() + 9);
    EXPECT_FALSE(memory.addListener(std::string(size_t(left - 9), 'g').c_str(), 0, 0, '3'));
    ASSERT_TRUE(memory.addListener(std::string(size_t(left - 10), 'h').c_str(), 0, 0, '3'));
    EXPECT_EQ(memory.block()[Memory::kBlockSize - 1], 0)
        << "the list's empty string is the block's last byte";
}

TEST(LocalConnectionMemory, TheMailboxHoldsOneMessageAndRefusesWhatNobodyHears) {
    Memory memory(false);
    ASSERT_TRUE(memory.addListener("_x", 0, 0, '3'));
    EXPECT_EQ(post(memory, messageFor("_y")), Memory::kPostFailed) << "nobody listens";
    const uint8_t* message = nullptr;
    int32_t length = 0;
    EXPECT_FALSE(memory.takeMessage(message, length));

    ASSERT_EQ(post(memory, messageFor("_x")), Memory::kPosted);
    EXPECT_EQ(post(memory, messageFor("_x") + "more"), Memory::kMailboxBusy);
    ASSERT_TRUE(memory.takeMessage(message, length));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(message), size_t(length)), messageFor("_x"))
        << "the first message stays";
    memory.clearMessage();

    EXPECT_EQ(post(memory, messageFor("_x"), 9, 2), Memory::kPostFailed) << "another protocol version";
    EXPECT_TRUE(memory.takeMessage(message, length)) << "kept for content before version 11";
    memory.clearMessage();
    EXPECT_EQ(post(memory, messageFor("_x"), 11, 2), Memory::kPostFailed);
    EXPECT_FALSE(memory.takeMessage(message, length));

    const std::string tooLong = messageFor("_x") + std::string(Memory::kMaxMessageLength, 'z');
    EXPECT_EQ(post(memory, tooLong), Memory::kPostFailed);
    EXPECT_FALSE(memory.takeMessage(message, length));
}

TEST(LocalConnectionMemory, AMessageOlderThan300TicksGoesWithItsTargetsEntries) {
    uint32_t now = 1000;
    Memory memory(false, [&] { return now; });
    ASSERT_TRUE(memory.addListener("_x", 0, 0, '3'));
    ASSERT_TRUE(memory.addListener("_z", 0, 0, '3'));
    ASSERT_EQ(post(memory, messageFor("_x")), Memory::kPosted);
    now = 1300;
    EXPECT_FALSE(memory.expireMessage());
    now = 1301;
    EXPECT_TRUE(memory.expireMessage());
    EXPECT_EQ(memory.listenerVersion("_x", 0), 0);
    EXPECT_EQ(memory.listenerVersion("_z", 0), 3);
    const uint8_t* message = nullptr;
    int32_t length = 0;
    EXPECT_FALSE(memory.takeMessage(message, length));
}

TEST(LocalConnectionMemory, TwoMemoriesOfOneKindShareASegmentUntilBothGo) {
    int32_t id;
    {
        Memory first(false);
        id = first.segmentId();
        {
            Memory second(false);
            EXPECT_EQ(second.segmentId(), id);
            ASSERT_TRUE(first.addListener("_shared", 0, 0, '3'));
            EXPECT_EQ(second.listenerVersion("_shared", 0), 3);
            EXPECT_EQ(LocalSegments::attachCount(id), 2);
            // One thread may take the lock again while holding it.
            ASSERT_EQ(first.lock(), 1);
            EXPECT_EQ(second.lock(), 2);
            second.unlock();
            first.unlock();
        }
        EXPECT_EQ(LocalSegments::attachCount(id), 1);
        Memory perUser(true);
        EXPECT_NE(perUser.segmentId(), id) << "per-user connections meet elsewhere";
    }
    EXPECT_EQ(LocalSegments::attachCount(id), -1) << "freed with its last memory";
}

}  // namespace
}  // namespace net_local_testing
