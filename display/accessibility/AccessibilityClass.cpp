#include "display/accessibility/AccessibilityClass.h"

#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

AccessibilityClass::AccessibilityClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, ClassClosure::throwNotInstantiable) {}

Nerith::ClassClosure* AccessibilityClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<AccessibilityClass>(classTable);
}

void AccessibilityClass::updateProperties() {
    PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                                      kErrorFeatureNotAvailable);
}

void AccessibilityClass::sendEvent(Nerith::ScriptInstance*, uint32_t, uint32_t, bool) {
    PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                                      kErrorFeatureNotAvailable);
}

}  // namespace PlayerScript
