// The text engine's lock: the try form, the hand-over to one waiter, and the
// memory purge that never waits for it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/text/support/TextFieldTestSupport.h"
#include "text/engine/FontEngineContext.h"
#include "text/engine/FontEngineFile.h"
#include "text/engine/FontEngineFont.h"
#include "text/engine/TextEngineLock.h"

namespace {

void waitUntilLockState(bool (*ready)()) {
    while (!ready())
        std::this_thread::yield();
}

TEST(TextEngineLockTest, TryFormFailsWhileHeldAndItsReleaseChangesNothing) {
    TextEngineLock first;
    ASSERT_TRUE(first.held);
    {
        TextEngineLock attempt(TextEngineLock::kTry);
        EXPECT_FALSE(attempt.held);
    }
    EXPECT_TRUE(TextEngineLock::busy()) << "the failed guard's release leaves the holder's lock";
    EXPECT_TRUE(first.held);
}

TEST(TextEngineLockTest, ReleaseHandsTheLockToOneWaiter) {
    std::atomic<int> entered{0};
    std::atomic<bool> letGo{false};
    std::vector<std::thread> waiters;
    {
        TextEngineLock holder;
        for (int i = 0; i < 2; i++) {
            waiters.emplace_back([&] {
                TextEngineLock lock;
                entered++;
                while (!letGo)
                    std::this_thread::yield();
            });
        }
        waitUntilLockState([] { return TextEngineLock::waiters() == 2; });
    }
    while (entered == 0)
        std::this_thread::yield();
    EXPECT_EQ(entered.load(), 1);
    EXPECT_EQ(TextEngineLock::waiters(), 1) << "one release wakes one waiter";
    letGo = true;
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(entered.load(), 2);
    EXPECT_FALSE(TextEngineLock::busy());
}

// The font program of the DefineFont4 test tag: after the long header, the
// id, the flags and the NUL-terminated name.
std::vector<uint8_t> nimbusProgram() {
    const std::vector<uint8_t> tag = text_testing::nimbusSansTag();
    size_t start = 6 + 2 + 1;
    while (start < tag.size() && tag[start] != 0)
        start++;
    return std::vector<uint8_t>(tag.begin() + ptrdiff_t(start + 1), tag.end());
}

class TextEnginePurgeTest : public testing::Test {
protected:
    void SetUp() override {
        program = nimbusProgram();
        int error = 0;
        file = FontEngineFile::open(getFontEngineContext(), program.data(), program.size(), &error);
        ASSERT_NE(file, nullptr) << error;
        font = file->openFont(0, false, &error);
        ASSERT_NE(font, nullptr);
        uint16_t glyph = 0;
        font->glyphOfCode('A', &glyph);
        ASSERT_NE(font->glyphOutline(glyph, &error), nullptr);
        ASSERT_EQ(font->cachedOutlineCount(), 1u);
    }
    void TearDown() override {
        getFontEngineContext()->setBlockSource(nullptr);
        if (font != nullptr)
            font->release();
        if (file != nullptr)
            file->release();
    }

    std::vector<uint8_t> program;
    FontEngineFile* file = nullptr;
    FontEngineFont* font = nullptr;
};

TEST_F(TextEnginePurgeTest, PurgeDropsCachedOutlinesOnlyWhenAllowedAndTheLockIsFree) {
    {
        TextEngineLock holder;
        purgeTextEngineCaches(getFontEngineContext(), nullptr, 1);
        EXPECT_TRUE(holder.held);
        EXPECT_TRUE(TextEngineLock::busy()) << "the skip flag leaves the lock alone";
        purgeTextEngineCaches(getFontEngineContext(), nullptr, 0);
        EXPECT_EQ(font->cachedOutlineCount(), 1u) << "a purge never waits for the holder";
    }
    purgeTextEngineCaches(getFontEngineContext(), nullptr, 1);
    EXPECT_EQ(font->cachedOutlineCount(), 1u) << "the skip flag leaves the engine alone";
    EXPECT_FALSE(TextEngineLock::busy());
    purgeTextEngineCaches(getFontEngineContext(), nullptr, 0);
    EXPECT_EQ(font->cachedOutlineCount(), 0u);
    EXPECT_FALSE(TextEngineLock::busy());
}

std::atomic<int> refusedBlocks{0};

void* refuseFirstBlock(size_t bytes) {
    if (refusedBlocks.fetch_add(1) == 0)
        return nullptr;
    return std::malloc(bytes);
}

TEST_F(TextEnginePurgeTest, AFailedAllocationPurgesAndTriesAgain) {
    refusedBlocks = 0;
    getFontEngineContext()->setBlockSource(&refuseFirstBlock);
    void* block = getFontEngineContext()->allocate(64);
    getFontEngineContext()->setBlockSource(nullptr);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(refusedBlocks.load(), 2);
    EXPECT_EQ(font->cachedOutlineCount(), 0u) << "the purge ran between the two tries";
    getFontEngineContext()->free(block);
}

}  // namespace
