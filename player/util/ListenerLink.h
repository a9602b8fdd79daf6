// Listener links: how filters, textures and platform objects hear from the
// object they belong to. The owner keeps a doubly linked list of its links;
// a link unlinks itself when it dies, and an owner that dies first unlinks
// its links and leaves them alive.
#pragma once

class ListenerOwner;

class ListenerLink {
public:
    // Linked at the head of the owner's list; null makes a free link.
    explicit ListenerLink(ListenerOwner* owner);
    virtual ~ListenerLink();
    ListenerLink(const ListenerLink&) = delete;
    ListenerLink& operator=(const ListenerLink&) = delete;

    // The owner's notification.
    virtual void notify() = 0;
    // The owner's question: false vetoes.
    virtual bool agrees() = 0;
    // The link's part of the owner's sum.
    virtual int count() { return 0; }

    ListenerOwner* owner() const { return m_owner; }
    ListenerLink* next() const { return m_next; }
    ListenerLink* prev() const { return m_prev; }

private:
    friend class ListenerOwner;
    ListenerLink* m_next = nullptr;
    ListenerLink* m_prev = nullptr;
    ListenerOwner* m_owner = nullptr;
};

class ListenerOwner {
public:
    ListenerOwner() = default;
    // Unlinks every link; the links stay alive.
    virtual ~ListenerOwner();
    ListenerOwner(const ListenerOwner&) = delete;
    ListenerOwner& operator=(const ListenerOwner&) = delete;

    // Links at the head; nothing when the link is already this owner's.
    void add(ListenerLink* link);
    // Only a link of this owner: unlinks it and clears its links and owner.
    void remove(ListenerLink* link);

    // Notifies every link, head first; a link may remove itself meanwhile.
    virtual void notifyAll();
    // false at the first link that does not agree, else true.
    virtual bool allAgree();
    // The sum of the links' counts.
    virtual int sum();

    ListenerLink* head() const { return m_head; }
    ListenerLink* tail() const { return m_tail; }

private:
    ListenerLink* m_head = nullptr;
    ListenerLink* m_tail = nullptr;
};
