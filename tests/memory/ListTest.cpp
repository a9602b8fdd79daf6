// The list family's shared behaviour (growth, editing, limits) for every
// member, and what each member adds: counted stores, weak references and
// tagged words. How lists meet the collector's marking is ListTracingTest.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>

#include "memory/CollectorSettings.h"
#include "memory/DataList.h"
#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/GCList.h"
#include "memory/HeapEntryFrame.h"
#include "memory/RCList.h"
#include "memory/RCObject.h"
#include "memory/TaggedValueList.h"
#include "memory/TaggedWord.h"
#include "memory/UnmanagedPointerList.h"
#include "memory/WeakRefList.h"
#include "tests/memory/GCTestSupport.h"

namespace TXgc {
namespace {

using testing::runWithGC;

class ListedNode : public GCObject {
public:
    explicit ListedNode(int id) : id(id) {}
    int id;
};

class ListedCounted : public RCObject {};

// One entry per member of the family: the list type, and distinct values to
// put into it. `gap` is what set() leaves between the old length and the
// index, `fill` what setLength() shows in new slots.
struct GCListKind {
    using List = GCList<ListedNode>;
    using Value = ListedNode*;
    static Value make(GC& gc, int i) { return new (&gc, 0) ListedNode(i); }
    static constexpr Value gap = nullptr;
    static constexpr Value fill = nullptr;
};

struct RCListKind {
    using List = RCList<ListedCounted>;
    using Value = ListedCounted*;
    static Value make(GC& gc, int) { return new (&gc) ListedCounted(); }
    static constexpr Value gap = nullptr;
    static constexpr Value fill = nullptr;
};

struct WeakRefListKind {
    using List = WeakRefList<ListedNode>;
    using Value = ListedNode*;
    static Value make(GC& gc, int i) { return new (&gc, 0) ListedNode(i); }
    static constexpr Value gap = nullptr;
    static constexpr Value fill = nullptr;
};

struct TaggedValueListKind {
    using List = TaggedValueList;
    using Value = uintptr_t;
    // Alternately a counted string and an integer.
    static Value make(GC& gc, int i) {
        if (i % 2 == 0)
            return uintptr_t(static_cast<RCObject*>(new (&gc) ListedCounted())) | kTagString;
        return (uintptr_t(i) << 3) | kTagInteger;
    }
    static constexpr Value gap = 0;
    static constexpr Value fill = kNullObjectWord;
};

int g_targets[32];

struct UnmanagedPointerListKind {
    using List = UnmanagedPointerList<int>;
    using Value = int*;
    static Value make(GC&, int i) { return &g_targets[i]; }
    static constexpr Value gap = nullptr;
    static constexpr Value fill = nullptr;
};

struct IntListKind {
    using List = DataList<int32_t>;
    using Value = int32_t;
    static Value make(GC&, int i) { return -7 * i - 1; }
    static constexpr Value gap = 0;
    static constexpr Value fill = 0;
};

struct UIntListKind {
    using List = DataList<uint32_t>;
    using Value = uint32_t;
    static Value make(GC&, int i) { return 0xFFFFFF00u + uint32_t(i); }
    static constexpr Value gap = 0;
    static constexpr Value fill = 0;
};

struct DoubleListKind {
    using List = DataList<double>;
    using Value = double;
    static Value make(GC&, int i) { return i + 0.25; }
    static constexpr Value gap = 0;
    static constexpr Value fill = 0;
};

template <class Kind>
class ListFamilyTest : public TXgc::testing::GCTest {
protected:
    using List = typename Kind::List;
    using Value = typename Kind::Value;
    static constexpr int kValues = 16;

    // Values live in a stack array, which keeps collected ones reachable
    // (the stack is scanned conservatively).
    template <class Body>
    void run(Body body) {
        runWithGC([&](GC& gc) {
            std::array<Value, kValues> values;
            for (int i = 0; i < kValues; i++)
                values[size_t(i)] = Kind::make(gc, i);
            body(gc, values);
        });
    }

