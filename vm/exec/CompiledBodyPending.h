// The end of every compiled body that is not written yet (the generated glue
// of a block's `pending-bodies` classes calls it): Error 1001 naming the
// method as a script error would, never a silent default.
#pragma once

namespace Nerith {

class MethodEnv;

// `name` is the method as a script names it.
[[noreturn]] void compiledBodyPending(MethodEnv* env, const char* name);

}  // namespace Nerith
