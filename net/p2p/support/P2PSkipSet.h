// P2PSkipSet: the engine's ordered container (sets of sessions, flows,
// peers and addresses, the timer list, and through P2PMap every map): a
// probabilistic skip list of up to 20 levels, ordered and matched by a
// comparator's `less` and `equal`.
//
// The order need not be total: elements whose keys tie (neither less than
// the other, such as buffers with equal hashes) form runs searched one by
// one with `equal`. A new element lands after every element it ties with,
// so ties keep the order of insertion; an element inserted after a tie
// stays on level 0, so only the first of a run is linked above it.
#pragma once

#include <cstdint>

#include "net/p2p/support/P2PObject.h"
#include "net/p2p/support/P2PRandom.h"

class P2PList;

using P2PKeyFn = int (*)(const void* a, const void* b);

class P2PComparator : public P2PObject {
public:
    virtual int less(const void* a, const void* b) = 0;
    virtual int equal(const void* a, const void* b) = 0;
};

// The comparator around two plain functions.
class P2PFunctionComparator : public P2PComparator {
public:
    P2PFunctionComparator(P2PKeyFn lessFn, P2PKeyFn equalFn) : m_less(lessFn), m_equal(equalFn) {}
    int less(const void* a, const void* b) override { return m_less(a, b); }
    int equal(const void* a, const void* b) override { return m_equal(a, b); }

private:
    P2PKeyFn m_less;
    P2PKeyFn m_equal;
};

// Plain comparisons for lessFn and equalFn.
int identical(const void* a, const void* b);
int pointerLess(const void* a, const void* b);

class P2PSkipSet : public P2PObject {
public:
    static constexpr int kMaxLevels = 20;
    using EachFn = int (*)(P2PObject* element, void* context);

    // Aborts the process for a null function.
    P2PSkipSet(P2PKeyFn lessFn, P2PKeyFn equalFn, P2PRetainFn retainFn, P2PReleaseFn releaseFn,
               bool replaceEqual);
    // Takes a reference to the comparator when `owns` is set.
    P2PSkipSet(P2PComparator* comparator, bool owns, P2PRetainFn retainFn, P2PReleaseFn releaseFn);
    ~P2PSkipSet() override;

    // The key an element is ordered by: the element itself here.
    virtual const void* keyOf(P2PObject* element) const { return element; }

    int add(P2PObject* element) { return insert(keyOf(element), element); }
    // 1 when inserted (or, with replaceEqual, put in place of an equal
    // element); 0 when the set already holds this very element.
    int insert(const void* key, P2PObject* element);
    int contains(const void* key) const { return find(key) != nullptr; }
    // The first element with an equal key, or null.
    P2PObject* find(const void* key) const;
    int remove(const void* key);
    // Removes exactly this element (identity), searched under its own key.
    int removeElement(P2PObject* element);
    P2PObject* first() const;
    int removeFirst();
    void removeAll();
    int count() const { return m_count; }
    int topLevel() const { return m_topLevel; }

    // In order until fn answers 0; the set must not change meanwhile.
    void forEach(EachFn fn, void* context) const;
    // Over a snapshot held with the given functions, while fn answers 1;
    // the set may change meanwhile.
    void forEachSafe(EachFn fn, void* context, P2PRetainFn retainFn, P2PReleaseFn releaseFn) const;
    // Appends every element; true when the list grew by exactly count.
    bool copyToList(P2PList* list) const;
    int addAll(const P2PList* list);
    int addAllFromSet(const P2PSkipSet* other);

private:
    // A node: the element, then level + 1 forward links, in one block.
    using Node = void*;
    static P2PObject*& elementOf(Node* node) { return *reinterpret_cast<P2PObject**>(node); }
    static Node*& forward(Node* node, int level) { return reinterpret_cast<Node**>(node + 1)[level]; }
    Node* allocateNode(int level);

    void predecessors(const void* key, Node** preds) const;
    // From preds[0] along the run of ties: the first node `matches`
    // accepts; preds[0] becomes the node before it (or the run's last).
    template <class Match>
    Node* searchRun(const void* key, Node** preds, bool* passedTie, Match matches) const;
    void unlinkNode(Node* node, const void* key, Node** preds);

    P2PComparator* m_comparator;
    bool m_ownsComparator;
    bool m_replaceEqual;
    P2PRetainFn m_retain;
    P2PReleaseFn m_release;
    int32_t m_count = 0;
    int32_t m_topLevel = 0;
    Node* m_head;
    P2PParkMiller m_levelRandom;
};
