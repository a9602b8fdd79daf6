// The engine classes of the test extension block, as its glue expects them.
// The glue test defines their members; leaving one undefined fails the link.
#pragma once

#include <cstdint>

namespace Nerith {
class ClassClosure;
class DispatchTable;
}  // namespace Nerith

namespace TestBlocks::ExtensionNatives {

class VibrationClass {
public:
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    bool get_isSupported();

    std::uint64_t engineState[3] = {};
};

class VibrationObject {
public:
    void vibrate(double duration);
    void stop();
    void ctor();

    std::uint64_t engineState[5] = {};
};

}  // namespace TestBlocks::ExtensionNatives