    static void expectItems(const List& list, const std::array<Value, kValues>& values,
                            std::initializer_list<int> indexes) {
        ASSERT_EQ(list.length(), indexes.size());
        uint32_t at = 0;
        for (int index : indexes) {
            EXPECT_EQ(list.get(at), values[size_t(index)]) << "item " << at;
            at++;
        }
    }
};

using ListKinds = ::testing::Types<GCListKind, RCListKind, WeakRefListKind, TaggedValueListKind,
                                   UnmanagedPointerListKind, IntListKind, UIntListKind, DoubleListKind>;
TYPED_TEST_SUITE(ListFamilyTest, ListKinds);

TYPED_TEST(ListFamilyTest, NewListHasRoomForItsCapacityAndAtLeastFour) {
    this->run([](GC& gc, auto&) {
        for (uint32_t requested : {0u, 1u, 3u, 4u, 5u, 17u, 600u}) {
            typename TypeParam::List list(&gc, requested);
            EXPECT_EQ(list.length(), 0u);
            EXPECT_GE(list.capacity(), std::max(requested, 4u)) << "requested " << requested;
        }
    });
}

TYPED_TEST(ListFamilyTest, ConstructorStoresTheInitialItems) {
    this->run([&](GC& gc, auto& values) {
        typename TypeParam::List list(&gc, 6, values.data());
        this->expectItems(list, values, {0, 1, 2, 3, 4, 5});
        // The constructor's own fill ends as an insertion into an empty list.
        typename TypeParam::List inserted(&gc, 6);
        inserted.insert(0, values.data(), 6);
        EXPECT_EQ(list.capacity(), inserted.capacity());
        this->expectItems(inserted, values, {0, 1, 2, 3, 4, 5});
    });
}

TYPED_TEST(ListFamilyTest, AppendingToAFullBlockGrowsAQuarterAboveTheNeed) {
    this->run([&](GC& gc, auto& values) {
        typename TypeParam::List list(&gc, 0);
        int grown = 0;
        for (uint32_t n = 0; n < 200; n++) {
            const uint32_t before = list.capacity();
            list.add(values[n % 16]);
            if (n + 1 > before) {
                const uint32_t needed = n + 1;
                EXPECT_GE(list.capacity(), needed + needed / 4) << "append " << needed;
                grown++;
            } else {
                EXPECT_EQ(list.capacity(), before);
            }
        }
        EXPECT_GT(grown, 2);
        // The fifth append to a block of four: room for at least six.
        typename TypeParam::List small(&gc, 0);
        while (small.length() < small.capacity())
            small.add(values[0]);
        if (small.capacity() == 4) {
            small.add(values[1]);
            EXPECT_GE(small.capacity(), 6u);
        }
        for (uint32_t i = 0; i < list.length(); i++)
            ASSERT_EQ(list.get(i), values[i % 16]) << "item " << i;
    });
}

TYPED_TEST(ListFamilyTest, EditingOperationsKeepTheOrder) {
    this->run([&](GC& gc, auto& values) {
        using List = typename TypeParam::List;
        List list(&gc, 0, nullptr);
        for (int i = 0; i < 6; i++)
            list.add(values[size_t(i)]);

        list.insert(2, values[9], 2);
        this->expectItems(list, values, {0, 1, 9, 9, 2, 3, 4, 5});
        const typename TypeParam::Value replacement[] = {values[7], values[8]};
        list.splice(1, 2, 3, replacement);
        this->expectItems(list, values, {0, 7, 8, 2, 3, 4, 5});
        EXPECT_EQ(list.removeAt(3), values[2]);
        EXPECT_EQ(list.removeLast(), values[5]);
        this->expectItems(list, values, {0, 7, 8, 3, 4});
        list.insert(100, values[10]);  // beyond the length: appends
        list.insert(0, replacement, 2);
        this->expectItems(list, values, {7, 8, 0, 7, 8, 3, 4, 10});
        EXPECT_EQ(list.indexOf(values[8]), 1);
        EXPECT_EQ(list.indexOf(values[1]), -1);

        List other(&gc, 0);
        for (int i = 11; i < 15; i++)
            other.add(values[size_t(i)]);
        list.splice(2, 2, 1, other, 1);  // one out, other[1..2] in
        this->expectItems(list, values, {7, 8, 12, 13, 7, 8, 3, 4, 10});
        list.set(0, values[15]);
        list.addAll(other);
        this->expectItems(list, values, {15, 8, 12, 13, 7, 8, 3, 4, 10, 11, 12, 13, 14});
        list.addAll(list);
        EXPECT_EQ(list.length(), 26u);
        EXPECT_EQ(list.get(13), values[15]);
        EXPECT_EQ(list.get(25), values[14]);
    });
}

TYPED_TEST(ListFamilyTest, SetBeyondTheLengthGrowsThroughEmptySlots) {
    this->run([&](GC& gc, auto& values) {
        typename TypeParam::List list(&gc, 0);
        list.set(10, values[3]);
        ASSERT_EQ(list.length(), 11u);
        for (uint32_t i = 0; i < 10; i++)
            EXPECT_EQ(list.get(i), TypeParam::gap) << "slot " << i;
        EXPECT_EQ(list.get(10), values[3]);
    });
}

TYPED_TEST(ListFamilyTest, SetLengthCutsAndGrowsWithEmptySlots) {
    this->run([&](GC& gc, auto& values) {
        typename TypeParam::List list(&gc, 0, nullptr);
        for (int i = 0; i < 6; i++)
            list.add(values[size_t(i)]);
        list.setLength(2);
        this->expectItems(list, values, {0, 1});
        list.setLength(40);
        ASSERT_EQ(list.length(), 40u);
        EXPECT_GE(list.capacity(), 40u);
        for (uint32_t i = 2; i < 40; i++)
            EXPECT_EQ(list.get(i), TypeParam::fill) << "slot " << i;
    });
}

TYPED_TEST(ListFamilyTest, ClearKeepsAMinimalBlockAndReplacesAGrownOne) {
    this->run([&](GC& gc, auto& values) {
        typename TypeParam::List list(&gc, 0);
        for (int i = 0; i < 3; i++)
            list.add(values[size_t(i)]);
        const void* minimal = list.data();
        list.clear();
        EXPECT_EQ(list.length(), 0u);
        EXPECT_EQ(list.data(), minimal);

        for (int i = 0; i < 100; i++)
            list.add(values[size_t(i % 16)]);
        const void* grown = list.data();
        list.clear();
        EXPECT_EQ(list.length(), 0u);
        EXPECT_NE(list.data(), grown);
        EXPECT_LT(list.capacity(), 100u);
        list.add(values[4]);
        this->expectItems(list, values, {4});
    });
}

TYPED_TEST(ListFamilyTest, SetCapacityKeepsTheItemsThatFit) {
    this->run([&](GC& gc, auto& values) {
        typename TypeParam::List list(&gc, 0);
        for (int i = 0; i < 10; i++)
            list.add(values[size_t(i)]);
        list.setCapacity(6);
        this->expectItems(list, values, {0, 1, 2, 3, 4, 5});
        EXPECT_GE(list.capacity(), 6u);
        EXPECT_LT(list.capacity(), 10u);
        list.setCapacity(0);  // never below four
        this->expectItems(list, values, {0, 1, 2, 3});
        list.setCapacity(50);
        EXPECT_GE(list.capacity(), 50u);
        this->expectItems(list, values, {0, 1, 2, 3});
    });
}

// ---- Limits ----

// Runs body in an inner entry frame, so the collector outlives an abort and
// is destroyed afterwards. Returns whether the body completed.
template <class Body>
bool completesWithoutAbort(Body body) {
    if (GCHeap::instance() == nullptr)
        GCHeap::init(TXgc::testing::testHeapSettings());
    bool completed = false;
    runInHeapEntryFrame([&] {
        GC* gc = new GC(GCHeap::instance(), CollectorSettings());
        HeapEntryFrame* outer = GCHeap::instance()->currentFrame();
        outer->setSuspended(true);
        completed = runInHeapEntryFrame([&] {
            GCEntryGuard guard(gc);
            body(*gc);
        });
        outer->setSuspended(false);
        delete gc;
    });
    return completed;
}

class ListLimitsTest : public TXgc::testing::GCTest {};

TEST_F(ListLimitsTest, ExceedingTheItemOrCapacityLimitIsTheTooLargeAbort) {
    const struct {
        const char* name;
        void (*change)(DataList<int32_t>& list);
    } cases[] = {
        {"setLength above the item limit", [](DataList<int32_t>& list) { list.setLength(0x8000000); }},
        {"set at the item limit", [](DataList<int32_t>& list) { list.set(0x7FFFFFF, 1); }},
        {"insert past the item limit", [](DataList<int32_t>& list) { list.insert(0, 1, 0x8000000); }},
        {"growth above the capacity limit",
         [](DataList<int32_t>& list) { list.ensureCapacity(0x40000000, 1); }},
        {"growth that overflows", [](DataList<int32_t>& list) { list.ensureCapacity(0xFFFFFFFFu, 1); }},
        {"setCapacity above the limit", [](DataList<int32_t>& list) { list.setCapacity(0x40000001); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool returned = false;
        EXPECT_FALSE(completesWithoutAbort([&](GC& gc) {
            DataList<int32_t> list(&gc, 0);
            list.add(5);
            c.change(list);
            returned = true;
        }));
        EXPECT_FALSE(returned);
    }
}

TEST_F(ListLimitsTest, ACollectedListChecksTheSameLimits) {
    bool returned = false;
    EXPECT_FALSE(completesWithoutAbort([&](GC& gc) {
        GCList<ListedNode> list(&gc, 0);
        list.add(new (&gc, 0) ListedNode(1));
        list.set(0x7FFFFFF, nullptr);
        returned = true;
    }));
    EXPECT_FALSE(returned);
    EXPECT_FALSE(completesWithoutAbort([&](GC& gc) { GCList<ListedNode> list(&gc, 0x40000001); }));
}

// ---- Member rules ----

class RCListTest : public TXgc::testing::GCTest {};

TEST_F(RCListTest, EveryWayOfDroppingAnItemDropsItsCount) {
    const struct {
        const char* name;
        void (*change)(RCList<ListedCounted>& list, ListedCounted* a);
        uint32_t countA;
        uint32_t countB;
    } cases[] = {
        {"removeAt", [](RCList<ListedCounted>& list, ListedCounted* a) { EXPECT_EQ(list.removeAt(0), a); }, 0, 1},
        {"removeLast", [](RCList<ListedCounted>& list, ListedCounted*) { list.removeLast(); }, 1, 0},
        {"set over", [](RCList<ListedCounted>& list, ListedCounted* a) { list.set(1, a); }, 2, 0},
        {"setLength", [](RCList<ListedCounted>& list, ListedCounted*) { list.setLength(1); }, 1, 0},
        {"splice", [](RCList<ListedCounted>& list, ListedCounted*) { list.splice(0, 0, 2, nullptr); }, 0, 0},
        {"clear", [](RCList<ListedCounted>& list, ListedCounted*) { list.clear(); }, 0, 0},
        {"growth moves counts", [](RCList<ListedCounted>& list, ListedCounted*) { list.setCapacity(300); }, 1, 1},
        {"reserve moves counts", [](RCList<ListedCounted>& list, ListedCounted*) { list.reserve(1000); }, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runWithGC([&](GC& gc) {
            ListedCounted* a = new (&gc) ListedCounted();
            ListedCounted* b = new (&gc) ListedCounted();
            RCList<ListedCounted> list(&gc, 0);
            list.add(a);
            list.add(b);
            EXPECT_EQ(a->refCount(), 1u);
            EXPECT_FALSE(a->isInZeroCountTable());
            c.change(list, a);
            EXPECT_EQ(a->refCount(), c.countA);
            EXPECT_EQ(b->refCount(), c.countB);
            // At zero the object waits in the table for the next reap.
            EXPECT_EQ(a->isInZeroCountTable(), c.countA == 0);
            EXPECT_EQ(b->isInZeroCountTable(), c.countB == 0);
        });
    }
}

TEST_F(RCListTest, DestroyingTheListReleasesEveryItem) {
    runWithGC([](GC& gc) {
        ListedCounted* a = new (&gc) ListedCounted();
        {
            RCList<ListedCounted> list(&gc, 0);
            list.insert(0, a, 3);
            EXPECT_EQ(a->refCount(), 3u);
        }
        EXPECT_EQ(a->refCount(), 0u);
        EXPECT_TRUE(a->isInZeroCountTable());
    });
}

class TaggedValueListTest : public TXgc::testing::GCTest {};

TEST_F(TaggedValueListTest, SetLengthReleasesTheCutValuesAndGrowsWithTheNullObject) {
    runWithGC([](GC& gc) {
        std::array<ListedCounted*, 5> objects;
        TaggedValueList list(&gc, 0);
        for (size_t i = 0; i < objects.size(); i++) {
            objects[i] = new (&gc) ListedCounted();
            list.add(uintptr_t(static_cast<RCObject*>(objects[i])) | (kTagObject + i % 3));
        }
        for (ListedCounted* object : objects)
            EXPECT_EQ(object->refCount(), 1u);
        list.setLength(2);
        for (size_t i = 0; i < objects.size(); i++)
            EXPECT_EQ(objects[i]->refCount(), i < 2 ? 1u : 0u) << "object " << i;
        list.setLength(5);
        for (uint32_t i = 2; i < 5; i++)
            EXPECT_EQ(list.get(i), kNullObjectWord) << "slot " << i;
        EXPECT_EQ(list.removeAt(0), uintptr_t(static_cast<RCObject*>(objects[0])) | kTagObject);
        EXPECT_EQ(objects[0]->refCount(), 0u);
    });
}

TEST_F(TaggedValueListTest, OnlyObjectStringAndNamespaceWordsAreCounted) {
    runWithGC([](GC& gc) {
        ListedCounted* object = new (&gc) ListedCounted();
        const uintptr_t objectWord = uintptr_t(static_cast<RCObject*>(object)) | kTagNamespace;
        // A pointer-free 8-byte box: reading a count word from it would
        // touch the next object.
        double* box = static_cast<double*>(gc.alloc(sizeof(double), 0));
        *box = 2.5;
        const uintptr_t words[] = {
            (uintptr_t(1) << 3) | kTagBoolean,  // true: a payload that is no pointer
            (uintptr_t(12345) << 3) | kTagInteger,
            kTagUndefined,
            kNullObjectWord,
            kTagString,  // the null string
            uintptr_t(box) | kTagDouble,
        };
        TaggedValueList list(&gc, 0);
        list.add(objectWord);
        for (uintptr_t word : words)
            list.add(word);
        list.insert(1, objectWord, 2);
        EXPECT_EQ(object->refCount(), 3u);
        list.reverse();  // swaps keep the counts
        EXPECT_EQ(object->refCount(), 3u);
        EXPECT_EQ(list.get(list.length() - 1), objectWord);
        EXPECT_EQ(list.get(0), uintptr_t(box) | kTagDouble);
        list.setLength(0);
        EXPECT_EQ(object->refCount(), 0u);
        EXPECT_EQ(*box, 2.5);
    });
}

class DataListTest : public TXgc::testing::GCTest {};
class GCListTest : public TXgc::testing::GCTest {};

TEST_F(DataListTest, BlocksAreChargedToTheCollectorAsListStorage) {
    runWithGC([](GC& gc) {
        const size_t before = gc.dependentMemory(1);
        {
            DataList<double> list(&gc, 1000);
            EXPECT_GE(gc.dependentMemory(1), before + 1000 * sizeof(double));
            list.setLength(1000);
            list.clear();  // back to a minimal block
            EXPECT_LT(gc.dependentMemory(1), before + 1000 * sizeof(double));
            EXPECT_GT(gc.dependentMemory(1), before);
        }
        EXPECT_EQ(gc.dependentMemory(1), before);
    });
}

TEST_F(DataListTest, ReverseSwapsTheItems) {
    runWithGC([](GC& gc) {
        DataList<uint32_t> list(&gc, 0);
        for (uint32_t i = 0; i < 7; i++)
            list.add(i * 3);
        list.reverse();
        for (uint32_t i = 0; i < 7; i++)
            EXPECT_EQ(list.get(i), (6 - i) * 3);
    });
}

TEST_F(GCListTest, LastIndexOfFindsTheLastOccurrence) {
    runWithGC([](GC& gc) {
        ListedNode* a = new (&gc, 0) ListedNode(1);
        ListedNode* b = new (&gc, 0) ListedNode(2);
        GCList<ListedNode> list(&gc, 0);
        for (ListedNode* node : {a, b, a, b, b})
            list.add(node);
        EXPECT_EQ(list.indexOf(b), 1);
        EXPECT_EQ(list.lastIndexOf(b), 4);
        EXPECT_EQ(list.lastIndexOf(a), 2);
        EXPECT_EQ(list.lastIndexOf(nullptr), -1);
    });
}

}  // namespace
}  // namespace TXgc
