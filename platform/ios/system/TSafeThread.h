// TSafeThread: the engine's thread. A named, detached platform thread with a
// stop request that its body polls, a suspend mark that the body honours at
// its safe points, and a stop that waits for the body with a time-out. Every
// thread that engine code starts goes through startSafeThread. The object is
// embedded in its owner and must outlive its thread: its destructor waits for
// the body to end.
//
// The end of a body is signalled, and stops wait for that signal in real
// time, never on the player's clock: a stop is the owner's housekeeping, and
// on a clock whose sleeps move the time (tests, headless runs) waiting on
// it would move the content's time on.
#pragma once

#include <pthread.h>

#include <cstdint>

#include "platform/ios/system/PlatformCriticalSection.h"
#include "platform/ioskit/TimedCondition.h"

class TSafeThread {
public:
    using Body = void (*)(void* argument);

    // Kinds: 2 asks for raised scheduling at start, 99 is the player's worker.
    static constexpr int32_t kRaisedSchedulingKind = 2;
    static constexpr uint32_t kNameCapacity = 128;
    // The destructor's stop time-out.
    static constexpr uint32_t kDestructorStopMilliseconds = 2000;

    explicit TSafeThread(int32_t kind);
    // Stops the thread; a body that outlives the stop's time-out is waited
    // for (logged once), never left running on a destroyed object.
    ~TSafeThread();
    TSafeThread(const TSafeThread&) = delete;
    TSafeThread& operator=(const TSafeThread&) = delete;

    // Requests a stop and waits, up to the time-out in real time, for the
    // body to end. Answers 1 when it ended (or was not running), 0 when the
    // time-out passed first (the thread is then left running).
    int stop(uint32_t timeoutMilliseconds);
    bool isRunning();
    bool isStopRequested();

    // Suspension at safe points: the owner marks, the thread waits at its
    // next safe point until resumed.
    void markForSuspend();
    void waitWhileSuspended();
    void resume();
    void cancel();

    int32_t kind() const { return m_kind; }
    const char* name() const { return m_name; }

private:
    friend bool startSafeThread(TSafeThread* thread, Body body, void* argument, int32_t kind,
                                const char* name);
    static void* safeThreadMain(void* thread);
    void runBody();
    // With m_lock held: waits until the body has ended, at most
    // `milliseconds` of real time (kWaitWithoutLimit: without limit).
    // Whether it has ended.
    bool awaitEnd(uint32_t milliseconds);
    static constexpr uint32_t kWaitWithoutLimit = 0xFFFFFFFFu;

    int32_t m_kind;
    char m_name[kNameCapacity] = {};
    bool m_stopRequested = false;
    PlatformCriticalSection m_lock;  // guards m_stopRequested and m_running
    // Broadcast, under m_lock, when running clears: the body's last touch of
    // the object.
    ioskit::TimedCondition m_ended{m_lock.nativeMutex()};
    bool m_running = false;
    Body m_body = nullptr;
    void* m_argument = nullptr;
    pthread_t m_thread{};
    bool m_hasThread = false;
    pthread_mutex_t m_suspendMutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t m_suspendCondition = PTHREAD_COND_INITIALIZER;
    bool m_suspendRequested = false;
};

// Starts the thread's body with the argument on a new detached thread named
// `name` (none when null). The start is refused while a stop is requested or
// when the platform cannot make the thread. Answers whether the thread was
// started: isRunning right after cannot tell, a quick body may have ended.
bool startSafeThread(TSafeThread* thread, TSafeThread::Body body, void* argument, int32_t kind,
                     const char* name);
