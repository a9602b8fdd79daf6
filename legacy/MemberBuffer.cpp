#include "legacy/MemberBuffer.h"

#include <new>

#include "legacy/ScriptMember.h"
#include "memory/GC.h"
#include "player/util/ImplementationLimit.h"

namespace {

constexpr uint32_t kMaxMembers = (1u << 31) / sizeof(ScriptMember);

}  // namespace

ScriptMember* newMemberArray(TXgc::GC* gc, uint32_t n) {
    if (n > kMaxMembers)
        abortImplementationLimit();
    void* memory = gc->alloc(sizeof(ScriptMember) * n, TXgc::gcFlagZero | TXgc::gcFlagHasPointers);
    auto* members = static_cast<ScriptMember*>(memory);
    for (uint32_t i = 0; i < n; i++)
        new (&members[i]) ScriptMember();
    return members;
}

void freeMemberArray(ScriptMember* members) {
    TXgc::GCBase::freeObject(members);
}
