// DebuggerSocketEventQueue: socket events on their way from the socket's
// thread to the agent on the main thread (or the halt thread). Every push
// broadcasts the condition, so a thread that waits for the debugger wakes.
#pragma once

#include <pthread.h>

struct DebuggerMessage;

class DebuggerSocketEventQueue {
public:
    DebuggerSocketEventQueue();
    // Deletes the events still queued.
    ~DebuggerSocketEventQueue();
    DebuggerSocketEventQueue(const DebuggerSocketEventQueue&) = delete;
    DebuggerSocketEventQueue& operator=(const DebuggerSocketEventQueue&) = delete;

    // Takes ownership.
    void push(DebuggerMessage* event);
    // The oldest event (the caller's now), or null.
    DebuggerMessage* pop();
    // Waits, with the mutex held, until an event is queued.
    void waitForEvent();

private:
    struct Node {
        DebuggerMessage* event;
        Node* next;
    };

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    pthread_mutex_t m_mutex;
    pthread_cond_t m_condition;
};
