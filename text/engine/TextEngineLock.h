// TextEngineLock: the process-wide lock of the font engine, which is not
// reentrant. The paragraph natives, the font character routines of text
// fields and the engine's memory purge serialise through it. It is a binary
// semaphore (a busy flag under a mutex, with a condition to wait on), so the
// mutex is held only while the flag changes, never while the engine works.
// Not recursive: code that holds it never takes it again.
#pragma once

class FontEngineContext;

class TextEngineLock {
public:
    enum TryForm { kTry };

    // Waits while another guard holds the lock, then takes it.
    TextEngineLock();
    // Takes the lock only when it is free; test `held`.
    explicit TextEngineLock(TryForm);
    // Releases a lock this guard took and wakes one waiter.
    ~TextEngineLock();
    TextEngineLock(const TextEngineLock&) = delete;
    TextEngineLock& operator=(const TextEngineLock&) = delete;

    bool held = false;

    // Guards waiting for the lock now, for tests of the hand-over.
    static int waiters();
    static bool busy();
};

// The purge hook of the font engine's memory callbacks: with `skip` set it
// does nothing; otherwise, when the lock is free, the engine drops the
// cached tables of every font. It never waits, since the engine calls it
// from inside its own allocations, under the lock.
void purgeTextEngineCaches(FontEngineContext* context, void* unused, int skip);
