#include "net/p2p/support/P2PSkipSet.h"

#include <cstdlib>

#include "net/p2p/support/P2PAlloc.h"
#include "net/p2p/support/P2PList.h"

int identical(const void* a, const void* b) {
    return a == b;
}

int pointerLess(const void* a, const void* b) {
    return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
}

P2PSkipSet::Node* P2PSkipSet::allocateNode(int level) {
    return static_cast<Node*>(p2pCalloc(size_t(level) + 2, sizeof(void*)));
}

P2PSkipSet::P2PSkipSet(P2PKeyFn lessFn, P2PKeyFn equalFn, P2PRetainFn retainFn, P2PReleaseFn releaseFn,
                       bool replaceEqual)
    : m_comparator(nullptr),
      m_ownsComparator(true),
      m_replaceEqual(replaceEqual),
      m_retain(retainFn != nullptr ? retainFn : retainNothing),
      m_release(releaseFn != nullptr ? releaseFn : releaseNothing),
      m_head(allocateNode(kMaxLevels)) {
    if (lessFn == nullptr || equalFn == nullptr)
        std::abort();
    m_comparator = new P2PFunctionComparator(lessFn, equalFn);
}

P2PSkipSet::P2PSkipSet(P2PComparator* comparator, bool owns, P2PRetainFn retainFn, P2PReleaseFn releaseFn)
    : m_comparator(comparator),
      m_ownsComparator(owns),
      m_replaceEqual(false),
      m_retain(retainFn != nullptr ? retainFn : retainNothing),
      m_release(releaseFn != nullptr ? releaseFn : releaseNothing),
      m_head(allocateNode(kMaxLevels)) {
    if (owns)
        retain(comparator);
}

P2PSkipSet::~P2PSkipSet() {
    removeAll();
    p2pFree(m_head);
    if (m_ownsComparator)
        release(m_comparator);
}

void P2PSkipSet::predecessors(const void* key, Node** preds) const {
    Node* node = m_head;
    for (int level = m_topLevel; level >= 0; level--) {
        for (Node* next = forward(node, level);
             next != nullptr && m_comparator->less(keyOf(elementOf(next)), key); next = forward(node, level))
            node = next;
        preds[level] = node;
    }
}

template <class Match>
P2PSkipSet::Node* P2PSkipSet::searchRun(const void* key, Node** preds, bool* passedTie, Match matches) const {
    Node* node = preds[0];
    for (Node* next = forward(node, 0); next != nullptr && !m_comparator->less(key, keyOf(elementOf(next)));
         next = forward(node, 0)) {
        if (matches(elementOf(next))) {
            preds[0] = node;
            return next;
        }
        node = next;
        if (passedTie != nullptr)
            *passedTie = true;
    }
    preds[0] = node;
    return nullptr;
}

int P2PSkipSet::insert(const void* key, P2PObject* element) {
    Node* preds[kMaxLevels];
    predecessors(key, preds);
    // The very element twice would be released once too often (and a timer
    // linked twice would fire twice).
    Node* start = preds[0];
    if (searchRun(key, &start, nullptr, [&](P2PObject* candidate) { return candidate == element; }) !=
        nullptr)
        return 0;
    bool passedTie = false;
    Node* found = searchRun(key, preds, &passedTie,
                            [&](P2PObject* candidate) { return m_comparator->equal(keyOf(candidate), key); });
    if (found != nullptr && m_replaceEqual) {
        m_retain(element);
        P2PObject* old = elementOf(found);
        elementOf(found) = element;
        m_release(old);
        return 1;
    }
    if (found != nullptr) {
        // Not replacing: the new element goes after the whole run.
        preds[0] = found;
        searchRun(key, preds, &passedTie, [](P2PObject*) { return false; });
        passedTie = true;
    }
    int level = 0;
    if (!passedTie) {
        level = -1;
        for (int i = 0; i < kMaxLevels; i++) {
            level++;
            if (m_levelRandom.next() >= P2PParkMiller::max() / 3)
                break;
        }
    }
    if (level > m_topLevel) {
        level = m_topLevel + 1;
        m_topLevel = level;
        preds[level] = m_head;
    }
    Node* node = allocateNode(level);
    elementOf(node) = element;
    m_retain(element);
    for (int l = level; l >= 0; l--) {
        forward(node, l) = forward(preds[l], l);
        forward(preds[l], l) = node;
    }
    m_count++;
    return 1;
}

