// ListenerTables: the listeners of one dispatcher, made by its first
// addEventListener. Each phase has a list of priority buckets in ascending
// priority (the capture phase's, and the one that serves the target and
// bubbling phases); a bucket maps each event type to its ListenerList.
// Buckets stay once made, even when their lists are empty.
//
// Beside the listeners the tables count what the dispatcher registered with
// the player and its display list, so that a registration is made when a
// type's count goes from 0 to 1 and undone when it returns to 0.
#pragma once

#include <cstdint>

#include "memory/GCList.h"
#include "memory/GCObject.h"
#include "memory/RCMember.h"

class SecurityContext;

namespace Nerith {
class String;
}

namespace TXgc {
class GC;
}

namespace PlayerScript {

class ListenerList;

// The broadcast types whose registrations the tables count.
enum class Registration : uint8_t {
    kEnterFrame,
    kFrameConstructed,
    kExitFrame,
    kActivate,
    kDeactivate,
    kThrottle,
    kFrameLabel,
};
inline constexpr uint32_t kRegistrationCount = 7;

class PriorityBucket final : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;
    static constexpr uint32_t kInitialTypes = 4;

    static PriorityBucket* create(TXgc::GC* gc, int32_t priority);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    int32_t priority() const { return m_priority; }
    // The list of `type` (interned), or null.
    ListenerList* listFor(const Nerith::String* type) const;
    void addList(ListenerList* list) { m_lists.add(list); }
    uint32_t listCount() const { return m_lists.length(); }
    ListenerList* listAt(uint32_t index) const { return m_lists.get(index); }

private:
    PriorityBucket(TXgc::GC* gc, int32_t priority) : m_lists(gc, kInitialTypes), m_priority(priority) {}

    TXgc::GCList<ListenerList> m_lists;
    const int32_t m_priority;
};

class ListenerTables final : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;

    static ListenerTables* create(TXgc::GC* gc);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The buckets of the capture phase, or of the target and bubbling phases.
    TXgc::GCList<PriorityBucket>& buckets(bool capture) {
        return capture ? m_captureBuckets : m_bubbleBuckets;
    }
    // The bucket of `priority`, made (in its place) when `create` is set;
    // else null when there is none.
    PriorityBucket* bucketFor(bool capture, int32_t priority, bool create);

    int32_t& touchCount() { return m_touchCount; }
    int32_t& gestureCount() { return m_gestureCount; }
    int32_t& registrationCount(Registration which) { return m_registrationCounts[uint32_t(which)]; }

    // The security contexts of "render" listeners added while the
    // dispatcher had no display list, each once.
    TXgc::GCList<SecurityContext>& pendingRenderContexts() { return m_pendingRenderContexts; }

private:
    explicit ListenerTables(TXgc::GC* gc);

    TXgc::GCList<PriorityBucket> m_captureBuckets;
    TXgc::GCList<PriorityBucket> m_bubbleBuckets;
    TXgc::GCList<SecurityContext> m_pendingRenderContexts;
    int32_t m_touchCount = 0;
    int32_t m_gestureCount = 0;
    int32_t m_registrationCounts[kRegistrationCount] = {};
};

}  // namespace PlayerScript
