// MathClass: the class object of Math, a class of static natives only.
//
// Their natives are later work: each raises Error 1001 naming itself, and
// construction raises it too (see NativeNotImplemented.h).
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace Nerith {

class MathClass final : public ClassClosure {
public:
    explicit MathClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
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
    double _max(double x, double y);
    double _min(double x, double y);
};
inline const uint32_t MathClass::kScriptSlotOffset = sizeof(MathClass);

}  // namespace Nerith
