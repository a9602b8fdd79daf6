// How the core library's engine classes are made: the class objects by the
// native class table's creators, the instances by the creators their class
// objects install.
#pragma once

#include "memory/GCBase.h"
#include "vm/objects/ClassClosure.h"
#include "vm/types/DispatchTable.h"
#include "vm/types/Traits.h"

namespace Nerith {

// A class object of engine type T, sized for its Traits (or for T when the
// Traits are smaller), as T's constructor leaves it: for the classes whose
// constructor makes their prototype.
template <class T>
T* allocateNativeClassObject(DispatchTable* classTable) {
    TXgc::GC* gc = TXgc::GCBase::gcOf(classTable);
    return new (gc, classTable->traits()->totalSize()) T(classTable);
}

// The same with a new empty Object as its prototype.
template <class T>
T* createNativeClassObject(DispatchTable* classTable) {
    T* cls = allocateNativeClassObject<T>(classTable);
    cls->createDefaultPrototype();
    return cls;
}

// An instance of engine type T of the class's instance type, delegating to
// the class's prototype.
template <class T>
ScriptInstance* createNativeInstance(ClassClosure* cls) {
    DispatchTable* vtable = cls->instanceTable();
    TXgc::GC* gc = TXgc::GCBase::gcOf(vtable);
    return new (gc, vtable->traits()->totalSize()) T(vtable, cls->prototype());
}

}  // namespace Nerith
