// NumberClass, IntClass, UIntClass: the class objects of the numeric
// primitives. Number's natives take the receiver first, as its values are
// doubles, not objects.
//
// Calling or constructing one converts its argument to the primitive (there
// are no number objects). Number's static mathematical functions are Math's.
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace Nerith {

class MathClass;

class NumberClass final : public ClassClosure {
public:
    explicit NumberClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // ---- ScriptInstance operations ----
    TaggedValue call(uint32_t argc, TaggedValue* argv) override;
    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;

    // ---- Natives ----
    String* _convert(double n, int32_t precision, int32_t mode);
    String* _numberToString(double n, int32_t radix);
    double _minValue();
    double abs(double x);
    double acos(double x);
    double asin(double x);
    double atan(double x);
    double ceil(double x);
    double cos(double x);
    double exp(double x);
    double floor(double x);
    double log(double x);
    double round(double x);
    double sin(double x);
    double sqrt(double x);
    double tan(double x);
    double atan2(double y, double x);
    double pow(double x, double y);
    double max(double x, double y, TaggedValue* rest, uint32_t restCount);
    double min(double x, double y, TaggedValue* rest, uint32_t restCount);
    double random();

private:
    MathClass* math();
};
inline const uint32_t NumberClass::kScriptSlotOffset = sizeof(NumberClass);

class IntClass final : public ClassClosure {
public:
    explicit IntClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // ---- ScriptInstance operations ----
    TaggedValue call(uint32_t argc, TaggedValue* argv) override;
    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;
};
inline const uint32_t IntClass::kScriptSlotOffset = sizeof(IntClass);

class UIntClass final : public ClassClosure {
public:
    explicit UIntClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // ---- ScriptInstance operations ----
    TaggedValue call(uint32_t argc, TaggedValue* argv) override;
    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;
};
inline const uint32_t UIntClass::kScriptSlotOffset = sizeof(UIntClass);

}  // namespace Nerith
