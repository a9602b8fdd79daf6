// The engine classes the parser's test library binds. The tests only check
// which handler each method is bound to; none of them is ever called.
#pragma once

#include <cstdint>

namespace Nerith {
class ClassClosure;
class DispatchTable;
}  // namespace Nerith

namespace ParserBlocks::LibNatives {

// Class objects extend the plain class object, so none is smaller than the
// plain size the tests give it.
struct ObjectClass {
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    std::uint64_t engineState[4] = {};
};
struct NumberClass {
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    std::uint64_t engineState[4] = {};
};
struct BoxClass {
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    std::uint64_t engineState[9] = {};
};
struct BoxObject {
    static constexpr std::uint32_t kScriptSlotOffset = 40;
    double scale(double factor);
    std::uint64_t engineState[5] = {};
};
struct Toplevel {
    double measure(double value);
};

}  // namespace ParserBlocks::LibNatives
