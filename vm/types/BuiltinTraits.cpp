#include "vm/types/BuiltinTraits.h"

#include "vm/core/AvmCore.h"
#include "vm/core/DomainManager.h"
#include "vm/abc/PoolObject.h"
#include "vm/types/Traits.h"

namespace Nerith {

namespace {

// The instance type of that name among the pool's own types, by name alone;
// null when absent. The library declares its types under versioned public
// names (visible from some API version on), in the Vector package (the
// specialisations package-internal) and in its builtin script's private
// namespace: a lookup under one namespace at one version would miss them.
// The block reader asks before it reads the classes, so the instance types
// cannot be reached through the pool's classes yet.
Traits* findNamedType(PoolObject* pool, const char* name) {
    AvmCore* core = pool->core();
    return DomainManager::of(core)->findTraitsByName(pool, core->internCString(name));
}

Traits* withBuiltinType(Traits* type, BuiltinType builtin) {
    if (type != nullptr)
        type->setBuiltinType(builtin);
    return type;
}

// The null or the void type: a final singleton without base or instance
// part, named by the core's constant string.
Traits* makeSingletonType(PoolObject* pool, CoreString name, BuiltinType builtin) {
    AvmCore* core = pool->core();
    Traits* type = Traits::newTraits(pool, nullptr, 0, 0, Traits::kNoPosition, TraitsPosKind::Singleton);
    type->setName(core->publicNamespace(), core->constant(name));
    type->setFinal();
    type->setBuiltinType(builtin);
    type->resolve(nullptr);
    return type;
}

}  // namespace

void BuiltinTraits::initInstanceTypes(PoolObject* pool) {
    arrayType = withBuiltinType(findNamedType(pool, "Array"), kBuiltinArray);
    booleanType = withBuiltinType(findNamedType(pool, "Boolean"), kBuiltinBoolean);
    classType = withBuiltinType(findNamedType(pool, "Class"), kBuiltinClass);
    dateType = withBuiltinType(findNamedType(pool, "Date"), kBuiltinDate);
    errorType = withBuiltinType(findNamedType(pool, "Error"), kBuiltinError);
    functionType = withBuiltinType(findNamedType(pool, "Function"), kBuiltinFunction);
    intType = withBuiltinType(findNamedType(pool, "int"), kBuiltinInt);
    mathType = withBuiltinType(findNamedType(pool, "Math"), kBuiltinMath);
    methodClosureType = withBuiltinType(findNamedType(pool, "MethodClosure"), kBuiltinMethodClosure);
    namespaceType = withBuiltinType(findNamedType(pool, "Namespace"), kBuiltinNamespace);
    numberType = withBuiltinType(findNamedType(pool, "Number"), kBuiltinNumber);
    qnameType = withBuiltinType(findNamedType(pool, "QName"), kBuiltinQName);
    regexpType = withBuiltinType(findNamedType(pool, "RegExp"), kBuiltinRegExp);
    stringType = withBuiltinType(findNamedType(pool, "String"), kBuiltinString);
    uintType = withBuiltinType(findNamedType(pool, "uint"), kBuiltinUint);
    vectorType = withBuiltinType(findNamedType(pool, "Vector"), kBuiltinVector);
    vectorDoubleType = withBuiltinType(findNamedType(pool, "Vector$double"), kBuiltinVectorDouble);
    vectorIntType = withBuiltinType(findNamedType(pool, "Vector$int"), kBuiltinVectorInt);
    vectorObjectType = withBuiltinType(findNamedType(pool, "Vector$object"), kBuiltinVectorObject);
    vectorUintType = withBuiltinType(findNamedType(pool, "Vector$uint"), kBuiltinVectorUint);
    xmlListType = withBuiltinType(findNamedType(pool, "XMLList"), kBuiltinXMLList);
    xmlType = withBuiltinType(findNamedType(pool, "XML"), kBuiltinXML);

    nullType = makeSingletonType(pool, kStrNull, kBuiltinNull);
    voidType = makeSingletonType(pool, kStrVoid, kBuiltinVoid);

    // XML values keep their properties in the XML tree, never in a dynamic
    // table.
    if (xmlListType != nullptr)
        xmlListType->setDynamic(false);
    if (xmlType != nullptr)
        xmlType->setDynamic(false);
}

void BuiltinTraits::initClassTypes(PoolObject* pool) {
    objectClassType = findClassTraits(pool, "Object$");
    classClassType = findClassTraits(pool, "Class$");
    mathClassType = findClassTraits(pool, "Math$");
    numberClassType = findClassTraits(pool, "Number$");
    intClassType = findClassTraits(pool, "int$");
    uintClassType = findClassTraits(pool, "uint$");
    booleanClassType = findClassTraits(pool, "Boolean$");
    stringClassType = findClassTraits(pool, "String$");
    vectorClassType = findClassTraits(pool, "Vector$");
    vectorObjectClassType = findClassTraits(pool, "Vector$object$");
}

Traits* BuiltinTraits::findClassTraits(PoolObject* pool, const char* name) {
    const String* interned = pool->core()->internCString(name);
    for (uint32_t i = 0; i < pool->classCount(); i++) {
        Traits* classType = pool->classTraits(i);
        if (classType != nullptr && classType->name() == interned)
            return classType;
    }
    return nullptr;
}

}  // namespace Nerith
