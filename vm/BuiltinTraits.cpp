#include "vm/BuiltinTraits.h"

#include "vm/AvmCore.h"
#include "vm/MultinameHashtable.h"
#include "vm/PoolObject.h"
#include "vm/Traits.h"

namespace Nerith {

namespace {

// The public type of that name among the pool's own types; null when absent.
Traits* findPublicType(PoolObject* pool, const char* name) {
    AvmCore* core = pool->core();
    return pool->ownTypes()->get(core->internCString(name), core->publicNamespace());
}

// The instance type of the pool's class of that name, found by scanning the
// pool's classes: for the types that are not public names of the pool (the
// package-internal Vector specialisations, and the XML types).
Traits* findTypeOfClass(PoolObject* pool, const char* name) {
    const String* interned = pool->core()->internCString(name);
    for (uint32_t i = 0; i < pool->classCount(); i++) {
        Traits* classType = pool->classTraits(i);
        Traits* instanceType = classType != nullptr ? classType->instanceTraits() : nullptr;
        if (instanceType != nullptr && instanceType->name() == interned)
            return instanceType;
    }
    return nullptr;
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
    arrayType = withBuiltinType(findPublicType(pool, "Array"), kBuiltinArray);
    booleanType = withBuiltinType(findPublicType(pool, "Boolean"), kBuiltinBoolean);
    classType = withBuiltinType(findPublicType(pool, "Class"), kBuiltinClass);
    dateType = withBuiltinType(findPublicType(pool, "Date"), kBuiltinDate);
    errorType = withBuiltinType(findPublicType(pool, "Error"), kBuiltinError);
    functionType = withBuiltinType(findPublicType(pool, "Function"), kBuiltinFunction);
    intType = withBuiltinType(findPublicType(pool, "int"), kBuiltinInt);
    mathType = withBuiltinType(findPublicType(pool, "Math"), kBuiltinMath);
    methodClosureType = withBuiltinType(findPublicType(pool, "MethodClosure"), kBuiltinMethodClosure);
    namespaceType = withBuiltinType(findPublicType(pool, "Namespace"), kBuiltinNamespace);
    numberType = withBuiltinType(findPublicType(pool, "Number"), kBuiltinNumber);
    qnameType = withBuiltinType(findPublicType(pool, "QName"), kBuiltinQName);
    regexpType = withBuiltinType(findPublicType(pool, "RegExp"), kBuiltinRegExp);
    stringType = withBuiltinType(findPublicType(pool, "String"), kBuiltinString);
    uintType = withBuiltinType(findPublicType(pool, "uint"), kBuiltinUint);
    vectorType = withBuiltinType(findPublicType(pool, "Vector"), kBuiltinVector);
    vectorDoubleType = withBuiltinType(findTypeOfClass(pool, "Vector$double"), kBuiltinVectorDouble);
    vectorIntType = withBuiltinType(findTypeOfClass(pool, "Vector$int"), kBuiltinVectorInt);
    vectorObjectType = withBuiltinType(findTypeOfClass(pool, "Vector$object"), kBuiltinVectorObject);
    vectorUintType = withBuiltinType(findTypeOfClass(pool, "Vector$uint"), kBuiltinVectorUint);
    xmlListType = withBuiltinType(findTypeOfClass(pool, "XMLList"), kBuiltinXMLList);
    xmlType = withBuiltinType(findTypeOfClass(pool, "XML"), kBuiltinXML);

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
