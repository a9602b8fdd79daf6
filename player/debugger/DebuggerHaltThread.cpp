#include "player/debugger/DebuggerHaltThread.h"

#include "platform/ios/system/PlatformClock.h"

namespace {

// The halt thread of this process's running body, for isOnHaltThread.
thread_local const DebuggerHaltThread* t_haltThread = nullptr;

}  // namespace

DebuggerHaltThread::~DebuggerHaltThread() {
    if (m_thread.isRunning()) {
        post(kQuit, 0, 0);
        m_requestEvent.wait(kStopMilliseconds);
        m_thread.stop(kStopMilliseconds);
    }
    freeMessages();
}

void DebuggerHaltThread::start() {
    if (!m_thread.isRunning())
        startSafeThread(&m_thread, &DebuggerHaltThread::run, this, kThreadKind, "DebuggerHaltThread");
}

bool DebuggerHaltThread::isOnHaltThread() const { return t_haltThread == this; }

void DebuggerHaltThread::run(void* self) {
    auto* thread = static_cast<DebuggerHaltThread*>(self);
    t_haltThread = thread;
    thread->loop();
    t_haltThread = nullptr;
}

void DebuggerHaltThread::loop() {
    while (!m_thread.isStopRequested()) {
        Message message;
        if (!take(message, 0)) {
            sleepMilliseconds(kPollMilliseconds);
            continue;
        }
        if (message.code == kResume) {
            resumePlayer(message.a);
        } else if (message.code == kWake) {
            m_replyEvent.signal();
        } else if (message.code == kQuit) {
            break;
        }
    }
    m_requestEvent.signal();
}

void DebuggerHaltThread::post(int32_t code, int32_t a, int32_t b) {
    Message* message = new Message{code, a, b, nullptr};
    CriticalSectionHolder hold(&m_lock);
    if (m_tail != nullptr)
        m_tail->next = message;
    else
        m_head = message;
    m_tail = message;
}

bool DebuggerHaltThread::take(Message& out, int32_t code) {
    CriticalSectionHolder hold(&m_lock);
    Message* previous = nullptr;
    for (Message* message = m_head; message != nullptr; previous = message, message = message->next) {
        // While the main thread is halted, its wake and quit are its own.
        const bool wanted = code != 0 ? message->code == code : !m_halted.load() || message->code == kResume;
        if (!wanted)
            continue;
        (previous != nullptr ? previous->next : m_head) = message->next;
        if (m_tail == message)
            m_tail = previous;
        out = *message;
        delete message;
        return true;
    }
    return false;
}

void DebuggerHaltThread::freeMessages() {
    CriticalSectionHolder hold(&m_lock);
    while (m_head != nullptr) {
        Message* next = m_head->next;
        delete m_head;
        m_head = next;
    }
    m_tail = nullptr;
}

void DebuggerHaltThread::resumePlayer(int32_t flag) {
    (void)flag;
    m_busy.store(true);
    // The player's side of the resume runs on the thread that asked for it.
    m_busy.store(false);
    m_replyEvent.signal();
}

void DebuggerHaltThread::requestResume(int32_t flag) {
    if (m_threaded && m_thread.isRunning()) {
        m_replyEvent.reset();
        post(kResume, flag, 0);
        m_replyEvent.wait(ThreadEvent::kWaitForever);
    }
    m_party->completeDebuggerResume();
}

void DebuggerHaltThread::requestWake(int32_t value, int32_t unused) {
    if (!m_threaded || !m_thread.isRunning()) {
        m_party->setHalted(false);
        return;
    }
    m_replyEvent.reset();
    post(kWake, value, unused);
    m_replyEvent.wait(ThreadEvent::kWaitForever);
}

int32_t DebuggerHaltThread::haltAndWait(int32_t value, const std::function<void()>& halted) {
    (void)value;
    m_party->setHalted(true);
    if (!m_threaded || !m_thread.isRunning())
        return 0;
    m_halted.store(true);
    if (halted)
        halted();
    int32_t result = 0;
    for (;;) {
        m_replyEvent.signal();
        Message message;
        if (take(message, kWake)) {
            result = message.a;
            break;
        }
        if (take(message, kQuit)) {
            post(kQuit, 0, 0);
            break;
        }
        if (!m_thread.isRunning())
            break;
        sleepMilliseconds(kPollMilliseconds);
    }
    // The waker may have reset the reply after this loop's last signal.
    m_replyEvent.signal();
    m_halted.store(false);
    m_party->setHalted(false);
    return result;
}
