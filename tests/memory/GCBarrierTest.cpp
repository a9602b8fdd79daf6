// Incremental marking while the program keeps changing the heap: every
// store of a pointer into an object the marker has already scanned goes
// through a barrier that makes the marker look at the object again.
#include <gtest/gtest.h>

#include <cstring>

#include "memory/GC.h"
#include "memory/GCMember.h"
#include "tests/memory/GCTestSupport.h"

namespace TXgc {
namespace {

using testing::GCTest;
using testing::Node;
using testing::runWithGC;
using testing::TestRoot;

class GCBarrierTest : public GCTest {
protected:
    void SetUp() override {
        GCTest::SetUp();
        Node::destroyed = 0;
    }
};

// A list long enough that one mark slice (at most 100 items) leaves most of
// it unmarked.
Node* makeList(GC& gc, int length) {
    Node* head = Node::make(gc, 0);
    Node* tail = head;
    for (int i = 1; i < length; i++) {
        tail->next = Node::make(gc, i);
        tail = tail->next;
    }
    return head;
}

Node* nth(Node* node, int n) {
    while (n-- > 0)
        node = node->next;
    return node;
}

TEST_F(GCBarrierTest, StoresIntoBlackObjectsAreNotMissed) {
    runWithGC([&](GC& gc) {
        TestRoot<1> root(&gc);
        root.slots[0] = makeList(gc, 1000);
        // Each slice marks one batch: a few nodes of a list.
        gc.startIncrementalMark();
        for (int slice = 0; slice < 20; slice++)
            gc.incrementalMark();
        Node* scanned = nth(static_cast<Node*>(root.slots[0]), 10);
        Node* alsoScanned = nth(static_cast<Node*>(root.slots[0]), 11);
        ASSERT_TRUE(GC::isBlack(scanned));
        ASSERT_TRUE(GC::isBlack(alsoScanned));
        ASSERT_FALSE(GC::isBlack(nth(static_cast<Node*>(root.slots[0]), 999)));

        // A member store finds its container; set() names it.
        scanned->side = Node::make(gc, 2000);
        EXPECT_TRUE(GC::isGrey(scanned));
        alsoScanned->side.set(&gc, alsoScanned, Node::make(gc, 2001));
        EXPECT_TRUE(GC::isGrey(alsoScanned));
        // The same store without a barrier is lost: that is what the
        // barrier is for.
        Node* unprotected = Node::make(gc, 2002);
        Node* black = nth(static_cast<Node*>(root.slots[0]), 12);
        ASSERT_TRUE(GC::isBlack(black));
        std::memcpy(static_cast<void*>(&black->side), &unprotected, sizeof unprotected);

        while (!gc.markStackForTesting().isEmpty())
            gc.incrementalMark();
        gc.finishIncrementalMark(false, true);
        EXPECT_EQ(Node::destroyed, 1);  // the unprotected one
        EXPECT_EQ(scanned->side->id, 2000);
        EXPECT_EQ(alsoScanned->side->id, 2001);
        black->side = nullptr;
    });
}

TEST_F(GCBarrierTest, StoringNullOrOutsideCollectedMemoryNeedsNoBarrier) {
    runWithGC([&](GC& gc) {
        TestRoot<1> root(&gc);
        Node* node = Node::make(gc);
        root.slots[0] = node;
        node->side = Node::make(gc);
        gc.startIncrementalMark();
        while (!gc.markStackForTesting().isEmpty())
            gc.incrementalMark();
        ASSERT_TRUE(GC::isBlack(node));
        node->side = nullptr;
        EXPECT_TRUE(GC::isBlack(node));
        EXPECT_EQ(gc.barrierStackForTesting().count(), 0u);
        // A member outside collected memory is a plain store.
        GCMember<Node> local;
        local = node;
        EXPECT_EQ(local.get(), node);
        EXPECT_EQ(gc.barrierStackForTesting().count(), 0u);
        gc.finishIncrementalMark(false, true);
        // Marked before it was dropped: it dies in the next cycle.
        EXPECT_EQ(Node::destroyed, 0);
        gc.collect(false);
        EXPECT_EQ(Node::destroyed, 1);
    });
}

// A pointer array large enough to be scanned in many pieces. (Small enough
// that allocating it leaves the next mark slice at its minimum length: one
// batch of items.)
constexpr size_t kArrayWords = 12000;

TEST_F(GCBarrierTest, MovingPointersWithinAPartlyScannedObject) {
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reverse" : "move");
        Node::destroyed = 0;
        runWithGC([&](GC& gc) {
            TestRoot<1> root(&gc);
            auto** array = static_cast<Node**>(gc.alloc(kArrayWords * sizeof(Node*), gcFlagHasPointers));
            root.slots[0] = array;
            array[kArrayWords - 1] = Node::make(gc, 1);
            array[kArrayWords - 2] = Node::make(gc, 2);
            gc.startIncrementalMark();
            // The start of the array is scanned, its end is not yet.
            ASSERT_TRUE(GC::isBlack(array));
            ASSERT_TRUE(GC::isWhite(array[kArrayWords - 1]));
            if (reverse) {
                gc.reversePointers(array, 0, kArrayWords);
                EXPECT_EQ(array[0]->id, 1);
                EXPECT_EQ(array[1]->id, 2);
            } else {
                gc.movePointers(array, 0, (kArrayWords - 2) * sizeof(Node*), 2, true);
                EXPECT_EQ(array[0]->id, 2);
                EXPECT_EQ(array[1]->id, 1);
                EXPECT_EQ(array[kArrayWords - 1], nullptr);
                EXPECT_EQ(array[kArrayWords - 2], nullptr);
            }
            EXPECT_TRUE(GC::isGrey(array));
            gc.finishIncrementalMark(false, true);
            EXPECT_EQ(Node::destroyed, 0);
        });
    }
}

TEST_F(GCBarrierTest, MovePointersZeroesOnlyTheVacatedWords) {
    struct Case {
        size_t destination, source, count;
        uintptr_t expected[8];
    };
    const Case cases[] = {
        {2, 0, 3, {0, 0, 1, 2, 3, 6, 7, 8}},  // up, overlapping
        {0, 2, 3, {3, 4, 5, 0, 0, 6, 7, 8}},  // down, overlapping
        {5, 0, 2, {0, 0, 3, 4, 5, 1, 2, 8}},  // up, apart
        {1, 1, 3, {1, 2, 3, 4, 5, 6, 7, 8}},  // in place
    };
    runWithGC([&](GC& gc) {
        for (const Case& c : cases) {
            auto* words = static_cast<uintptr_t*>(gc.alloc(8 * sizeof(uintptr_t), 0));
            for (uintptr_t i = 0; i < 8; i++)
                words[i] = i + 1;
            gc.movePointers(words, c.destination * 8, c.source * 8, c.count, true);
            for (size_t i = 0; i < 8; i++)
                EXPECT_EQ(words[i], c.expected[i]) << c.destination << " " << c.source << " word " << i;
        }
    });
}

// A small deterministic random generator, so a failure can be replayed.
class Random {
public:
    explicit Random(uint32_t seed) : m_state(seed) {}
    uint32_t next(uint32_t bound) {
        m_state = m_state * 1103515245u + 12345u;
        return (m_state >> 8) % bound;
    }

private:
    uint32_t m_state;
};

// The graph's nodes keep flags in a table by id: no collected pointer is
// stored outside collected memory.
constexpr int kMaxNodes = 3000;
struct NodeRecord {
    bool alive;
    bool reachable;
};
NodeRecord g_records[kMaxNodes];

class TrackedNode : public Node {
public:
    explicit TrackedNode(int id) : Node(id) { g_records[id].alive = true; }
    ~TrackedNode() override { g_records[id].alive = false; }
};

void markReachableIds(Node* node) {
    while (node != nullptr && !g_records[node->id].reachable) {
        g_records[node->id].reachable = true;
        markReachableIds(node->side);
        node = node->next;
    }
}

// A graph built and rewired across incremental mark slices through every
// barrier: whatever is reachable at the end survives, and everything else is
// finalized by the next collection.
TEST_F(GCBarrierTest, AGraphMutatedAcrossMarkSlices) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::memset(g_records, 0, sizeof g_records);
        runWithGC([&](GC& gc) {
            Random random(seed);
            int nextId = 0;
            auto make = [&] { return new (&gc, Node::kFlags) TrackedNode(nextId++); };
            TestRoot<4> root(&gc);
            constexpr size_t kSlots = 400;  // more than one scan chunk
            auto** array = static_cast<Node**>(gc.alloc(kSlots * sizeof(Node*), gcFlagHasPointers));
            root.slots[0] = array;
            auto randomReachable = [&]() -> Node* {
                Node* node = array[random.next(kSlots)];
                for (uint32_t steps = random.next(8); node != nullptr && steps > 0; steps--)
                    node = random.next(2) ? node->next.get() : node->side.get();
                return node;
            };
            for (size_t i = 0; i < kSlots; i++) {
                Node* chain = make();
                chain->next = make();
                gc.writeBarrier(array, &array[i], chain);
            }

            for (int round = 0; round < 2; round++) {
                gc.startIncrementalMark();
                for (int slice = 0; slice < 30 && nextId < kMaxNodes - 20; slice++) {
                    for (int change = 0; change < 15; change++) {
                        Node* target = randomReachable();
                        switch (random.next(5)) {
                            case 0:  // grow
                                if (target != nullptr)
                                    target->side = make();
                                break;
                            case 1:  // cut
                                if (target != nullptr)
                                    target->next = nullptr;
                                break;
                            case 2:  // relink to something reachable, through a known container
                                if (target != nullptr)
                                    target->side.set(&gc, target, randomReachable());
                                break;
                            case 3: {  // a new chain into the array
                                const size_t slot = random.next(kSlots);
                                Node* fresh = make();
                                fresh->next = array[slot];
                                gc.writeBarrier(array, &array[slot], fresh);
                                break;
                            }
                            default: {  // shuffle the array
                                const size_t from = random.next(kSlots - 10);
                                const size_t to = random.next(kSlots - 10);
                                if (random.next(2)) {
                                    gc.movePointers(array, to * sizeof(Node*), from * sizeof(Node*), 10,
                                                    false);
                                } else {
                                    gc.reversePointers(array, from * sizeof(Node*), 10);
                                }
                            }
                        }
                    }
                    if (gc.isMarking())
                        gc.incrementalMark();
                }
                if (gc.isMarking())
                    gc.finishIncrementalMark(false, true);

                for (NodeRecord& record : g_records)
                    record.reachable = false;
                for (size_t i = 0; i < kSlots; i++)
                    markReachableIds(array[i]);
                for (int id = 0; id < nextId; id++) {
                    if (g_records[id].reachable) {
                        ASSERT_TRUE(g_records[id].alive) << "node " << id;
                    }
                }

                gc.collect(false);
                for (int id = 0; id < nextId; id++)
                    ASSERT_EQ(g_records[id].alive, g_records[id].reachable) << "node " << id;
            }
        });
    }
}

}  // namespace
}  // namespace TXgc
