#include "player/script/system/XMLUIClass.h"

#include "player/script/PlayerToplevel.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorAuthoringToolOnly = 2013;

}  // namespace

XMLUIClass::XMLUIClass(Nerith::DispatchTable* classTable) : ClassClosure(classTable) {}

Nerith::ClassClosure* XMLUIClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<XMLUIClass>(classTable);
}

void XMLUIClass::refuseWithoutAuthoringTool() {
    PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                                      kErrorAuthoringToolOnly);
}

Nerith::String* XMLUIClass::getProperty(Nerith::String*) {
    refuseWithoutAuthoringTool();
}

void XMLUIClass::setProperty(Nerith::String*, Nerith::String*) {
    refuseWithoutAuthoringTool();
}

void XMLUIClass::accept() {
    refuseWithoutAuthoringTool();
}

void XMLUIClass::cancel() {
    refuseWithoutAuthoringTool();
}

}  // namespace PlayerScript
