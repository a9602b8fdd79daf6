#include "vm/library/e4x/xml/XMLStackGuard.h"

#include <pthread.h>

#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"

namespace Nerith {

namespace {

// Room left below the floor for raising the error: making an error object
// runs its constructor, which checks the stack itself.
constexpr uintptr_t kRaiseReserve = 64 * 1024;
// Room kept above the end of the thread's stack when no limit is set.
constexpr uintptr_t kThreadReserve = 256 * 1024;

uintptr_t threadStackEnd() {
    // Per thread, found once: it never changes while the thread runs.
    thread_local uintptr_t end = 0;
    if (end == 0) {
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
            void* base = nullptr;
            size_t size = 0;
            if (pthread_attr_getstack(&attributes, &base, &size) == 0)
                end = reinterpret_cast<uintptr_t>(base);
            pthread_attr_destroy(&attributes);
        }
    }
    return end;
}

uintptr_t framePosition() {
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}

// Lowers the core's boundary while the error is raised, and puts it back
// when the error leaves.
class RaiseRoom {
public:
    explicit RaiseRoom(AvmCore* core) : m_core(core), m_limit(core->stackLimit()) {
        if (m_limit != 0)
            m_core->setStackBoundary(m_limit > kRaiseReserve ? m_limit - kRaiseReserve : 0);
    }
    ~RaiseRoom() {
        if (m_limit != 0)
            m_core->setStackBoundary(m_limit);
    }
    RaiseRoom(const RaiseRoom&) = delete;
    RaiseRoom& operator=(const RaiseRoom&) = delete;

private:
    AvmCore* const m_core;
    const uintptr_t m_limit;
};

}  // namespace

uintptr_t xmlStackFloor(Toplevel* toplevel) {
    const uintptr_t limit = toplevel->core()->effectiveStackLimit();
    return limit != 0 ? limit : threadStackEnd() + kThreadReserve;
}

void checkXmlStack(Toplevel* toplevel) {
    if (framePosition() >= xmlStackFloor(toplevel)) [[likely]]
        return;
    RaiseRoom room(toplevel->core());
    toplevel->throwError(kErrorStackOverflow);
}

}  // namespace Nerith
