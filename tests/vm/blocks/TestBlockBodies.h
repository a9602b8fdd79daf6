// What the compiled bodies of the VM's test blocks share: the names of the
// compiled-body layer, used unqualified as a compiler's output uses them,
// and the bodies of a class whose script adds nothing to what a class must
// do (each needs its own symbol, so it is a macro).
#pragma once

#include "vm/exec/CompiledBody.h"
#include "vm/library/CompiledBodyForms.h"

namespace CompiledBlocks {

using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
using VmString = Nerith::String;

}  // namespace CompiledBlocks

// public function Class() { super(); }, and no statics.
#define TEST_BLOCK_PLAIN_CLASS(Class) \
    NERITH_NOTHING_TO_SET_UP(Class)   \
    NERITH_SUPER_ONLY_CONSTRUCTOR(Class)
