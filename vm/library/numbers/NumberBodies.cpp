// The compiled bodies of Number, int and uint: their class initializers
// (the class constants, then the prototype functions), their builtin-namespace
// methods, which compiled code binds directly, and the prototype functions.
// There are no number objects, so the constructors only run Object's (which
// does nothing); construction is the class objects' own.
#include <climits>
#include <cmath>
#include <cstdint>

#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/library/numbers/NumberClass.h"
#include "vm/numbers/NumberConversion.h"
#include "vm/objects/BuiltinClassTable.h"

namespace Nerith::CoreLibraryAbc::Compiled {

namespace {

namespace Abc = Nerith::CoreLibraryAbc;

NumberClass* numberClass(CompiledFrame& frame) {
    return static_cast<NumberClass*>(frame.toplevel()->builtinClass(kBuiltinClassNumber));
}

// Number's private DTOSTR_ modes.
constexpr int32_t kFixed = kNumberFormatFixed;
constexpr int32_t kPrecision = kNumberFormatPrecision;
constexpr int32_t kExponential = kNumberFormatExponential;

// The AS3 methods of Number, which int and uint call on their value
// converted to a Number:
//     AS3 function toString(radix:* = 10):String { return _numberToString(this, int(radix)); }
Nerith::String* numberToString(CompiledFrame& frame, double n, TaggedValue radix) {
    return numberClass(frame)->_numberToString(n, aotToInt(radix));
}

//     AS3 function toExponential(p:* = 0):String { return _convert(this, int(p), DTOSTR_EXPONENTIAL); }
// and the same for toFixed; toPrecision answers the ordinary text when p is
// strictly undefined (an absent p is 0, which is refused).
Nerith::String* convert(CompiledFrame& frame, double n, TaggedValue p, int32_t mode) {
    if (mode == kPrecision && p == kUndefinedValue) {
        return numberToString(frame, n, frame.value(10));
    }
    return numberClass(frame)->_convert(n, aotToInt(p), mode);
}

// The class whose class initializer made the running prototype function: its
// innermost captured scope.
TaggedValue classValue(CompiledFrame& frame) {
    return frame.capturedScope(0);
}

bool isNumberPrototype(CompiledFrame& frame, TaggedValue self) {
    ClassClosure* cls = corelibrary::classOfValue(frame, classValue(frame));
    return aotStrictEquals(self, corelibrary::prototypeOf(frame, cls));
}

// `if (!(this is C)) Error.throwError(TypeError, 1004, name)`.
void checkReceiver(CompiledFrame& frame, TaggedValue self, const char* name) {
    if (!aotIsType(frame.rec(), self, classValue(frame))) {
        frame.toplevel()->throwTypeError(kErrorInvokeOnIncompatibleObject, frame.text(name));
    }
}

// The prototype functions of the three classes differ only in their names.
Nerith::String* prototypeToString(CompiledFrame& frame, TaggedValue self, TaggedValue radix,
                                  const char* name) {
    if (isNumberPrototype(frame, self)) {
        return frame.text("0");
    }
    checkReceiver(frame, self, name);
    return numberToString(frame, aotToNumber(self), radix);
}

TaggedValue prototypeValueOf(CompiledFrame& frame, TaggedValue self, const char* name) {
    if (isNumberPrototype(frame, self)) {
        return kZeroValue;
    }
    checkReceiver(frame, self, name);
    return self;
}

}  // namespace

// The five prototype functions every numeric class installs (toString also
// as toLocaleString); each class has method ids of its own.
// clang-format off
#define NERITH_NUMERIC_PROTOTYPE_FUNCTIONS(Method) \
    {Method::classInitializer_toString, "toString", "toLocaleString"}, \
    {Method::classInitializer_valueOf, "valueOf"}, \
    {Method::classInitializer_toExponential, "toExponential"}, \
    {Method::classInitializer_toPrecision, "toPrecision"}, \
    {Method::classInitializer_toFixed, "toFixed"},
// clang-format on

// Number, int and uint have the same bodies but for the type of their value
// and the name their prototype functions report; each body needs its own
// symbol, so they are written once here. The prototype functions convert
// their receiver to a Number, the AS3 methods take their own value.
#define NERITH_NUMERIC_BODIES(Class, ValueType, scriptName)                                                  \
    TaggedValue Class::constructor(ValueType, TaggedValue, MethodEnv* env) {                                 \
        CompiledFrame frame(env);                                                                            \
        return kUndefinedValue;                                                                              \
    }                                                                                                        \
    Nerith::String* Class::classInitializer_toString(TaggedValue self, TaggedValue radix, MethodEnv* env) {  \
        CompiledFrame frame(env);                                                                            \
        return prototypeToString(frame, self, radix, scriptName ".prototype.toString");                      \
    }                                                                                                        \
    TaggedValue Class::classInitializer_valueOf(TaggedValue self, MethodEnv* env) {                          \
        CompiledFrame frame(env);                                                                            \
        return prototypeValueOf(frame, self, scriptName ".prototype.valueOf");                               \
    }                                                                                                        \
    Nerith::String* Class::classInitializer_toExponential(TaggedValue self, TaggedValue p, MethodEnv* env) { \
        CompiledFrame frame(env);                                                                            \
        return convert(frame, aotToNumber(self), p, kExponential);                                           \
    }                                                                                                        \
    Nerith::String* Class::classInitializer_toPrecision(TaggedValue self, TaggedValue p, MethodEnv* env) {   \
        CompiledFrame frame(env);                                                                            \
        return convert(frame, aotToNumber(self), p, kPrecision);                                             \
    }                                                                                                        \
    Nerith::String* Class::classInitializer_toFixed(TaggedValue self, TaggedValue p, MethodEnv* env) {       \
        CompiledFrame frame(env);                                                                            \
        return convert(frame, aotToNumber(self), p, kFixed);                                                 \
    }                                                                                                        \
    Nerith::String* Class::AS3_toString(ValueType self, TaggedValue radix, MethodEnv* env) {                 \
        CompiledFrame frame(env);                                                                            \
        return numberToString(frame, self, radix);                                                           \
    }                                                                                                        \
    ValueType Class::AS3_valueOf(ValueType self, MethodEnv* env) {                                           \
        CompiledFrame frame(env);                                                                            \
        return self;                                                                                         \
    }                                                                                                        \
    Nerith::String* Class::AS3_toExponential(ValueType self, TaggedValue p, MethodEnv* env) {                \
        CompiledFrame frame(env);                                                                            \
        return convert(frame, self, p, kExponential);                                                        \
    }                                                                                                        \
    Nerith::String* Class::AS3_toPrecision(ValueType self, TaggedValue p, MethodEnv* env) {                  \
        CompiledFrame frame(env);                                                                            \
        return convert(frame, self, p, kPrecision);                                                          \
    }                                                                                                        \
    Nerith::String* Class::AS3_toFixed(ValueType self, TaggedValue p, MethodEnv* env) {                      \
        CompiledFrame frame(env);                                                                            \
        return convert(frame, self, p, kFixed);                                                              \
    }

// ---- Number ----

// Sets the constants in declaration order (MIN_VALUE is what the
// floating-point unit allows), then the prototype's five functions.
TaggedValue Number::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Statics = Abc::Number::Static;
#define NUMBER_CONSTANT(type, name) slotField<type, NumberClass>(Statics::kAnchor, Statics::Offset::name)
    NUMBER_CONSTANT(int32_t, length).set(self, 1);
    NUMBER_CONSTANT(double, NaN).set(self, NAN);
    NUMBER_CONSTANT(double, NEGATIVE_INFINITY).set(self, -INFINITY);
    NUMBER_CONSTANT(double, POSITIVE_INFINITY).set(self, INFINITY);
    NUMBER_CONSTANT(double, MIN_VALUE).set(self, static_cast<NumberClass*>(self)->_minValue());
    NUMBER_CONSTANT(double, MAX_VALUE).set(self, 1.7976931348623157e308);
    NUMBER_CONSTANT(double, E).set(self, 2.718281828459045);
    NUMBER_CONSTANT(double, LN10).set(self, 2.302585092994046);
    NUMBER_CONSTANT(double, LN2).set(self, 0.6931471805599453);
    NUMBER_CONSTANT(double, LOG10E).set(self, 0.4342944819032518);
    NUMBER_CONSTANT(double, LOG2E).set(self, 1.4426950408889634);
    NUMBER_CONSTANT(double, PI).set(self, 3.141592653589793);
    NUMBER_CONSTANT(double, SQRT1_2).set(self, 0.7071067811865476);
    NUMBER_CONSTANT(double, SQRT2).set(self, 1.4142135623730951);
    NUMBER_CONSTANT(int32_t, DTOSTR_FIXED).set(self, kFixed);
    NUMBER_CONSTANT(int32_t, DTOSTR_PRECISION).set(self, kPrecision);
    NUMBER_CONSTANT(int32_t, DTOSTR_EXPONENTIAL).set(self, kExponential);
#undef NUMBER_CONSTANT
    namespace Method = Abc::Number::Method;
    corelibrary::installPrototypeFunctions(frame, self, {NERITH_NUMERIC_PROTOTYPE_FUNCTIONS(Method)});
    return kUndefinedValue;
}

