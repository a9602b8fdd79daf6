#include "vm/library/collections/MutexClass.h"

#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"

namespace Nerith {

namespace {

// Whether the platform offers locks shared between workers: there are no
// other workers to share them with.
constexpr bool kConcurrencySupported = false;

}  // namespace

MutexClass::MutexClass(DispatchTable* classTable) : ClassClosure(classTable, createNativeInstance<MutexObject>) {}

ClassClosure* MutexClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<MutexClass>(classTable);
}

bool MutexClass::get_isSupported() {
    return kConcurrencySupported;
}

void MutexObject::lock() {
    toplevel()->throwError(kErrorMutexInitialization);
}

bool MutexObject::tryLock() {
    toplevel()->throwError(kErrorMutexInitialization);
}

void MutexObject::unlock() {
    toplevel()->throwError(kErrorMutexInitialization);
}

void MutexObject::ctor() {
    toplevel()->throwError(kErrorMutexInitialization);
}

ConditionClass::ConditionClass(DispatchTable* classTable)
    : ClassClosure(classTable, createNativeInstance<ConditionObject>) {}

ClassClosure* ConditionClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<ConditionClass>(classTable);
}

bool ConditionClass::get_isSupported() {
    return kConcurrencySupported;
}

ScriptInstance* ConditionObject::get_mutex() {
    toplevel()->throwError(kErrorConditionInitialization);
}

bool ConditionObject::wait(double) {
    toplevel()->throwError(kErrorConditionInitialization);
}

void ConditionObject::notify() {
    toplevel()->throwError(kErrorConditionInitialization);
}

void ConditionObject::notifyAll() {
    toplevel()->throwError(kErrorConditionInitialization);
}

// Support is checked first, so a null mutex meets the same error.
void ConditionObject::ctor(ScriptInstance*) {
    toplevel()->throwError(kErrorConditionInitialization);
}

}  // namespace Nerith
