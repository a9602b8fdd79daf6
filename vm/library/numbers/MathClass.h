// MathClass: the class object of Math, a class of static natives only. It
// owns the pseudo-random generator behind Math.random (and Number.random);
// each toplevel's Math has its own. Math can be neither called nor
// constructed.
#pragma once

#include <cstdint>

#include "vm/numbers/RandomGenerator.h"
#include "vm/objects/ClassClosure.h"

namespace Nerith {

class MathClass final : public ClassClosure {
public:
    explicit MathClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // ---- ScriptInstance operations ----
    TaggedValue call(uint32_t argc, TaggedValue* argv) override;
    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;

    // Restarts the generator from `seed` (0: from the clock at the next
    // draw), for repeatable sequences.
    void seedRandom(uint32_t seed);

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

private:
    TRandomFast m_random;
};
inline const uint32_t MathClass::kScriptSlotOffset = sizeof(MathClass);

}  // namespace Nerith
