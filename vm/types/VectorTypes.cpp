#include "vm/types/VectorTypes.h"

#include "vm/abc/PoolObject.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Domain.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/types/Traits.h"

namespace Nerith {

Domain* vectorTypesDomain(Traits* elementType) {
    // The vector types themselves belong to the library's block, which
    // would keep every nested vector type (and its element type) alive for
    // as long as the core lives.
    while (elementType->typeParameter() != nullptr)
        elementType = elementType->typeParameter();
    return elementType->pool()->domain();
}

Traits* vectorClassTypeFor(Toplevel* toplevel, Traits* elementType) {
    Domain* domain = vectorTypesDomain(elementType);
    if (Traits* known = domain->vectorClassType(elementType))
        return known;

    AvmCore* core = elementType->core();
    const BuiltinTraits& builtins = core->builtinTraits();
    Traits* baseInstanceType = builtins.vectorObjectType;
    Traits* baseClassType = builtins.vectorObjectClassType;
    String* name = core->concatStrings(core->newStringFromCString("Vector.<"), elementType->formatName());
    name = core->internString(core->concatStrings(name, core->newStringFromCString(">")));
    Traits* instanceType = Traits::newParameterizedTraits(baseInstanceType, name, baseInstanceType->ns(),
                                                          baseInstanceType, elementType);
    // Class types are named after their instance type with a "$".
    String* className = core->internString(core->concatStrings(name, core->newStringFromCString("$")));
    Traits* classType = Traits::newParameterizedTraits(baseClassType, className, baseClassType->ns(),
                                                       baseClassType, elementType);
    classType->setInstanceTraits(instanceType);
    instanceType->resolve(toplevel);
    classType->resolve(toplevel);
    domain->setVectorClassType(elementType, classType);
    return classType;
}

}  // namespace Nerith
