// PlayerAvmCoreEntryScope: taken on every entry from the platform into
// player code that may run script (socket, network and media callbacks
// among them). When an out-of-memory abort unwinds through it, it puts the
// core's call stack back where the entry found it, so that the records of
// the abandoned script work are not left on it.
#pragma once

#include "memory/HeapEntryFrame.h"

namespace Nerith {
class CallStackRecord;
}

namespace PlayerScript {

class PlayerAvmCore;

class PlayerAvmCoreEntryScope final : public TXgc::AbortUnwindObject {
public:
    explicit PlayerAvmCoreEntryScope(PlayerAvmCore* core);
    ~PlayerAvmCoreEntryScope() override = default;

    void unwind() override;

private:
    PlayerAvmCore* const m_core;
    Nerith::CallStackRecord* const m_callStackHead;
};

}  // namespace PlayerScript
