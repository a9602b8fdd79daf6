// The compiled bodies of Math: its class initializer, which sets the
// constants, and the constructor the declaration gives every class.
// Math's class object refuses to be called or constructed (MathClass), so
// no construction reaches it; it does what Object's constructor does: nothing.
#include <cmath>

#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/library/numbers/MathClass.h"

namespace Nerith::CoreLibraryAbc::Compiled {

// Sets the constants in declaration order.
TaggedValue Math::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Statics = CoreLibraryAbc::Math::Static;
#define MATH_CONSTANT(name) slotField<double, MathClass>(Statics::kAnchor, Statics::Offset::name)
    MATH_CONSTANT(E).set(self, 2.718281828459045);
    MATH_CONSTANT(LN10).set(self, 2.302585092994046);
    MATH_CONSTANT(LN2).set(self, 0.6931471805599453);
    MATH_CONSTANT(LOG10E).set(self, 0.4342944819032518);
    MATH_CONSTANT(LOG2E).set(self, 1.4426950408889634);
    MATH_CONSTANT(PI).set(self, 3.141592653589793);
    MATH_CONSTANT(SQRT1_2).set(self, 0.7071067811865476);
    MATH_CONSTANT(SQRT2).set(self, 1.4142135623730951);
    MATH_CONSTANT(NegInfinity).set(self, -INFINITY);
#undef MATH_CONSTANT
    return kUndefinedValue;
}

TaggedValue Math::constructor(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

}  // namespace Nerith::CoreLibraryAbc::Compiled
