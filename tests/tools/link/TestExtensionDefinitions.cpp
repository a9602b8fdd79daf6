// The test extension block's compiled functions and native handlers, as its
// compiled code and engine classes would define them. A build that defines
// LEAVE_OUT_COMPILED_FUNCTION or LEAVE_OUT_NATIVE_HANDLER leaves one of each
// out, to show that the glue then does not link.
#include "TestExtensionDefinitions.h"

#include <bit>

#include "TestExtensionGlue.h"
#include "tests/tools/blocks/extension/TestExtensionNatives.h"

namespace TestBlocks::Extension::Compiled {

Nerith::TaggedValue Vibration::constructor(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return ExtensionDefinitions::kConstructorResult;
}

#ifndef LEAVE_OUT_COMPILED_FUNCTION
Nerith::TaggedValue Vibration::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return ExtensionDefinitions::kClassInitializerResult;
}
#endif

Nerith::TaggedValue Script_Vibration::scriptInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    return ExtensionDefinitions::kScriptInitializerResult;
}

}  // namespace TestBlocks::Extension::Compiled

namespace TestBlocks::ExtensionNatives {

Nerith::ClassClosure* VibrationClass::createClassClosure(Nerith::DispatchTable*) {
    return nullptr;
}

bool VibrationClass::get_isSupported() {
    return engineState[0] != 0;
}

void VibrationObject::vibrate(double duration) {
    engineState[0] = std::bit_cast<uint64_t>(duration);
}

#ifndef LEAVE_OUT_NATIVE_HANDLER
void VibrationObject::stop() {
    engineState[1] = 1;
}
#endif

void VibrationObject::ctor() {
    engineState[2] = 1;
}

}  // namespace TestBlocks::ExtensionNatives
