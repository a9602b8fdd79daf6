// Allocation in size classes and large objects: which allocator serves a
// request, what bits the object gets, and finding objects from addresses.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <iterator>

#include "memory/GC.h"
#include "memory/GCLargeObjectAllocator.h"
#include "memory/GCSizeClassAllocator.h"
#include "memory/GCWeakRef.h"
#include "memory/RCObject.h"
#include "tests/memory/GCTestSupport.h"

namespace TXgc {
namespace {

using testing::GCTest;
using testing::runWithGC;
using testing::TestRoot;

class GCAllocationTest : public GCTest {};

bool allZero(const void* memory, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(memory);
    for (size_t i = 0; i < size; i++)
        if (bytes[i] != 0)
            return false;
    return true;
}

TEST(GCSizeClasses, RequestsUseTheSmallestClassThatHoldsThem) {
    for (size_t size = 1; size <= kMaxSmallObjectSize; size++) {
        const size_t cls = sizeClassOf(size);
        ASSERT_GE(kSizeClasses[cls], size) << size;
        if (cls > 0) {
            ASSERT_LT(kSizeClasses[cls - 1], size) << size;
        }
    }
    EXPECT_EQ(sizeClassOf(0), 0u);
    EXPECT_EQ(sizeClassOf(1), 0u);
    EXPECT_EQ(sizeClassOf(8), 0u);
    EXPECT_EQ(sizeClassOf(9), 1u);
    EXPECT_EQ(sizeClassOf(1968), kSizeClassCount - 1);
}

struct FlagCase {
    int flags;
    GCAllocatorSet set;
    bool pointers;
    bool finalized;
    bool counted;
};

// Raw allocations with every combination of the set-selecting flags: a
// counted allocation is not constructed as an RCObject here, only placed.
TEST_F(GCAllocationTest, EverySizeClassOfEverySetWithItsFlags) {
    const FlagCase cases[] = {
        {0, kSetPointerFree, false, false, false},
        {gcFlagHasPointers, kSetPointers, true, false, false},
        {gcFlagFinalize, kSetPointerFreeFinalized, false, true, false},
        {gcFlagHasPointers | gcFlagFinalize, kSetPointersFinalized, true, true, false},
        {gcFlagCounted, kSetCounted, true, true, true},
        {gcFlagCounted | gcFlagHasPointers, kSetCounted, true, true, true},
        {gcFlagCounted | gcFlagFinalize, kSetCounted, true, true, true},
        {gcFlagCounted | gcFlagHasPointers | gcFlagFinalize, kSetCounted, true, true, true},
    };
    runWithGC([&](GC& gc) {
        TestRoot<2> root(&gc);
        for (const FlagCase& c : cases) {
            for (int extra : {0, int(gcFlagExactTrace), gcFlagZero | gcFlagExactTrace}) {
                const int flags = c.flags | extra;
                for (size_t cls = 0; cls < kSizeClassCount; cls++) {
                    // The smallest and the largest request of the class.
                    const size_t smallest = cls == 0 ? 1 : kSizeClasses[cls - 1] + 1;
                    for (size_t size : {smallest, size_t(kSizeClasses[cls])}) {
                        void* object = gc.alloc(size, flags);
                        root.slots[0] = object;
                        ASSERT_NE(object, nullptr);
                        SCOPED_TRACE(::testing::Message() << "flags " << flags << " size " << size);
                        EXPECT_EQ(GC::allocatorSetFor(flags), c.set);
                        EXPECT_EQ(pageHeaderOf(object)->alloc, &gc.allocator(c.set, cls));
                        EXPECT_EQ(GC::itemSize(object), kSizeClasses[cls]);
                        EXPECT_EQ(GC::containsPointers(object), c.pointers);
                        EXPECT_EQ(GC::isFinalized(object), c.finalized);
                        EXPECT_EQ(GC::isCounted(object), c.counted);
                        EXPECT_EQ(GC::isExactlyTraced(object), (flags & gcFlagExactTrace) != 0);
                        EXPECT_FALSE(GC::hasWeakRefBit(object));
                        EXPECT_EQ(GC::gcOf(object), &gc);
                        EXPECT_EQ(gc.findObjectStart(object), object);
                        // Blocks come zeroed and freed items are cleared, so
                        // every object outside the counted set starts zeroed.
                        if (!c.counted) {
                            EXPECT_TRUE(allZero(object, GC::itemSize(object)));
                        }
                        EXPECT_EQ(reinterpret_cast<uintptr_t>(object) % 8, 0u);
                    }
                }
            }
        }
    });
}

TEST_F(GCAllocationTest, LargeObjectsWithTheirFlags) {
    const int flagCases[] = {0,
                             gcFlagZero,
                             gcFlagHasPointers,
                             gcFlagFinalize | gcFlagHasPointers,
                             gcFlagExactTrace | gcFlagHasPointers,
                             gcFlagCounted};
    runWithGC([&](GC& gc) {
        TestRoot<1> root(&gc);
        for (int flags : flagCases) {
            SCOPED_TRACE(flags);
            // 1969 bytes: the first large size, a single page.
            void* object = gc.alloc(kMaxSmallObjectSize + 1, flags);
            root.slots[0] = object;
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(GC::itemSize(object), kPageSize - kLargeObjectHeaderSize);
            EXPECT_EQ(uintptr_t(object) % kPageSize, kLargeObjectHeaderSize);
            EXPECT_EQ(GC::containsPointers(object), (flags & (gcFlagHasPointers | gcFlagCounted)) != 0);
            EXPECT_EQ(GC::isFinalized(object), (flags & (gcFlagFinalize | gcFlagCounted)) != 0);
            EXPECT_EQ(GC::isCounted(object), (flags & gcFlagCounted) != 0);
            EXPECT_EQ(GC::isExactlyTraced(object), (flags & gcFlagExactTrace) != 0);
            EXPECT_TRUE(GC::isWhite(object));
            if (flags & (gcFlagZero | gcFlagHasPointers)) {
                EXPECT_TRUE(allZero(object, GC::itemSize(object)));
            }
        }
        // Sizes round up to whole pages including the header.
        void* twoPages = gc.alloc(kPageSize - kLargeObjectHeaderSize + 1, 0);
        root.slots[0] = twoPages;
        EXPECT_EQ(GC::itemSize(twoPages), 2 * kPageSize - kLargeObjectHeaderSize);
    });
}

TEST_F(GCAllocationTest, FindObjectStartFromAnyAddress) {
    runWithGC([&](GC& gc) {
        TestRoot<2> root(&gc);
        char* small = static_cast<char*>(gc.alloc(100, gcFlagHasPointers));
        root.slots[0] = small;
        const size_t itemSize = GC::itemSize(small);
        for (size_t offset = 0; offset < itemSize; offset++)
            ASSERT_EQ(gc.findObjectStart(small + offset), small) << offset;
        // The block header is not part of any object.
        auto* block = static_cast<GCBlockHeader*>(pageHeaderOf(small));
        EXPECT_EQ(gc.findObjectStart(block), nullptr);
        EXPECT_EQ(gc.findObjectStart(block->firstItem - 1), nullptr);
        EXPECT_EQ(gc.findObjectStart(block->firstItem), block->firstItem);

        const size_t threePages = 3 * kPageSize - kLargeObjectHeaderSize;
        char* large = static_cast<char*>(gc.alloc(threePages, 0));
        root.slots[1] = large;
        EXPECT_EQ(GC::itemSize(large), threePages);
        char* firstPage = large - kLargeObjectHeaderSize;
        EXPECT_EQ(gc.findObjectStart(firstPage), nullptr);
        EXPECT_EQ(gc.findObjectStart(large - 1), nullptr);
        for (size_t offset = 2 * kPageSize; offset < 3 * kPageSize; offset++)
            ASSERT_EQ(gc.findObjectStart(firstPage + offset), large) << offset;
        EXPECT_EQ(gc.findObjectStart(firstPage + 3 * kPageSize), nullptr);

        int onTheStack = 0;
        EXPECT_EQ(gc.findObjectStart(&onTheStack), nullptr);
        EXPECT_FALSE(gc.isPointerIntoGCPage(&onTheStack));
        EXPECT_TRUE(gc.isPointerIntoGCPage(block));
    });
}

// The multiplier/shift pair gives the exact item index for every byte of
// every block.
TEST_F(GCAllocationTest, ItemIndexWithoutDivision) {
    runWithGC([&](GC& gc) {
        for (size_t cls = 0; cls < kSizeClassCount; cls++) {
            const GCSizeClassAllocator& allocator = gc.allocator(kSetPointerFree, cls);
            GCBlockHeader block{};
            block.firstItem = reinterpret_cast<char*>(0x100000) + kPageSize -
                              size_t(allocator.itemsPerBlock()) * allocator.itemSize();
            for (size_t offset = 0; offset < size_t(allocator.itemsPerBlock()) * allocator.itemSize();
                 offset++)
                ASSERT_EQ(allocator.indexOf(&block, block.firstItem + offset), offset / allocator.itemSize())
                    << "class " << cls << " offset " << offset;
        }
    });
}

TEST_F(GCAllocationTest, ExplicitFreeReusesTheItem) {
    CollectorSettings settings;
    settings.stress = false;
    runWithGC(settings, [&](GC& gc) {
        void* first = gc.alloc(40, gcFlagHasPointers);
        std::memset(first, 0xAB, 40);
        const size_t inUse = gc.allocator(kSetPointers, sizeClassOf(40)).bytesInUse();
        GC::freeObject(first);
        EXPECT_TRUE(GC::isFree(first));
        EXPECT_EQ(gc.allocator(kSetPointers, sizeClassOf(40)).bytesInUse(), inUse - 40);
        void* again = gc.alloc(40, gcFlagHasPointers);
        EXPECT_EQ(again, first);
        EXPECT_TRUE(allZero(again, 40));

        char* large = static_cast<char*>(gc.alloc(3 * kPageSize, 0));
        const size_t pages = gc.pagesOwned();
        GC::freeObject(large);
        EXPECT_EQ(gc.pagesOwned(), pages - 4);
        EXPECT_EQ(gc.findObjectStart(large), nullptr);
        EXPECT_FALSE(gc.isPointerIntoGCPage(large + kPageSize));
        GC::freeObject(nullptr);
    });
}

// A free ends the same whichever path takes it: the quick list's own
// (nothing watches the object) or the general one (the quick list has to
// grow, a weak reference has to be cleared).
TEST_F(GCAllocationTest, ExplicitFreeEndsTheSameOnEveryPath) {
    CollectorSettings settings;
    settings.stress = false;
    runWithGC(settings, [&](GC& gc) {
        GCSizeClassAllocator& allocator = gc.allocator(kSetPointers, sizeClassOf(40));
        constexpr uint32_t kMaxItems = 256;
        // More than the quick list holds before it grows.
        const uint32_t count = allocator.itemsPerBlock() + 2;
        ASSERT_LE(count, kMaxItems);
        void* items[kMaxItems];
        for (uint32_t i = 0; i < count; i++) {
            items[i] = gc.alloc(40, gcFlagHasPointers);
            std::memset(items[i], 0xAB, 40);
        }
        GCWeakRef* weak = gc.getWeakRef(items[0]);
        for (uint32_t i = count; i-- > 0;) {
            SCOPED_TRACE(i);
            const size_t inUse = allocator.bytesInUse();
            const size_t quick = allocator.quickListCount();
            GC::freeObject(items[i]);
            EXPECT_TRUE(GC::isFree(items[i]));
            EXPECT_EQ(allocator.bytesInUse(), inUse - allocator.itemSize());
            EXPECT_EQ(allocator.quickListCount(), quick + 1);
            // The first word links the quick list; the rest is cleared.
            EXPECT_TRUE(allZero(static_cast<char*>(items[i]) + sizeof(void*), 40 - sizeof(void*)));
        }
        EXPECT_EQ(weak->get(), nullptr);
        // The quick list gives the items back, the last freed first.
        for (uint32_t i = 0; i < count; i++) {
            void* again = gc.alloc(40, gcFlagHasPointers);
            EXPECT_EQ(again, items[i]);
            EXPECT_TRUE(allZero(again, 40));
        }
    });
}

// Counted objects have their own entry; it gives what the general entry
// gives for the same flags, small or large.
TEST_F(GCAllocationTest, TheCountedEntryMatchesTheGeneralOne) {
    CollectorSettings settings;
    settings.stress = false;
    runWithGC(settings, [&](GC& gc) {
        for (const size_t size : {size_t(8), size_t(40), kMaxSmallObjectSize, 3 * kPageSize}) {
            for (const int extra : {0, int(gcFlagZero), int(gcFlagExactTrace)}) {
                SCOPED_TRACE(::testing::Message() << size << " bytes, extra flags " << extra);
                void* counted = gc.allocCounted(size, extra);
                void* general = gc.alloc(size, gcFlagCounted | extra);
                EXPECT_EQ(pageHeaderOf(counted)->alloc, pageHeaderOf(general)->alloc);
                EXPECT_EQ(*bitsOf(counted), *bitsOf(general));
                EXPECT_EQ(GC::itemSize(counted), GC::itemSize(general));
                GC::freeObject(counted);
                GC::freeObject(general);
            }
        }
    });
}

// A collector in stress mode takes every allocation through its general
// entry (a stress collection first); without it, small allocations take the
// quick entry. Both give an object of the same allocator with the same bits,
// contents and fate in a collection.
TEST_F(GCAllocationTest, TheQuickEntryMatchesTheGeneralOne) {
    struct Outcome {
        int set;
        int sizeClass;
        uint8_t bits;
        bool zeroed;
        bool keptWhileRooted;
        bool whiteAfterCollection;
        bool goneOnceDropped;
        bool operator==(const Outcome&) const = default;
    };
    const int flagCases[] = {0,
                             gcFlagZero,
                             gcFlagHasPointers,
                             gcFlagFinalize,
                             gcFlagHasPointers | gcFlagFinalize | gcFlagExactTrace,
                             gcFlagCounted | gcFlagZero,
                             gcFlagHasPointers | gcFlagMayFail};
    const size_t sizes[] = {0, 1, 8, 9, 100, 1000, kMaxSmallObjectSize};
    constexpr size_t kCases = std::size(flagCases) * std::size(sizes);
    auto outcomes = [&](bool stress) {
        std::array<Outcome, kCases> result{};
        CollectorSettings settings;
        settings.stress = stress;
        settings.stressInterval = 1000;
        runWithGC(settings, [&](GC& gc) {
            TestRoot<1> root(&gc);
            size_t i = 0;
            for (const int flags : flagCases) {
                for (const size_t size : sizes) {
                    void* object = gc.alloc(size, flags);
                    root.slots[0] = object;
                    Outcome& o = result[i++];
                    for (int set = 0; set < kAllocatorSetCount; set++)
                        for (size_t cls = 0; cls < kSizeClassCount; cls++)
                            if (pageHeaderOf(object)->alloc == &gc.allocator(GCAllocatorSet(set), cls)) {
                                o.set = set;
                                o.sizeClass = int(cls);
                            }
                    o.bits = *bitsOf(object);
                    o.zeroed = allZero(object, GC::itemSize(object));
                    gc.collect(false);
                    o.keptWhileRooted = !GC::isFree(object) && gc.findObjectStart(object) == object;
                    o.whiteAfterCollection = GC::isWhite(object);
                    const uintptr_t address = uintptr_t(object);
                    object = nullptr;
                    root.slots[0] = nullptr;
                    gc.collect(false);
                    auto* dropped = reinterpret_cast<void*>(address);
                    o.goneOnceDropped = gc.findObjectStart(dropped) == nullptr || GC::isFree(dropped);
                }
            }
        });
        return result;
    };
    const auto quick = outcomes(false);
    const auto general = outcomes(true);
    size_t i = 0;
    for (const int flags : flagCases) {
        for (const size_t size : sizes) {
            SCOPED_TRACE(::testing::Message() << "flags " << flags << " size " << size);
            EXPECT_TRUE(quick[i] == general[i]);
            EXPECT_EQ(quick[i].set, int(GC::allocatorSetFor(flags)));
            EXPECT_EQ(quick[i].sizeClass, int(sizeClassOf(size)));
            EXPECT_TRUE(quick[i].keptWhileRooted);
            EXPECT_TRUE(quick[i].goneOnceDropped);
            i++;
        }
    }
}

class CountedThing : public RCObject {
public:
    explicit CountedThing(int* destroyed) : m_destroyed(destroyed) {}
    ~CountedThing() override { (*m_destroyed)++; }

private:
    int* m_destroyed;
};

TEST_F(GCAllocationTest, CountedObjectsLiveInTheCountedSet) {
    int destroyed = 0;
    runWithGC([&](GC& gc) {
        TestRoot<2> root(&gc);
        auto* small = new (&gc) CountedThing(&destroyed);
        root.slots[0] = small;
        EXPECT_EQ(pageHeaderOf(small)->alloc, &gc.allocator(kSetCounted, sizeClassOf(sizeof(CountedThing))));
        EXPECT_TRUE(GC::isCounted(small));
        EXPECT_TRUE(GC::isFinalized(small));
        EXPECT_TRUE(GC::containsPointers(small));
        EXPECT_EQ(small->refCount(), 0u);
        EXPECT_TRUE(small->isInZeroCountTable());
    });
    // Held by a root, not counted: the reap keeps it (a pinned stack
    // reference is not needed), and the collector's end runs its destructor.
    EXPECT_EQ(destroyed, 1);
}

TEST_F(GCAllocationTest, MayFailAllocationReturnsNullAtTheHardLimit) {
    GCHeap::destroy();
    PageHeapSettings settings = testing::testHeapSettings();
    settings.heapLimit = 600;
    GCHeap::init(settings);
    CollectorSettings collectorSettings;
    collectorSettings.stress = false;
    runWithGC(collectorSettings, [&](GC& gc) {
        EXPECT_EQ(gc.alloc(size_t(1000) * kPageSize, gcFlagMayFail), nullptr);
        void* fits = gc.alloc(10 * kPageSize, gcFlagMayFail);
        EXPECT_NE(fits, nullptr);
    });
}

// A size that cannot be represented is the too-large abort, caught by the
// entry frame; the heap is gone afterwards, so this runs in a child process.
TEST(GCAllocationDeathTest, TooLargeObjectAbortsToTheEntryFrame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const size_t sizes[] = {size_t(4294967289u), size_t(4294963168u) - 7, ~size_t(0)};
    for (size_t size : sizes) {
        EXPECT_EXIT(
            {
                vmpiSetLogHook([](const char* text) { fputs(text, stderr); });
                GCHeap::initEntryLock();
                GCHeap::init(testing::testHeapSettings());
                bool reachedAfter = false;
                const bool completed = runWithGC([&](GC& gc) {
                    gc.alloc(size, 0);
                    reachedAfter = true;
                });
                _exit(!completed && !reachedAfter && GCHeap::isInAbortState() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0),
            "Implementation limit exceeded: attempting to allocate too-large object");
    }
    EXPECT_EXIT(
        {
            vmpiSetLogHook([](const char* text) { fputs(text, stderr); });
            GCHeap::initEntryLock();
            GCHeap::init(testing::testHeapSettings());
            const bool completed = runWithGC([&](GC& gc) { gc.allocExtra(~size_t(0) - 8, 16, 0); });
            _exit(completed ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "too-large object");
}

}  // namespace
}  // namespace TXgc