P2PObject* P2PSkipSet::find(const void* key) const {
    Node* preds[kMaxLevels];
    predecessors(key, preds);
    Node* found = searchRun(key, preds, nullptr,
                            [&](P2PObject* candidate) { return m_comparator->equal(keyOf(candidate), key); });
    return found != nullptr ? elementOf(found) : nullptr;
}

void P2PSkipSet::unlinkNode(Node* node, const void* key, Node** preds) {
    for (int level = 0; level <= m_topLevel; level++) {
        // Along the level's run of ties to the node; a level the node is
        // not on ends the walk (levels nest).
        Node* pred = preds[level];
        for (Node* next = forward(pred, level);
             next != nullptr && next != node && !m_comparator->less(key, keyOf(elementOf(next)));
             next = forward(pred, level))
            pred = next;
        if (forward(pred, level) != node)
            break;
        forward(pred, level) = forward(node, level);
    }
    P2PObject* element = elementOf(node);
    p2pFree(node);
    m_count--;
    while (m_topLevel > 0 && forward(m_head, m_topLevel) == nullptr)
        m_topLevel--;
    m_release(element);
}

int P2PSkipSet::remove(const void* key) {
    Node* preds[kMaxLevels];
    predecessors(key, preds);
    Node* found = searchRun(key, preds, nullptr,
                            [&](P2PObject* candidate) { return m_comparator->equal(keyOf(candidate), key); });
    if (found == nullptr)
        return 0;
    unlinkNode(found, key, preds);
    return 1;
}

int P2PSkipSet::removeElement(P2PObject* element) {
    const void* key = keyOf(element);
    Node* preds[kMaxLevels];
    predecessors(key, preds);
    Node* found = searchRun(key, preds, nullptr, [&](P2PObject* candidate) { return candidate == element; });
    if (found == nullptr)
        return 0;
    unlinkNode(found, key, preds);
    return 1;
}

P2PObject* P2PSkipSet::first() const {
    Node* node = forward(m_head, 0);
    return node != nullptr ? elementOf(node) : nullptr;
}

int P2PSkipSet::removeFirst() {
    Node* node = forward(m_head, 0);
    if (node == nullptr)
        return 0;
    for (int level = 0; level <= m_topLevel && forward(m_head, level) == node; level++)
        forward(m_head, level) = forward(node, level);
    P2PObject* element = elementOf(node);
    p2pFree(node);
    m_count--;
    while (m_topLevel > 0 && forward(m_head, m_topLevel) == nullptr)
        m_topLevel--;
    m_release(element);
    return 1;
}

void P2PSkipSet::removeAll() {
    Node* node = forward(m_head, 0);
    for (int level = 0; level < kMaxLevels; level++)
        forward(m_head, level) = nullptr;
    m_count = 0;
    m_topLevel = 0;
    while (node != nullptr) {
        Node* next = forward(node, 0);
        P2PObject* element = elementOf(node);
        p2pFree(node);
        m_release(element);
        node = next;
    }
}

void P2PSkipSet::forEach(EachFn fn, void* context) const {
    for (Node* node = forward(m_head, 0); node != nullptr; node = forward(node, 0)) {
        if (!fn(elementOf(node), context))
            return;
    }
}

void P2PSkipSet::forEachSafe(EachFn fn, void* context, P2PRetainFn retainFn, P2PReleaseFn releaseFn) const {
    P2PList snapshot(retainFn, releaseFn);
    if (!copyToList(&snapshot))
        return;
    while (snapshot.count() > 0) {
        const int result = fn(snapshot.first(), context);
        snapshot.removeFirst();
        if (result != 1)
            return;
    }
}

bool P2PSkipSet::copyToList(P2PList* list) const {
    const int before = list->count();
    for (Node* node = forward(m_head, 0); node != nullptr; node = forward(node, 0)) {
        if (list->append(elementOf(node)) < 0)
            break;
    }
    return list->count() - before == m_count;
}

int P2PSkipSet::addAll(const P2PList* list) {
    for (int index = list->next(0); index > 0; index = list->next(index)) {
        if (!add(list->objectAt(index)))
            return 0;
    }
    return 1;
}

int P2PSkipSet::addAllFromSet(const P2PSkipSet* other) {
    if (other == this)
        return 1;
    if (other == nullptr)
        return 0;
    struct Walk {
        P2PSkipSet* set;
        int result;
    } walk{this, 1};
    other->forEachSafe(
        [](P2PObject* element, void* context) {
            auto* w = static_cast<Walk*>(context);
            w->result = w->set->add(element);
            return w->result;
        },
        &walk, retainIfNotNull, release);
    return walk.result;
}
