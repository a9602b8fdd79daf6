// Sweeping: finalization, objects born while a sweep runs, lazy and eager
// reclamation, explicit frees the marker must not see, and the final sweep
// when a collector is destroyed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "memory/GC.h"
#include "memory/GCEventHooks.h"
#include "tests/memory/GCTestSupport.h"

namespace TXgc {
namespace {

using testing::Finalized;
using testing::GCTest;
using testing::Node;
using testing::runWithGC;
using testing::TestRoot;

class GCSweepTest : public GCTest {
protected:
    void SetUp() override {
        GCTest::SetUp();
        Finalized::destroyed = 0;
        Node::destroyed = 0;
    }
};

// Freed, or its whole block given back.
bool isGone(const GC& gc, const void* object) {
    return gc.findObjectStart(object) == nullptr || GC::isFree(object);
}

// Allocates, from inside a sweep, objects that nothing references.
class AllocatingHook : public GCEventHooks {
public:
    explicit AllocatingHook(GC* gc) : GCEventHooks(gc) {}
    void presweep() override {
        if (!armed)
            return;
        armed = false;
        large = reinterpret_cast<uintptr_t>(gc()->alloc(2 * kPageSize, gcFlagHasPointers));
        small = reinterpret_cast<uintptr_t>(new (gc(), gcFlagFinalize) Finalized);
    }
    bool armed = false;
    // Kept as numbers: they must not keep the objects alive.
    uintptr_t large = 0;
    uintptr_t small = 0;
};

TEST_F(GCSweepTest, ObjectsAllocatedWhileSweepingSurviveThatSweep) {
    runWithGC([&](GC& gc) {
        AllocatingHook hook(&gc);
        hook.armed = true;
        gc.collect(false);
        ASSERT_NE(hook.large, 0u);
        EXPECT_NE(gc.findObjectStart(reinterpret_cast<void*>(hook.large)), nullptr);
        EXPECT_EQ(Finalized::destroyed, 0);
        EXPECT_FALSE(GC::isFree(reinterpret_cast<void*>(hook.small)));

        // Marks from the sweep are gone by the next cycle: now they die.
        gc.collect(false);
        EXPECT_EQ(gc.findObjectStart(reinterpret_cast<void*>(hook.large)), nullptr);
        EXPECT_EQ(Finalized::destroyed, 1);
    });
}

TEST_F(GCSweepTest, ALargeObjectAllocatedWhileMarkingDiesIfUnreachable) {
    runWithGC([&](GC& gc) {
        gc.startIncrementalMark();
        volatile uintptr_t large = reinterpret_cast<uintptr_t>(gc.alloc(2 * kPageSize, 0));
        EXPECT_TRUE(GC::isWhite(reinterpret_cast<void*>(uintptr_t(large))));
        gc.finishIncrementalMark(false, true);
        EXPECT_EQ(gc.findObjectStart(reinterpret_cast<void*>(uintptr_t(large))), nullptr);
    });
}

// A finalizer that allocates, both in allocators the sweep has already
// passed and in ones it has not reached yet.
class AllocatingFinalizer : public GCObject {
public:
    static inline uintptr_t early = 0;
    static inline uintptr_t late = 0;
    ~AllocatingFinalizer() override {
        GC* gc = GC::gcOf(this);
        early = reinterpret_cast<uintptr_t>(gc->alloc(8, 0));
        late = reinterpret_cast<uintptr_t>(gc->alloc(8, gcFlagCounted));
    }
};

TEST_F(GCSweepTest, ObjectsAllocatedByFinalizersSurviveThatSweep) {
    runWithGC([&](GC& gc) {
        AllocatingFinalizer::early = AllocatingFinalizer::late = 0;
        // In the pointer-finalized set: between the two sets allocated from.
        new (&gc, gcFlagHasPointers | gcFlagFinalize) AllocatingFinalizer;
        gc.collect(false);
        ASSERT_NE(AllocatingFinalizer::early, 0u);
        auto* early = reinterpret_cast<void*>(AllocatingFinalizer::early);
        auto* late = reinterpret_cast<void*>(AllocatingFinalizer::late);
        EXPECT_FALSE(GC::isFree(early));
        EXPECT_FALSE(GC::isFree(late));
        EXPECT_TRUE(GC::isWhite(early));
        EXPECT_TRUE(GC::isWhite(late));
        gc.collect(false);
        EXPECT_TRUE(isGone(gc, early));
        EXPECT_TRUE(isGone(gc, late));
    });
}

TEST_F(GCSweepTest, DeadObjectsInLiveBlocksAreReclaimedLazilyOrEagerly) {
    for (bool eager : {false, true}) {
        SCOPED_TRACE(eager ? "eager" : "lazy");
        GCHeap::instance()->settings().eagerSweep = eager;
        Finalized::destroyed = 0;
        runWithGC([&](GC& gc) {
            TestRoot<1> root(&gc);
            constexpr int kObjects = 200;
            Finalized* objects[kObjects];
            for (Finalized*& object : objects)
                object = new (&gc, gcFlagFinalize) Finalized;
            root.slots[0] = objects[kObjects / 2];
            const size_t cls = sizeClassOf(sizeof(Finalized));
            GCSizeClassAllocator& allocator = gc.allocator(kSetPointerFreeFinalized, cls);

            gc.startIncrementalMark();
            gc.finishIncrementalMark(false, true);
            // Finalized at once; the memory comes back with the block.
            EXPECT_EQ(Finalized::destroyed, kObjects - 1);
            EXPECT_EQ(allocator.hasPendingSweeps(), !eager);
            EXPECT_EQ(GC::isFree(objects[0]), eager);
            // The survivor's mark is cleared with the rest of its block.
            EXPECT_EQ(GC::isBlack(objects[kObjects / 2]), !eager);

            // An allocation reclaims the block it needs.
            void* reused = new (&gc, gcFlagFinalize) Finalized;
            EXPECT_FALSE(allocator.hasPendingSweeps());
            EXPECT_TRUE(GC::isFree(objects[kObjects - 1]) || reused == objects[kObjects - 1]);
            EXPECT_TRUE(GC::isWhite(objects[kObjects / 2]));
            EXPECT_EQ(Finalized::destroyed, kObjects - 1);
        });
    }
    GCHeap::instance()->settings().eagerSweep = false;
}

// Bytes in use are what the collection policy takes for the live size: a
// block given back whole with its dead objects must stop counting them, as
// a lazily swept block does.
TEST_F(GCSweepTest, BytesInUseFollowWhatSurvives) {
    struct Case {
        const char* name;
        int flags;
    };
    const Case cases[] = {
        {"pointer-free", 0},
        {"pointers", gcFlagHasPointers},
        {"pointer-free finalized", gcFlagFinalize},
        {"pointers finalized", gcFlagHasPointers | gcFlagFinalize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runWithGC([&](GC& gc) {
            TestRoot<1> root(&gc);
            gc.collect(false);
            gc.finishLazySweeps();
            const size_t before = gc.bytesInUse();
            // Several blocks' worth; one survivor in the last block keeps
            // that block (swept lazily), the others die whole.
            constexpr size_t kSize = 48;
            for (int i = 0; i < 1000; i++)
                root.slots[0] = gc.alloc(kSize, c.flags | gcFlagZero);
            gc.startIncrementalMark();
            gc.finishIncrementalMark(false, true);
            gc.finishLazySweeps();
            EXPECT_EQ(gc.bytesInUse(), before + kSize);
            root.slots[0] = nullptr;
            gc.collect(false);
            gc.finishLazySweeps();
            EXPECT_EQ(gc.bytesInUse(), before);
        });
    }
}

TEST_F(GCSweepTest, FreeingTheLastLiveObjectOfABlockAwaitingItsSweepReleasesTheBlock) {
    if (CollectorSettings().stress)
        GTEST_SKIP() << "filling one block needs allocations that collect nothing";
    GCHeap::instance()->settings().eagerSweep = false;
    const bool completed = runWithGC([&](GC& gc) {
        TestRoot<1> root(&gc);
        const size_t cls = sizeClassOf(sizeof(Finalized));
        GCSizeClassAllocator& allocator = gc.allocator(kSetPointerFreeFinalized, cls);
        // One block's worth: the survivor's block has no free item left.
        Finalized* survivor = new (&gc, gcFlagFinalize) Finalized;
        const size_t blocks = allocator.blockCount();
        // Kept on the stack while the block fills (a stress-mode collection
        // scans it), dead for the mark below, which does not scan it.
        Finalized* fill[1024] = {};
        for (size_t i = 0; allocator.blockCount() == blocks && i < std::size(fill); i++)
            fill[i] = new (&gc, gcFlagFinalize) Finalized;
        ASSERT_GT(allocator.blockCount(), blocks);
        root.slots[0] = survivor;
        gc.startIncrementalMark();
        gc.finishIncrementalMark(false, true);
        ASSERT_TRUE(allocator.hasPendingSweeps());
        const size_t before = allocator.blockCount();

        root.slots[0] = nullptr;
        delete survivor;
        EXPECT_EQ(allocator.blockCount(), before - 1);
        // The allocator's lists are still whole: it allocates and sweeps on.
        for (int i = 0; i < 300; i++)
            new (&gc, gcFlagFinalize) Finalized;
        gc.collect(false);
    });
    EXPECT_TRUE(completed) << "the heap aborted";
}

// Sets without destructors leave all their blocks to the lazy sweep: a block
// must be reclaimed before it serves again or takes back an explicitly freed
// object, or the new object would later be taken for dead.
TEST_F(GCSweepTest, BlocksLeftToTheLazySweepAreReclaimedBeforeTheyServeAgain) {
    if (CollectorSettings().stress)
        GTEST_SKIP() << "the dead objects must stay unmarked until the sweep";
    for (int flags : {0, int(gcFlagHasPointers)}) {
        SCOPED_TRACE(flags != 0 ? "pointers" : "pointer-free");
        runWithGC([&](GC& gc) {
            constexpr size_t kSize = 48;
            GCSizeClassAllocator& allocator =
                gc.allocator(flags != 0 ? kSetPointers : kSetPointerFree, sizeClassOf(kSize));
            TestRoot<2> root(&gc);
            gc.collect(false);
            const size_t before = gc.bytesInUse();
            // Three blocks, the last one partly used.
            void* objects[200];
            for (void*& object : objects)
                object = gc.alloc(kSize, flags | gcFlagZero);
            root.slots[0] = objects[10];
            root.slots[1] = objects[150];
            gc.startIncrementalMark();
            gc.finishIncrementalMark(false, true);
            ASSERT_TRUE(allocator.hasPendingSweeps());

            root.slots[1] = nullptr;
            gc.freeObject(objects[150]);
            auto* fresh = static_cast<uint64_t*>(gc.alloc(kSize, flags | gcFlagZero));
            *fresh = 0x5eed;
            gc.finishLazySweeps();
            EXPECT_FALSE(GC::isFree(fresh));
            EXPECT_EQ(*fresh, 0x5eedu);
            EXPECT_FALSE(GC::isFree(objects[10]));
            EXPECT_TRUE(isGone(gc, objects[0]));
            EXPECT_TRUE(isGone(gc, objects[199]));
            EXPECT_EQ(gc.bytesInUse(), before + 2 * kSize);
        });
    }
}

// The lazy sweep gives a block nothing survived in back whole, without
// visiting its objects, and clears each run of neighbouring dead objects in
// a block with survivors at once. With profiling on, which hears of every
// dead object, it goes item by item: both ways end the same, whatever the
// item size (bit tables of 512 entries down to 4), the set and where the
// survivors sit.
TEST_F(GCSweepTest, TheLazySweepEndsTheSameWholeBlockAtATimeAsItemByItem) {
    struct Outcome {
        size_t blocks;
        size_t bytesInUse;
        size_t pagesOwned;
        bool survivorsKept;
        bool deadGone;
        bool refillZeroed;
        bool operator==(const Outcome&) const = default;
    };
    const int flagCases[] = {0, gcFlagHasPointers, gcFlagHasPointers | gcFlagFinalize};
    const size_t sizes[] = {8, 16, 24, kMaxSmallObjectSize};
    enum Survivors { none, firstOnly, middlePair, lastOnly };
    CollectorSettings settings;
    settings.stress = false;
    GCHeap::instance()->settings().eagerSweep = false;
    for (const int flags : flagCases) {
        for (const size_t size : sizes) {
            for (const Survivors survivors : {none, firstOnly, middlePair, lastOnly}) {
                SCOPED_TRACE(::testing::Message() << "flags " << flags << " size " << size << " survivors "
                                                  << int(survivors));
                Outcome outcome[2];
                for (const bool profiling : {false, true}) {
                    runWithGC(settings, [&](GC& gc) {
                        GCSizeClassAllocator& allocator =
                            gc.allocator(GC::allocatorSetFor(flags), sizeClassOf(size));
                        TestRoot<2> root(&gc);
                        const size_t perBlock = allocator.itemsPerBlock();
                        const size_t count = 3 * perBlock;
                        const size_t bytesBefore = allocator.bytesInUse();
                        // Addresses as numbers, so only the root keeps objects.
                        uintptr_t objects[3 * 512];
                        ASSERT_LE(count, std::size(objects));
                        // Dead objects must come back cleared. A finalized
                        // object's first word stays null: its constructor
                        // never ran, so it has no destructor to run.
                        const size_t dirty = (flags & gcFlagFinalize) ? sizeof(void*) : 0;
                        for (size_t i = 0; i < count; i++) {
                            auto* object = static_cast<char*>(gc.alloc(size, flags));
                            std::memset(object + dirty, 0xAB, allocator.itemSize() - dirty);
                            objects[i] = uintptr_t(object);
                        }
                        size_t kept[2];
                        size_t keptCount = 0;
                        if (survivors == firstOnly)
                            kept[keptCount++] = 0;
                        if (survivors == middlePair) {
                            kept[keptCount++] = perBlock + perBlock / 2 - 1;
                            kept[keptCount++] = perBlock + perBlock / 2;
                        }
                        if (survivors == lastOnly)
                            kept[keptCount++] = count - 1;
                        for (size_t k = 0; k < keptCount; k++)
                            root.slots[k] = reinterpret_cast<void*>(objects[kept[k]]);
                        gc.startIncrementalMark();
                        gc.finishIncrementalMark(false, true);
                        GCHeap::instance()->setProfilingEnabled(profiling);
                        gc.finishLazySweeps();
                        GCHeap::instance()->setProfilingEnabled(false);

                        Outcome& o = outcome[profiling];
                        o.blocks = allocator.blockCount();
                        o.bytesInUse = allocator.bytesInUse();
                        o.pagesOwned = gc.pagesOwned();
                        o.survivorsKept = o.bytesInUse == bytesBefore + keptCount * allocator.itemSize();
                        for (size_t k = 0; k < keptCount; k++) {
                            const auto* object = reinterpret_cast<const unsigned char*>(objects[kept[k]]);
                            o.survivorsKept &= GC::isWhite(object) && (dirty == allocator.itemSize() || object[dirty] == 0xAB);
                        }
                        o.deadGone = true;
                        for (size_t i = 0; i < count; i++) {
                            if (std::find(kept, kept + keptCount, i) != kept + keptCount)
                                continue;
                            o.deadGone &= isGone(gc, reinterpret_cast<void*>(objects[i]));
                        }
                        // Every item handed out now is cleared and none is a survivor.
                        o.refillZeroed = true;
                        for (size_t i = 0; i < count; i++) {
                            void* object = gc.alloc(size, flags);
                            for (size_t k = 0; k < keptCount; k++)
                                o.refillZeroed &= object != root.slots[k];
                            const auto* bytes = static_cast<const unsigned char*>(object);
                            o.refillZeroed &= std::all_of(bytes, bytes + allocator.itemSize(),
                                                          [](unsigned char b) { return b == 0; });
                        }
                    });
                }
                EXPECT_TRUE(outcome[0] == outcome[1]);
                EXPECT_TRUE(outcome[0].survivorsKept);
                EXPECT_TRUE(outcome[0].deadGone);
                EXPECT_TRUE(outcome[0].refillZeroed);
            }
        }
    }
}

// A large live heap holds long runs of blocks without a dead object: one
// refill sweeps a bounded number of them, then takes a new block.
TEST_F(GCSweepTest, ARefillFacingManyAllLiveBlocksTakesANewBlockInsteadOfSweepingThemAll) {
    if (CollectorSettings().stress)
        GTEST_SKIP() << "counts the blocks of allocations that collect nothing";
    runWithGC([&](GC& gc) {
        constexpr size_t kSize = 48;
        GCSizeClassAllocator& allocator = gc.allocator(kSetPointerFree, sizeClassOf(kSize));
        const size_t count = 100 * allocator.itemsPerBlock();  // full blocks
        TestRoot<1> root(&gc);
        root.slots[0] = gc.alloc(count * sizeof(void*), gcFlagHasPointers | gcFlagZero);
        void** objects = static_cast<void**>(root.slots[0]);
        for (size_t i = 0; i < count; i++)
            gc.writeBarrier(objects, &objects[i], gc.alloc(kSize, 0));
        ASSERT_EQ(allocator.blockCount(), 100u);
        gc.collect(false);
        gc.startIncrementalMark();
        gc.finishIncrementalMark(false, true);

        void* extra = gc.alloc(kSize, 0);
        EXPECT_EQ(allocator.blockCount(), 101u);
        EXPECT_TRUE(allocator.hasPendingSweeps());
        gc.finishLazySweeps();
        EXPECT_FALSE(GC::isFree(extra));
        for (size_t i = 0; i < count; i++)
            ASSERT_FALSE(GC::isFree(objects[i])) << i;
        EXPECT_EQ(allocator.bytesInUse(), (count + 1) * kSize);
    });
}

TEST_F(GCSweepTest, AnObjectFreedWhileGreyStaysUntilTheNextSweep) {
    runWithGC([&](GC& gc) {
        TestRoot<1> root(&gc);
        Node* head = Node::make(gc);
        Node* tail = head;
        for (int i = 1; i < 50; i++) {
            tail->next = Node::make(gc, i);
            tail = tail->next;
        }
        root.slots[0] = head;
        gc.startIncrementalMark();
        // The first node not yet scanned is queued (grey).
        Node* before = head;
        while (!GC::isGrey(before->next.get()))
            before = before->next;
        Node* grey = before->next;
        before->next = grey->next;
        grey->id = 77;
        // What the collector still sees of it, read as memory.
        auto* memory = reinterpret_cast<const int*>(uintptr_t(grey));
        const size_t idOffset = size_t(&grey->id - memory);
        delete grey;
        EXPECT_EQ(Node::destroyed, 1);
        EXPECT_FALSE(GC::isFree(memory));
        EXPECT_FALSE(GC::isFinalized(memory));
        EXPECT_EQ(memory[idOffset], 0) << "cleared";
        gc.finishIncrementalMark(false, true);
        EXPECT_FALSE(GC::isFree(memory));
        gc.collect(false);
        EXPECT_TRUE(isGone(gc, memory));
        EXPECT_EQ(Node::destroyed, 1) << "its destructor ran once";
    });
}

TEST_F(GCSweepTest, DestroyingTheCollectorFinalizesEverything) {
    TestRoot<3>* root = nullptr;
    runWithGC([&](GC& gc) {
        root = new TestRoot<3>(&gc);
        root->slots[0] = new (&gc, gcFlagFinalize) Finalized;
        root->slots[1] = new (&gc, gcFlagFinalize | gcFlagHasPointers) Finalized;
        root->slots[2] = gc.alloc(3 * kPageSize, gcFlagFinalize);  // no vtable: nothing to run
        ::new (gc.alloc(3 * kPageSize, gcFlagFinalize)) Finalized;
        gc.collect(false);
        EXPECT_EQ(Finalized::destroyed, 1);
    });
    EXPECT_EQ(Finalized::destroyed, 3);
    // The root outlived its collector: detached, not dangling.
    EXPECT_EQ(root->gc(), nullptr);
    delete root;
}

}  // namespace
}  // namespace TXgc
