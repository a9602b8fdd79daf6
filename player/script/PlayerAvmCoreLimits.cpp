// The two safety nets of script code: the time-out (the watchdog's
// interrupt, and termination requests from outside) and the native stack's
// limit, with the extra room that building and handling a stack-overflow
// error needs.
#include <cstdint>

#include "PlayerLibraryConstants.h"
#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "platform/ios/system/ThreadStack.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/ScriptTimeoutWatchdog.h"
#include "vm/errors/ErrorIds.h"
#include "vm/errors/Exception.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

namespace {

namespace Abc = PlayerLibraryAbc;

// The stack room kept free of script code (32 KiB on the 32-bit phone),
// and the headroom given while an overflow error is built (8 KiB there) and
// while its handlers run (5 KiB). Frames of a 64-bit host are larger, and
// each call through the VM's typed entry keeps an argument area of about
// 4 KiB on the stack, so the room is four times that here; frames under
// AddressSanitizer (with its red zones) take four times more again.
#if defined(__SANITIZE_ADDRESS__)
constexpr uintptr_t kStackScale = 16;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr uintptr_t kStackScale = 16;
#else
constexpr uintptr_t kStackScale = 4;
#endif
#else
constexpr uintptr_t kStackScale = 4;
#endif
constexpr uintptr_t kStackLimitMargin = 32768 * kStackScale;
constexpr uintptr_t kBuildingHeadroom = 8192 * kStackScale;
constexpr uintptr_t kHandlerHeadroom = 5120 * kStackScale;
// Overflows in a row, without unwinding, after which no script may catch
// the error any more.
constexpr int32_t kUncatchableOverflowCount = 4;
// When the system does not tell the stack's extent: the room assumed below
// the position at which the core was made.
constexpr uintptr_t kAssumedStackBelow = 524288;

uintptr_t stackPosition() {
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) - 1;
}

// Counts an overflow error as being built for the life of the scope, even
// when building it throws.
class BuildingOverflowError {
public:
    explicit BuildingOverflowError(int32_t& depth) : m_depth(depth) { m_depth++; }
    ~BuildingOverflowError() { m_depth--; }
    BuildingOverflowError(const BuildingOverflowError&) = delete;
    BuildingOverflowError& operator=(const BuildingOverflowError&) = delete;

private:
    int32_t& m_depth;
};

}  // namespace

// ---- The stack ----------------------------------------------------------------

void PlayerAvmCore::initStackLimits() {
    const ThreadStackBounds bounds = currentThreadStack();
    setStackBase(bounds.lowest != 0 ? bounds.lowest : stackPosition() - kAssumedStackBelow);
}

void PlayerAvmCore::setStackBase(uintptr_t base) {
    m_stackBase = base;
    m_normalStackLimit = base + kStackLimitMargin;
    setStackBoundary(m_normalStackLimit);
}

void PlayerAvmCore::stackOverflow(Nerith::MethodEnv* env) {
    // An overflow while the last one's error is built: there is no room
    // left to report anything.
    if (m_overflowDepth >= 1)
        gc()->heap()->abortOutOfMemory();
    m_overflowCount++;
    Nerith::Exception* exception = nullptr;
    {
        setStackBoundary(m_normalStackLimit - kBuildingHeadroom);
        BuildingOverflowError building(m_overflowDepth);
        auto* toplevel = static_cast<PlayerToplevel*>(env->toplevel());
        Nerith::TaggedValue argv[] = {Nerith::kNullObjectValue,
                                      Nerith::stringValue(getErrorMessage(Nerith::kErrorStackOverflow)),
                                      intToValue(Nerith::kErrorStackOverflow)};
        const Nerith::TaggedValue error =
            toplevel->cachedPlayerClass(Abc::StackOverflowError::kClassId)->construct(2, argv);
        exception = Nerith::Exception::create(this, error);
    }
    setStackBoundary(m_normalStackLimit - kHandlerHeadroom);
    if (m_overflowCount >= kUncatchableOverflowCount)
        exception->setFlag(Nerith::Exception::kNotCatchable);
    throwException(exception);
}

void PlayerAvmCore::catchEntered(int32_t catchAction) {
    if (m_overflowCount < 1)
        return;
    const uintptr_t position = stackPosition();
    if (position >= m_normalStackLimit) {
        // Unwound past the overflow: the normal limit holds again.
        m_overflowCount = 0;
        setStackBoundary(m_normalStackLimit);
        return;
    }
    // Script handlers and frames that throw on decide for themselves.
    if (catchAction == Nerith::TryFrame::kTransparent || catchAction == Nerith::TryFrame::kScriptHandlers)
        return;
    if (position < m_normalStackLimit - kBuildingHeadroom || m_overflowCount >= kUncatchableOverflowCount)
        gc()->heap()->abortOutOfMemory();
}

// ---- The time-out -----------------------------------------------------------

void PlayerAvmCore::pauseScriptTimeout() {
    m_watchdog->pause();
}

void PlayerAvmCore::resumeScriptTimeout() {
    m_watchdog->resume();
}

void PlayerAvmCore::disarmScriptTimeout() {
    m_watchdog->disarm();
}

bool PlayerAvmCore::armScriptTimeout() {
    return m_watchdog->armIfIdle(uint32_t(m_player->getScriptTimeout()));
}

void PlayerAvmCore::outermostTryEntered() {
    m_entryArmedTimeout = armScriptTimeout();
}

void PlayerAvmCore::outermostTryLeft() {
    if (m_entryArmedTimeout) {
        m_entryArmedTimeout = false;
        m_watchdog->disarm();
    }
}

void PlayerAvmCore::interrupt(Nerith::MethodEnv* env, Nerith::InterruptKind kind) {
    m_watchdog->disarm();
    if (kind == Nerith::kTerminationInterrupt) {
        m_terminated = true;
        throwTermination(env);
    }
    if (m_watchdog->hasTimedOutOnce())
        throwTermination(env);
    // The first time-out: the script gets a fresh full time-out to end
    // after the error that tells it so, which it may catch.
    m_watchdog->setTimedOutOnce();
    m_watchdog->rearm(uint32_t(m_player->getScriptTimeout()));
    auto* toplevel = static_cast<PlayerToplevel*>(env->toplevel());
    throwPlayerError(toplevel->cachedPlayerClass(Abc::ScriptTimeoutError::kClassId),
                     Nerith::kErrorScriptTimeout);
}

void PlayerAvmCore::throwTermination(Nerith::MethodEnv* env) {
    auto* toplevel = static_cast<PlayerToplevel*>(env->toplevel());
    Nerith::TaggedValue argv[] = {Nerith::kNullObjectValue,
                                  Nerith::stringValue(getErrorMessage(Nerith::kErrorScriptTerminated)),
                                  intToValue(Nerith::kErrorScriptTerminated)};
    const Nerith::TaggedValue error =
        toplevel->cachedPlayerClass(Abc::ScriptTimeoutError::kClassId)->construct(2, argv);
    Nerith::Exception* exception = Nerith::Exception::create(this, error);
    exception->setFlag(Nerith::Exception::kNotCatchable);
    throwException(exception);
}

}  // namespace PlayerScript
