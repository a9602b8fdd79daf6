// BuiltinTraits: the core's record of the well-known Traits of the core
// library, which the conversions, the type tests and the verifier test
// against. Filled when the core library block has been read; all null
// before.
#pragma once

namespace Nerith {

class PoolObject;
class Traits;

struct BuiltinTraits {
    // Instance types.
    Traits* arrayType = nullptr;
    Traits* booleanType = nullptr;
    Traits* classType = nullptr;
    Traits* dateType = nullptr;
    Traits* errorType = nullptr;
    Traits* functionType = nullptr;
    Traits* intType = nullptr;
    Traits* mathType = nullptr;
    Traits* methodClosureType = nullptr;
    Traits* namespaceType = nullptr;
    Traits* nullType = nullptr;
    Traits* numberType = nullptr;
    Traits* objectType = nullptr;
    Traits* qnameType = nullptr;
    Traits* regexpType = nullptr;
    Traits* stringType = nullptr;
    Traits* uintType = nullptr;
    Traits* vectorType = nullptr;
    Traits* vectorDoubleType = nullptr;
    Traits* vectorIntType = nullptr;
    Traits* vectorObjectType = nullptr;
    Traits* vectorUintType = nullptr;
    Traits* voidType = nullptr;
    Traits* xmlListType = nullptr;
    Traits* xmlType = nullptr;
    // Class types.
    Traits* objectClassType = nullptr;
    Traits* classClassType = nullptr;
    Traits* mathClassType = nullptr;
    Traits* intClassType = nullptr;
    Traits* uintClassType = nullptr;
    Traits* numberClassType = nullptr;
    Traits* stringClassType = nullptr;
    Traits* booleanClassType = nullptr;
    Traits* vectorClassType = nullptr;
    Traits* vectorObjectClassType = nullptr;

    // Looks each instance type up by name among the core library pool's own
    // types (whatever their namespace and API version; the classes are not
    // read yet), sets the builtin type numbers and makes the null and void
    // types.
    void initInstanceTypes(PoolObject* pool);
    void initClassTypes(PoolObject* pool);
    // The class type of that name in the pool, by interned-name identity.
    static Traits* findClassTraits(PoolObject* pool, const char* name);
};

}  // namespace Nerith
