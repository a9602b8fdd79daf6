// Marking: what keeps an object alive (stack, roots, other objects), exact
// tracing, roots of every kind, and recovery when the mark stack cannot grow.
#include <gtest/gtest.h>

#include <cstring>

#include "memory/GC.h"
#include "memory/GCLargeObjectAllocator.h"
#include "memory/GCRoot.h"
#include "tests/memory/GCTestSupport.h"

namespace TXgc {
namespace {

using testing::Finalized;
using testing::GCTest;
using testing::Node;
using testing::runWithGC;
using testing::scrubStack;
using testing::TestRoot;

class GCMarkingTest : public GCTest {
protected:
    void SetUp() override {
        GCTest::SetUp();
        Finalized::destroyed = 0;
        Node::destroyed = 0;
    }
};

// A finalized, pointer-free object big enough to have an inside.
class Payload : public Finalized {
public:
    char data[120] = {};
};

__attribute__((noinline)) uintptr_t makePayloadReturningInside(GC& gc, size_t offset) {
    return uintptr_t(new (&gc, gcFlagFinalize) Payload) + offset;
}

__attribute__((noinline)) uintptr_t makeLargeReturningInside(GC& gc, size_t offset) {
    return uintptr_t(gc.alloc(3 * kPageSize, 0)) + offset;
}

TEST_F(GCMarkingTest, PointersIntoAnObjectKeepItAliveOnlyFromTheStack) {
    runWithGC([&](GC& gc) {
        // Only an inside pointer of each object is left on the stack.
        volatile uintptr_t small = makePayloadReturningInside(gc, 40);
        volatile uintptr_t large = makeLargeReturningInside(gc, kPageSize + 100);
        scrubStack();
        gc.collect(true);
        EXPECT_NE(gc.findObjectStart(reinterpret_cast<void*>(uintptr_t(small))), nullptr);
        EXPECT_FALSE(GC::isFree(gc.findObjectStart(reinterpret_cast<void*>(uintptr_t(small)))));
        EXPECT_NE(gc.findObjectStart(reinterpret_cast<void*>(uintptr_t(large))), nullptr);

        // The same words in a root do not count.
        TestRoot<2> root(&gc);
        root.slots[0] = reinterpret_cast<void*>(uintptr_t(small));
        root.slots[1] = reinterpret_cast<void*>(uintptr_t(large));
        small = 0;
        large = 0;
        const int before = Finalized::destroyed;
        gc.collect(false);
        EXPECT_EQ(Finalized::destroyed, before + 1);
        EXPECT_EQ(gc.findObjectStart(root.slots[1]), nullptr);
    });
}

TEST_F(GCMarkingTest, HeapObjectsAndRootsKeepOnlyObjectStartsAlive) {
    runWithGC([&](GC& gc) {
        TestRoot<3> root(&gc);
        auto** holder = static_cast<void**>(gc.alloc(4 * sizeof(void*), gcFlagHasPointers));
        root.slots[0] = holder;
        // Everything is allocated before any of it becomes unreachable.
        char* objects[5];
        for (char*& object : objects)
            object = reinterpret_cast<char*>(new (&gc, gcFlagFinalize) Payload);
        char* large = static_cast<char*>(gc.alloc(2 * kPageSize, gcFlagZero));
        holder[0] = objects[0];          // start
        holder[1] = objects[1] + 16;     // inside
        holder[2] = objects[2] + 5;      // start with a tag in the low bits
        holder[3] = large + kPageSize;   // inside a large object
        root.slots[1] = objects[3] + 3;  // start with a tag
        root.slots[2] = objects[4] + 8;  // inside
        gc.collect(false);
        EXPECT_EQ(Finalized::destroyed, 2);
        EXPECT_FALSE(GC::isFree(objects[0]));
        EXPECT_TRUE(GC::isFree(objects[1]));
        EXPECT_FALSE(GC::isFree(objects[2]));
        EXPECT_FALSE(GC::isFree(objects[3]));
        EXPECT_TRUE(GC::isFree(objects[4]));
        EXPECT_EQ(gc.findObjectStart(large), nullptr);
    });
}

// An exact tracer reports more work until its last chunk: small objects
// are traced with every cursor at once, large ones through continuations on
// the mark stack, one chunk per item.
template <size_t Chunks>
class Chunked : public GCObject {
public:
    explicit Chunked(GC& gc) {
        for (Node*& child : children)
            child = Node::make(gc);
    }
    bool traceExact(GCBase* gc, size_t cursor) override {
        // An explicitly freed object is traced once more, cleared.
        if (children[0] != nullptr) {
            EXPECT_EQ(cursor, nextCursor);
        }
        nextCursor = cursor + 1 == Chunks ? 0 : cursor + 1;
        gc->markReachable(children[cursor]);
        return cursor + 1 < Chunks;
    }
    // Written before the object is reachable; traced by the tracer itself.
    Node* children[Chunks] = {};
    size_t nextCursor = 0;
};

using SmallChunked = Chunked<6>;
using LargeChunked = Chunked<300>;

TEST_F(GCMarkingTest, ExactTracersAreCalledWithIncreasingCursors) {
    runWithGC([&](GC& gc) {
        TestRoot<2> root(&gc);
        const int flags = gcFlagHasPointers | gcFlagExactTrace | gcFlagFinalize;
        root.slots[0] = new (&gc, flags) SmallChunked(gc);
        auto* large = new (&gc, flags) LargeChunked(gc);
        ASSERT_GT(GC::itemSize(large), kMaxSmallObjectSize);
        root.slots[1] = large;
        gc.collect(false);
        gc.collect(false);
        EXPECT_EQ(Node::destroyed, 0);

        // Marking the roots starts tracing the large object; its chunks
        // outlast one slice. Meanwhile freeing it must wait for the sweep.
        gc.startIncrementalMark();
        ASSERT_TRUE(GCLargeObjectAllocator::headerOf(large)->flags & kLargeContinuationPending);
        root.slots[1] = nullptr;
        // Kept as a number: the object is not used after the delete.
        volatile uintptr_t address = uintptr_t(large);
        delete large;
        EXPECT_NE(gc.findObjectStart(reinterpret_cast<void*>(uintptr_t(address))), nullptr);
        gc.finishIncrementalMark(false, true);
        gc.collect(false);
        EXPECT_EQ(gc.findObjectStart(reinterpret_cast<void*>(uintptr_t(address))), nullptr);
        EXPECT_EQ(Node::destroyed, 300);
    });
}

class ExactTestRoot : public GCRoot {
public:
    explicit ExactTestRoot(GC* gc) : GCRoot(gc, ExactRoot{}) {}
    bool traceExact(GCBase* gc, size_t cursor) override {
        gc->markReachable(objects[cursor]);
        return cursor + 1 < 3;
    }
    void* objects[3] = {};
};

class DynamicTestRoot : public GCRoot {
public:
    explicit DynamicTestRoot(GC* gc) : GCRoot(gc, slots, DynamicSizeRoot{}) {}
    size_t size() const override { return used * sizeof(void*); }
    void* slots[4] = {};
    size_t used = 0;
};

class SelfCoveringRoot : public GCRoot {
public:
    explicit SelfCoveringRoot(GC* gc) : GCRoot(gc) {}
    void* held = nullptr;
};

TEST_F(GCMarkingTest, RootsOfEveryKind) {
    runWithGC([&](GC& gc) {
        ExactTestRoot exact(&gc);
        for (void*& object : exact.objects)
            object = new (&gc, gcFlagFinalize) Finalized;
        auto* dynamic = new DynamicTestRoot(&gc);
        dynamic->used = 4;
        for (void*& slot : dynamic->slots)
            slot = new (&gc, gcFlagFinalize) Finalized;
        dynamic->used = 2;
        auto* self = new SelfCoveringRoot(&gc);
        self->held = new (&gc, gcFlagFinalize) Finalized;
        EXPECT_EQ(self->start(), self);
        EXPECT_GE(self->rangeSize(), sizeof(SelfCoveringRoot));

        gc.collect(false);
        // Only the dynamic root's two used slots count.
        EXPECT_EQ(Finalized::destroyed, 2);
        EXPECT_FALSE(GC::isFree(dynamic->slots[1]));

        // A dynamic-size root is read only at the final scan: what it holds
        // then is what counts.
        gc.startIncrementalMark();
        auto* late = new (&gc, gcFlagFinalize) Finalized;
        dynamic->slots[2] = late;
        dynamic->used = 3;
        gc.finishIncrementalMark(false, true);
        EXPECT_EQ(Finalized::destroyed, 2);
        EXPECT_FALSE(GC::isFree(late));

        delete self;
        delete dynamic;
        gc.collect(false);
        EXPECT_EQ(Finalized::destroyed, 6);
    });
}

// A root too long to scan in one step leaves a sentinel and a remainder on
// the mark stack; destroying or moving the root must remove both.
TEST_F(GCMarkingTest, ARootDestroyedWhileItsScanIsPendingLeavesNoItemBehind) {
    runWithGC([&](GC& gc) {
        // Scanned after the big root: queues more items than one slice takes.
        auto* wide = new TestRoot<400>(&gc);
        for (void*& slot : wide->slots) {
            Node* node = Node::make(gc);
            node->next = Node::make(gc);
            slot = node;
        }
        auto pendingItemsOf = [&](const GCRoot* root) {
            int items = 0;
            gc.markStackForTesting().forEachItemFromTop([&](uintptr_t* item, size_t words) {
                if (words > 1 && item[0] == uintptr_t(root) + 1)
                    items++;
                return true;
            });
            return items;
        };
        for (int variant = 0; variant < 2; variant++) {
            SCOPED_TRACE(variant == 0 ? "destroyed" : "range replaced");
            auto* big = new TestRoot<1000>(&gc);
            big->slots[999] = Node::make(gc);
            gc.startIncrementalMark();
            ASSERT_GE(pendingItemsOf(big), 2) << "sentinel and remainder";
            if (variant == 0) {
                delete big;
            } else {
                big->setRange(big->slots, sizeof(void*));
            }
            EXPECT_EQ(pendingItemsOf(big), 0);
            gc.finishIncrementalMark(false, true);
            if (variant == 1)
                delete big;
            gc.collect(false);
            // The node only the dropped part of the root held is gone.
            EXPECT_EQ(Node::destroyed, variant + 1);
        }
        delete wide;
    });
}

// A node that traces many children, so marking from roots queues much more
// than one mark-stack segment holds.
class Fan : public Node {
public:
    static constexpr int kChildren = 4;
    explicit Fan(GC& gc) : Node(0) {
        for (Node*& child : children)
            child = Node::make(gc);
    }
    bool traceExact(GCBase* gc, size_t cursor) override {
        for (Node* child : children)
            gc->markReachable(child);
        return Node::traceExact(gc, cursor);
    }
    Node* children[kChildren] = {};
};

// With both work stacks limited to one segment, marking drops work; the
// recovery rescans roots and black objects until nothing was dropped.
TEST_F(GCMarkingTest, MarkingIsCompleteWhenTheMarkStackCannotGrow) {
    runWithGC([&](GC& gc) {
        gc.markStackForTesting().setSegmentLimitForTesting(1);
        gc.barrierStackForTesting().setSegmentLimitForTesting(1);
        constexpr int kFans = 250;
        auto* root = new TestRoot<kFans>(&gc);
        for (void*& slot : root->slots)
            slot = new (&gc, Node::kFlags) Fan(gc);
        gc.startIncrementalMark();
        EXPECT_TRUE(gc.markStackOverflowed());
        while (!gc.markStackForTesting().isEmpty())
            gc.incrementalMark();
        // Stores into black nodes, more than the barrier stack holds.
        int added[kFans] = {};
        for (int i = 0; i < kFans; i++) {
            auto* fan = static_cast<Fan*>(root->slots[i]);
            for (Node* node : {static_cast<Node*>(fan), fan->children[0], fan->children[1], fan->children[2],
                               fan->children[3]}) {
                if (!GC::isBlack(node))
                    continue;
                node->side = Node::make(gc);
                added[i]++;
            }
        }
        EXPECT_EQ(gc.barrierStackForTesting().count(), MarkWorkStack::kSegmentItems);
        gc.finishIncrementalMark(false, true);
        gc.collect(false);
        EXPECT_EQ(Node::destroyed, 0);

        // The unreachable half still dies, and nothing else.
        int expected = 0;
        for (int i = 0; i < kFans; i += 2) {
            root->slots[i] = nullptr;
            expected += 1 + Fan::kChildren + added[i];
        }
        gc.collect(false);
        EXPECT_EQ(Node::destroyed, expected);
        delete root;
    });
}

TEST_F(GCMarkingTest, TaggedValuesMarkOnlyReferenceKinds) {
    runWithGC([&](GC& gc) {
        for (uintptr_t tag = 0; tag < 8; tag++) {
            auto* object = new (&gc, gcFlagFinalize) Finalized;
            gc.startIncrementalMark();
            gc.markTaggedValue(uintptr_t(object) | tag);
            const bool reference = tag == 1 || tag == 2 || tag == 3 || tag == 4 || tag == 7;
            EXPECT_EQ(GC::isBlack(object), reference) << tag;
            gc.finishIncrementalMark(false, true);
        }
        gc.markTaggedValue(1);  // null with a tag
    });
}

}  // namespace
}  // namespace TXgc
