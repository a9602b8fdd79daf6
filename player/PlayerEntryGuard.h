// PlayerEntryGuard: the one way into the player from outside (platform
// callbacks, timers, drained messages, input, the player's own
// construction). It opens the thread's heap entry frame, enters the
// player's collector for the work, and is where an out-of-memory or
// implementation-limit abort ends: the player is then in the abort state
// and the caller carries on.
//
//     PlayerEntryGuard guard(player);
//     guard.run([&] { ... });
//
// An entry of a player that must close closes it instead (the player is
// gone afterwards); while the heap aborts, an entry from a thread outside
// the heap is refused. A guard nested in another on the same thread lets
// aborts pass to the outer one. The script core's entry scope and the
// reporting of uncaught script errors join the guard with the script core.
#pragma once

#include <optional>
#include <utility>

#include "memory/GCEntryGuard.h"
#include "memory/HeapAbort.h"
#include "memory/HeapEntryFrame.h"

class CorePlayer;

class PlayerEntryGuard {
public:
    // Without a player the guard opens the frame only.
    explicit PlayerEntryGuard(CorePlayer* player);
    ~PlayerEntryGuard() = default;
    PlayerEntryGuard(const PlayerEntryGuard&) = delete;
    PlayerEntryGuard& operator=(const PlayerEntryGuard&) = delete;

    // False when the player was closed instead or the entry refused.
    bool isOpen() const { return m_frame.has_value(); }

    // Runs the work inside the player's collector. True when it ran to its
    // end; false when the entry is not open or the work was aborted.
    template <class Work>
    bool run(Work&& work) {
        if (!isOpen())
            return false;
        if (!m_frame->isActive()) {
            // Nested: the outer entry catches aborts.
            enterAndRun(std::forward<Work>(work));
            return true;
        }
        try {
            enterAndRun(std::forward<Work>(work));
            return true;
        } catch (const TXgc::HeapAbort&) {
            return false;
        }
    }

private:
    template <class Work>
    void enterAndRun(Work&& work) {
        TXgc::GCEntryGuard collector(m_gc);
        std::forward<Work>(work)();
    }

    TXgc::GC* m_gc = nullptr;
    std::optional<TXgc::HeapEntryFrame> m_frame;
};
