// SafeList<T>: a singly linked list of collected objects that a walk may
// change under itself. A walk's step can remove any entry, the one the walk
// stands on included: every walk registered with the list and standing on
// the removed node moves on to its successor first, so no walk ever reads a
// node that left the list. Walks nest and may finish in any order.
//
// The nodes are collected (the list's owner keeps the list inside a
// collected object or on the stack); a removed node is left to the
// collector, since a walk that is not registered may still hold it.
#pragma once

#include "memory/GCBase.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"

template <class T>
class SafeList {
    struct Node : TXgc::GCObject {
        TXgc::GCMember<T> value;
        TXgc::GCMember<Node> next;
    };

public:
    SafeList() = default;
    SafeList(const SafeList&) = delete;
    SafeList& operator=(const SafeList&) = delete;

    // A new node at the head, allocated from `gc`.
    void pushFront(TXgc::GC* gc, T* value) {
        Node* node = new (gc, TXgc::gcFlagZero | TXgc::gcFlagHasPointers) Node();
        node->value = value;
        node->next = m_head.get();
        m_head = node;
    }

    // Unlinks the first node holding the value; false when none does.
    bool remove(const T* value) {
        TXgc::GCMember<Node>* link = &m_head;
        while (link->get() != nullptr && link->get()->value.get() != value)
            link = &link->get()->next;
        Node* node = link->get();
        if (node == nullptr)
            return false;
        for (Iterator* walk = m_iterators; walk != nullptr; walk = walk->m_nextRegistered) {
            if (walk->m_current == node)
                walk->m_current = node->next.get();
        }
        *link = node->next.get();
        return true;
    }

    bool empty() const { return m_head.get() == nullptr; }

    // A walk from the head, registered with the list until it finishes
    // (or is destroyed).
    class Iterator {
    public:
        explicit Iterator(SafeList& list) : m_list(list), m_current(list.m_head.get()) {
            m_nextRegistered = list.m_iterators;
            list.m_iterators = this;
        }
        ~Iterator() { finish(); }
        Iterator(const Iterator&) = delete;
        Iterator& operator=(const Iterator&) = delete;

        // The current node's value, advancing; null at the end.
        T* next() {
            Node* node = m_current;
            if (node == nullptr)
                return nullptr;
            m_current = node->next.get();
            return node->value.get();
        }

        // Unregisters the walk: the chain is searched for its predecessor,
        // and a walk no longer in it is left alone.
        void finish() {
            for (Iterator** link = &m_list.m_iterators; *link != nullptr; link = &(*link)->m_nextRegistered) {
                if (*link == this) {
                    *link = m_nextRegistered;
                    break;
                }
            }
            m_nextRegistered = nullptr;
            m_current = nullptr;
        }

    private:
        friend class SafeList;
        SafeList& m_list;
        Node* m_current;
        Iterator* m_nextRegistered = nullptr;
    };

private:
    TXgc::GCMember<Node> m_head;
    // The registered walks, which live on the stack.
    Iterator* m_iterators = nullptr;
};
