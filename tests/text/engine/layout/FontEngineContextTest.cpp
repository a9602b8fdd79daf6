// The context's supply to the sfnt engine: the notdef font opened once, the
// fallback loader over the device font cache, and the purge the heap's
// memory listener runs from another thread while lookups hold the engine
// lock.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "memory/GCHeap.h"
#include "platform/ioskit/DeviceFontList.h"
#include "text/engine/FontEngineContext.h"
#include "text/engine/TextEngineLock.h"
#include "text/engine/layout/DeviceFonts.h"
#include "text/engine/layout/FallbackRegistry.h"

namespace {

TEST(FontEngineContextTest, NotdefFontOpensOnce) {
    FontEngineContext* context = getFontEngineContext();
    FontError err = 0;
    SfntFont* notdef = context->builtInFont(&err);
    ASSERT_NE(notdef, nullptr);
    EXPECT_EQ(context->builtInFont(&err), notdef);
    EXPECT_EQ(err, 0u);
    EXPECT_EQ(context->supplyStatus(), 0u);
    FontAllocator* allocator = context->fontAllocator();
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(allocator->query(allocator, s), 1);
    EXPECT_EQ(allocator->query(allocator, 4), 0);
}

TEST(FontEngineContextTest, FallbacksLoadDeviceFonts) {
    if (!ioskit::findDeviceFace("Thonburi"))
        GTEST_SKIP() << "Loma is not installed";
    FontEngineContext* context = getFontEngineContext();
    FontError err = 0;
    TextEngineLock lock;
    FallbackCursor* cursor =
        openFallbackCursor(context->fallbackRegistry(), 60, 0x0E01, nullptr, nullptr, &err);
    ASSERT_NE(cursor, nullptr);
    SfntFont* thai = nextFont(cursor);
    closeFallbackCursor(cursor);
    ASSERT_NE(thai, nullptr);
    EXPECT_EQ(deviceFontName(thai), "Thonburi");
    EXPECT_NE(fontGlyphForChar(&err, thai, 0x0E01), 0u);
}

TEST(FontEngineContextTest, PurgeFromAnotherThreadAgainstLookups) {
    if (!ioskit::findDeviceFace("Helvetica"))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    FontEngineContext* context = getFontEngineContext();
    const uint16_t name[] = {'H', 'e', 'l', 'v', 'e', 't', 'i', 'c', 'a'};
    FontError err = 0;
    SfntFont* font;
    {
        TextEngineLock lock;
        font = context->findDeviceFontByName(&err, name, 9);
    }
    ASSERT_NE(font, nullptr);
    std::atomic<bool> stop{false};
    std::thread listener([&] {
        for (int i = 0; i < 2000 && !stop; ++i)
            context->purgeDeviceFontsIfUnlocked();
    });
    for (int i = 0; i < 300; ++i) {
        TextEngineLock lock;
        uint32_t glyph = fontGlyphForChar(&err, font, 0x00E9 + (i % 5));
        EXPECT_NE(glyph, 0u);
        EXPECT_NE(fontAdvanceX(&err, font, glyph), 0u);
    }
    stop = true;
    listener.join();
    EXPECT_EQ(err, 0u);
}

// The same race through the page heap: its free-memory signal, sent from
// another thread, reaches the supply's listener, which purges only when it
// gets the lock; lookups of characters, selectors, advances, hdmx widths and
// kerning on the main thread see no released table bytes.
TEST(FontEngineContextTest, HeapFreeRequestsFromAnotherThreadAgainstLookups) {
    if (!ioskit::findDeviceFace("Helvetica"))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    ASSERT_EQ(TXgc::GCHeap::instance(), nullptr);
    TXgc::GCHeap::initEntryLock();
    TXgc::GCHeap::init();
    TXgc::GCHeap* heap = TXgc::GCHeap::instance();
    // A supply made now listens to this heap.
    releaseFontEngineContext();
    FontEngineContext* context = getFontEngineContext();
    const uint16_t name[] = {'H', 'e', 'l', 'v', 'e', 't', 'i', 'c', 'a'};
    FontError err = 0;
    SfntFont* font;
    {
        TextEngineLock lock;
        font = context->findDeviceFontByName(&err, name, 9);
    }
    ASSERT_NE(font, nullptr);
    // A bounded number of signals; lookups go on until the last was sent.
    constexpr int kSignals = 200;
    std::atomic<int> signals{0};
    std::thread other([&] {
        for (int i = 0; i < kSignals; ++i) {
            heap->signalFreeMemory(-1);
            signals++;
        }
    });
    uint32_t first = 0;
    for (int i = 0; i < 300 || signals.load() < kSignals; ++i) {
        TextEngineLock lock;
        uint32_t glyph = fontGlyphForChar(&err, font, 0x00E9 + (i % 5));
        EXPECT_NE(glyph, 0u);
        EXPECT_NE(fontAdvanceX(&err, font, glyph), 0u);
        fontVariantGlyph(&err, font, 0x00E9, 0xFE00);
        fontPixelAdvance(&err, font, glyph, 12);
        int32_t x, y;
        fontKernPair(&err, font, first, glyph, &x, &y);
        first = glyph;
    }
    other.join();
    EXPECT_EQ(err, 0u);
    heap->signalFreeMemory(-1);
    EXPECT_EQ(font->cmapSubtable, nullptr) << "the signal reached the listener, which purged";
    {
        TextEngineLock lock;
        EXPECT_NE(fontGlyphForChar(&err, font, 0x00E9), 0u);
    }
    releaseFontEngineContext();
    TXgc::GCHeap::destroy();
    TXgc::GCHeap::resetEntryLock();
}

}  // namespace
