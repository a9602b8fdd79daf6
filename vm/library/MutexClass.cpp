#include "vm/library/MutexClass.h"

#include "vm/library/NativeClassCreation.h"
#include "vm/library/NativeNotImplemented.h"

namespace Nerith {

MutexClass::MutexClass(DispatchTable* classTable) : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* MutexClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<MutexClass>(classTable);
}

bool MutexClass::get_isSupported() {
    nativeNotImplemented(toplevel(), "zarvo.concurrent.Mutex.get_isSupported");
}

void MutexObject::lock() {
    nativeNotImplemented(toplevel(), "zarvo.concurrent.Mutex/lock");
}

bool MutexObject::tryLock() {
    nativeNotImplemented(toplevel(), "zarvo.concurrent.Mutex/tryLock");
}

void MutexObject::unlock() {
    nativeNotImplemented(toplevel(), "zarvo.concurrent.Mutex/unlock");
}

void MutexObject::ctor() {
    nativeNotImplemented(toplevel(), "zarvo.concurrent.Mutex/ctor");
}

ConditionClass::ConditionClass(DispatchTable* classTable)
    : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* ConditionClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<ConditionClass>(classTable);
}

bool ConditionClass::get_isSupported() {
    nativeNotImplemented(toplevel(), "zarvo.concurrent.Condition.get_isSupported");
}

ScriptInstance* ConditionObject::get_mutex() {
    nativeNotImplemented(toplevel(), "zarvo.concurrent.Condition/get mutex");
}

bool ConditionObject::wait(double) {
    nativeNotImplemented(toplevel(), "zarvo.concurrent.Condition/wait");
}

void ConditionObject::notify() {
    nativeNotImplemented(toplevel(), "zarvo.concurrent.Condition/notify");
}

void ConditionObject::notifyAll() {
    nativeNotImplemented(toplevel(), "zarvo.concurrent.Condition/notifyAll");
}

void ConditionObject::ctor(ScriptInstance*) {
    nativeNotImplemented(toplevel(), "zarvo.concurrent.Condition/ctor");
}

}  // namespace Nerith