NERITH_NUMERIC_BODIES(Number, double, "Number")

// ---- int ----

TaggedValue int_::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Statics = Abc::int_::Static;
    slotField<int32_t, IntClass>(Statics::kAnchor, Statics::Offset::MIN_VALUE).set(self, INT32_MIN);
    slotField<int32_t, IntClass>(Statics::kAnchor, Statics::Offset::MAX_VALUE).set(self, INT32_MAX);
    slotField<int32_t, IntClass>(Statics::kAnchor, Statics::Offset::length).set(self, 1);
    namespace Method = Abc::int_::Method;
    corelibrary::installPrototypeFunctions(frame, self, {NERITH_NUMERIC_PROTOTYPE_FUNCTIONS(Method)});
    return kUndefinedValue;
}

NERITH_NUMERIC_BODIES(int_, std::int32_t, "int")

// ---- uint ----

TaggedValue uint::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Statics = Abc::uint::Static;
    slotField<uint32_t, UIntClass>(Statics::kAnchor, Statics::Offset::MIN_VALUE).set(self, 0);
    slotField<uint32_t, UIntClass>(Statics::kAnchor, Statics::Offset::MAX_VALUE).set(self, UINT32_MAX);
    slotField<int32_t, UIntClass>(Statics::kAnchor, Statics::Offset::length).set(self, 1);
    namespace Method = Abc::uint::Method;
    corelibrary::installPrototypeFunctions(frame, self, {NERITH_NUMERIC_PROTOTYPE_FUNCTIONS(Method)});
    return kUndefinedValue;
}

NERITH_NUMERIC_BODIES(uint, std::uint32_t, "uint")

#undef NERITH_NUMERIC_BODIES
#undef NERITH_NUMERIC_PROTOTYPE_FUNCTIONS

}  // namespace Nerith::CoreLibraryAbc::Compiled
