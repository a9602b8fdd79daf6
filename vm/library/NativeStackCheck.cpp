#include "vm/library/NativeStackCheck.h"

#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/CompiledBodyFrame.h"

namespace Nerith {

namespace {

// Room for building the error when no script frame does it (its
// construction runs compiled code whose own checks must pass).
constexpr uintptr_t kOverflowReserve = 64 * 1024;

class ReserveBelowLimit {
public:
    explicit ReserveBelowLimit(AvmCore* core) : m_core(core), m_limit(core->stackLimit()) {
        m_core->setStackBoundary(m_limit > kOverflowReserve ? m_limit - kOverflowReserve : 0);
    }
    ~ReserveBelowLimit() { m_core->setStackBoundary(m_limit); }
    ReserveBelowLimit(const ReserveBelowLimit&) = delete;
    ReserveBelowLimit& operator=(const ReserveBelowLimit&) = delete;

private:
    AvmCore* const m_core;
    const uintptr_t m_limit;
};

}  // namespace

void nativeStackExhausted(Toplevel* toplevel) {
    AvmCore* core = toplevel->core();
    // Natives link no frame of their own: the innermost method frame is
    // the script code that called them.
    for (CallFrameRecord* record = core->frameListHead(); record != nullptr; record = record->next()) {
        if (MethodEnv* env = record->methodEnv())
            compiledbody::stackCheckFailed(env);
    }
    ReserveBelowLimit reserve(core);
    toplevel->throwError(kErrorStackOverflow);
}

}  // namespace Nerith
