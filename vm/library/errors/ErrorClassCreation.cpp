// Error's class object. Its prototype is an error object of its own,
// delegating to Object's prototype, so that errors inherit Error's
// prototype functions through an error.
#include "memory/GCBase.h"
#include "vm/core/NotBuiltYet.h"
#include "vm/core/Toplevel.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/errors/ErrorObject.h"
#include "vm/objects/ErrorClass.h"

namespace Nerith {

ClassClosure* ErrorClass::createClassClosure(DispatchTable* classTable) {
    TXgc::GC* gc = TXgc::GCBase::gcOf(classTable);
    auto* cls =
        new (gc, classTable->traits()->totalSize()) ErrorClass(classTable, createNativeInstance<ErrorObject>);
    ClassClosure* objectClass = cls->toplevel()->objectClass();
    if (objectClass == nullptr)
        notBuiltYet("Error's prototype before the toplevel has its Object class");
    // The new instance takes the class's prototype as its delegate.
    cls->setPrototype(objectClass->prototype());
    cls->setPrototype(cls->instanceCreator()(cls));
    return cls;
}

}  // namespace Nerith
