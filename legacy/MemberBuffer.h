// The collected array of member slots behind a legacy object: each slot
// starts vacant (undefined, no name). The array is scanned for pointers and
// has no finalizer: its object releases the slots' values.
#pragma once

#include <cstdint>

struct ScriptMember;

namespace TXgc {
class GC;
}

// n slots; n beyond the 32-bit design's limits is the implementation-limit
// abort.
ScriptMember* newMemberArray(TXgc::GC* gc, uint32_t n);
// Returns an array's memory at once (the collector defers what its marker
// or sweep may still look at).
void freeMemberArray(ScriptMember* members);
